/*
 * Shows a floating panel in full screen for moving between questions and slides, posing, editing
 * and choosing tools. awakeFromNib() builds a minimum and a maximum layout once;
 * showWithMaximumControlsOffsetForMenuBar() closes the old panel and puts a new one around one of
 * them, moving the shared question, slide and utility controls into its boxes. close() takes these
 * views back before the panel goes, so they serve the next one. The buttons act on the question in
 * focus, PresentationHost or RemoteSessionController, and the last of these calls back to refresh
 * the panel when posing changes. Frames are worked out in panel space and converted with the
 * primary screen's height when a window is read or placed.
 */
#include "Draftboard/presentation/SlideNavigationController.h"

#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/panels/QuestionSetup.h"
#include "Draftboard/presentation/CanvasToolManager.h"
#include "Draftboard/presentation/FullScreenControls.h"
#include "Draftboard/presentation/PresentationHost.h"
#include "Draftboard/presentation/PresentationImages.h"
#include "Draftboard/presentation/RemoteSessionController.h"
#include "Draftboard/presentation/SlideNavigationControls.h"
#include "Draftboard/presentation/UtilityControlManager.h"
#include "Draftboard/tools/EditingTools.h"
#include "Draftboard/tools/SlideTools.h"
#include "Widgetry/TGKeyPanel.h"
#include "Widgetry/TGMenuDescription.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace NavigationPanelGeometry;

// Null until sharedInstance() is first called, and again after releaseSharedInstance();
// hasSharedInstance() looks without creating a controller.
std::unique_ptr<SlideNavigationController> &sharedController()
{
    static std::unique_ptr<SlideNavigationController> controller;
    return controller;
}

// Marks the menu items that updateTVRSessionKey() adds, so that its next call can find and remove
// them.
constexpr int kSessionItemTag = 1000;
constexpr int kViewHeight = 34;
// The localised label of the host-session item.
const QString kHostSessionLabel = QStringLiteral("Host Session");
// The tip names what a click will do: this one is shown while posing, the one below while not
// posing.
const QString kPoseToolTip = QStringLiteral("Suspend presentation.");
const QString kResumeToolTip = QStringLiteral("Resume presentation.");

// Boxes span the full height of the layout, so just their place and width vary.
QWidget *newBox(QWidget *parent, int x, int width)
{
    auto *box = new QWidget(parent);
    box->setGeometry(x, 0, width, kViewHeight);
    return box;
}

QToolButton *newButton(QWidget *parent, int x, const QIcon &image, const QString &toolTip)
{
    auto *button = new QToolButton(parent);
    button->setGeometry(x, 2, 30, 29);
    button->setIcon(image);
    button->setIconSize(QSize(22, 22));
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    return button;
}

// Fills the box with the child from its top left corner. show() is needed because
// QWidget::setParent() hides the widget it moves. A missing child or box is passed over.
void placeInBox(QWidget *child, QWidget *box)
{
    if (!child || !box)
        return;
    child->setParent(box);
    child->setGeometry(QRect(QPoint(0, 0), box->size()));
    child->show();
}

// No value means that there is no earlier panel whose place could be kept.
std::optional<QRectF> panelFrame(const TGKeyPanel *panel, qreal screenHeight)
{
    if (!panel)
        return std::nullopt;
    return toPanelSpace(panel->frame(), screenHeight);
}

} // namespace

SlideNavigationController &SlideNavigationController::sharedInstance()
{
    if (!sharedController()) {
        sharedController().reset(new SlideNavigationController);
        // Called after the holder is filled, so code it reaches can already use sharedInstance().
        // In the constructor the same call would find null.
        sharedController()->awakeFromNib();
    }
    return *sharedController();
}

bool SlideNavigationController::hasSharedInstance()
{
    return sharedController() != nullptr;
}

void SlideNavigationController::releaseSharedInstance()
{
    sharedController().reset();
}

