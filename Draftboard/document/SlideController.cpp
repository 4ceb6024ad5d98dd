/*
 * Keeps the editor window showing the focused slide and carries edits back into the document.
 * Notifications from the question manager and the slides reach handlers here, which update the
 * tree panes first and then build a TGSlide from the focused XML element and hang it into the
 * slide layers. On the way back, the client slide is turned into XML again, put into its question
 * by thumbnail ID, and saved to the working copy or committed to the library. The modified flag
 * links both directions: showing a slide must leave it as it was, edits set it, and a successful
 * commit clears it. Construction takes two steps, the constructor and then awakeFromNib.
 */
#include "Draftboard/document/SlideController.h"

#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/AppController.h"
#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/panels/QuestionSetup.h"
#include "Draftboard/panels/TextController.h"
#include "Draftboard/presentation/FullScreenControls.h"
#include "Draftboard/presentation/PresentationManager.h"
#include "Draftboard/presentation/RemoteSessionController.h"
#include "Draftboard/styles/StyleController.h"
#include "Draftboard/styles/StyleLayoutController.h"
#include "Draftboard/styles/TemplateLayoutController.h"
#include "Draftboard/tree/SlideTreeDataSource.h"
#include "Draftboard/tree/SlideTreePanes.h"
#include "Draftboard/window/EditorMenus.h"
#include "Draftboard/window/IntegratedWindow.h"
#include "Draftboard/window/ScreenGrabber.h"
#include "Medialib/TGMediaManager.h"
#include "Platform/TGModal.h"
#include "Platform/TGUndoManager.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityThumbnail.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/styles/TGStyle.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGToolbarManager.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace {

// The buttons of the save prompt, in the order shown.
enum class SavePromptButton : int { Save, DontSave, Cancel };

// Holder of the one controller. It is a function-local static, so it exists from the first call
// on, and it stays null until sharedInstance() fills it.
std::unique_ptr<SlideController> &sharedController()
{
    static std::unique_ptr<SlideController> controller;
    return controller;
}

const QString kSlidesTabIdentifier = QStringLiteral("slides");
// Least width of the first tree pane while it is open; the splitter handler in awakeFromNib
// enforces it.
constexpr int kFirstTreePaneMinimum = 300;

// The slide element a notification carries, or nullptr when the key is absent or holds another
// type, because QVariant then yields a default value.
TGXMLElement *slideElementOf(const TGNotification &notification)
{
    return notification.userInfo.value(TGSlideElementKey).value<TGXMLElement *>();
}

} // namespace

// Builds the controller on first use. The pointer is stored before awakeFromNib runs, so code
// called from there that asks for the shared instance gets this one and does not build a second.
// The constructor has no such cover: a call to sharedInstance() from inside it would recurse.
SlideController *SlideController::sharedInstance()
{
    if (!sharedController()) {
        sharedController().reset(new SlideController);
        sharedController()->awakeFromNib();
    }
    return sharedController().get();
}

bool SlideController::hasSharedInstance()
{
    return sharedController() != nullptr;
}

// Unlike sharedInstance(), this never creates the controller; callers must expect nullptr.
SlideController *SlideController::existingInstance()
{
    return sharedController().get();
}

// Each step may be missing, so the answer is nullptr without a controller, and it makes none as a
// side effect.
TGContentView *SlideController::existingContentView()
{
    const SlideController *controller = existingInstance();
    const TGSlideLayerController *layers = controller ? controller->slideLayerController() : nullptr;
    return layers ? layers->contentView() : nullptr;
}

// unique_ptr::reset() empties the holder before it runs the destructor. During teardown
// existingInstance() therefore already answers nullptr, while sharedInstance() would start a new
// controller.
void SlideController::releaseSharedInstance()
{
    sharedController().reset();
}

