// What the canvas editor offers around the canvas: the context menu and the enabling of the
// edit commands, tool tips and cursor rectangles of linked objects, the inspector panel bound to
// the selection, and the question text taken from the slide's texts.
#include "Draftboard/canvas/SlideEditor.h"

#include "Draftboard/insert/CanvasInsertion.h"
#include "Draftboard/media/DynamicObjectConfiguration.h"

#include "Draftboard/canvas/CanvasMenus.h"
#include "Draftboard/canvas/InspectorRegistry.h"
#include "Draftboard/canvas/QuestionText.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/document/SlideController.h"
#include "Quizbase/TGQuestionText.h"
#include "Slidework/links/TGLinkImage.h"
#include "Slidework/media/TGDynamicFlashObject.h"
#include "Slidework/media/TGMovie.h"
#include "Slidework/objects/TGDrawingObject.h"
#include "Slidework/objects/TGImage.h"
#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGSymbol.h"
#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/text/TGText.h"
#include "Widgetry/TGInspector.h"
#include "Widgetry/TGInspectorProperties.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <optional>
#include <typeinfo>

using CanvasMenus::MenuCommand;

namespace {

// What an inspector pane can change on an object, taken from one object and given to another.
struct InspectableProperties
{
    // The title is more than a label: for a symbol, applyTo() also uses it to choose the picture.
    QString title;
    QRectF frame;
    // The optional fields stay empty when the object has no such property. applyTo() skips an
    // empty one, so it never writes a made-up default into an object.
    std::optional<QPointF> startPoint;
    std::optional<QPointF> endPoint;
    qreal opacityLevel = 1;
    std::optional<TGDrawingObject::LineDashStyle> lineDashStyle;
    std::optional<TGLine::LineCapStyle> anchorStyle;
    std::optional<TGLine::LineCapStyle> endCapStyle;
    std::optional<QVariantMap> movieProperties;

    // Reads the object through its base interface first, then probes with dynamic_cast for what
    // only drawings, lines or movies have. A property added here must also be written in
    // applyTo(), or edits to it are detected but never carried out.
    static InspectableProperties of(const TGScreenObject &object)
    {
        InspectableProperties properties;
        properties.title = object.title();
        properties.frame = object.frame();
        if (object.hasEndPoint()) {
            properties.startPoint = object.origin();
            properties.endPoint = object.endPoint();
        }
        properties.opacityLevel = object.opacityLevel();
        if (const auto *drawing = dynamic_cast<const TGDrawingObject *>(&object))
            properties.lineDashStyle = drawing->lineDashStyle();
        if (const auto *line = dynamic_cast<const TGLine *>(&object)) {
            properties.anchorStyle = line->anchorCapStyle();
            properties.endCapStyle = line->endCapStyle();
        }
        if (const auto *movie = dynamic_cast<const TGMovie *>(&object))
            properties.movieProperties = movie->movieProperties();
        return properties;
    }

    // Writes the recorded values back in a fixed order, with the title before the geometry, so the
    // recorded position and size are set after any change of symbol picture.
    void applyTo(TGScreenObject &object) const
    {
        // The comparison keeps a symbol from being given its picture again when only something
        // else, such as the opacity, has changed.
        if (object.title() != title) {
            object.setTitle(title);
            // A symbol is the library picture of its title.
            if (auto *symbol = dynamic_cast<TGSymbol *>(&object))
                symbol->setSymbolForNameUseNaturalSymbolSize(title, false);
        }
        // A line is placed by its two points, because a frame alone does not tell which corners it
        // runs between. An object that recorded end points but is not a TGLine falls through to
        // the frame.
        if (auto *line = dynamic_cast<TGLine *>(&object); line && startPoint && endPoint) {
            line->moveStartPointToEndPointTo(*startPoint, *endPoint);
        } else {
            object.setFrame(frame);
            object.moveTo(frame.topLeft());
        }
        object.setOpacityLevel(opacityLevel);
        if (auto *drawing = dynamic_cast<TGDrawingObject *>(&object); drawing && lineDashStyle)
            drawing->setLineDashStyle(*lineDashStyle);
        // The setter takes both cap styles at once, so both must have been recorded.
        if (auto *line = dynamic_cast<TGLine *>(&object); line && anchorStyle && endCapStyle)
            line->setAnchorStyleEndCapStyle(*anchorStyle, *endCapStyle);
        if (auto *movie = dynamic_cast<TGMovie *>(&object); movie && movieProperties)
            movie->setMovieProperties(*movieProperties);
    }