SlideNavigationController::SlideNavigationController()
    : m_navigationControls(std::make_unique<SlideNavigationControls>())
{
    observe(TGQuestionPropertiesDidChangeNotification, &SlideNavigationController::questionPropertiesDidChange);
    // Borrowed from the manager: the destructor gives it back with releaseUtilityControl().
    m_utilityControl = UtilityControlManager::sharedInstance().utilityControlInstance();
}

SlideNavigationController::~SlideNavigationController()
{
    // Goes first because the handlers capture this: a notification sent during the rest of the
    // clean-up must not reach them.
    for (const auto token : m_observerTokens)
        TGNotificationCenter::defaultCenter().removeObserver(token);
    close();
    // close() returns early when there is no panel, so the shared controls are taken back here in
    // either case. They have to be out of the layout views before those are deleted below, since
    // deleting a widget deletes its children.
    takeBackSharedBoxes();
    // The test keeps the destructor from creating a new manager at shut-down just to hand
    // something back.
    if (UtilityControlManager::hasSharedInstance())
        UtilityControlManager::sharedInstance().releaseUtilityControl(m_utilityControl);
    m_utilityControl = nullptr;
    if (m_canvasPopUp)
        CanvasToolManager::sharedInstance().removeCanvasControl(m_canvasPopUp);
    // Once close() has run, the layout views have no parent that would free them.
    delete m_minNavigationControlsView.data();
    delete m_maxNavigationControlsView.data();
}

// The token is kept because the destructor needs it to remove the handler, which holds a bare
// pointer to this controller.
void SlideNavigationController::observe(
    const QString &name, void (SlideNavigationController::*handler)(const TGNotification &))
{
    m_observerTokens << TGNotificationCenter::defaultCenter().addObserver(
        name, nullptr, [this, handler](const TGNotification &notification) { (this->*handler)(notification); });
}