SlideController::SlideController()
    : m_slideEditor(std::make_unique<SlideEditor>())
    , m_integratedWindow(std::make_unique<IntegratedWindow>())
    , m_slideLayerController(std::make_unique<SlideLayerUIController>())
    // First, so that the trees are built for a new activity before this controller shows its slide.
    , m_slideTree(std::make_unique<SlideTreePanes>(this))
{
    // Handlers are picked by what a change means here. Duplicating, moving and removing questions,
    // and creating or moving slide elements, merely mark the activity as modified, so they share
    // questionsWereChanged. Removed slide elements need their own handler because the slide on the
    // canvas may be among them.
    observe(TGActivitySetToFocusNotification, &SlideController::activityWasSetToFocus);
    observe(TGQuestionWasSetToFocusNotification, &SlideController::questionWasSetToFocus);
    observe(TGQuestionsWereDuplicatedNotification, &SlideController::questionsWereChanged);
    observe(TGQuestionsWereMovedNotification, &SlideController::questionsWereChanged);
    observe(TGQuestionsWereRemovedNotification, &SlideController::questionsWereChanged);
    observe(TGQuestionPropertiesDidChangeNotification, &SlideController::questionPropertiesDidChange);
    observe(TGSlideElementsWereCreatedNotification, &SlideController::questionsWereChanged);
    observe(TGSlideElementsWereRemovedNotification, &SlideController::slideElementsWereRemoved);
    observe(TGSlideElementsWereMovedNotification, &SlideController::questionsWereChanged);
    observe(TGSlideElementSetToFocusNotification, &SlideController::slideElementSetToFocus);
    observe(TGSlideElementWillLoseFocusNotification, &SlideController::slideElementWillLoseFocus);

    m_canvasAreaView = m_integratedWindow->canvasAreaView();
    m_contentTabView = m_integratedWindow->contentTabView();
    m_controlsBox = m_integratedWindow->controlsBox();
    m_windowSplitter = m_integratedWindow->windowSplitter();
}

// Observers go first because their callbacks hold a raw this. The slide is then unhooked from its
// view and its delegate while both still exist, the layers are released, and the slide itself goes
// last.
SlideController::~SlideController()
{
    for (const auto token : m_observerTokens)
        TGNotificationCenter::defaultCenter().removeObserver(token);
    m_slideTree.reset();
    TGToolbarManager::sharedInstance().removeToolbarController(m_integratedToolbar);
    if (m_clientSlide) {
        m_clientSlide->updateSuperViewForSlideContents(nullptr);
        m_clientSlide->setDelegateForSlideContents(nullptr);
    }
    m_slideLayerController->releaseLayers();
    m_clientSlide.reset();
}

// Second half of the construction: connects the delegates, fills the tabs, installs the window
// rules and shows the window. It relies on the pointers the constructor took from the window.
void SlideController::awakeFromNib()
{
    m_canvasAreaView->setDelegate(this);
    m_slideLayerController->setDelegate(this);
    m_canvasAreaView->setIdentifier(QStringLiteral("canvas"));
    m_canvasAreaView->installEventFilter(this);
    m_integratedWindow->setWindowTitle(AppController::applicationName() + QStringLiteral("[*]"));
    m_editorMenu = std::make_unique<EditorMenus>(m_integratedWindow.get(), this);
    setupIntegratedToolbar();

    // The slides tab holds the tree panes.
    QSplitter *treeSplitter = m_slideTree->slideTreeSplitter();
    treeSplitter->setGeometry(0, 0, 220, 560);
    m_contentTabView->clear();
    // The media browser joins once it is built.
    const int slides = m_contentTabView->addTab(treeSplitter, QStringLiteral("Slides"));
    // The tab is marked with an identifier so that it can be found without relying on its position
    // or label.
    m_contentTabView->widget(slides)->setProperty("identifier", kSlidesTabIdentifier);
    if (TemplateLayoutController *templates = TemplateLayoutController::sharedInstance())
        m_contentTabView->addTab(templates->templateLayoutTabViewItem(), TemplateLayoutController::tabLabel());
    m_contentTabView->addTab(
        StyleController::sharedInstance().layoutController().styleLayoutTabViewItem(), QStringLiteral("Styles"));

    connect(m_windowSplitter, &QSplitter::splitterMoved, this, [this] { splitViewDidResizeSubviews(); });
    // The first of two tree panes keeps 300 points unless it is collapsed.
    connect(treeSplitter, &QSplitter::splitterMoved, this, [treeSplitter](int, int index) {
        // Handle 1 lies between the first and second pane, so moves of other handles are ignored.
        // The missing width is taken from the second pane: sizes 250 and 310 become 300 and 260.
        // With 280 and 10 the second pane stops at 0 instead of going negative. A first size of 0
        // means collapsed and is left alone.
        QList<int> sizes = treeSplitter->sizes();
        if (index != 1 || sizes.size() < 2 || sizes.at(0) == 0 || sizes.at(0) >= kFirstTreePaneMinimum)
            return;
        sizes[1] = std::max(0, sizes.at(1) - (kFirstTreePaneMinimum - sizes.at(0)));
        sizes[0] = kFirstTreePaneMinimum;
        treeSplitter->setSizes(sizes);
    });
    connect(m_integratedWindow.get(), &IntegratedWindow::windowDidResize, this, [this] { windowDidResize(); });
    // The handler's answer decides whether the window may close; see windowShouldClose().
    m_integratedWindow->setShouldCloseHandler([this] { return windowShouldClose(); });
    connect(&m_slideEditor->undoManager(), &TGUndoManager::changed, this,
        [this] { m_editorMenu->updateUndoItems(m_slideEditor->undoManager()); });
    // Qt reports focus changes for the whole application, so this picks out the moment the content
    // view loses focus. The new widget is null when the focus leaves the application, and that
    // counts as losing it too.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const QWidget *content = m_slideLayerController->contentView();
        if (content && old == content && now != content)
            contentWindowDidResignKey();
    });

    // Sets the size the window returns to when it is no longer maximized. Without a primary screen
    // the window keeps its default geometry.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_integratedWindow->setGeometry(screen->availableGeometry());
    m_integratedWindow->setWindowState(Qt::WindowMaximized);
    // The window is on the screen from the start: until someone asks for full screen, a slide
    // is shown in it.
    m_integratedWindow->show();
    updateToolbarItems();
    m_editorMenu->updateUndoItems(m_slideEditor->undoManager());
    // Made after an activity was opened: the trees and the canvas show it now.
    if (TGActivity *activity = clientActivity()) {
        // The real notification was posted before the observers existed, so an equal one is built
        // by hand. The trees get it before this controller, the same order as for a posted one,
        // because the handler below selects the focused slide in them.
        const TGNotification opened { TGActivitySetToFocusNotification, &QuestionManager::sharedInstance(),
            { { TGActivityKey, QVariant::fromValue(activity) } } };
        m_slideTree->activityWasSetToFocus(opened);
        activityWasSetToFocus(opened);
    }
}

