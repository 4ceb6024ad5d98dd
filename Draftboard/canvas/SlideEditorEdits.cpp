// The canvas editor's edits: every change to the client slide, each with its undo entry.

#include "Draftboard/canvas/SlideEditor.h"

#include "Draftboard/document/SlideController.h"
#include "Platform/TGUndoManager.h"
#include "Slidework/media/TGMovie.h"
#include "Slidework/objects/TGControlKnobs.h"
#include "Slidework/objects/TGImage.h"
#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGScreenObject.h"
#include "Slidework/objects/TGTemplateObject.h"
#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/text/TGText.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <typeinfo>

namespace {

void setSlideModified()
{
    if (SlideController *controller = SlideController::existingInstance())
        controller->setSlideHasBeenModified(true);
}

void applyGeometry(TGScreenObject &object, const SlideEditor::ScreenObjectGeometry &geometry)
{
    auto *line = dynamic_cast<TGLine *>(&object);
    // A line is placed by its end points only when both are known; with either missing it falls
    // back to the frame, like other objects. Rotation is set afterwards in both cases.
    if (line && geometry.startPoint && geometry.endPoint)
        line->setStartPointAndEndPoint(*geometry.startPoint, *geometry.endPoint);
    else
        object.setFrame(geometry.frame);
    object.setAngleOfRotation(geometry.angleOfRotation);
}

} // namespace

TGSlide *SlideEditor::clientSlide() const
{
    // Looked up on each call and not kept, because the controller may not exist yet and the slide
    // being edited can change between calls. Callers have to expect null.
    SlideController *controller = SlideController::existingInstance();
    return controller ? controller->clientSlide() : nullptr;
}

QList<quint64> SlideEditor::selectedScreenObjectIDs() const
{
    TGSlide *slide = clientSlide();
    return slide ? TGSlide::objectIDsForObjects(slide->selectedObjects()) : QList<quint64>();
}

void SlideEditor::registerUndoForSlideWithActionName(
    const QString &thumbnailID, std::function<void(TGSlide &)> inverse, const QString &actionName)
{
    // An entry registered while undoing or redoing keeps the name of the entry being undone, so
    // that undoing a "Cut" offers "Redo Cut" and not the name of the operation that undoes it.
    const bool replaying = m_undoManager->isUndoing() || m_undoManager->isRedoing();
    // The inverses passed in here call edits that register their own opposite. Run by an undo,
    // such an edit leaves the redo entry behind, and run by a redo, the next undo entry.
    registerUndoWithActionName(
        [this, thumbnailID, inverse = std::move(inverse)] {
            // The entry holds the slide's ID and not a pointer, and looks the slide up when it
            // runs. With another slide in the editor the inverse is skipped, so object IDs
            // recorded for one slide are not applied to another.
            TGSlide *slide = clientSlide();
            if (slide && slide->thumbnailID() == thumbnailID)
                inverse(*slide);
        },
        replaying ? QString() : actionName);
}

void SlideEditor::finishEdit()
{
    if (SlideController *controller = SlideController::existingInstance())
        controller->updateContentView();
    m_thumbnailNeedsUpdate = true;
}

void SlideEditor::scheduleRecording(Recording recording)
{
    // Always outranks IfModified until the timer fires. Requests for IfModified, Always and
    // IfModified in one turn of the event loop end in a single recording with Always.
    if (recording == Recording::Always)
        m_scheduledRecording = Recording::Always;
    if (m_recordingScheduled)
        return;
    // While this is set, further requests only adjust the mode, so an edit made of several steps
    // is recorded once, after control returns to the event loop.
    m_recordingScheduled = true;
    // The undo manager lives as long as the editor: a recording pending at its end is dropped.
    QTimer::singleShot(0, m_undoManager.get(), [this] {
        // The mode is copied and both fields are reset before the controller is called. A request
        // made during the recording then schedules a new one and isn't swallowed by this one.
        const Recording scheduled = m_scheduledRecording;
        m_recordingScheduled = false;
        m_scheduledRecording = Recording::IfModified;
        if (SlideController *controller = SlideController::existingInstance())
            controller->recordActivityAndCommitIfNeeded(SlideController::RecordMode::RecordOnly,
                scheduled == Recording::Always ? SlideController::ModifiedCheck::Always
                                               : SlideController::ModifiedCheck::OnlyIfModified);
    });
}

