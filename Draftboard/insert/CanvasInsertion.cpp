// Inserting media, templates, placeholders and links on the client slide, through the editor's
// edit methods.

#include "Draftboard/insert/CanvasInsertion.h"

#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/AppController.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/equations/EquationAppController.h"
#include "Medialib/TGMediaManager.h"
#include "Platform/TGModal.h"
#include "Quizbase/TGActivity.h"
#include "Slidework/links/TGLink.h"
#include "Slidework/links/TGLinkController.h"
#include "Slidework/links/TGLinkImage.h"
#include "Slidework/media/TGDynamicFlashObject.h"
#include "Slidework/media/TGMovie.h"
#include "Slidework/objects/TGImage.h"
#include "Slidework/objects/TGTemplateObject.h"
#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/styles/TGTemplate.h"
#include "Slidework/text/TGText.h"
#include "Slidework/text/TGTextView.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <typeinfo>

namespace {

// Without a content view this gives a null rectangle, so a caller gets zero width and height
// instead of a crash.
QRectF canvasBounds()
{
    TGContentView *view = SlideController::existingContentView();
    return view ? view->bounds() : QRectF();
}

// The controller's client activity decides where media is filed. The ID carried by the slide is
// only the fallback, used when there is no controller yet or it has no client activity.
QString clientActivityID(const TGSlide &slide)
{
    SlideController *controller = SlideController::existingInstance();
    const TGActivity *activity = controller ? controller->clientActivity() : nullptr;
    return activity ? activity->activityID() : slide.activityID();
}

// Qt examines the file itself here and returns an empty format when it can't read it as an image.
// Whatever fails this test, a missing file included, is then tried as a movie by
// openMediaWithSenderFileTypesInitialDirectory.
bool isImageFile(const QString &path)
{
    return !QImageReader::imageFormat(path).isEmpty();
}

// typeid compares the exact class, so an object of a class derived from TGImage is refused, where
// a dynamic_cast would let it through. The null test has to come first, because typeid on a
// dereferenced null pointer throws.
bool isPlainImage(const TGScreenObject *object)
{
    return object && typeid(*object) == typeid(TGImage);
}

} // namespace

// Only a reference is kept, so the editor must outlive this object. The object itself holds no
// other state and can be made for a single call, as connectPlaceholder does.
CanvasInsertion::CanvasInsertion(SlideEditor &editor)
    : m_editor(editor)
{
}

QStringList CanvasInsertion::mediaToolFileTypes()
{
    QStringList types = TGMediaManager::mediaFileTypes();
    // removeAll compares exactly, so each spelling needs a call of its own.
    types.removeAll(QStringLiteral("TDO"));
    types.removeAll(QStringLiteral("tdo"));
    return types;
}

QString CanvasInsertion::openDialogTitleForFileTypes(const QStringList &fileTypes)
{
    // The size is tested first because first() must not be called on an empty list. A list holding
    // just "TDO" or "tdo" gets the dynamic object title; "tdo" together with another type, or an
    // empty list, gets the general one.
    const bool onlyDynamicObjects
        = fileTypes.size() == 1 && fileTypes.first().compare(QStringLiteral("tdo"), Qt::CaseInsensitive) == 0;
    return onlyDynamicObjects ? QStringLiteral("Open Tanager Dynamic Object") : QStringLiteral("Open media file");
}

void CanvasInsertion::openMedia(TGTemplateObject *placeholder)
{
    openMediaWithSenderFileTypesInitialDirectory(placeholder, mediaToolFileTypes(), QString());
}