    // Compares member by member; two empty optionals count as equal. Qt compares the points and
    // the frame with a small tolerance, while the opacity must match exactly.
    bool operator==(const InspectableProperties &other) const = default;
};

} // namespace

// Context menu

QAction *SlideEditor::addContextMenuItem(
    QMenu *menu, const QString &title, MenuCommand command, int tag, const QKeySequence &key)
{
    // The menu is the parent of the action, so the action is deleted along with it.
    auto *item = new QAction(title, menu);
    item->setShortcut(key);
    CanvasMenus::setMenuCommand(item, command);
    // The menu is also the context object of the connection, so the lambda, which holds a raw
    // pointer to this editor, is disconnected when the menu is destroyed. The tag is captured by
    // value and handed on unchanged.
    QObject::connect(item, &QAction::triggered, menu, [this, command, tag] { performMenuCommand(command, tag); });
    menu->addAction(item);
    return item;
}

// Settles the selection first and builds the menu from the result, so the entries match what the
// commands will act on. The editor keeps ownership of the returned menu.
QMenu *SlideEditor::contextMenuForEventAtPointInView(QEvent *, const QPointF &point, TGView *)
{
    // Replacing the member destroys the previous menu and its actions, so a pointer returned by an
    // earlier call is no longer valid.
    m_contextMenu = std::make_unique<QMenu>();
    QMenu *menu = m_contextMenu.get();
    addContextMenuItem(menu, QStringLiteral("Paste"), MenuCommand::Paste, 0, QKeySequence(Qt::CTRL | Qt::Key_V));

    TGSlide *slide = clientSlide();
    TGScreenObject *object = slide ? slide->topmostObjectContainingPointSelectIfNeeded(point, false) : nullptr;
    if (object) {
        // A right click on the selection keeps it; on anything else it selects that alone.
        const quint64 screenObjectID = object->screenObjectID();
        if (!object->isSelected())
            deselectAll();
        // The object is looked up again by its ID instead of reusing the pointer from before
        // deselectAll(). If the slide no longer has it, object is null and the entries that depend
        // on its type are left out.
        object = slide->objectForID(screenObjectID);
        if (object)
            object->select();
    } else {
        deselectAll();
    }

    if (slide && !slide->selectedObjects().isEmpty()) {
        // Copy, then Cut, go in at the top: the menu reads Cut, Copy, Paste.
        QAction *paste = menu->actions().first();
        // addContextMenuItem() only appends, so each entry is taken out and put back in its place:
        // Paste, Copy becomes Copy, Paste, and then Cut goes before Copy. removeAction() does not
        // delete the action, which still belongs to the menu.
        QAction *copy = addContextMenuItem(
            menu, QStringLiteral("Copy"), MenuCommand::Copy, 0, QKeySequence(Qt::CTRL | Qt::Key_C));
        menu->removeAction(copy);
        menu->insertAction(paste, copy);
        QAction *cut
            = addContextMenuItem(menu, QStringLiteral("Cut"), MenuCommand::Cut, 0, QKeySequence(Qt::CTRL | Qt::Key_X));
        menu->removeAction(cut);
        menu->insertAction(copy, cut);
        addContextMenuItem(menu, QStringLiteral("Delete"), MenuCommand::Delete);
        menu->addSeparator();
        // The tag carries the stacking operation; performMenuCommand() passes it to
        // setSelectedScreenObjectsZOrder().
        addContextMenuItem(menu, QStringLiteral("Bring To Front"), MenuCommand::SetZOrder, TGSlide::BringToFront);
        addContextMenuItem(menu, QStringLiteral("Send To Back"), MenuCommand::SetZOrder, TGSlide::SendToBack);
        addContextMenuItem(menu, QStringLiteral("Bring Forward"), MenuCommand::SetZOrder, TGSlide::BringForward,
            QKeySequence(Qt::CTRL | Qt::Key_Plus));
        addContextMenuItem(menu, QStringLiteral("Send Backward"), MenuCommand::SetZOrder, TGSlide::SendBackward,
            QKeySequence(Qt::CTRL | Qt::Key_Minus));
        // The type tests look at the object under the pointer, not at the whole selection.
        if (object
            && (dynamic_cast<TGImage *>(object) || dynamic_cast<TGMovie *>(object) || dynamic_cast<TGText *>(object))) {
            menu->addSeparator();
            addContextMenuItem(menu, QStringLiteral("Convert To Template"), MenuCommand::ConvertToTemplate);
        }
        // A dynamic_cast of a null pointer gives null, so object needs no test of its own here.
        if (auto *dynamicObject = dynamic_cast<TGDynamicFlashObject *>(object);
            dynamicObject && dynamicObject->canBeConfigured()) {
            menu->addSeparator();
            addContextMenuItem(menu, QStringLiteral("Configure…"), MenuCommand::ConfigureDynamicObject);
        }
        menu->addSeparator();
        addContextMenuItem(menu, QStringLiteral("Properties"), MenuCommand::ShowInspector);
    }

    menu->addSeparator();
    // The typeid comparison accepts TGImage itself and no class derived from it, unlike the
    // dynamic_cast tests above. Everything else, including a click on empty canvas, is offered
    // Create Link.
    const auto *image = object && typeid(*object) == typeid(TGImage) ? static_cast<TGImage *>(object) : nullptr;
    if (image && image->link())
        addContextMenuItem(menu, QStringLiteral("Remove Link..."), MenuCommand::RemoveLink);
    else
        addContextMenuItem(menu, QStringLiteral("Create Link..."), MenuCommand::CreateLink);
    // Runs once all entries are in place, since it enables or disables only the actions it finds
    // in the menu.
    validateMenuItems(menu);
    if (SlideController *controller = SlideController::existingInstance())
        controller->updateContentView();
    return menu;
}

