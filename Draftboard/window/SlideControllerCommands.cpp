// The integrated toolbar and the question and slide commands of the main window controller.
#include "Draftboard/document/SlideController.h"

#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/AppController.h"
#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/presentation/CanvasToolManager.h"
#include "Draftboard/presentation/RemoteSessionController.h"
#include "Draftboard/presentation/SlideNavigationController.h"
#include "Draftboard/presets/LineToolCustomization.h"
#include "Draftboard/presets/PenToolCustomization.h"
#include "Draftboard/presets/ShapeToolCustomization.h"
#include "Draftboard/presets/SymbolToolCustomization.h"
#include "Draftboard/presets/TextToolCustomization.h"
#include "Draftboard/presets/ToolPresets.h"
#include "Draftboard/styles/StylePicker.h"
#include "Draftboard/tools/DraftboardImages.h"
#include "Draftboard/tools/EditingTools.h"
#include "Draftboard/tools/SlideTools.h"
#include "Draftboard/window/EditorMenus.h"
#include "Draftboard/window/IntegratedWindow.h"
#include "Platform/TGModal.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/styles/TGStyle.h"
#include "Toolbelt/TGFileManager.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"
#include "Widgetry/TGTargetAction.h"
#include "Widgetry/TGToolbarController.h"
#include "Widgetry/TGToolbarItem.h"
#include "Widgetry/TGToolbarManager.h"

#include <QAction>
#include <QColor>
#include <QToolBar>

namespace {

const QString kIntegratedToolbarIdentifier = QStringLiteral("integrated toolbar");

} // namespace