void SlideEditor::resetCurrentEditingTool()
{
    m_currentEditingTool = SelectTool;
    setCanvasCursor(CanvasCursor::Arrow);
}

// Inserting

QList<quint64> SlideEditor::insertScreenObjects(
    std::vector<std::unique_ptr<TGScreenObject>> objects, const QString &actionName, MediaUse mediaUse)
{
    TGSlide *slide = clientSlide();
    if (!slide)
        return {};
    QList<quint64> screenObjectIDs;
    for (std::unique_ptr<TGScreenObject> &object : objects) {
        // Null entries are passed over, so the returned list can be shorter than the input and its
        // positions need not match.
        if (!object)
            continue;
        // addObject() takes the owning pointer by reference and may empty it, so the object is
        // reached through this plain pointer from here on.
        TGScreenObject *added = object.get();
        // Zero stands for no ID yet. An ID set beforehand is kept if it is free: an object
        // arriving as 7 stays 7, unless the slide holds a 7 already, and then it is given a new
        // one and offered again.
        if (added->screenObjectID() == 0)
            added->setScreenObjectID(slide->uniqueScreenObjectID());
        added->setSuperview(SlideController::existingContentView());
        // The slide refuses an ID it holds already: the object then draws a new one.
        while (!slide->addObject(object))
            added->setScreenObjectID(slide->uniqueScreenObjectID());
        // Retain is for objects whose media use has not been counted yet. Passing it for one
        // already counted would count the same use twice, and a single deletion would not balance
        // that.
        if (mediaUse == MediaUse::Retain)
            slide->retainMediaFilesOfObject(added);
        // Read after the object is accepted, since a refusal changes the ID and the undo entry
        // must name the final one.
        screenObjectIDs.append(added->screenObjectID());
    }
    if (screenObjectIDs.isEmpty())
        return screenObjectIDs;
    registerInsertionOfScreenObjectsWithIDs(screenObjectIDs, actionName);
    finishEdit();
    return screenObjectIDs;
}

quint64 SlideEditor::insertScreenObject(std::unique_ptr<TGScreenObject> object, const QString &actionName)
{
    std::vector<std::unique_ptr<TGScreenObject>> objects;
    // Pushed in and not listed in braces: an initializer list copies its elements, and a
    // unique_ptr can't be copied.
    objects.push_back(std::move(object));
    const QList<quint64> screenObjectIDs
        = insertScreenObjects(std::move(objects), actionName, MediaUse::AlreadyCounted);
    // Zero reports that nothing was inserted. It can't be confused with a result, because objects
    // with ID 0 are given another before they are added.
    return screenObjectIDs.isEmpty() ? 0 : screenObjectIDs.first();
}

quint64 SlideEditor::addScreenObjectBeingDrawn(std::unique_ptr<TGScreenObject> object)
{
    TGSlide *slide = clientSlide();
    if (!slide || !object)
        return 0;
    // Goes on the slide without an undo entry or a refresh of the content view. The returned ID is
    // what registerInsertionOfScreenObjectsWithIDs() needs to record the insertion as a separate
    // step.
    TGScreenObject *added = object.get();
    if (added->screenObjectID() == 0)
        added->setScreenObjectID(slide->uniqueScreenObjectID());
    while (!slide->addObject(object))
        added->setScreenObjectID(slide->uniqueScreenObjectID());
    return added->screenObjectID();
}

void SlideEditor::registerInsertionOfScreenObjectsWithIDs(
    const QList<quint64> &screenObjectIDs, const QString &actionName)
{
    TGSlide *slide = clientSlide();
    if (!slide)
        return;
    // Only IDs are kept, as the objects may be deleted and rebuilt at other addresses before this
    // entry runs. IDs survive that, because a rebuilt object gets its old one back.
    registerUndoForSlideWithActionName(
        slide->thumbnailID(), [this, screenObjectIDs](TGSlide &) { deleteScreenObjectsWithIDs(screenObjectIDs); },
        actionName);
}

// Deleting

void SlideEditor::deleteSelectedScreenObjects()
{
    if (TGSlide *slide = clientSlide())
        deleteScreenObjects(slide->selectedObjects());
}

void SlideEditor::deleteScreenObjectWithID(quint64 screenObjectID)
{
    deleteScreenObjectsWithIDs({ screenObjectID });
}