// Works in stages: ask for a path, look the slide up again, store the file in the library, build
// an object from the stored copy, then fill the placeholder or insert a new object. An object is
// on the slide only after the last stage succeeds, so the refresh and the animation wait for it. A
// null path means that no file was chosen.
void CanvasInsertion::openMediaWithSenderFileTypesInitialDirectory(
    TGTemplateObject *placeholder, const QStringList &fileTypes, const QString &initialDirectory)
{
    // The placeholder is remembered by ID: the dialog runs the event loop and the slide may change.
    const quint64 placeholderID = placeholder ? placeholder->screenObjectID() : 0;
    constexpr bool canChooseDirectories = false;
    const QString path = TGModal::openFilePath(
        openDialogTitleForFileTypes(fileTypes), fileTypes, canChooseDirectories, initialDirectory);
    // Fetched after the dialog has closed, since a pointer taken earlier could refer to a slide
    // that is gone by now. The alert is shown only if a file was chosen; a cancelled dialog with
    // no slide passes without a message.
    TGSlide *slide = m_editor.clientSlide();
    if (!path.isNull() && !slide) {
        TGModal::runAlert(AppController::applicationName(),
            QStringLiteral("The media you selected was not added because the current slide was removed."),
            { QStringLiteral("OK") }, TGModalAlertStyle::Informational);
        return;
    }
    if (!path.isNull() && slide) {
        const QString activityID = clientActivityID(*slide);
        const QString title = QFileInfo(path).completeBaseName();
        // Both the existence and the kind of the object are checked again by ID. If the
        // placeholder was removed or filled while the dialog was open, the media is added as a new
        // object instead. ID 0 stands for no placeholder.
        const bool fillsPlaceholder = placeholderID != 0 && slide->objectForID(placeholderID)
            && slide->objectForID(placeholderID)->isGraphicTemplate();
        std::unique_ptr<TGScreenObject> object;
        QString actionName;
        TGDynamicFlashObject *dynamicObject = nullptr;
        if (isImageFile(path)) {
            // A null name means the library did not store the file. No image is built then, object
            // stays null and the slide is left unchanged.
            const QString stored = TGMediaManager::addImageWithPathForActivityID(path, activityID);
            if (std::unique_ptr<TGImage> image = stored.isNull() ? nullptr : TGImage::imageElementForPath(stored)) {
                image->setTitle(title);
                image->setPathExtension(QFileInfo(path).suffix());
                image->setFileReference(stored);
                if (!fillsPlaceholder) {
                    const QRectF bounds = canvasBounds();
                    // One side over the limit is enough to scale. On a canvas of 800 by 600, a
                    // picture of 1600 by 900 is halved to 800 by 450, while one of 400 by 300
                    // keeps its size and gets its origin 200 from the left and 150 from the other
                    // edge. A picture that fills a placeholder skips this block.
                    if (image->size().width() > bounds.width() || image->size().height() > bounds.height())
                        image->setFrame(TGUtilities::boundsOfRectScaledProportionallyToSize(bounds, image->size()));
                    else
                        image->setOrigin(TGUtilities::originOfRectCenteredInRect(image->frame(), bounds));
                }
                object = std::move(image);
                actionName = QStringLiteral("Image");
            }
        } else {
            const QString stored = TGMediaManager::addMovieWithPathForActivityID(path, activityID);
            // The movie is opened from the library's local copy under its stored name, not from
            // the path the user picked.
            std::unique_ptr<TGMovie> movie
                = stored.isNull() ? nullptr : TGMovie::movieForPath(TGMediaManager::localMediaPathForFileName(stored));
            if (movie) {
                movie->setTitle(title);
                movie->setSuperview(SlideController::existingContentView());
                // This plain pointer is taken before ownership moves to object and on to the
                // editor. It stays null for ordinary movies and pictures, and is used again only
                // after the object was added.
                dynamicObject = dynamic_cast<TGDynamicFlashObject *>(movie.get());
                if (dynamicObject) {
                    // Its configuration movie is stored beside it.
                    const QString configuration = TGMediaManager::addMovieWithPathForActivityID(
                        dynamicObject->configURL().toLocalFile(), activityID);
                    if (!configuration.isNull())
                        dynamicObject->setConfigTDOReference(QFileInfo(configuration).completeBaseName());
                }
                // A movie keeps its own size, centred.
                if (!fillsPlaceholder)
                    movie->setOrigin(TGUtilities::originOfRectCenteredInRect(movie->frame(), canvasBounds()));
                object = std::move(movie);
                actionName = QStringLiteral("Movie");
            }
        }
        if (object) {
            // The library call above has already counted this use of the file, so filling a
            // placeholder passes AlreadyCounted; counting it again would leave one use too many.
            // insertScreenObject returns the new object's ID, and 0 means that nothing was added.
            const bool added = fillsPlaceholder ? m_editor.setGraphicTemplateForMediaObject(
                                   placeholderID, std::move(object), SlideEditor::MediaUse::AlreadyCounted)
                                                : m_editor.insertScreenObject(std::move(object), actionName) != 0;
            if (added) {
                refreshAfterInsertion();
                if (dynamicObject) {
                    dynamicObject->setActive(true);
                    dynamicObject->startAnimation();
                }
            }
        }
    }
    // This point is also reached after a cancelled dialog or a file that could not be loaded, but
    // not after the alert for a removed slide, which returns early.
    if (SlideController *controller = SlideController::existingInstance())
        controller->updateToolbarItems();
    m_editor.setThumbnailNeedsUpdate(true);
}