// Builds the toolbar in a fixed order: slide tools, a separator, editing tools, then the presets'
// menus. The editing tools must be in the toolbar before the presets post their menus, because
// posting is what fills their pop-ups. A set of tools that cannot be added is logged and left
// unwired, and the rest of the set-up goes on.
void SlideController::setupIntegratedToolbar()
{
    m_integratedToolbar
        = TGToolbarManager::sharedInstance().createAndAddToolbarControllerWithIdentifier(kIntegratedToolbarIdentifier);
    m_integratedToolbar->setDisplayMode(TGToolbarController::DisplayMode::IconOnly);
    m_integratedToolbar->setSizeMode(TGToolbarController::SizeMode::Small);

    // The cast picks the overload that takes a sender; the one taking a SlideToolTag is reached
    // from there with the sender's tag.
    std::unique_ptr<SlideTools> slideTools = SlideTools::slideToolsWithTargetAction(TGTargetAction(
        this, static_cast<void (SlideController::*)(QObject *)>(&SlideController::performToolbarItemAction)));
    // The raw pointer is taken before the call because the toolbar receives the unique_ptr by
    // reference and may empty it. It is cleared on failure, so the pop-ups below are wired only
    // for tools that the toolbar accepted.
    SlideTools *slides = slideTools.get();
    if (!m_integratedToolbar->addToolbarDataSource(slideTools)) {
        qCWarning(lcDraftboard).noquote() << "Internal Error: failed to add slide tools to the integrated toolbar.";
        slides = nullptr;
    }
    m_integratedToolbar->appendSeparatorItem();
    if (slides) {
        // The menu items and the button differ: an item asks for the question type in its tag,
        // while a press on the button itself adds a question of type 0.
        if (TGPopUpButton *addQuestion = slides->addQuestionPopUp()) {
            addQuestion->setAllMenuItemsTargetMenuItemsAction(TGTargetAction(
                this, static_cast<void (SlideController::*)(QObject *)>(&SlideController::performNewQuestionAction)));
            addQuestion->setButtonTargetAction(TGTargetAction(this, [this](QObject *) { addNewQuestion(); }));
        }
        if (TGPopUpButton *canvas = slides->canvasPopUp())
            canvas->setAllMenuItemsTargetMenuItemsAction(TGTargetAction(
                this, static_cast<void (SlideController::*)(QObject *)>(&SlideController::performCanvasControlAction)));
    }

    // The lambda below holds this plain pointer, so the editor has to stay alive for as long as
    // the toolbar can send actions.
    SlideEditor *editor = m_slideEditor.get();
    std::unique_ptr<EditingTools> editingTools = EditingTools::editingToolsWithTargetAction(
        TGTargetAction(editor, [editor](QObject *sender) { editor->performToolAction(sender); }));
    EditingTools *editing = editingTools.get();
    if (!m_integratedToolbar->addToolbarDataSource(editingTools)) {
        qCWarning(lcDraftboard).noquote() << "Internal Error: failed to add editing tools to the integrated toolbar.";
        editing = nullptr;
    }
    if (editing) {
        // As with new questions, the menu items go through their tags, and the button goes
        // straight to the media chooser.
        if (TGPopUpButton *media = editing->mediaPopUp()) {
            media->setAllMenuItemsTargetMenuItemsAction(TGTargetAction(this, &SlideController::performAddMediaAction));
            media->setButtonTargetAction(TGTargetAction(this, [this](QObject *) { openMedia(); }));
        }
    }
    // The bar is fixed in place: it can be neither dragged nor floated, and its disabled view
    // action keeps the window's context menu from hiding it.
    if (QToolBar *toolbar = m_integratedToolbar->toolbar()) {
        toolbar->setMovable(false);
        toolbar->setFloatable(false);
        toolbar->toggleViewAction()->setEnabled(false);
        m_integratedWindow->addToolBar(Qt::TopToolBarArea, toolbar);
    }
    // The tool presets post their menus, which fills the editing tools' pop-ups; choosing a
    // preset there chooses its tool too.
    ToolPresets &presets = ToolPresets::sharedInstance();
    presets.textToolCustomization().setToolMenuTargetMenuItemSelectionAction(
        TGTargetAction(editor, &SlideEditor::setText));
    presets.penToolCustomization().setToolMenuTargetMenuItemSelectionAction(
        TGTargetAction(editor, &SlideEditor::setPen));
    presets.lineToolCustomization().setToolMenuTargetMenuItemSelectionAction(
        TGTargetAction(editor, &SlideEditor::setLine));
    // Shapes and symbols share one editor action. The casts to the common base are needed because
    // a braced list in a range loop must have a single element type.
    for (GeneralToolCustomization *shapesOrSymbols :
        { static_cast<GeneralToolCustomization *>(&presets.shapeToolCustomization()),
            static_cast<GeneralToolCustomization *>(&presets.symbolToolCustomization()) })
        shapesOrSymbols->setToolMenuTargetMenuItemSelectionAction(
            TGTargetAction(editor, &SlideEditor::setShapesAndSymbols));
    // Comes last, once the pop-ups exist and each customization has its selection action.
    presets.notifyOfToolCustomizationMenuUpdate();
}

// Looks the tools up by class on each call instead of keeping a pointer. The answer is null before
// the toolbar is set up and when the slide tools could not be added, so callers must check it.
SlideTools *SlideController::slideTools() const
{
    const QList<SlideTools *> found = m_integratedToolbar
        ? m_integratedToolbar->toolbarDataSourcesFilteredByKindOfClass<SlideTools>()
        : QList<SlideTools *>();
    return found.isEmpty() ? nullptr : found.first();
}

// Same lookup and same null cases as slideTools().
EditingTools *SlideController::editingTools() const
{
    const QList<EditingTools *> found = m_integratedToolbar
        ? m_integratedToolbar->toolbarDataSourcesFilteredByKindOfClass<EditingTools>()
        : QList<EditingTools *>();
    return found.isEmpty() ? nullptr : found.first();
}

// A missing toolbar or an unknown tag counts as disabled.
bool SlideController::isToolbarItemEnabled(SlideToolTag tag) const
{
    const TGToolbarItem *item = m_integratedToolbar ? m_integratedToolbar->itemWithTag(int(tag)) : nullptr;
    return item && item->isEnabled();
}