void SlideEditor::deleteScreenObjectsWithIDs(const QList<quint64> &screenObjectIDs)
{
    if (TGSlide *slide = clientSlide())
        deleteScreenObjects(slide->objectsForIDs(screenObjectIDs));
}

void SlideEditor::deleteScreenObjects(const QList<TGScreenObject *> &objects)
{
    TGSlide *slide = clientSlide();
    if (!slide)
        return;
    // Filled completely before the first deletion, so each index refers to the full stack of
    // objects and not to one that is already shrinking.
    QList<DeletionRecord> records;
    for (TGScreenObject *object : objects) {
        const int index = slide->indexOfObject(object);
        if (index < 0)
            continue;
        // The element is shared because the undo entry is a std::function, which needs captures it
        // can copy. Copies of the records then refer to one stored element.
        records.append({ std::shared_ptr<const TGXMLElement>(TGSlide::storedElementForObject(*object)),
            object->screenObjectID(), static_cast<quint32>(index) });
    }
    // Nothing of the list is on the slide: no edit, so no entry and no modified slide.
    if (records.isEmpty())
        return;
    registerUndoForSlideWithActionName(
        slide->thumbnailID(), [this, records](TGSlide &) { recreateScreenObjectsWithInfo(records); }, QString());
    // The pointers in `objects` are not used after this line: the undo entry works from the
    // records alone.
    slide->deleteObjectsOnlyIfSelected(objects, false);
    finishEdit();
    setSlideModified();
    updateThumbnailInFocus();
    resetCurrentEditingTool();
    scheduleRecording(Recording::IfModified);
}

void SlideEditor::recreateScreenObjectsWithInfo(const QList<DeletionRecord> &records)
{
    TGSlide *slide = clientSlide();
    if (!slide)
        return;
    // Indexes were taken before anything was deleted: inserting from the lowest up puts every
    // object back where it was, whatever order the deletion listed them in.
    QList<DeletionRecord> ordered = records;
    // Take five objects, 0 to 4, with 3 and 1 deleted in that order. Into the remaining 0, 2, 4,
    // putting back 1 and then 3 gives 0, 1, 2, 3, 4. Starting with 3 would place it after 4, and
    // it would stay there.
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const DeletionRecord &a, const DeletionRecord &b) { return a.zOrder < b.zOrder; });
    QList<quint64> screenObjectIDs;
    for (const DeletionRecord &record : ordered) {
        if (!record.data)
            continue;
        std::unique_ptr<TGScreenObject> object = recreatedScreenObject(*record.data, record.screenObjectID);
        if (!object)
            continue;
        TGScreenObject *recreated = object.get();
        // An object the slide refuses is left out of the ID list, so the entry registered below
        // covers only those that really came back.
        if (!slide->insertObjectAtIndex(object, static_cast<qint32>(record.zOrder)))
            continue;
        // Its use of its media files was released when it was deleted.
        slide->retainMediaFilesOfObject(recreated);
        screenObjectIDs.append(record.screenObjectID);
    }
    registerInsertionOfScreenObjectsWithIDs(screenObjectIDs, QStringLiteral("Add Object"));
    finishEdit();
}

std::unique_ptr<TGScreenObject> SlideEditor::recreatedScreenObject(const TGXMLElement &data, quint64 screenObjectID)
{
    std::unique_ptr<TGScreenObject> object = TGSlide::screenObjectForElement(data);
    if (!object)
        return nullptr;
    // Some kinds' readers mark themselves restyled while they read; the element says what the
    // object was.
    if (object->slideAppendsStyleModified()) {
        // Has to follow the reading, since it overwrites what the reader set. "True" in any letter
        // case counts as modified and any other text as not modified.
        object->setStyleCompatibleAttributesHaveBeenModified(
            data.stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("StyleModified"), false)
                .compare(QStringLiteral("True"), Qt::CaseInsensitive)
            == 0);
    }
    object->setSuperview(SlideController::existingContentView());
    // The recorded ID is set explicitly, so that other undo entries naming this object still find
    // it after it has been rebuilt.
    object->setScreenObjectID(screenObjectID);
    return object;
}

// Text types