// The modified flag must be set before the activity is recorded, because the recording is asked
// for with OnlyIfModified and depends on that flag.
void CanvasInsertion::refreshAfterInsertion()
{
    m_editor.updateThumbnailInFocus();
    if (SlideController *controller = SlideController::existingInstance()) {
        controller->updateContentView();
        controller->setSlideHasBeenModified(true);
        controller->recordActivityAndCommitIfNeeded(
            SlideController::RecordMode::RecordOnly, SlideController::ModifiedCheck::OnlyIfModified);
        controller->makeSlideLayersHaveFocus();
    }
}

void CanvasInsertion::connectPlaceholder(TGTemplateObject *placeholder)
{
    if (!placeholder)
        return;
    // The choice is handled once the button's click is over: filling the place replaces the
    // placeholder, whose buttons must not be destroyed under their own click. By then the
    // placeholder is found again by its ID.
    SlideEditor *editor = &m_editor;
    // The handler captures the editor and not this, because the CanvasInsertion that installs it
    // may be gone when a button is clicked. The editor has to live as long as the placeholder's
    // buttons and any queued call.
    placeholder->setControlTargetSelectionAction(
        [editor](TGTemplateObject *chosen, TGTemplateObject::ControlChoice choice) {
            const quint64 placeholderID = chosen ? chosen->screenObjectID() : 0;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [editor, placeholderID, choice] {
                    TGSlide *slide = editor->clientSlide();
                    // If the slide is gone, or the ID now names something other than a
                    // placeholder, the cast gives null and the click is dropped.
                    auto *shown = slide ? dynamic_cast<TGTemplateObject *>(slide->objectForID(placeholderID)) : nullptr;
                    if (shown)
                        CanvasInsertion(*editor).setScreenObjectForGraphicTemplateWithControlChoice(
                            shown, static_cast<int>(choice));
                },
                Qt::QueuedConnection);
        });
}

// All objects are built and styled first and then inserted in one call, which is what makes them a
// single undo entry. Placeholders get their handlers last, found by the IDs that the insertion
// returned. Without a client slide the result is an empty list.
QList<quint64> CanvasInsertion::applyTemplate(const TGTemplate &slideTemplate)
{
    TGSlide *slide = m_editor.clientSlide();
    if (!slide)
        return {};
    std::vector<std::unique_ptr<TGScreenObject>> objects;
    for (const std::unique_ptr<TGXMLElement> &element : slideTemplate.screenObjectElements()) {
        // An element that is null or can't be turned into an object is skipped, so one bad entry
        // does not stop the rest of the template.
        std::unique_ptr<TGScreenObject> object = element ? TGSlide::screenObjectForElement(*element) : nullptr;
        if (!object)
            continue;
        // Every application of the template adds objects of their own.
        object->setScreenObjectID(0);
        // Cleared before the slide's style is applied below. On a slide without a style ID that
        // step is skipped and the object keeps the attributes it was saved with.
        object->setStyleCompatibleAttributesHaveBeenModified(false);
        if (!slide->styleID().isEmpty())
            object->applyStyleAttributesUsingDataSource(slide->slideDataSource());
        objects.push_back(std::move(object));
    }
    // The template's files are counted for the template: the activity takes a use of its own.
    const QList<quint64> screenObjectIDs = m_editor.insertScreenObjects(
        std::move(objects), QStringLiteral("Slide Template"), SlideEditor::MediaUse::Retain);
    // The cast gives null for objects that are not placeholders, and connectPlaceholder ignores
    // null.
    for (const quint64 screenObjectID : screenObjectIDs)
        connectPlaceholder(dynamic_cast<TGTemplateObject *>(slide->objectForID(screenObjectID)));
    if (SlideController *controller = SlideController::existingInstance()) {
        controller->setFocusToClientSlide();
        controller->setSlideHasBeenModified(true);
    }
    m_editor.updateThumbnailInFocus();
    m_editor.setThumbnailNeedsUpdate(true);
    return screenObjectIDs;
}