// Recomputes the state of the whole toolbar from nothing: all items go off, then the activity, the
// presentation and the slide in focus turn items on again. Nothing is carried over from the
// previous state, so it may be called at any time and as often as needed; before the toolbar
// exists it does nothing.
void SlideController::updateToolbarItems()
{
    if (!m_integratedToolbar)
        return;
    const QList<TGToolbarItem *> items = m_integratedToolbar->items();
    // Goes through a list because more than one item can carry the same tag.
    const auto setEnabled = [this](SlideToolTag tag, bool enabled) {
        for (TGToolbarItem *item : m_integratedToolbar->itemsWithTag(int(tag)))
            item->setEnabled(enabled);
    };
    for (TGToolbarItem *item : items)
        item->setEnabled(false);
    // The inspector stays available even with no activity and no slide.
    setEnabled(SlideToolTag::Inspector, true);
    const TGActivity *activity = clientActivity();
    if (activity) {
        RemoteSessionController &remoteSession = RemoteSessionController::sharedInstance();
        // True only for a running presentation of the glass mode kind that did not itself start in
        // glass mode.
        const bool glassPresentation = remoteSession.isInPresentation()
            && remoteSession.remoteServiceClient().presentationType()
                == RemoteSessionController::GlassModePresentationKind
            && !QuestionManager::sharedInstance().startedInGlassMode();
        setEnabled(SlideToolTag::NewQuestion, !glassPresentation);
        // Present is off with an activity alone; it needs a slide and a typed question, checked
        // further down. Its picture and tool tip are still brought up to date here, so they are
        // right even while it is disabled.
        setEnabled(SlideToolTag::Present, false);
        if (TGToolbarItem *present = m_integratedToolbar->itemWithTag(int(SlideToolTag::Present))) {
            // Three states share this item: posing offers to suspend, a presentation that is not
            // posing offers to resume, and no presentation offers to start one. The last two share
            // a picture and differ in the tool tip.
            if (remoteSession.isPosing()) {
                present->setImage(DraftboardImages::imageNamed(QStringLiteral("pose stop24")));
                present->setToolTip(QStringLiteral("Suspend presentation."));
            } else {
                present->setImage(DraftboardImages::imageNamed(QStringLiteral("pose question")));
                present->setToolTip(remoteSession.isInPresentation() ? QStringLiteral("Resume presentation.")
                                                                     : QStringLiteral("Present activity."));
            }
        }
        // With a slide on the canvas every item is turned on first and the exceptions are set
        // after it; in the other order the loop would undo them.
        if (m_clientSlide) {
            const LocalQuestion *question = questionInFocus();
            for (TGToolbarItem *item : items)
                item->setEnabled(true);
            setEnabled(SlideToolTag::NewSlide, question != nullptr);
            // A question of type 0 cannot be presented, so Present stays off for it.
            setEnabled(SlideToolTag::Present, question && question->questionType() != 0);
        }
    }
    // The menu gets the same two facts, activity and slide, so that its items follow the
    // toolbar's; it may not have been made yet.
    if (m_editorMenu)
        m_editorMenu->updateItems(activity != nullptr, m_clientSlide != nullptr);
}

void SlideController::performToolbarItemAction(QObject *sender)
{
    performToolbarItemAction(SlideToolTag(Widgetry::tag(sender)));
}

// A pop-up as the sender stands for the item chosen in it, so its selected tag is the question
// type. For any other sender the type is its own tag.
void SlideController::performNewQuestionAction(QObject *sender)
{
    if (const auto *popUp = qobject_cast<const TGPopUpButton *>(sender))
        performNewQuestionAction(popUp->selectedTag());
    else
        performNewQuestionAction(Widgetry::tag(sender));
}

void SlideController::performCanvasControlAction(QObject *sender)
{
    // A quick style item names its style itself.
    const auto *item = qobject_cast<const QAction *>(sender);
    // Tags from FirstQuickStyle upwards are styles, not commands. The style is taken from the item
    // itself here; the overload taking a tag has to look it up by number.
    if (item && Widgetry::tag(sender) >= int(CanvasControlTag::FirstQuickStyle)) {
        applyPickedStyle(CanvasToolManager::pickedStyleForItem(item));
        return;
    }
    performCanvasControlAction(Widgetry::tag(sender));
}