TGText *SlideEditor::replaceTextObjectWithIDWithTextObject(
    quint64 screenObjectID, std::unique_ptr<TGText> replacement, const std::shared_ptr<const TGXMLElement> &previous)
{
    TGSlide *slide = clientSlide();
    auto *text = slide ? dynamic_cast<TGText *>(slide->objectForID(screenObjectID)) : nullptr;
    if (!text || !replacement || !previous)
        return nullptr;
    // Type and selection are read now because the replacement is about to be moved from and the
    // old text is about to leave the slide.
    const TGText::TextType textType = replacement->typeOfText();
    const bool wasSelected = text->isSelected();
    TGText *added = replacement.get();
    added->setScreenObjectID(screenObjectID);
    if (!added->superview())
        added->setSuperview(SlideController::existingContentView());
    // The slide takes the owning pointer by reference to the base class, and a unique_ptr to
    // TGText can't be bound to that directly. Hence the move into a base-class pointer first.
    std::unique_ptr<TGScreenObject> object = std::move(replacement);
    if (!slide->replaceObjectWithObject(text, object))
        return nullptr;
    // The old text gave up its use of the files its links name; the new one holds them now.
    slide->retainMediaFilesOfObject(added);
    if (wasSelected && !added->isSelected())
        added->select();
    registerTextTypeChange(*slide, screenObjectID, previous, textType);
    return added;
}

void SlideEditor::registerTextTypeChange(const TGSlide &slide, quint64 screenObjectID,
    const std::shared_ptr<const TGXMLElement> &previous, TGText::TextType textType)
{
    // Undo rebuilds the text from its stored element and doesn't convert it back, so whatever the
    // conversion altered returns with it. The new type is kept only for the redo.
    registerUndoForSlideWithActionName(
        slide.thumbnailID(),
        [this, screenObjectID, previous, textType](
            TGSlide &) { restoreTextObjectWithID(screenObjectID, previous, textType); },
        QStringLiteral("Text Type"));
    finishEdit();
}

void SlideEditor::restoreTextObjectWithID(
    quint64 screenObjectID, const std::shared_ptr<const TGXMLElement> &previous, TGText::TextType textType)
{
    TGSlide *slide = clientSlide();
    TGScreenObject *current = slide ? slide->objectForID(screenObjectID) : nullptr;
    // Rebuilt before the current object is touched: if the element is missing or can't be read,
    // the text on the slide stays as it is.
    std::unique_ptr<TGScreenObject> restored
        = current && previous ? recreatedScreenObject(*previous, screenObjectID) : nullptr;
    if (!restored)
        return;
    const bool wasSelected = current->isSelected();
    TGScreenObject *added = restored.get();
    if (!slide->replaceObjectWithObject(current, restored))
        return;
    slide->retainMediaFilesOfObject(added);
    if (wasSelected)
        added->select();
    // Redo converts again by type. That conversion stores a fresh element and registers this
    // restoring step once more, so the pair can alternate.
    registerUndoForSlideWithActionName(
        slide->thumbnailID(),
        [this, screenObjectID, textType](TGSlide &) { setTextTypeOfTextObjectWithID(screenObjectID, textType); },
        QStringLiteral("Text Type"));
    finishEdit();
}

// Graphic-template placeholders