// Subscribes a member function and keeps the token. The lambda captures this unguarded, so each
// subscription must go through here for the destructor to be able to end it.
void SlideController::observe(const QString &name, void (SlideController::*handler)(const TGNotification &))
{
    m_observerTokens << TGNotificationCenter::defaultCenter().addObserver(
        name, nullptr, [this, handler](const TGNotification &notification) { (this->*handler)(notification); });
}

QMainWindow *SlideController::integratedWindow() const
{
    return m_integratedWindow.get();
}

QSplitter *SlideController::slideTreeSplitter() const
{
    return m_slideTree->slideTreeSplitter();
}

SlideTreeDataSource *SlideController::slideTreeDataSource() const
{
    return m_slideTree->slideTreeDataSource();
}

QString SlideController::selectedThumbnailID() const
{
    return m_slideTree->selectedThumbnailID();
}

// Checks for the manager first, because sharedInstance() would create one just to report that no
// activity is open.
TGActivity *SlideController::clientActivity() const
{
    return QuestionManager::hasSharedInstance() ? QuestionManager::sharedInstance().clientActivity() : nullptr;
}

LocalQuestion *SlideController::questionInFocus() const
{
    return QuestionManager::hasSharedInstance() ? QuestionManager::sharedInstance().questionInFocus() : nullptr;
}

// Entry point for real edits. While m_canSetModified is false the call is ignored, for setting as
// well as for clearing. Code that has to restore or clear the flag regardless, and without
// scheduling a save, uses storeSlideHasBeenModified().
void SlideController::setSlideHasBeenModified(bool modified)
{
    if (!m_canSetModified)
        return;
    storeSlideHasBeenModified(modified);
    // Every edit goes into the working copy soon after, so that a crash does not take it along.
    if (modified && QuestionManager::hasSharedInstance())
        QuestionManager::sharedInstance().scheduleSave();
}

// Sets the flag and the window's mark together so they cannot drift apart. It schedules no save.
void SlideController::storeSlideHasBeenModified(bool modified)
{
    m_slideHasBeenModified = modified;
    m_integratedWindow->setWindowModified(modified);
}

void SlideController::updateWindowTitle()
{
    const TGActivity *activity = clientActivity();
    // "[*]" is where the window shows that the activity has unsaved edits.
    QString title = AppController::applicationName() + QStringLiteral("[*]");
    // An activity titled "Fractions" gives "Fractions[*] - " and the application name; an empty
    // title reads "untitled". Both values go into one arg() call, which replaces in a single pass,
    // so a "%2" inside a title stays as typed.
    if (activity)
        title = QStringLiteral("%1[*] - %2")
                    .arg(activity->title().isEmpty() ? QStringLiteral("untitled") : activity->title(),
                        AppController::applicationName());
    m_integratedWindow->setWindowTitle(title);
}