// The common end of both style paths. A null style, or no slide to apply it to, is ignored;
// otherwise the content layer is updated so that the change shows.
void SlideController::applyPickedStyle(const std::shared_ptr<TGStyle> &style)
{
    if (!style || !m_clientSlide)
        return;
    m_slideEditor->applyStyle(style);
    updateContentView();
}

void SlideController::openMedia()
{
    m_slideEditor->openMedia();
}

// AddMediaItemTag opens the general chooser. Any other tag opens it on the tdo directory, limited
// to files of type "tdo".
void SlideController::performAddMediaAction(QObject *sender)
{
    const auto *popUp = qobject_cast<const TGPopUpButton *>(sender);
    const int tag = popUp ? popUp->selectedTag() : Widgetry::tag(sender);
    if (tag == EditingTools::AddMediaItemTag)
        m_slideEditor->openMedia();
    else
        m_slideEditor->openMediaWithFileTypesInitialDirectory({ QStringLiteral("tdo") }, TGFileManager::tdoDirectory());
}

// Carries out a toolbar command on the question in focus, read once at the start. Commands that
// need a question do nothing without one, so a call that bypasses the disabled toolbar items, such
// as from a menu, is harmless in that case.
void SlideController::performToolbarItemAction(SlideToolTag tag)
{
    QuestionManager &manager = QuestionManager::sharedInstance();
    LocalQuestion *question = manager.questionInFocus();
    switch (tag) {
    case SlideToolTag::NewSlide:
        if (question)
            question->createAndInsertNewSlideWithFocus(true);
        break;
    case SlideToolTag::DuplicateSlideOrQuestion:
        if (!question)
            break;
        // Index 0 is the question's first slide and stands for the whole question. With index 0 in
        // focus the question is duplicated; with index 2, just that slide is, and the copy takes
        // the focus.
        if (question->indexOfSlideElementInFocus() == 0)
            manager.addDuplicateOfQuestion(question);
        else
            question->addDuplicateOfSlideElementSetToHaveFocus(question->slideElementWithFocus(), true);
        break;
    case SlideToolTag::DuplicateQuestion:
        if (!question)
            break;
        m_slideEditor->deselectAll();
        manager.addDuplicateOfQuestion(question);
        break;
    case SlideToolTag::DuplicateSlide:
        if (question)
            question->addDuplicateOfSlideElementSetToHaveFocus(question->slideElementWithFocus(), true);
        break;
    case SlideToolTag::AddSlideAtEnd:
        if (!question)
            break;
        // The same split as for duplicating: on the first slide the command adds a question, on a
        // later one it adds a slide of the same type as the one in focus.
        if (question->indexOfSlideElementInFocus() == 0)
            manager.addNewQuestion();
        else
            question->createAndAddSlideElementOfTypeSetToHaveFocus(
                LocalQuestion::slideTypeForSlideElement(question->slideElementWithFocus()), true);
        break;
    case SlideToolTag::DeleteSlideOrQuestion: {
        if (!question)
            break;
        const int index = question->indexOfSlideElementInFocus();
        // The first slide stands for the whole question, but the activity keeps one question.
        if (index == 0 && manager.numberOfQuestions() <= 1)
            break;
        // Read before the slide is removed, while the question is certain to be in its place. For
        // the second of three questions it is 1, and that index is used for the removal below.
        const int questionIndex = manager.indexOfQuestion(question);
        question->removeSlideElementAtIndex(index);
        if (index == 0) {
            // The slide's removal has updated the slide trees already.
            manager.removeQuestionAtIndexWithNotification(questionIndex, false);
            // The question went without a notification, so the toolbar is brought up to date here.
            updateToolbarItems();
        }
        break;
    }
    case SlideToolTag::Present:
        // During a presentation the item switches posing on or off, and the toolbar is refreshed
        // to change its picture and tool tip. Otherwise it opens the presentation set-up.
        if (isInPresentation()) {
            RemoteSessionController::sharedInstance().toggleIsPosing();
            updateToolbarItems();
        } else {
            showPresentationSetup();
        }
        break;
    case SlideToolTag::Inspector:
        m_slideEditor->showInspector();
        break;
    // Both are pop-ups whose choices have actions of their own, wired in setupIntegratedToolbar(),
    // so nothing is left to do here.
    case SlideToolTag::NewQuestion:
    case SlideToolTag::Canvas:
        break;
    }
}