bool SlideEditor::setGraphicTemplateForMediaObject(
    quint64 placeholderID, std::unique_ptr<TGScreenObject> mediaObject, MediaUse mediaUse)
{
    TGSlide *slide = clientSlide();
    auto *placeholder = slide ? dynamic_cast<TGTemplateObject *>(slide->objectForID(placeholderID)) : nullptr;
    // Refusals up to and including the replacement return false and leave the placeholder in
    // place. The media object was passed by value, so it is destroyed then and the caller can't
    // try again with it.
    if (!placeholder || !mediaObject)
        return false;
    // Only plain pictures and movies fill a placeholder (not link icons or equations).
    const TGScreenObject &kind = *mediaObject;
    // typeid compares the exact class, so a class derived from TGImage is turned away, while the
    // cast used for movies also accepts classes derived from TGMovie.
    const bool isImage = typeid(kind) == typeid(TGImage);
    if (!isImage && !dynamic_cast<TGMovie *>(mediaObject.get()))
        return false;
    // Copied now, because the placeholder is gone once it is replaced and undo needs its original
    // frame. The media object's own frame is fitted to it and may differ.
    const QRectF templateFrame = placeholder->frame();
    TGScreenObject *filling = mediaObject.get();
    filling->setFrame(TGUtilities::boundsOfRectScaledProportionallyToSize(templateFrame, filling->size()));
    // The filling takes over the placeholder's ID, so undo and redo address the same place
    // whichever of the two is there.
    filling->setScreenObjectID(placeholderID);
    filling->setSuperview(placeholder->superview());
    // The placeholder's own choice buttons answer its client; a placeholder put back keeps it.
    const TGTemplateObject::SelectionAction selectionAction = placeholder->selectionAction();
    if (!slide->replaceObjectWithObject(placeholder, mediaObject))
        return false;
    if (mediaUse == MediaUse::Retain)
        slide->retainMediaFilesOfObject(filling);
    registerUndoForSlideWithActionName(
        slide->thumbnailID(),
        [this, placeholderID, templateFrame, selectionAction](TGSlide &undone) {
            // This call registers the redo and builds a new placeholder with an empty action. The
            // lookup that follows is needed to give that new object the saved action.
            makeGraphicTemplateForScreenObjectWithIDWithTemplateFrame(placeholderID, templateFrame);
            if (auto *restored = dynamic_cast<TGTemplateObject *>(undone.objectForID(placeholderID)))
                restored->setControlTargetSelectionAction(selectionAction);
        },
        isImage ? QStringLiteral("Image") : QStringLiteral("Movie"));
    finishEdit();
    return true;
}

void SlideEditor::makeGraphicTemplateForScreenObjectWithIDWithTemplateFrame(
    quint64 screenObjectID, const QRectF &templateFrame)
{
    TGSlide *slide = clientSlide();
    TGScreenObject *object = slide ? slide->objectForID(screenObjectID) : nullptr;
    if (!object)
        return;
    // Taken while the object is still on the slide; the redo entry rebuilds a new object from it
    // on each run.
    const std::shared_ptr<const TGXMLElement> data(object->pasteboardXMLElement());
    std::unique_ptr<TGScreenObject> placeholder
        = std::make_unique<TGTemplateObject>(TGTemplateObject::SelectionAction(), object->superview());
    placeholder->setScreenObjectID(screenObjectID);
    placeholder->setFrame(templateFrame);
    // The replaced object releases its use of its media files; filling the place again retains.
    if (!slide->replaceObjectWithObject(object, placeholder))
        return;
    registerUndoForSlideWithActionName(
        slide->thumbnailID(),
        [this, data, screenObjectID](TGSlide &) {
            if (std::unique_ptr<TGScreenObject> recreated = TGSlide::screenObjectForElement(*data))
                setGraphicTemplateForMediaObject(screenObjectID, std::move(recreated), MediaUse::Retain);
        },
        QStringLiteral("Template"));
    finishEdit();
    updateThumbnailInFocus();
}

void SlideEditor::clearSlide()
{
    if (TGSlide *slide = clientSlide()) {
        slide->deleteAllObjects();
        finishEdit();
        setSlideModified();
        updateThumbnailInFocus();
    }
    // Outside the check, so the tool and cursor go back to selecting even when there is no slide
    // to clear.
    resetCurrentEditingTool();
    m_thumbnailNeedsUpdate = true;
}

// Moving and resizing

SlideEditor::ScreenObjectGeometry SlideEditor::geometryOfScreenObject(const TGScreenObject &object)
{
    ScreenObjectGeometry geometry;
    geometry.frame = object.frame();
    // End points are stored only for objects that have them. Left empty, they make applyGeometry()
    // fall back to the frame.
    if (object.hasEndPoint()) {
        geometry.startPoint = object.origin();
        geometry.endPoint = object.endPoint();
    }
    geometry.angleOfRotation = object.angleOfRotation();
    return geometry;
}