quint64 CanvasInsertion::addGraphicTemplate()
{
    TGSlide *slide = m_editor.clientSlide();
    if (!slide)
        return 0;
    auto placeholder = std::make_unique<TGTemplateObject>(
        TGTemplateObject::SelectionAction(), SlideController::existingContentView());
    // Taken before the move, which leaves the unique_ptr empty. It may be used only when the
    // insertion returned a nonzero ID. The placeholder is built with an empty action and gets its
    // real one from connectPlaceholder.
    TGTemplateObject *added = placeholder.get();
    const quint64 screenObjectID
        = m_editor.insertScreenObject(std::move(placeholder), QStringLiteral("Graphic Template"));
    if (screenObjectID)
        connectPlaceholder(added);
    m_editor.updateThumbnailInFocus();
    m_editor.setThumbnailNeedsUpdate(true);
    return screenObjectID;
}

void CanvasInsertion::setScreenObjectForGraphicTemplateWithControlChoice(
    TGTemplateObject *placeholder, int controlChoice)
{
    // The number comes from TGTemplateObject::ControlChoice by way of connectPlaceholder, so both
    // enums must keep the same values: 0 for media, 1 for an equation. Any other number matches no
    // case and only resets the editing tool.
    switch (static_cast<PlaceholderChoice>(controlChoice)) {
    case PlaceholderChoice::Media:
        openMedia(placeholder);
        break;
    case PlaceholderChoice::Equation:
        openFormulary(placeholder);
        break;
    }
    m_editor.resetCurrentEditingTool();
}

void CanvasInsertion::makeSelectedScreenObjectsIntoGraphicTemplates()
{
    TGSlide *slide = m_editor.clientSlide();
    if (!slide)
        return;
    // Only what can fill a placeholder again is converted: undoing puts the object back by
    // filling the place, which takes pictures and movies only, so anything else would be lost.
    QList<QPair<quint64, QRectF>> selected;
    // IDs and frames are copied out before anything is converted, since each conversion replaces
    // an object and could invalidate both the selection and pointers into it. Pictures must be
    // exactly TGImage, whereas classes derived from TGMovie are accepted too.
    for (const TGScreenObject *object : slide->selectedObjects()) {
        if (isPlainImage(object) || dynamic_cast<const TGMovie *>(object))
            selected.append({ object->screenObjectID(), object->frame() });
    }
    for (const auto &[screenObjectID, frame] : selected) {
        m_editor.makeGraphicTemplateForScreenObjectWithIDWithTemplateFrame(screenObjectID, frame);
        // The placeholder takes over the ID of the object it replaces, so the same ID now finds
        // the placeholder.
        connectPlaceholder(dynamic_cast<TGTemplateObject *>(slide->objectForID(screenObjectID)));
    }
    if (!selected.isEmpty()) {
        if (SlideController *controller = SlideController::existingInstance())
            controller->setSlideHasBeenModified(true);
    }
}

namespace {

// The selection of the text being edited, or the whole text when nothing is selected.
TGTextRange linkRangeOfText(const TGText &text)
{
    if (const TGTextView *view = text.textView()) {
        const QList<TGTextRange> ranges = view->selectedRanges();
        // Only the first range counts. A length of 0 is a bare insertion point: in a text of 12
        // characters, a caret at 5 gives the range 0 with length 12, while three selected
        // characters at 5 give 5 with length 3.
        if (!ranges.isEmpty() && ranges.first().length > 0)
            return ranges.first();
    }
    return TGTextRange { 0, static_cast<quint32>(text.string().size()) };
}

} // namespace