void SlideController::performNewQuestionAction(int questionType)
{
    createNewQuestionOfType(questionType);
}

// Adding a question of type 0 during a presentation stops posing first; other types leave posing
// as it is. The activity is checked only for the creation, so posing stops even when there is no
// activity to add to.
void SlideController::createNewQuestionOfType(int questionType)
{
    if (questionType == 0 && isInPresentation()) {
        RemoteSessionController::sharedInstance().stopPosing();
        updateToolbarItems();
    }
    if (clientActivity())
        QuestionManager::sharedInstance().createAndAddQuestionOfType(questionType);
}

void SlideController::addNewQuestion()
{
    addNewQuestionOfType(0);
}

// Outside glass mode the question is added first and given its type afterwards, provided one was
// returned. In glass mode the creation goes through createNewQuestionOfType() instead. Without an
// activity nothing happens, and posing is not touched.
void SlideController::addNewQuestionOfType(int questionType)
{
    if (!clientActivity())
        return;
    RemoteSessionController &remoteSession = RemoteSessionController::sharedInstance();
    if (m_isInGlassMode) {
        // What the navigation panel does for its own new-question button.
        remoteSession.stopPosing();
        createNewQuestionOfType(questionType);
        return;
    }
    remoteSession.stopPosing();
    if (LocalQuestion *question = QuestionManager::sharedInstance().addNewQuestion())
        question->setQuestionType(questionType);
    // The integrated window is hidden in full screen, so the navigation panel is shown with its
    // controls for the new question.
    if (isFullScreen())
        SlideNavigationController::sharedInstance().showWithMaximumControlsOffsetForMenuBar(
            SlideNavigationController::Controls::Maximum, SlideNavigationController::MenuBarOffset::None);
    remoteSession.stopPosing();
}

void SlideController::addNewSlide()
{
    if (LocalQuestion *question = questionInFocus())
        question->createAndInsertNewSlideWithFocus(true);
}

void SlideController::performCanvasControlAction(int tag)
{
    // Must come before the switch: a tag such as FirstQuickStyle + 3 matches no command there and
    // would be dropped without effect.
    if (tag >= int(CanvasControlTag::FirstQuickStyle)) {
        applyPickedStyle(CanvasToolManager::pickedStyleForTag(tag));
        return;
    }
    switch (CanvasControlTag(tag)) {
    case CanvasControlTag::ToggleFullScreen:
        toggleFullScreen();
        break;
    case CanvasControlTag::StylePicker:
        StylePicker::showStylePicker();
        break;
    case CanvasControlTag::GlassMode:
        // Entering glass mode records the activity by itself after its capture, so this branch
        // leaves before the recording below.
        if (!m_isInGlassMode) {
            enterGlassModeWithScreenCapture(true);
            break;
        }
        if (isFullScreen())
            recaptureGlassBackground();
        else
            enterFullScreenWithScreenCapture();
        recordActivityAndCommitIfNeeded(RecordMode::RecordOnly, ModifiedCheck::OnlyIfModified);
        break;
    case CanvasControlTag::ResetBackground:
        // Asked before the image is deleted, since afterwards there would be no checksum to tell
        // that the slide had a background image.
        if (m_clientSlide && !m_clientSlide->slideDataSource()->backgroundImageMD5().isEmpty())
            setSlideHasBeenModified(true);
        m_slideLayerController->deleteBackgroundImage();
        m_slideEditor->setBackgroundColor(Qt::white);
        recordActivityAndCommitIfNeeded(RecordMode::RecordOnly, ModifiedCheck::OnlyIfModified);
        break;
    case CanvasControlTag::FirstQuickStyle:
        break;
    }
}

void SlideController::showAboutDialog()
{
    TGModal::runAlert(QStringLiteral("About ") + AppController::applicationName(),
        QStringLiteral("%1 %2\nThe activity editor of the Tanager classroom response suite.")
            .arg(AppController::applicationName(), AppController::applicationVersion()),
        {}, TGModalAlertStyle::Informational);
}