// Observers.

void SlideController::activityWasSetToFocus(const TGNotification &)
{
    // The trees have been built anew and show no slide.
    setClientSlideForSlideElement(nullptr);
    updateWindowTitle();
    // An activity announced again (at the end of the launch) keeps showing its focused slide.
    if (TGXMLElement *focused = QuestionManager::sharedInstance().slideElementInFocusFromQuestionInFocus()) {
        // Selecting and drawing the slide may set the modified flag, so its value is kept and put
        // back. The slide was cleared above, which means setClientSlideForSlideElement() cannot
        // take its shortcut for an unchanged ID and builds the slide anew.
        const bool wasModified = m_slideHasBeenModified;
        m_slideTree->slideElementSetToFocus(focused);
        setClientSlideForSlideElement(focused);
        storeSlideHasBeenModified(wasModified);
    }
    updateToolbarItems();
}

void SlideController::questionWasSetToFocus(const TGNotification &notification)
{
    // When the focus was cleared there is no question in the user info, and the control box keeps
    // what it shows.
    if (LocalQuestion *question = notification.userInfo.value(TGQuestionKey).value<LocalQuestion *>())
        applyQuestionSetupToControlBoxForQuestion(question);
    updateToolbarItems();
}

void SlideController::questionPropertiesDidChange(const TGNotification &)
{
    updateToolbarItems();
    setSlideHasBeenModified(true);
}

void SlideController::questionsWereChanged(const TGNotification &)
{
    setSlideHasBeenModified(true);
}

void SlideController::slideElementsWereRemoved(const TGNotification &)
{
    // The setup panel and the slide are dropped before anything else can use them, since either
    // may belong to a removed element. A later focus notification fills them again.
    applyQuestionSetupToControlBoxForQuestion(nullptr);
    setClientSlideForSlideElement(nullptr);
    setSlideHasBeenModified(true);
}

void SlideController::slideElementSetToFocus(const TGNotification &notification)
{
    // Selecting the slide in the trees can set the focus again and lead back here; the nested call
    // is dropped.
    if (m_handlingSlideFocus)
        return;
    m_handlingSlideFocus = true;
    TGXMLElement *element = slideElementOf(notification);
    m_slideTree->slideElementSetToFocus(element);
    // Showing a slide is no edit.
    const bool wasModified = m_slideHasBeenModified;
    setClientSlideForSlideElement(element);
    storeSlideHasBeenModified(wasModified);
    // Must be cleared before the call below, because thumbnailWasUpdated() does nothing while the
    // flag is set. The presentation thus gets one update, after the new slide is in place.
    m_handlingSlideFocus = false;
    if (isInPresentation())
        thumbnailWasUpdated();
}

void SlideController::slideElementWillLoseFocus(const TGNotification &)
{
    // The next slide of glass mode gets a capture of its own.
    if (m_isInGlassMode && isFullScreen() && !m_slideLayerController->baseWindow() && m_clientSlide
        && m_clientSlide->isBlank())
        enterFullScreenWithScreenCapture();
    // Runs while the old slide still has the focus, so that its thumbnail shows its last state.
    m_slideEditor->updateThumbnailInFocus();
}

// The control box.

void SlideController::applyQuestionSetupToControlBoxForQuestion(LocalQuestion *question)
{
    // With no question the panel is removed from the box before it is destroyed. The box is
    // emptied only if it shows this panel, so text controls that have taken its place stay.
    if (!question) {
        if (m_questionSetup && m_integratedWindow->controlsBoxView() == m_questionSetup.get())
            m_integratedWindow->setControlsBoxView(nullptr);
        m_questionSetup.reset();
        return;
    }
    // The panel is made on first need and then reused, with just its question exchanged.
    if (!m_questionSetup)
        m_questionSetup = std::make_unique<QuestionSetup>();
    m_questionSetup->setQuestion(question);
    m_integratedWindow->setControlsBoxView(m_questionSetup.get());
}

void SlideController::applyTextControlsToControlBox(bool show)
{
    // Same order as for the question setup: out of the box if shown there, then the controls
    // removed, then the controller destroyed. Hiding twice is harmless, as each step checks first.
    if (!show) {
        if (m_textController) {
            if (m_integratedWindow->controlsBoxView() == m_textController->textControllerView())
                m_integratedWindow->setControlsBoxView(nullptr);
            m_textController->removeTextControls();
        }
        m_textController.reset();
        return;
    }
    if (!m_textController) {
        m_textController = std::make_unique<TextController>();
        m_textController->setDelegate(m_slideEditor.get());
        m_textController->setupTextControls();
    }
    m_integratedWindow->setControlsBoxView(m_textController->textControllerView());
}