// The target is chosen in a fixed order: text being edited, then a plain image under the
// right-click point, and otherwise a new link icon at that point. A path in the result is looked
// at before a URL. The slide is fetched after the dialog, so it is the one current at that moment.
void CanvasInsertion::showLinkDialog()
{
    const QVariantMap result = TGLinkController::showLinkDialog();
    SlideController *controller = SlideController::existingInstance();
    if (controller)
        controller->updateToolbarItems();
    TGSlide *slide = m_editor.clientSlide();
    if (!slide)
        return;
    TGText *text = slide->textObjectInEditMode();
    const QPointF point = SlideController::existingContentView()
        ? SlideController::existingContentView()->rightClickPoint()
        : QPointF();
    constexpr bool selectIfNeeded = true;
    // Not called while text is being edited, because the lookup can also change the selection. A
    // target that is null or not a plain image leaves targetID at 0, which leads to a link icon
    // below.
    TGScreenObject *target = text ? nullptr : slide->topmostObjectContainingPointSelectIfNeeded(point, selectIfNeeded);
    const quint64 targetID = isPlainImage(target) ? target->screenObjectID() : 0;

    // Setting an image's link is an edit of its own, so it can be taken back.
    const auto linkImage = [this, targetID](const TGLink &link) {
        const std::optional<TGLink> newLink = link;
        auto *image = dynamic_cast<TGImage *>(m_editor.clientSlide()->objectForID(targetID));
        // Read before the change, so undoing can restore the former link, or its absence. Both
        // functions get the object as an argument instead of keeping a pointer to it, and their
        // static_cast relies on targetID having been set for a plain image only.
        const std::optional<TGLink> previous = image ? image->link() : std::nullopt;
        m_editor.changeScreenObject(
            targetID, QStringLiteral("Link"),
            [newLink](TGScreenObject &object) { static_cast<TGImage &>(object).setLink(newLink); },
            [previous](TGScreenObject &object) { static_cast<TGImage &>(object).setLink(previous); });
    };

    if (result.contains(TGLinkController::pathKey)) {
        const QString path = result.value(TGLinkController::pathKey).toString();
        const QString stored = TGMediaManager::addImageWithPathForActivityID(path, clientActivityID(*slide));
        if (stored.isNull()) {
            qCWarning(lcDraftboard).noquote()
                << QStringLiteral("Failed to create link from file at path: %1").arg(path);
        } else if (text) {
            // The text reports its change when its editing ends.
            text->addLinkWithPathLinkRange(stored, linkRangeOfText(*text));
        } else if (targetID) {
            // The link refers to the name in the library, while its title shows the name of the
            // file the user chose, suffix included.
            TGLink link(stored);
            link.setTitle(QFileInfo(path).fileName());
            linkImage(link);
        } else {
            m_editor.insertScreenObject(
                std::make_unique<TGLinkImage>(stored, QFileInfo(path).fileName(), point), QStringLiteral("Link"));
        }
    } else if (result.contains(TGLinkController::URLKey)) {
        const QUrl url = result.value(TGLinkController::URLKey).toUrl();
        if (text)
            text->addlinkWithURLLinkRange(url, linkRangeOfText(*text));
        else if (targetID)
            linkImage(TGLink(url));
        else
            m_editor.insertScreenObject(std::make_unique<TGLinkImage>(url, point), QStringLiteral("Link"));
    }
    if (TGContentView *view = SlideController::existingContentView())
        view->setNeedsDisplay();
    if (controller && !result.isEmpty())
        controller->setSlideHasBeenModified(true);
}

void CanvasInsertion::removeLink()
{
    TGSlide *slide = m_editor.clientSlide();
    TGContentView *view = SlideController::existingContentView();
    if (!slide || !view)
        return;
    constexpr bool selectIfNeeded = true;
    // The cast alone would also accept classes derived from TGImage. The isPlainImage test below
    // turns those away along with null, and so must stand before the call to link().
    auto *image = dynamic_cast<TGImage *>(
        slide->topmostObjectContainingPointSelectIfNeeded(view->rightClickPoint(), selectIfNeeded));
    if (!isPlainImage(image) || !image->link())
        return;
    const std::optional<TGLink> previous = image->link();
    m_editor.changeScreenObject(
        image->screenObjectID(), QStringLiteral("Remove Link"),
        [](TGScreenObject &object) { static_cast<TGImage &>(object).setLink(std::nullopt); },
        [previous](TGScreenObject &object) { static_cast<TGImage &>(object).setLink(previous); });
}

void CanvasInsertion::openFormulary(TGTemplateObject *placeholder)
{
    TGSlide *slide = m_editor.clientSlide();
    // The placeholder is not handed to the equation controller; making it the only selected object
    // is how it is singled out. A placeholder that is no longer on the slide leaves the selection
    // alone, and the equation application is launched either way.
    if (slide && placeholder && slide->indexOfObject(placeholder) >= 0) {
        slide->deselectAllObjects();
        placeholder->select();
    }
    EquationAppController::sharedInstance().launchEquationServerApp();
}