// Carries out the entry chosen in the context menu. Only SetZOrder reads the tag.
void SlideEditor::performMenuCommand(MenuCommand command, int tag)
{
    switch (command) {
    case MenuCommand::Cut:
        cut();
        break;
    case MenuCommand::Copy:
        copy();
        break;
    case MenuCommand::Paste:
        paste();
        break;
    case MenuCommand::Delete:
        deleteSelectedScreenObjects();
        break;
    case MenuCommand::SetZOrder:
        setSelectedScreenObjectsZOrder(tag);
        break;
    case MenuCommand::ShowInspector:
        showInspector();
        break;
    case MenuCommand::ConvertToTemplate:
        CanvasInsertion(*this).makeSelectedScreenObjectsIntoGraphicTemplates();
        break;
    case MenuCommand::ConfigureDynamicObject:
        // The configuration object is created on first use and kept in a member, whereas the
        // CanvasInsertion helpers last only for one call.
        if (!m_dynamicObjectConfiguration)
            m_dynamicObjectConfiguration = std::make_unique<DynamicObjectConfiguration>(*this);
        m_dynamicObjectConfiguration->configureTDO();
        break;
    case MenuCommand::CreateLink:
        CanvasInsertion(*this).showLinkDialog();
        break;
    case MenuCommand::RemoveLink:
        CanvasInsertion(*this).removeLink();
        break;
    // These commands do nothing here; listing them keeps the switch complete without a default.
    case MenuCommand::MirrorSelectedObjects:
    case MenuCommand::Other:
        break;
    }
}