// Builds the views and controls but opens no panel. It must run once per controller: a second run
// would replace the views and register the observers and the canvas pop-up again.
void SlideNavigationController::awakeFromNib()
{
    // The minimum layout: question navigation, slide icons, present, utility.
    m_minNavigationControlsView = new QWidget;
    m_minNavigationControlsView->setObjectName(QStringLiteral("minNavigationControlsView"));
    m_minNavigationControlsView->resize(318, kViewHeight);
    // An empty place for a shared control. The question, slide and utility boxes are 110, 120 and
    // 38 wide in both layouts, so the same controls fit whichever is shown.
    m_minQuestionNavigationBox = newBox(m_minNavigationControlsView, 4, 110);
    m_minSlideNavigationBox = newBox(m_minNavigationControlsView, 118, 120);
    m_minPresentButton = newButton(m_minNavigationControlsView, 242,
        PresentationImages::imageNamed(QStringLiteral("pose question")), kResumeToolTip);
    m_minUtilityBox = newBox(m_minNavigationControlsView, 276, 38);

    // The maximum layout adds the editing controls and the tool pop-ups.
    m_maxNavigationControlsView = new QWidget;
    m_maxNavigationControlsView->setObjectName(QStringLiteral("maxNavigationControlsView"));
    m_maxNavigationControlsView->resize(690, kViewHeight);
    m_newQuestionBox = newBox(m_maxNavigationControlsView, 4, 38);
    m_maxQuestionNavigationBox = newBox(m_maxNavigationControlsView, 46, 110);
    m_maxSlideNavigationBox = newBox(m_maxNavigationControlsView, 160, 120);
    // The four editing buttons stand 30 apart, the width newButton() gives them: 284, 314, 344 and
    // 374. The last ends at 404, where the present button begins.
    QToolButton *newSlideButton = newButton(m_maxNavigationControlsView, 284,
        PresentationImages::imageNamed(QStringLiteral("new slide")), QStringLiteral("New slide"));
    connect(newSlideButton, &QToolButton::clicked, this, [this] { newSlide(); });
    QToolButton *duplicateButton = newButton(m_maxNavigationControlsView, 314,
        PresentationImages::imageNamed(QStringLiteral("copy slide")), QStringLiteral("Duplicate slide"));
    connect(duplicateButton, &QToolButton::clicked, this, [this] { duplicateSlide(); });
    QToolButton *undoButton = newButton(m_maxNavigationControlsView, 344, QIcon(), QStringLiteral("Undo"));
    undoButton->setArrowType(Qt::LeftArrow);
    // performUndoOrRedo() serves both arrow buttons and tells them apart by this tag.
    Widgetry::setTag(undoButton, UndoTag);
    connect(undoButton, &QToolButton::clicked, this, [this, undoButton] { performUndoOrRedo(undoButton); });
    QToolButton *redoButton = newButton(m_maxNavigationControlsView, 374, QIcon(), QStringLiteral("Redo"));
    redoButton->setArrowType(Qt::RightArrow);
    Widgetry::setTag(redoButton, RedoTag);
    connect(redoButton, &QToolButton::clicked, this, [this, redoButton] { performUndoOrRedo(redoButton); });
    m_maxPresentButton = newButton(m_maxNavigationControlsView, 404,
        PresentationImages::imageNamed(QStringLiteral("pose question")), kResumeToolTip);
    m_canvasControlBox = newBox(m_maxNavigationControlsView, 438, 38);
    m_maxUtilityBox = newBox(m_maxNavigationControlsView, 478, 38);
    for (QToolButton *button : { m_minPresentButton, m_maxPresentButton })
        connect(button, &QToolButton::clicked, this, [this] { present(); });

    // 1. The add-question pop-up of the main window's slide tools, sending its items here.
    {
        std::unique_ptr<SlideTools> slideTools = SlideTools::slideToolsWithTargetAction(TGTargetAction());
        m_addQuestionPopUp = slideTools->addQuestionPopUp();
        if (m_addQuestionPopUp) {
            // The slide tools were made with an empty target, so the items are pointed at
            // newQuestion() here.
            m_addQuestionPopUp->setAllMenuItemsTargetMenuItemsAction(
                TGTargetAction(this, [this](QObject *sender) { newQuestion(sender); }));
            // The pop-up moves into the box before slideTools is destroyed at the end of this
            // block.
            m_addQuestionPopUp->setParent(m_newQuestionBox);
            m_addQuestionPopUp->move(0, 2);
        }
    }
    // 2. A full-screen canvas pop-up of its own.
    m_canvasPopUp = CanvasToolManager::sharedInstance().createAndAddCanvasControlForScreenState(1);
    m_canvasPopUp->setAllMenuItemsTargetMenuItemsAction(
        TGTargetAction(this, [](QObject *sender) { PresentationHost::shared().performCanvasControlAction(sender); }));
    m_canvasPopUp->setDefaultItemTag(0);
    m_canvasPopUp->setParent(m_canvasControlBox);
    m_canvasPopUp->move(0, 2);
    // 3. The tool pop-ups, on the maximum layout.
    const auto toolPopUp = [this](int x, const QString &image) {
        auto *popUp = new TGPopUpButton(QRect(x, 2, 38, 29), 24, m_maxNavigationControlsView);
        popUp->setImage(PresentationImages::imageNamed(image));
        // A click on the button and, once updateToolPopUpMenu() has set a menu, a choice from that
        // menu both end in editingToolAction().
        popUp->setButtonTargetAction(TGTargetAction(this, [this](QObject *sender) { editingToolAction(sender); }));
        return popUp;
    };
    // The pop-ups are 38 wide; the one furthest right starts at 646 and ends at 684, inside the
    // layout's width of 690.
    m_pensPopUp = toolPopUp(519, QStringLiteral("pen24"));
    m_linesPopUp = toolPopUp(561, QStringLiteral("lines24"));
    m_shapesAndSymbolsPopUp = toolPopUp(603, QStringLiteral("shapes24"));
    m_textStylesPopUp = toolPopUp(646, QStringLiteral("text24"));
    // 4. Their menus are the tool presets, sent by the tool customisation.
    const auto observeMenu = [this](const QString &name, TGPopUpButton *popUp) {
        // Not done with observe(), because the handler must also know which pop-up the menu is
        // for.
        m_observerTokens << TGNotificationCenter::defaultCenter().addObserver(
            name, nullptr, [this, popUp](const TGNotification &n) { updateToolPopUpMenu(n, popUp); });
    };
    observeMenu(TGCustomizedTextMenuUpdatedNotification, m_textStylesPopUp);
    observeMenu(TGCustomizedPensMenuUpdatedNotification, m_pensPopUp);
    observeMenu(TGCustomizedLinesMenuUpdatedNotification, m_linesPopUp);
    observeMenu(TGCustomizedShapesAndSymbolsMenuUpdatedNotification, m_shapesAndSymbolsPopUp);
}