void SlideEditor::moveScreenObjectsWithIDsFromPointToPointUpdateSlide(
    const QList<quint64> &screenObjectIDs, const QPointF &fromPoint, const QPointF &toPoint, MovePhase phase)
{
    TGSlide *slide = clientSlide();
    if (!slide)
        return;
    // Objects are shifted by the difference and not placed at a point. From (10, 10) to (30, 15),
    // each listed object moves by (20, 5) and keeps its distance to the others.
    const QPointF delta = toPoint - fromPoint;
    for (TGScreenObject *object : slide->objectsForIDs(screenObjectIDs)) {
        // Both ends of a line get the same shift, which keeps its length and direction.
        if (auto *line = dynamic_cast<TGLine *>(object))
            line->moveStartPointToEndPointTo(line->origin() + delta, line->endPoint() + delta);
        else
            object->moveTo(object->origin() + delta);
    }
    // Only the finished phase registers an entry and schedules a recording; the steps of a drag
    // just shift the objects. Undo calls this method as finished too, which is how it leaves a
    // redo entry.
    if (phase == MovePhase::Finished) {
        registerMoveOfScreenObjectsWithIDs(screenObjectIDs, fromPoint, toPoint);
        if (SlideController *controller = SlideController::existingInstance())
            controller->updateContentView();
        scheduleRecording(Recording::Always);
        setSlideModified();
    }
    // A drag step is no finished edit: its release registers the move, which marks the slide
    // modified, so the working copy is not written again on every mouse move.
    m_thumbnailNeedsUpdate = true;
}

void SlideEditor::registerMoveOfScreenObjectsWithIDs(
    const QList<quint64> &screenObjectIDs, const QPointF &fromPoint, const QPointF &toPoint)
{
    TGSlide *slide = clientSlide();
    if (!slide)
        return;
    // Undo swaps the points: a move from (10, 10) to (30, 15) is taken back by (-20, -5). The two
    // points must therefore span the whole move to be undone and not just its last step.
    registerUndoForSlideWithActionName(
        slide->thumbnailID(),
        [this, screenObjectIDs, fromPoint, toPoint](TGSlide &) {
            moveScreenObjectsWithIDsFromPointToPointUpdateSlide(
                screenObjectIDs, toPoint, fromPoint, MovePhase::Finished);
        },
        QStringLiteral("Move"));
}

void SlideEditor::resizeScreenObjectWithIDFromPointToPointControlknobIndex(
    quint64 screenObjectID, const QPointF &fromPoint, const QPointF &toPoint, int controlknobIndex)
{
    TGSlide *slide = clientSlide();
    TGScreenObject *object = slide ? slide->objectForID(screenObjectID) : nullptr;
    if (!object)
        return;
    // Has to be read before the knob moves, since it becomes the state that undo puts back.
    const ScreenObjectGeometry previous = geometryOfScreenObject(*object);
    const bool wasSelected = object->isSelected();
    // Selected for the length of the resize only. An object that was not selected is deselected
    // again afterwards, so the user's selection stays as it was.
    object->select();
    if (TGControlKnobs *knobs = object->controlKnobs()) {
        knobs->selectKnobAtIndex(controlknobIndex);
        knobs->moveKnobToPrevPosProportionately(toPoint, fromPoint, false);
    }
    if (!wasSelected)
        object->deselect();
    // The geometry is put back exactly: dragging the knob back can't undo a clamped resize.
    registerResizeOfScreenObjectWithID(screenObjectID, previous);
    finishEdit();
    scheduleRecording(Recording::IfModified);
}

void SlideEditor::registerResizeOfScreenObjectWithID(
    quint64 screenObjectID, const ScreenObjectGeometry &previousGeometry)
{
    TGSlide *slide = clientSlide();
    if (!slide || !slide->objectForID(screenObjectID))
        return;
    // setGeometryOfScreenObjectWithID() reads the resized geometry before it puts the old one
    // back, and that reading becomes the redo entry.
    registerUndoForSlideWithActionName(
        slide->thumbnailID(),
        [this, screenObjectID, previousGeometry](
            TGSlide &) { setGeometryOfScreenObjectWithID(screenObjectID, previousGeometry, QStringLiteral("Resize")); },
        QStringLiteral("Resize"));
}

void SlideEditor::setFrameOfScreenObjectWithID(quint64 screenObjectID, const QRectF &frame)
{
    TGSlide *slide = clientSlide();
    TGScreenObject *object = slide ? slide->objectForID(screenObjectID) : nullptr;
    if (!object)
        return;
    ScreenObjectGeometry geometry = geometryOfScreenObject(*object);
    geometry.frame = frame;
    // With the end points cleared, applyGeometry() uses the new frame even for a line; otherwise
    // it would set the old end points and ignore the frame.
    geometry.startPoint.reset();
    geometry.endPoint.reset();
    setGeometryOfScreenObjectWithID(screenObjectID, geometry, QStringLiteral("Resize"));
}