// The client slide.

void SlideController::setClientSlideForSlideElement(TGXMLElement *slideElement)
{
    // A blank thumbnail ID is none: the slide could not be written back by it.
    const QString thumbnailID = slideElement ? LocalQuestion::thumbnailIDForSlideElement(slideElement) : QString();
    const bool hasThumbnailID = !thumbnailID.trimmed().isEmpty();
    // The slide already shown is kept, together with its undo actions and unsaved state. To
    // rebuild a slide whose element changed under the same ID, pass nullptr first.
    if (m_clientSlide && hasThumbnailID && thumbnailID == m_clientSlide->thumbnailID())
        return;
    // Undo actions belong to the slide that is about to go, so they must not outlive the switch.
    m_slideEditor->resetUndoActions();

    if (hasThumbnailID) {
        if (m_clientSlide) {
            // The old slide lets go of the content view before the new one is attached to it.
            m_clientSlide->updateSuperViewForSlideContents(nullptr);
            m_clientSlide->setDelegateForSlideContents(nullptr);
        }
        // Built in a local variable; m_clientSlide stays the old slide until the new one is read
        // and styled.
        auto slide = std::make_unique<TGSlide>();
        const TGActivity *activity = clientActivity();
        if (activity)
            slide->setActivityID(activity->activityID());
        QString error;
        // A slide that cannot be read is logged and still shown with whatever was taken from the
        // element.
        if (!slide->implementSlideElement(slideElement, &error))
            qCWarning(lcDraftboard) << "The slide" << thumbnailID << "could not be read:" << error;
        slide->updateDynamicContent();
        // The nearest style wins: the slide's own, else that of the question in focus, else the
        // activity's. A slide without a style in a question with style "A" and an activity with
        // style "B" gets "A".
        QString styleID = slide->styleID();
        if (styleID.isEmpty())
            if (const LocalQuestion *question = questionInFocus())
                styleID = question->styleID();
        if (styleID.isEmpty() && activity)
            styleID = activity->styleID();
        if (!styleID.isEmpty()) {
            // The shared pointer holds the style for the length of the call. An unknown identifier
            // leaves the slide as it was read.
            if (const std::shared_ptr<TGStyle> style
                = StyleController::sharedInstance().layoutController().styleForIdentifier(styleID))
                slide->applyStyle(style.get());
        }
        m_clientSlide = std::move(slide);
        m_slideLayerController->setMediaOwnerID(activity ? activity->activityID() : QString());

        TGSlideLayersDataSource *look = m_clientSlide->slideDataSource();
        // Also loads the look into the background controls and takes its content scale.
        m_slideLayerController->setClientDataSourceRef(look);
        // Layers that already have a base window are reused. Otherwise they are set up for full
        // screen, or placed in the canvas and scaled. Glass mode is skipped here, as its layers
        // are not put up by this method.
        if (!m_slideLayerController->baseWindow() && !m_isInGlassMode) {
            if (isFullScreen()) {
                setLayersToIngratedView(false);
            } else {
                setLayersToIngratedView(true);
                scaleSlideLayersWithinCanvasViewWithFactor(100);
            }
        }
        m_slideLayerController->setBackgroundViewDrawingDataSource(look);
        m_slideLayerController->positionAndScaleContentLayer();
        // The layers have to exist by now, since their content view becomes the parent of the
        // slide's objects. Drawing follows once view and delegate are set.
        m_clientSlide->updateSuperViewForSlideContents(m_slideLayerController->contentView());
        m_clientSlide->setDelegateForSlideContents(m_slideEditor->screenObjectDelegate());
        m_slideEditor->drawContentsOfCurrentSlide();
        m_slideEditor->updateToolTips();
        if (TGKeyWindow *content = m_slideLayerController->contentWindow())
            content->resetCursorRects();
        // An answer slide reveals the answer, so the presentation stops posing the question.
        if (isInPresentation() && m_clientSlide->slideType() == TGSlide::AnswerSlideType)
            RemoteSessionController::sharedInstance().presentation()->setIsPosing(false);
    } else {
        if (m_clientSlide) {
            m_clientSlide->updateSuperViewForSlideContents(nullptr);
            m_clientSlide->setDelegateForSlideContents(nullptr);
        }
        m_clientSlide.reset();
        // The base window is detached from its parent before the layers are released.
        if (TGKeyWindow *base = m_slideLayerController->baseWindow())
            base->detachFromParentWindow();
        m_slideLayerController->releaseLayers();
        m_slideLayerController->setClientDataSourceRef(nullptr);
    }
    updateToolbarItems();
}