QList<TGPopUpButton *> SlideNavigationController::toolPopUps() const
{
    return { m_textStylesPopUp, m_pensPopUp, m_linesPopUp, m_shapesAndSymbolsPopUp };
}

// Gives a pop-up the menu carried by the notification. If the notification holds no menu
// description, the pop-up keeps the menu it has.
void SlideNavigationController::updateToolPopUpMenu(const TGNotification &notification, TGPopUpButton *popUp)
{
    const QVariant menu = notification.userInfo.value(TGCustomizedMenuKey);
    if (!popUp || !menu.canConvert<TGMenuDescription>())
        return;
    popUp->setMenu(menu.value<TGMenuDescription>().newMenu());
    // The items of the new menu are new objects, so they need their target set each time the menu
    // changes.
    popUp->setAllMenuItemsTargetMenuItemsAction(
        TGTargetAction(this, [this](QObject *sender) { editingToolAction(sender); }));
}

// The height used to convert between panel space and screen space, or 0 without a screen. Callers
// read it once and use the same value for the conversion there and back.
qreal SlideNavigationController::screenHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

// The panel.

void SlideNavigationController::takeBackSharedBoxes()
{
    m_navigationControls->takeBackBoxes();
    // Taken out of its parent so that it is not deleted along with the panel. With nothing placed
    // this changes nothing, so the destructor can call the method again after close().
    if (TGPopUpButton *utility = m_utilityControl ? m_utilityControl->utilityPopUp() : nullptr)
        utility->setParent(nullptr);
}

// There is one set of navigation and utility controls for both layouts. Moving them here takes
// them out of the layout that held them before.
void SlideNavigationController::placeSharedBoxes(QWidget *questionBox, QWidget *slideBox, QWidget *utilityBox)
{
    placeInBox(m_navigationControls->questionNavigationBox(), questionBox);
    placeInBox(m_navigationControls->slideScrollView(), slideBox);
    if (TGPopUpButton *utility = m_utilityControl ? m_utilityControl->utilityPopUp() : nullptr) {
        utility->setParent(utilityBox);
        utility->move(0, 2);
        utility->show();
    }
}