void SlideEditor::setEndPointsOfScreenObjectWithID(
    quint64 screenObjectID, const QPointF &startPoint, const QPointF &endPoint)
{
    TGSlide *slide = clientSlide();
    TGScreenObject *object = slide ? slide->objectForID(screenObjectID) : nullptr;
    if (!object || !object->hasEndPoint())
        return;
    // Starts from the current geometry so that the rotation is carried over unchanged. Only the
    // two end points are replaced.
    ScreenObjectGeometry geometry = geometryOfScreenObject(*object);
    geometry.startPoint = startPoint;
    geometry.endPoint = endPoint;
    setGeometryOfScreenObjectWithID(screenObjectID, geometry, QStringLiteral("Resize"));
}

void SlideEditor::setGeometryOfScreenObjectWithID(
    quint64 screenObjectID, const ScreenObjectGeometry &geometry, const QString &actionName)
{
    TGSlide *slide = clientSlide();
    TGScreenObject *object = slide ? slide->objectForID(screenObjectID) : nullptr;
    if (!object)
        return;
    // What is read here becomes the next entry. If a width goes from 200 to 300, undo sets 200 and
    // records 300, and redo sets 300 and records 200.
    const ScreenObjectGeometry previous = geometryOfScreenObject(*object);
    applyGeometry(*object, geometry);
    // The knobs are placed after the geometry is applied, as they have to follow the new outline.
    // An object may have none.
    if (TGControlKnobs *knobs = object->controlKnobs())
        knobs->repositionControlKnobs();
    registerUndoForSlideWithActionName(
        slide->thumbnailID(),
        [this, screenObjectID, previous, actionName](
            TGSlide &) { setGeometryOfScreenObjectWithID(screenObjectID, previous, actionName); },
        actionName);
    finishEdit();
}

// Colours

void SlideEditor::setColorFillColorForScreenObject(const QColor &color, const QColor &fillColor, TGScreenObject *object)
{
    if (object)
        setColorFillColorForScreenObjectWithID(object->screenObjectID(), color, fillColor);
}

void SlideEditor::setColorFillColorForScreenObjectWithID(
    quint64 screenObjectID, const QColor &color, const QColor &fillColor)
{
    TGSlide *slide = clientSlide();
    TGScreenObject *object = slide ? slide->objectForID(screenObjectID) : nullptr;
    if (!object)
        return;
    const QColor previousColor = object->color();
    const QColor previousFillColor = object->fillColor();
    // Setting a colour marks the look as chosen by hand; undoing gives the style its say back.
    const bool previousStyleModified = object->styleCompatibleAttributesHaveBeenModified();
    registerUndoForSlideWithActionName(
        slide->thumbnailID(),
        [this, screenObjectID, previousColor, previousFillColor, previousStyleModified](TGSlide &undone) {
            // Recolouring comes first because it sets the modified mark itself; the saved mark
            // goes in afterwards. In the other order the mark would be overwritten. The nested
            // call also registers the redo.
            setColorFillColorForScreenObjectWithID(screenObjectID, previousColor, previousFillColor);
            if (TGScreenObject *restored = undone.objectForID(screenObjectID))
                restored->setStyleCompatibleAttributesHaveBeenModified(previousStyleModified);
        },
        QStringLiteral("Color"));
    object->setColor(color);
    object->setFillColor(fillColor);
    finishEdit();
}

void SlideEditor::setBackgroundColor(const QColor &color)
{
    TGSlide *slide = clientSlide();
    if (!slide || !color.isValid())
        return;
    TGSlideLayersDataSource *look = slide->slideDataSource();
    const QColor previous = look->backgroundColor();
    // An unchanged colour makes no undo entry. QColor compares the colour model as well, so the
    // same shade given once as RGB and once as HSV counts as a change.
    if (previous == color)
        return;
    look->setBackgroundColor(color);
    registerUndoForSlideWithActionName(
        slide->thumbnailID(), [this, previous](TGSlide &) { setBackgroundColor(previous); },
        QStringLiteral("Background Color"));
    // Refreshes the background view alone. finishEdit() would refresh the content view instead, so
    // the thumbnail is marked stale here by hand.
    if (SlideController *controller = SlideController::existingInstance())
        controller->updateBackgroundView();
    m_thumbnailNeedsUpdate = true;
}