void SlideController::setFocusToClientSlide()
{
    if (TGKeyWindow *content = m_slideLayerController->contentWindow())
        content->makeKeyWindow();
}

// Writes the slide on the canvas back into its question. The owner is looked up by thumbnail ID
// and not taken from the focus, which may already have moved on. Without a slide or an owner
// nothing is written. The element made here is freed on return; the question is handed a borrowed
// pointer.
void SlideController::recordClientSlide()
{
    if (!m_clientSlide || !QuestionManager::hasSharedInstance())
        return;
    LocalQuestion *owner = QuestionManager::sharedInstance().questionForThumbnailID(m_clientSlide->thumbnailID());
    if (!owner)
        return;
    const std::unique_ptr<TGXMLElement> element = m_clientSlide->slideElement();
    owner->replaceSlideElementWithCorrespondingSlideElement(element.get());
    m_slideTree->thumbnailNeedsUpdateForID(m_clientSlide->thumbnailID());
}

void SlideController::saveThumbnailOfClientSlide()
{
    const TGActivity *activity = clientActivity();
    const SlideTreeDataSource *dataSource = slideTreeDataSource();
    if (!m_clientSlide || !activity || !dataSource)
        return;
    const TGActivityThumbnail *thumbnail = dataSource->thumbnailForID(m_clientSlide->thumbnailID());
    // No file is written when the tree has no thumbnail for the slide or its image has not been
    // drawn yet.
    if (thumbnail && !thumbnail->thumbnailImage().isNull())
        TGActivityFileManager::saveThumbnailForActivity(*thumbnail, *activity);
}

// The slide trees' requests.

void SlideController::slideTreeWillChangeSelection()
{
    // Has to run before the selection changes, while m_clientSlide is still the slide being left.
    // The playing objects' configuration and the thumbnail are brought up to date first so that
    // the record includes them.
    m_slideEditor->updateConfigurationOnPlayingTDOs();
    m_slideEditor->updateThumbnail();
    recordActivityAndCommitIfNeeded(RecordMode::RecordOnly, ModifiedCheck::OnlyIfModified);
}

void SlideController::slideTreeDidMoveThumbnail()
{
    // Recorded whatever the modified flag says, because the new order has to reach the working
    // copy.
    recordActivityAndCommitIfNeeded(RecordMode::RecordOnly, ModifiedCheck::Always);
}

// Saving.

void SlideController::save()
{
    // The thumbnail is redrawn first because the recording step stores the image it finds.
    m_slideEditor->updateThumbnail();
    recordActivityAndCommitIfNeeded(RecordMode::RecordAndCommit, ModifiedCheck::Always);
}