// Replaces the panel instead of altering it, and does nothing outside full screen. The order
// matters: measure the old panel, close it, build the content, set the frame, then correct the
// position.
void SlideNavigationController::showWithMaximumControlsOffsetForMenuBar(Controls controls, MenuBarOffset)
{
    PresentationHost &host = PresentationHost::shared();
    if (!host.isFullScreen())
        return;
    const bool maximum = controls == Controls::Maximum;
    const qreal height = screenHeight();
    const bool posing = RemoteSessionController::sharedInstance().isPosing();
    // Must be worked out before close(), which clears m_navigationPanel. The stored state still
    // names the old layout here, while the requested one is passed beside it, so the new panel can
    // be placed in relation to the old.
    const QPointF anchor = anchorForPanel(panelFrame(m_navigationPanel, height), height, m_navigationPanelState,
        maximum ? Layout::Maximum : Layout::Minimum, posing && m_additionalControlsBox);
    const std::optional<qreal> existingBox
        = m_additionalControlsBox ? std::optional<qreal>(m_additionalControlsBox->height()) : std::nullopt;
    close();

    // The 200 by 50 size is provisional; the real frame is set once the layout and the height of
    // the box are known.
    auto *panel = new TGKeyPanel(
        toScreenSpace(QRectF(anchor, QSizeF(200, 50)), height), TGKeyWindow::TexturedBackgroundWindowMask);
    panel->setObjectName(QStringLiteral("navigationPanel"));
    // The panel frees itself when closed, which is why close() lets go of the pointer before
    // closing it.
    panel->setReleasedWhenClosed(true);
    panel->setFloatingPanel(true);
    panel->setHidesOnDeactivate(false);
    m_navigationPanel = panel;
    auto *content = new QWidget;
    QRectF frame;
    if (maximum) {
        m_navigationPanelState = Layout::Maximum;
        const QSizeF view = m_maxNavigationControlsView->size();
        const bool slideInFocus = QuestionManager::sharedInstance().slideElementInFocusFromQuestionInFocus() != nullptr;
        const qreal box = boxHeight(posing, existingBox, slideInFocus, view.height());
        // Posing leaves no room for the additional controls, so their box goes. Otherwise an
        // existing box is kept, and a missing one is made if a slide has focus. With neither, the
        // maximum layout appears without a box.
        if (posing)
            m_additionalControlsBox.reset();
        else if (!m_additionalControlsBox && slideInFocus) {
            m_additionalControlsBox = std::make_unique<QFrame>();
            m_additionalControlsBox->setFrameShape(QFrame::NoFrame);
            m_additionalControlsBox->resize(int(view.width()), int(view.height()));
        }
        frame = maximumPanelFrame(anchor, view, box);
        m_maxNavigationControlsView->setParent(content);
        m_maxNavigationControlsView->move(0, 0);
        m_maxNavigationControlsView->show();
        if (m_additionalControlsBox) {
            m_additionalControlsBox->setParent(content);
            m_additionalControlsBox->setGeometry(0, int(view.height()), int(view.width()), int(box));
            m_additionalControlsBox->show();
        }
        placeSharedBoxes(m_maxQuestionNavigationBox, m_maxSlideNavigationBox, m_maxUtilityBox);
    } else {
        m_navigationPanelState = Layout::Minimum;
        // The minimum layout has no additional controls; going back to the maximum one makes a new
        // box if a slide has focus.
        m_additionalControlsBox.reset();
        frame = minimumPanelFrame(anchor, m_minNavigationControlsView->size());
        m_minNavigationControlsView->setParent(content);
        m_minNavigationControlsView->move(0, 0);
        m_minNavigationControlsView->show();
        placeSharedBoxes(m_minQuestionNavigationBox, m_minSlideNavigationBox, m_minUtilityBox);
    }
    panel->setContentView(content);
    panel->setFrameDisplay(toScreenSpace(frame, height), false);
    // close() removed the question's set-up from the box, so it is put back for the question now
    // in focus. Without a box the call shows nothing.
    if (maximum)
        applyQuestionSetupToControlBoxForQuestion(QuestionManager::sharedInstance().questionInFocus());
    // Lets eventFilter() see the pointer enter and leave the panel.
    panel->installEventFilter(this);

    adjustNavigationPanelForMenuBar();
    m_navigationControls->updateNavigationControls();
    updatePoseButtonEnabledState();
    panel->makeKeyAndOrderFront();
    QList<QRectF> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << toPanelSpace(screen->geometry(), height);
    // Read again from the panel, because the menu bar adjustment above may have moved it. A second
    // move follows only if the panel would not stay on the screens as placed.
    const QRectF placed = toPanelSpace(panel->frame(), height);
    const QRectF kept = frameKeptOnScreen(placed, screens);
    if (kept != placed)
        panel->setFrameDisplay(toScreenSpace(kept, height), true);
}

// Reopens the panel in the layout it last had, while toggleNavigationControls() asks for the other
// one.
void SlideNavigationController::showNavigationPanel()
{
    showWithMaximumControlsOffsetForMenuBar(
        m_navigationPanelState == Layout::Maximum ? Controls::Maximum : Controls::Minimum, MenuBarOffset::None);
}

void SlideNavigationController::toggleNavigationControls()
{
    showWithMaximumControlsOffsetForMenuBar(
        m_navigationPanelState == Layout::Maximum ? Controls::Minimum : Controls::Maximum, MenuBarOffset::None);
}