// Menu validation

bool SlideEditor::validateMenuItem(const QAction *item) const
{
    // Gathers the present state and leaves the decision to CanvasMenus. Without a slide the text
    // editing and selection flags are false, but the pasteboard is still asked.
    TGSlide *slide = clientSlide();
    CanvasMenus::EditingState state;
    state.hasClientSlide = slide != nullptr;
    state.isEditingText = slide && slide->textObjectInEditMode();
    state.hasSelection = slide && !slide->selectedObjects().isEmpty();
    state.pasteboardHoldsScreenObjects = canPaste();
    return CanvasMenus::isMenuCommandEnabled(CanvasMenus::menuCommand(item), state);
}

void SlideEditor::validateMenuItems(QMenu *menu) const
{
    if (!menu)
        return;
    for (QAction *item : menu->actions()) {
        if (!item->isSeparator())
            item->setEnabled(validateMenuItem(item));
    }
}

// Tool tips and cursor rectangles

void SlideEditor::updateToolTips()
{
    TGContentView *view = SlideController::existingContentView();
    if (!view)
        return;
    // The old rectangles are cleared before the slide is checked, so an editor without a slide is
    // left with no tool tips.
    view->removeAllToolTips();
    TGSlide *slide = clientSlide();
    if (!slide)
        return;
    for (TGScreenObject *object : slide->contents()) {
        // The frame is registered as it is now, so this must run again after objects move or
        // change. No text is stored; it is found when the view asks for it.
        if (dynamic_cast<TGLinkImage *>(object) || dynamic_cast<TGText *>(object))
            view->addToolTipRectOwnerUserData(object->frame(), this, QVariant());
    }
}

QString SlideEditor::viewStringForToolTipPointUserData(TGView *, int, const QPointF &point, const QVariant &)
{
    // The text comes from whatever object is topmost at the point now, which can differ from the
    // one that registered the rectangle, for example when a picture covers part of a text.
    TGSlide *slide = clientSlide();
    TGScreenObject *object = slide ? slide->topmostObjectContainingPointSelectIfNeeded(point, false) : nullptr;
    return object ? object->toolTip() : QString();
}

QList<QVariantMap> SlideEditor::cursorsWithRectangles()
{
    QList<QVariantMap> rectangles;
    TGSlide *slide = clientSlide();
    if (!slide)
        return rectangles;
    // Only a locked link opens with one click; the pointing hand says so.
    for (TGScreenObject *object : slide->objectsWithHyperLinks()) {
        if (object->isLocked())
            rectangles.append({ { TGViewCursorKey, QVariant::fromValue(QCursor(Qt::PointingHandCursor)) },
                { TGViewCursorRectKey, object->frame() } });
    }
    return rectangles;
}

// Inspector

void SlideEditor::showInspector()
{
    TGInspector *inspector = TGInspector::showInspector();
    // The delegate is set before the refresh, so that a refresh that consults its delegate reaches
    // this editor.
    inspector->setDelegate(this);
    inspector->refreshInspector();
}

// Chooses among three displays: a multiple selection has no pane, an empty one clears pane and
// title, and a single object gets the pane its class names.
void SlideEditor::updateInspector(TGInspector *inspector)
{
    if (!inspector)
        return;
    const QList<TGScreenObject *> selected = selectedScreenObjects();
    if (selected.size() > 1) {
        inspector->setIsMultipleSelection();
        return;
    }
    if (selected.isEmpty()) {
        inspector->setInspectorPropertiesTitle(nullptr, QString());
        return;
    }
    const TGScreenObject *object = selected.first();
    std::unique_ptr<TGInspectorProperties> pane
        = InspectorRegistry::sharedInstance().newInspectorPropertiesOfClassNamed(
            object->inspectorPropertiesClassName());
    // The pane needs this editor as its delegate to fetch the object and to request updates. When
    // the registry yields no pane, the inspector still receives the object's title.
    if (pane)
        pane->setDelegate(this);
    inspector->setInspectorPropertiesTitle(std::move(pane), object->title());
}