// Answers whether the caller may go on: true when there was nothing to ask, after a successful
// save and after "Don't Save". With ModifiedCheck::Always the user is asked even when nothing
// changed. An activity that was created empty is never asked about here.
bool SlideController::promptToSaveIfNeeded(ModifiedCheck check)
{
    m_slideEditor->updateConfigurationOnPlayingTDOs();
    if ((check == ModifiedCheck::OnlyIfModified && !m_slideHasBeenModified)
        || QuestionManager::sharedInstance().createdEmptyClientActivity())
        return true;
    // The alert answers with the position of the button, so the list must keep the order of
    // SavePromptButton. Any answer other than the first two counts as Cancel.
    const auto answer = static_cast<SavePromptButton>(TGModal::runAlert(QStringLiteral("Save Activity"),
        QStringLiteral("Do you wish to save changes made to this activity?"),
        { QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel") }));
    if (answer == SavePromptButton::Save) {
        QuestionManager::sharedInstance().setFocusForQuestion(nullptr);
        // save() returns nothing; a successful commit shows in the cleared modified flag, which is
        // tested next.
        save();
        // A save that failed leaves the edits in the working copy; the caller must not go on
        // as if they were safe.
        if (m_slideHasBeenModified)
            return false;
    } else if (answer == SavePromptButton::DontSave) {
        TGActivityFileManager::removeWorkingCopy();
    } else {
        return false;
    }
    storeSlideHasBeenModified(false);
    return true;
}

// Common path of every save in this controller. The slide on the canvas is written into its
// question first, because the manager saves the questions and does not see the slide object.
void SlideController::recordActivityAndCommitIfNeeded(RecordMode mode, ModifiedCheck check)
{
    if (check == ModifiedCheck::OnlyIfModified && !m_slideHasBeenModified)
        return;
    QuestionManager &manager = QuestionManager::sharedInstance();
    if (!manager.clientActivity())
        return;
    // The image is stored before recordClientSlide() tells the tree that the thumbnail needs an
    // update.
    saveThumbnailOfClientSlide();
    recordClientSlide();
    // The modified flag is left as it is: the working copy is current, but the library is not, so
    // the window keeps its mark and closing still asks.
    if (mode == RecordMode::RecordOnly) {
        manager.save();
        return;
    }
    QString error;
    if (manager.saveAndCommit(&error)) {
        storeSlideHasBeenModified(false);
        return;
    }
    TGModal::runAlert(AppController::applicationName(),
        QStringLiteral("The activity could not be saved. Your changes are kept until you save again.\n\n%1")
            .arg(error));
}

// Presentations.

void SlideController::showPresentationSetup()
{
    RemoteSessionController &remoteSession = RemoteSessionController::sharedInstance();
    // A presentation that is running is ended before the setup appears.
    remoteSession.endPresentation();
    remoteSession.showPresentationSetupIsUserAction(RemoteSessionController::PresentationWithSetupKind, true);
}

void SlideController::presentWithPresentationSetup(bool withPresentationSetup)
{
    RemoteSessionController::sharedInstance().beginPresentation(withPresentationSetup
            ? RemoteSessionController::PresentationWithSetupKind
            : RemoteSessionController::PresentationWithoutSetupKind);
}

// Entering hides the editing controls, moves the layers out of the canvas and activates the
// content window. Leaving only lets the slide draw its templates again; the layers are not moved
// back here.
void SlideController::setInPresentionMode(bool inPresentation)
{
    if (inPresentation) {
        m_slideEditor->hideEditingControls();
        setLayersToIngratedView(false);
        if (QWidget *content = m_slideLayerController->contentWindow())
            content->activateWindow();
    }
    if (m_clientSlide)
        m_clientSlide->setCanDrawTemplates(!inPresentation);
}

bool SlideController::isInPresentation() const
{
    return RemoteSessionController::sharedInstance().isInPresentation();
}

void SlideController::thumbnailWasUpdated()
{
    // Updates during a focus change are skipped; slideElementSetToFocus() sends one itself when it
    // has finished.
    if (isInPresentation() && !m_handlingSlideFocus)
        RemoteSessionController::sharedInstance().presentation()->updatePresentationThumbnailForSlideInFocus();
}

// Remembers how the slide was shown so that show() can bring it back. The slide is noted by
// thumbnail ID, since a pointer to its element could be stale by then. In full screen the layers
// are taken away and the client slide is kept; in the window the slide is dropped as well.
void SlideController::hide()
{
    m_wasFullScreenBeforeHidingForSelfPaced = isFullScreen();
    const TGXMLElement *focused = QuestionManager::hasSharedInstance()
        ? QuestionManager::sharedInstance().slideElementInFocusFromQuestionInFocus()
        : nullptr;
    m_thumbnailIDBeforeHiding = LocalQuestion::thumbnailIDForSlideElement(focused);
    if (m_wasFullScreenBeforeHidingForSelfPaced) {
        FullScreenControls::sharedInstance().showNavigationTools();
        m_slideLayerController->releaseLayers();
        m_slideLayerController->orderOutLayers();
    } else {
        setClientSlideForSlideElement(nullptr);
        m_integratedWindow->hide();
    }
}

void SlideController::show()
{
    // Uses the state stored by hide(), not the current one. The full-screen slide was kept, so its
    // layers just come back.
    if (m_wasFullScreenBeforeHidingForSelfPaced) {
        setLayersToIngratedView(false);
        m_slideLayerController->orderFrontLayers();
    } else {
        setLayersToIngratedView(true);
        // The slide is looked up anew by its ID. If it has been removed meanwhile, the result is
        // nullptr and the canvas stays empty.
        TGXMLElement *element = m_thumbnailIDBeforeHiding.isEmpty() || !QuestionManager::hasSharedInstance()
            ? nullptr
            : QuestionManager::sharedInstance().slideElementForThumbnailID(m_thumbnailIDBeforeHiding);
        m_thumbnailIDBeforeHiding.clear();
        setClientSlideForSlideElement(element);
        m_slideLayerController->orderFrontLayers();
    }
}

// The canvas area and the layer controller's requests.

void SlideController::drawInRectOfView(QPainter *painter, const QRectF &, TGView *view)
{
    // Matches the identifier given to the canvas area in awakeFromNib; changing one without the
    // other leaves the canvas unpainted.
    if (view && view->identifier() == QLatin1String("canvas"))
        paintCanvasView(painter);
}

// Lets the user pick an image and adds it to the activity's media. nullopt means no image was
// chosen or stored, or that no activity is open.
std::optional<QMap<QString, QString>> SlideController::resultOfBackgroundImagePromptForSlideLayerController(
    SlideLayerUIController &)
{
    QStringList imageTypes;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        imageTypes << QString::fromLatin1(format);
    const QString path = TGModal::openFilePath(QStringLiteral("Load Background Image"), imageTypes);
    const TGActivity *activity = clientActivity();
    if (path.isEmpty() || !activity)
        return std::nullopt;
    // The reference is the stored file's name without its last suffix: "ab12.png" gives "ab12".
    const QString stored = TGMediaManager::addImageWithPathForActivityID(path, activity->activityID());
    if (stored.isNull())
        return std::nullopt;
    // The media library names its files by their reference.
    return QMap<QString, QString> { { QStringLiteral("path"), path },
        { QStringLiteral("MD5"), QFileInfo(stored).completeBaseName() } };
}

void SlideController::mediaHasBeenUpdatedForSlideLayerController(SlideLayerUIController &)
{
    updateToolbarItems();
    m_slideEditor->setThumbnailNeedsUpdate(true);
    m_slideEditor->updateThumbnailInFocus();
    // Recorded at once, modified or not. The flag is set afterwards because recording does not
    // commit to the library.
    recordActivityAndCommitIfNeeded(RecordMode::RecordOnly, ModifiedCheck::Always);
    setSlideHasBeenModified(true);
}

// Window rules.

void SlideController::splitViewDidResizeSubviews()
{
    if (isFullScreen())
        return;
    // Too narrow to show a slide, so the layers are released. Once the area is wider again and
    // there is no base window, the code further down puts them back.
    if (m_canvasAreaView->width() < 50) {
        m_slideLayerController->releaseLayers();
        return;
    }
    // A collapsed content column stays collapsed; a visible one is never narrower than 300.
    QList<int> sizes = m_windowSplitter->sizes();
    // The content column grows at the canvas's expense: 200 and 900 become 300 and 800. A size of
    // 0 is a collapsed column.
    if (sizes.size() == 2 && sizes.at(0) > 0 && sizes.at(0) < 300) {
        sizes[1] -= 300 - sizes.at(0);
        sizes[0] = 300;
        m_windowSplitter->setSizes(sizes);
    }
    if (m_clientSlide && !m_slideLayerController->baseWindow())
        setLayersToIngratedView(true);
    scaleSlideLayersWithinCanvasViewWithFactor(100);
}

void SlideController::windowDidResize()
{
    if (!isFullScreen())
        scaleSlideLayersWithinCanvasViewWithFactor(100);
}

void SlideController::contentWindowDidResignKey()
{
    // Losing the focus ends the selection only when the mouse is over the tabs. Going to the
    // control box or to another application keeps it, so the selected objects can still be changed
    // there.
    const QPoint mouse = m_contentTabView->mapFromGlobal(QCursor::pos());
    if (m_contentTabView->rect().contains(mouse)) {
        m_slideEditor->deselectAll();
        updateContentView();
    }
}

bool SlideController::windowShouldClose()
{
    // Fields that take over their text when they lose the focus do so now, before the modified
    // flag is read.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    m_slideEditor->deselectAll();
    if (QuestionManager::hasSharedInstance() && !promptToSaveIfNeeded(ModifiedCheck::OnlyIfModified))
        return false;
    // Closing the window quits the editor, through the same quit rules as Quit (the untitled
    // activity is offered to be named or deleted there).
    const AppController *application = AppController::sharedDelegate();
    // Without an application object, or once it has terminated, there is nobody left to ask and
    // the window simply closes.
    if (!application || application->isTerminated())
        return true;
    // Quitting is put off to the next turn of the event loop, so that it does not start inside the
    // window's own close handling. The window stays open for now and goes when the quit succeeds.
    QTimer::singleShot(0, [] { AppController::requestTermination(); });
    return false;
}