void SlideNavigationController::close()
{
    // The box is emptied even when no panel is open, since it can exist without one.
    applyQuestionSetupToControlBoxForQuestion(nullptr);
    applyTextControlsToControlBox(false);
    // The event filter is removed below, so a later Leave event would go unseen. The arrow cursor
    // has to be taken off here or it would stay after the panel is gone.
    mouseExited();
    if (!m_navigationPanel)
        return;
    // The views and boxes outlive the panel: the next layout takes them again.
    takeBackSharedBoxes();
    if (m_minNavigationControlsView)
        m_minNavigationControlsView->setParent(nullptr);
    if (m_maxNavigationControlsView)
        m_maxNavigationControlsView->setParent(nullptr);
    if (m_additionalControlsBox)
        m_additionalControlsBox->setParent(nullptr);
    // The member is cleared before the panel closes, so code that runs during the closing finds no
    // panel and does not close it twice.
    TGKeyPanel *panel = m_navigationPanel;
    m_navigationPanel = nullptr;
    panel->removeEventFilter(this);
    panel->close();
}

bool SlideNavigationController::isVisible() const
{
    return m_navigationPanel && m_navigationPanel->isVisible();
}

void SlideNavigationController::adjustNavigationPanelForMenuBar()
{
    if (!m_navigationPanel)
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal height = screenHeight();
    // A height of 0 means no reserved menu bar; it is then also passed on as not visible.
    const qreal menuBar = reservedMenuBarHeight(screen);
    // A menu bar the desktop keeps is always on the screen; without one there is none to clear.
    const std::optional<QRectF> moved = frameAdjustedForMenuBar(toPanelSpace(m_navigationPanel->frame(), height),
        QRectF(0, 0, screen ? screen->geometry().width() : 0, height), menuBar, menuBar > 0);
    if (moved)
        m_navigationPanel->setFrameDisplay(toScreenSpace(*moved, height), true);
}

// Takes the same steps as adjustNavigationPanelForMenuBar(), but its calculation is not told
// whether a menu bar is visible.
void SlideNavigationController::adjustNavigationPanelForMenuBarVisible()
{
    if (!m_navigationPanel)
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal height = screenHeight();
    const std::optional<QRectF> moved = frameAdjustedForVisibleMenuBar(toPanelSpace(m_navigationPanel->frame(), height),
        QRectF(0, 0, screen ? screen->geometry().width() : 0, height), reservedMenuBarHeight(screen));
    if (moved)
        m_navigationPanel->setFrameDisplay(toScreenSpace(*moved, height), true);
}

// The box.

void SlideNavigationController::applyQuestionSetupToControlBoxForQuestion(LocalQuestion *question)
{
    // A question is remembered only while there is a box to show it in; a null question empties
    // the box. Set-up and text controls share that box, so turning one on turns the other off.
    m_questionSetupQuestion = question && m_additionalControlsBox ? question : nullptr;
    if (m_questionSetupQuestion)
        m_showsTextControls = false;
    if (!m_additionalControlsBox)
        return;
    // The box shows the focused question's set-up; it goes with the box.
    auto *setup = m_additionalControlsBox->findChild<QuestionSetup *>(QString(), Qt::FindDirectChildrenOnly);
    if (!m_questionSetupQuestion) {
        // Deleting the widget also takes it out of the layout. The layout itself stays with the
        // box and is used again for the next question.
        delete setup;
        return;
    }
    // A set-up already in the box is kept and given the new question, so there is at most one.
    if (!setup) {
        auto *layout = m_additionalControlsBox->layout();
        if (!layout)
            layout = new QVBoxLayout(m_additionalControlsBox.get());
        layout->setContentsMargins(0, 0, 0, 0);
        setup = new QuestionSetup(m_additionalControlsBox.get());
        layout->addWidget(setup);
    }
    setup->setQuestion(m_questionSetupQuestion);
    setup->show();
}