QVariant SlideEditor::objectToUpdateInspectorProperties(TGInspectorProperties *)
{
    // An invalid QVariant means nothing is selected; with several objects selected, the first one
    // is given.
    const QList<TGScreenObject *> selected = selectedScreenObjects();
    return selected.isEmpty() ? QVariant() : QVariant::fromValue(selected.first());
}

void SlideEditor::requestToUpdateObjectFromInspectorProperties(TGInspectorProperties *properties)
{
    const QList<TGScreenObject *> selected = selectedScreenObjects();
    if (!properties || selected.isEmpty())
        return;
    TGScreenObject *object = selected.first();
    // The pane writes into a copy; the object itself changes only through the edit below, and
    // only when the pane's values differ from it (a pane asks for an update when it is filled).
    std::unique_ptr<TGScreenObject> draft = object->copy();
    if (!draft)
        return;
    const InspectableProperties before = InspectableProperties::of(*object);
    // Brings the draft to the object's own values first, so a difference introduced by copying,
    // such as a shifted frame, is not mistaken for an edit made in the pane.
    InspectableProperties::of(*object).applyTo(*draft);
    // The pane receives a raw pointer to the draft, which is destroyed when this method returns.
    properties->applyPropertiesToObject(QVariant::fromValue(draft.get()));
    // Only what InspectableProperties records gets from the draft to the object; any other change
    // the pane makes is dropped with the draft.
    const InspectableProperties after = InspectableProperties::of(*draft);
    if (after == before)
        return;
    // Hands over the change and its reverse. If the opacity goes from 1 to 0.5, the first function
    // sets 0.5 and the second sets 1. Both capture their values by copy and receive the object as
    // an argument, so they do not depend on this method's locals.
    changeScreenObject(
        object->screenObjectID(), QStringLiteral("Properties"),
        [after](TGScreenObject &changed) { after.applyTo(changed); },
        [before](TGScreenObject &changed) { before.applyTo(changed); });
    if (SlideController *controller = SlideController::existingInstance())
        controller->setSlideHasBeenModified(true);
    m_thumbnailNeedsUpdate = true;
}

// Question text

std::unique_ptr<TGQuestionText> SlideEditor::questionInfoWithDataFromTextObjects() const
{
    // The result is never null; without a slide it is a newly constructed TGQuestionText with
    // nothing filled in.
    auto questionInfo = std::make_unique<TGQuestionText>();
    setDataFromTextObjectsToQuestionInfo(*questionInfo);
    return questionInfo;
}

void SlideEditor::setDataFromTextObjectsToQuestionInfo(TGQuestionText &questionInfo) const
{
    const TGSlide *slide = clientSlide();
    if (!slide)
        return;
    // The type falls back to 0 when there is no question manager; hasSharedInstance() is asked
    // first so that sharedInstance() is not called in that case.
    const int questionType
        = QuestionManager::hasSharedInstance() ? QuestionManager::sharedInstance().questionTypeOfQuestionInFocus() : 0;
    QuestionText::setDataFromTextObjectsToQuestionInfo(*slide, questionType, questionInfo);
}

QList<const QTextDocument *> SlideEditor::attributedStringsForQuestionInfoFromTextObjectsOfType(int textType) const
{
    const TGSlide *slide = clientSlide();
    return slide ? QuestionText::attributedStringsFromTextObjectsOfType(*slide, textType)
                 : QList<const QTextDocument *>();
}

const QTextDocument *SlideEditor::attributedStringForFirstBodyTextObject() const
{
    // Null here can mean that there is no slide, so callers must check the result.
    const TGSlide *slide = clientSlide();
    return slide ? QuestionText::attributedStringForFirstBodyTextObject(*slide) : nullptr;
}