// Z-order

int SlideEditor::inverseZOrderCode(int code)
{
    switch (code) {
    case TGSlide::BringToFront:
        return TGSlide::SendToBack;
    case TGSlide::SendToBack:
        return TGSlide::BringToFront;
    case TGSlide::BringForward:
        return TGSlide::SendBackward;
    case TGSlide::SendBackward:
        return TGSlide::BringForward;
    // A code without an opposite gives -1, which setZOrderByOfScreenObjectsByID() takes as a
    // refusal. This keeps unknown numbers away from its cast to TGSlide::ZOrder.
    default:
        return -1;
    }
}

void SlideEditor::setSelectedScreenObjectsZOrder(int code)
{
    if (clientSlide())
        setZOrderByOfScreenObjectsByID(code, selectedScreenObjectIDs());
}

void SlideEditor::setZOrderByOfScreenObjectsByID(int code, const QList<quint64> &screenObjectIDs)
{
    TGSlide *slide = clientSlide();
    const int inverse = inverseZOrderCode(code);
    // Nothing listed is on the slide: no edit.
    if (!slide || inverse < 0 || slide->objectsForIDs(screenObjectIDs).isEmpty())
        return;
    slide->setZOrderByOfObjectsByID(static_cast<TGSlide::ZOrder>(code), screenObjectIDs);
    // The same IDs are passed on with the opposite code, so a Bring Forward is followed on undo by
    // a Send Backward of the same objects.
    registerUndoForSlideWithActionName(
        slide->thumbnailID(),
        [this, inverse, screenObjectIDs](TGSlide &) { setZOrderByOfScreenObjectsByID(inverse, screenObjectIDs); },
        QStringLiteral("Z-Order"));
    finishEdit();
}

// Any other property

void SlideEditor::changeScreenObject(quint64 screenObjectID, const QString &actionName,
    std::function<void(TGScreenObject &)> apply, std::function<void(TGScreenObject &)> revert)
{
    TGSlide *slide = clientSlide();
    TGScreenObject *object = slide ? slide->objectForID(screenObjectID) : nullptr;
    // Both functions are checked before either runs: calling an empty std::function throws, and a
    // change without its way back must not be applied.
    if (!object || !apply || !revert)
        return;
    apply(*object);
    // Undo calls this method with the two functions swapped, and redo swaps them back. Each must
    // set a fixed value, as the bullet type change does, and must not hold a pointer to the
    // object, which may have been rebuilt since.
    registerUndoForSlideWithActionName(
        slide->thumbnailID(),
        [this, screenObjectID, actionName, apply, revert](
            TGSlide &) { changeScreenObject(screenObjectID, actionName, revert, apply); },
        actionName);
    finishEdit();
}

// Presenting

void SlideEditor::setAllScreenObjectsLocked(bool locked)
{
    TGSlide *slide = clientSlide();
    if (!slide)
        return;
    // The lock is not written to the document: presenting locks and unlocks without an edit.
    for (TGScreenObject *object : slide->contents())
        object->setLocked(locked);
    // The selection is dropped on unlocking as well as on locking. The view is then refreshed
    // directly and not through finishEdit(), so the thumbnail isn't marked stale.
    slide->deselectAllObjects();
    if (SlideController *controller = SlideController::existingInstance())
        controller->updateContentView();
}

void SlideEditor::showPresentationControls(bool show)
{
    TGSlide *slide = clientSlide();
    if (!slide)
        return;
    if (show)
        slide->showPresentationControls();
    else
        slide->hidePresentationControls();
}

// Keys of the content view

void SlideEditor::viewDidReceiveKeyDownEvent(TGView *view, QKeyEvent *event)
{
    if (!event)
        return;
    switch (event->key()) {
    // Both keys delete, since the key labelled "delete" on Mac keyboards arrives as Backspace.
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        deleteSelectedScreenObjects();
        break;
    case Qt::Key_Escape:
        // Escape returns to the selecting tool even without a slide. With one it also drops the
        // selection, which is no edit and leaves no undo entry.
        resetCurrentEditingTool();
        if (TGSlide *slide = clientSlide()) {
            slide->deselectAllObjects();
            if (SlideController *controller = SlideController::existingInstance())
                controller->updateContentView();
        }
        break;
    default:
        break;
    }
}