void SlideNavigationController::applyTextControlsToControlBox(bool show)
{
    // Without a box the request to show is recorded as false.
    m_showsTextControls = show && m_additionalControlsBox;
    if (m_showsTextControls)
        m_questionSetupQuestion = nullptr;
}

// The presentation.

void SlideNavigationController::present()
{
    // The button has two uses: during a presentation it switches posing on or off, otherwise it
    // opens the presentation set-up.
    RemoteSessionController &remoteSession = RemoteSessionController::sharedInstance();
    if (remoteSession.isInPresentation())
        remoteSession.toggleIsPosing();
    else
        PresentationHost::shared().showPresentationSetup();
}

void SlideNavigationController::updateControlsForPresentation()
{
    updateControlsForPresentationAndShowNavigationPanel(true);
}

// Posing needs a way to answer, a question in focus and a type other than 0, so a question of type
// 0 leaves the button disabled. Both layouts are updated, since either may be shown next. The
// question manager is not created just to find out that nothing has focus.
void SlideNavigationController::updatePoseButtonEnabledState()
{
    const LocalQuestion *question
        = QuestionManager::hasSharedInstance() ? QuestionManager::sharedInstance().questionInFocus() : nullptr;
    const bool enabled = !RemoteSessionController::sharedInstance().notUsingTanagerRemotes() && question
        && question->questionType() != 0;
    m_minPresentButton->setEnabled(enabled);
    m_maxPresentButton->setEnabled(enabled);
}

void SlideNavigationController::updateControlsForPresentationAndShowNavigationPanel(bool show)
{
    updatePoseButtonEnabledState();
    // Without a question in focus the icons and tips stay as they were; only the enabled state has
    // been refreshed.
    if (!QuestionManager::sharedInstance().questionInFocus())
        return;
    const bool posing = RemoteSessionController::sharedInstance().isPosing();
    // Opens or rebuilds the panel only while posing, which also removes the additional controls
    // box. Changes reported by the service pass false here and leave the panel as it is.
    if (posing && show)
        showNavigationPanel();
    for (QToolButton *button : { m_minPresentButton, m_maxPresentButton }) {
        button->setIcon(
            PresentationImages::imageNamed(posing ? QStringLiteral("pose stop24") : QStringLiteral("pose question")));
        button->setToolTip(posing ? kPoseToolTip : kResumeToolTip);
    }
}

// Shows the current session in the utility menu. Items from the previous call are removed first,
// so a null key together with an ID of 0 just clears them.
void SlideNavigationController::updateTVRSessionKey(const QString &key, qulonglong hostSessionID)
{
    QMenu *menu = m_utilityControl ? m_utilityControl->menu() : nullptr;
    if (!menu)
        return;
    // actions() returns a list of its own, so removing items from the menu does not disturb the
    // loop.
    for (QAction *item : menu->actions()) {
        if (Widgetry::tag(item) == kSessionItemTag) {
            menu->removeAction(item);
            delete item;
        }
    }
    // Each new item goes to index 1, pushing earlier ones down, so they are added in reverse.
    // Adding the separator, the key and then the host session gives: first item, host session,
    // key, separator, the rest. In a menu with fewer than two items the new one is appended.
    const auto insertAtIndexOne = [menu](QAction *item) {
        Widgetry::setTag(item, kSessionItemTag);
        const QList<QAction *> items = menu->actions();
        menu->insertAction(items.size() > 1 ? items.at(1) : nullptr, item);
    };
    if (hostSessionID != 0 || !key.isNull()) {
        auto *separator = new QAction(menu);
        separator->setSeparator(true);
        insertAtIndexOne(separator);
    }
    if (!key.isNull())
        insertAtIndexOne(new QAction(QStringLiteral("TVR Session Key: %1").arg(key), menu));
    if (hostSessionID != 0)
        insertAtIndexOne(new QAction(QStringLiteral("%1 %2").arg(kHostSessionLabel).arg(hostSessionID), menu));
}

void SlideNavigationController::showPublicResponseGraph()
{
    RemoteSessionController::sharedInstance().toggleResponseGraph();
}

void SlideNavigationController::questionPropertiesDidChange(const TGNotification &)
{
    m_navigationControls->updateNavigationControls();
    // While posing, the enabled state is left alone: working it out again for a question changed
    // to type 0 would disable the button that stops posing.
    if (!RemoteSessionController::sharedInstance().isPosing())
        updatePoseButtonEnabledState();
}

// Editing.

void SlideNavigationController::newQuestion(QObject *sender)
{
    // The chosen item is the question type, whether or not a question has focus.
    const auto *popUp = qobject_cast<const TGPopUpButton *>(sender);
    // The sender can be the pop-up itself, which knows its selected item, or a single item that
    // carries the type as its tag.
    const int type = popUp ? popUp->selectedTag() : Widgetry::tag(sender);
    if (QuestionManager::sharedInstance().questionInFocus()) {
        newQuestionOfType(type);
        return;
    }
    // With no question in focus the host handles the original sender. Posing is stopped first, as
    // in newQuestionOfType().
    RemoteSessionController::sharedInstance().stopPosing();
    PresentationHost::shared().performNewQuestionAction(sender);
    updateGlassMode();
}

// Posing stops before the host creates the question, so the question being posed is closed while
// it is still the current one.
void SlideNavigationController::newQuestionOfType(int questionType)
{
    RemoteSessionController::sharedInstance().stopPosing();
    PresentationHost::shared().createNewQuestionOfType(questionType);
    updateGlassMode();
}

void SlideNavigationController::newSlide()
{
    // Without a question in focus no slide is added, but the view is still refreshed.
    if (LocalQuestion *question = QuestionManager::sharedInstance().questionInFocus())
        question->createAndInsertNewSlideWithFocus(true);
    updateGlassMode();
}

void SlideNavigationController::duplicateSlide()
{
    // Copies the slide in focus within its question and moves the focus to the copy. Unlike
    // newSlide(), it refreshes only the slide viewer and does not enter glass mode again.
    if (LocalQuestion *question = QuestionManager::sharedInstance().questionInFocus())
        question->addDuplicateOfSlideElementSetToHaveFocus(question->slideElementWithFocus(), true);
    m_navigationControls->updateSlideViewer();
}

// Run after a question or slide has been added: glass mode is entered again, this time without a
// screen capture, and the slide viewer is brought up to date.
void SlideNavigationController::updateGlassMode()
{
    PresentationHost &host = PresentationHost::shared();
    if (host.isInGlassMode())
        host.enterGlassModeWithScreenCapture(false);
    m_navigationControls->updateSlideViewer();
}

void SlideNavigationController::editingToolAction(QObject *sender)
{
    PresentationHost::shared().performToolAction(sender);
}

void SlideNavigationController::performUndoOrRedo(QObject *sender)
{
    // Any tag other than UndoTag counts as redo.
    if (Widgetry::tag(sender) == UndoTag)
        PresentationHost::shared().undo();
    else
        PresentationHost::shared().redo();
}

void SlideNavigationController::exitFullScreen()
{
    FullScreenControls::sharedInstance().exitFullScreen();
}

// Pointer tracking: the arrow over the panel, whatever the canvas's tool shows.

void SlideNavigationController::mouseEntered()
{
    // Qt keeps override cursors on a stack, so each one set needs one restore. Two Enter events in
    // a row set just one, which a single Leave then removes.
    if (m_cursorPushed)
        return;
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    m_cursorPushed = true;
}

void SlideNavigationController::mouseExited()
{
    // close() calls this whether or not the pointer was over the panel; without the test it could
    // remove a cursor set by other code.
    if (!m_cursorPushed)
        return;
    QApplication::restoreOverrideCursor();
    m_cursorPushed = false;
}

// Only watches: the event goes on to the base class, so the panel still gets it. Events from
// objects other than the current panel are not acted on.
bool SlideNavigationController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_navigationPanel) {
        if (event->type() == QEvent::Enter)
            mouseEntered();
        else if (event->type() == QEvent::Leave)
            mouseExited();
    }
    return QObject::eventFilter(watched, event);
}
