// Where the main window controller shows the slide's layers: over the canvas area of the
// integrated window, alone over the screen (full screen), or over a capture of the desktop
// (glass mode).
#include "Draftboard/document/SlideController.h"

#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/presentation/CanvasToolManager.h"
#include "Draftboard/presentation/RemoteSessionController.h"
#include "Draftboard/presentation/SlideNavigationController.h"
#include "Draftboard/window/EditorMenus.h"
#include "Draftboard/window/IntegratedWindow.h"
#include "Draftboard/window/ScreenGrabber.h"
#include "Medialib/TGMediaManager.h"
#include "Quizbase/TGActivity.h"
#include "Slidework/objects/TGImage.h"
#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Toolbelt/TGImageExtensions.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QWindow>

namespace {

// The canvas area's colour under the slide.
const QColor kCanvasColor(0x3c, 0x3c, 0x3c);
// Stretch, the background layout of a screen capture.
constexpr int StretchImageLayout = 4;
// How long the editor waits for its hidden windows to leave the screen before a capture.
constexpr int WindowsLeaveScreenTimeout = 1000;
// The glass capture's compression factor.
constexpr double CaptureCompressionFactor = 0.5;

// The screen the editor is on: the integrated window's, else the main screen.
QScreen *currentScreen(const QWidget *window)
{
    // A window without a screen, or no window at all, falls back to the primary screen. That can
    // be null too, so callers check the result.
    if (window && window->screen())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

// Makes the layers as windows of their own, sized to the screen's available area.
// captureScreenAndUseAsBackground() captures that same area, so a stretched capture lies exactly
// over the desktop it shows. The method asks isFullScreen(), so the integrated window must be
// shown or hidden before the call.
void SlideController::setupSlideLayers()
{
    const QScreen *screen = currentScreen(m_integratedWindow.get());
    const QRectF frame = screen ? QRectF(screen->availableGeometry()) : QRectF();
    m_slideLayerController->createLayersWithFrameParentWindow(frame, nullptr);
    if (TGContentView *content = m_slideLayerController->contentView())
        content->setDelegate(m_slideEditor.get());
    // The floating navigation panel is where full screen is normally left; Escape always does.
    if (TGKeyWindow *base = m_slideLayerController->baseWindow()) {
        // The shortcut is a child of the base window and is deleted with it. The handler checks
        // for full screen because the same layers can also sit in the integrated window, where
        // Escape must leave things as they are.
        auto *leave = new QShortcut(QKeySequence(Qt::Key_Escape), base);
        connect(leave, &QShortcut::activated, this, [this] {
            if (isFullScreen())
                setToFullScreen(false);
        });
    }
    if (isFullScreen()) {
        m_slideLayerController->orderFrontLayers();
        // The layers stand alone now: they take the keyboard from the window that left.
        if (TGKeyWindow *base = m_slideLayerController->baseWindow())
            base->activateWindow();
    }
}

void SlideController::toggleFullScreen()
{
    setToFullScreen(!isFullScreen());
}

// Switches between the integrated window and layers standing alone. The control box is emptied on
// the way out and filled again for the question in focus on the way back. Leaving full screen ends
// glass mode too.
void SlideController::setToFullScreen(bool fullScreen)
{
    if (fullScreen) {
        applyQuestionSetupToControlBoxForQuestion(nullptr);
        applyTextControlsToControlBox(false);
        setLayersToIngratedView(false);
        SlideNavigationController::sharedInstance().showWithMaximumControlsOffsetForMenuBar(
            SlideNavigationController::Controls::Maximum, SlideNavigationController::MenuBarOffset::None);
    } else {
        m_isInGlassMode = false;
        SlideNavigationController::sharedInstance().close();
        setLayersToIngratedView(true);
        if (LocalQuestion *question = questionInFocus())
            applyQuestionSetupToControlBoxForQuestion(question);
        m_slideEditor->updateThumbnailInFocus();
    }
    // Sets the focused slide again now that the layers have changed place. The check avoids
    // creating the question manager just for this.
    if (QuestionManager::hasSharedInstance()) {
        if (TGXMLElement *element = QuestionManager::sharedInstance().slideElementInFocusFromQuestionInFocus())
            setClientSlideForSlideElement(element);
    }
    m_editorMenu->setFullScreen(fullScreen);
    CanvasToolManager::sharedInstance().updateGlassViewItemsInCanvasMenu();
}

// Full screen has no flag of its own: it means that the integrated window is not visible. That
// makes glass mode count as full screen as soon as it hides the window, and so does the time
// before the window is first shown.
bool SlideController::isFullScreen() const
{
    return !m_integratedWindow->isVisible();
}

// Gives a 4:3 frame of the canvas's full width, centred vertically. A canvas of 800 by 700 gives a
// height of 600 and a top offset of 50. At 800 by 500 the height is still 600 and the offset is
// -50, so the frame sticks out at top and bottom until it is scaled to fit.
QRectF SlideController::layerFrameForCanvasFrame(const QRectF &canvasFrame)
{
    const qreal width = canvasFrame.width();
    const qreal height = width * 0.75;
    return QRectF(canvasFrame.x(), canvasFrame.y() + (canvasFrame.height() - height) * 0.5, width, height);
}

QRectF SlideController::layerFrameInIntegratedWindow() const
{
    const QPoint origin = m_canvasAreaView->mapTo(m_integratedWindow.get(), QPoint(0, 0));
    return layerFrameForCanvasFrame(QRectF(origin, QSizeF(m_canvasAreaView->size())));
}

// Null has two meanings: there are no layers, or they stand alone on the screen. Callers that must
// tell these apart check baseWindow() as well.
QWidget *SlideController::layerParentWindow() const
{
    TGKeyWindow *base = m_slideLayerController->baseWindow();
    return base ? base->parentWindow() : nullptr;
}

void SlideController::setLayersToIngratedView(bool integrated)
{
    if (m_clientSlide)
        m_slideEditor->deselectAll();
    if (integrated) {
        // Shown before any layers are made, because setupSlideLayers() goes by the window's
        // visibility; with the window still hidden it would bring the layers to the front and
        // activate them as for full screen.
        m_integratedWindow->show();
        m_integratedWindow->raise();
        m_integratedWindow->activateWindow();
        if (m_clientSlide) {
            // Layers made for the screen are made anew rather than moved into the window: a
            // window that the desktop had activated must not become a child widget.
            if (m_slideLayerController->baseWindow() && !layerParentWindow())
                m_slideLayerController->releaseLayers();
            if (!m_slideLayerController->baseWindow())
                setupSlideLayers();
            // The layers are off the screen while they change parent and frame, and come back only
            // when both are settled.
            m_slideLayerController->orderOutLayers();
            TGKeyWindow *base = m_slideLayerController->baseWindow();
            if (layerParentWindow() != m_integratedWindow.get())
                base->setParentWindowOrdered(m_integratedWindow.get(), TGKeyWindow::WindowAbove);
            // The frame is in the integrated window's coordinates, which fit only once the layers
            // are its children.
            m_slideLayerController->setLayersFrame(layerFrameInIntegratedWindow());
            // Fitted at once: the frame above is the canvas's width, which may not fit its height.
            scaleSlideLayersWithinCanvasViewWithFactor(100);
            m_slideLayerController->orderFrontLayers();
            m_clientSlide->updateSuperViewForSlideContents(m_slideLayerController->contentView());
        } else {
            m_slideLayerController->releaseLayers();
        }
        m_contentTabView->setCurrentWidget(slideTreeSplitter());
    } else {
        // Hidden first, so that setupSlideLayers() sees full screen and gives the new layers the
        // keyboard. The old base window is detached so that it no longer depends on the hidden
        // parent.
        m_integratedWindow->hide();
        if (TGKeyWindow *base = m_slideLayerController->baseWindow())
            base->detachFromParentWindow();
        if (m_clientSlide) {
            setupSlideLayers();
            m_clientSlide->updateSuperViewForSlideContents(m_slideLayerController->contentView());
        } else {
            m_slideLayerController->releaseLayers();
        }
    }
}

// Maps the canvas area into the integrated window's coordinates, because the layers are children
// of that window and not of the canvas area.
void SlideController::scaleSlideLayersWithinCanvasViewWithFactor(float percent)
{
    const QPoint origin = m_canvasAreaView->mapTo(m_integratedWindow.get(), QPoint(0, 0));
    m_slideLayerController->scaleLayersWithFactorWithinFrame(percent, QRectF(origin, QSizeF(m_canvasAreaView->size())));
}

bool SlideController::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the slide fitted when the splitter or the window changes the canvas area. Layers
    // standing alone have another parent or none, and are left as they are. The event is passed on
    // in each case.
    if (watched == m_canvasAreaView && (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        && layerParentWindow() == m_integratedWindow.get())
        scaleSlideLayersWithinCanvasViewWithFactor(100);
    return QObject::eventFilter(watched, event);
}

void SlideController::paintCanvasView(QPainter *painter)
{
    painter->fillRect(m_canvasAreaView->bounds(), kCanvasColor);
}

void SlideController::updateContentView()
{
    m_slideLayerController->updateContentLayer();
}

void SlideController::updateBackgroundView()
{
    m_slideLayerController->updateBackgroundLayer();
}

void SlideController::makeSlideLayersHaveFocus()
{
    m_slideLayerController->orderFrontLayers();
}

// Glass mode.

void SlideController::enterGlassModeWithScreenCapture(bool capture)
{
    // The window and the layers leave the screen before anything is captured. The layers are
    // released, not just hidden; setToFullScreen() makes new ones later.
    m_integratedWindow->hide();
    if (TGKeyWindow *base = m_slideLayerController->baseWindow())
        base->detachFromParentWindow();
    m_slideLayerController->releaseLayers();
    applyQuestionSetupToControlBoxForQuestion(nullptr);
    applyTextControlsToControlBox(false);
    m_isInGlassMode = true;
    CanvasToolManager::sharedInstance().updateGlassViewItemsInCanvasMenu();
    if (!m_clientSlide)
        return;

    // What is drawn goes on a fresh slide unless this one is still blank.
    if (!m_clientSlide->isBlank()) {
        QuestionManager &manager = QuestionManager::sharedInstance();
        LocalQuestion *question = manager.questionInFocus();
        if (question && question->questionType() != 0) {
            const TGSlide::SlideType focusedType
                = LocalQuestion::slideTypeForSlideElement(question->slideElementWithFocus());
            // From a question slide the drawing goes on a new answer slide; from any other type it
            // goes on another slide of that type. A question of type 0, or none in focus, gets a
            // new question instead.
            question->createAndAddSlideElementOfTypeSetToHaveFocus(
                focusedType == TGSlide::QuestionSlideType ? TGSlide::AnswerSlideType : focusedType, true);
        } else {
            manager.addNewQuestion();
        }
    }
    SlideNavigationController &navigation = SlideNavigationController::sharedInstance();
    navigation.updateControlsForPresentation();
    if (!capture) {
        navigation.showNavigationPanel();
        // The capture is normally asked for from the navigation panel; without one on the screen
        // the editor captures now rather than leave the user with no window.
        if (navigation.isVisible())
            return;
    }
    enterFullScreenWithScreenCapture();
    recordActivityAndCommitIfNeeded(RecordMode::RecordOnly, ModifiedCheck::OnlyIfModified);
}

// The capture has to come before setToFullScreen(), which puts the layers on the screen, where
// they would end up in the picture.
void SlideController::enterFullScreenWithScreenCapture()
{
    m_slideLayerController->deleteBackgroundImage();
    captureScreenAndUseAsBackground();
    setToFullScreen(true);
    SlideNavigationController::sharedInstance().showWithMaximumControlsOffsetForMenuBar(
        SlideNavigationController::Controls::Maximum, SlideNavigationController::MenuBarOffset::None);
}

// Takes the layers off the screen just for the capture, then puts the same ones back over the new
// background.
void SlideController::recaptureGlassBackground()
{
    m_slideLayerController->orderOutLayers();
    captureScreenAndUseAsBackground();
    m_slideLayerController->orderFrontLayers();
    SlideNavigationController::sharedInstance().showNavigationPanel();
}

// Hiding a window only asks the window system to remove it, so this runs the event loop until none
// of the windows is exposed. It gives up after WindowsLeaveScreenTimeout and the capture goes
// ahead anyway. User input is held back meanwhile, and an empty list returns at once.
void SlideController::waitUntilWindowsLeftScreen(const QList<QWidget *> &windows)
{
    const auto anyOnScreen = [&windows] {
        for (const QWidget *window : windows) {
            if (window && window->windowHandle() && window->windowHandle()->isExposed())
                return true;
        }
        return false;
    };
    QElapsedTimer waited;
    waited.start();
    while (anyOnScreen() && waited.elapsed() < WindowsLeaveScreenTimeout)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
}

void SlideController::captureScreenAndUseAsBackground()
{
    RemoteSessionController &remoteSession = RemoteSessionController::sharedInstance();
    if (remoteSession.isInPresentation())
        remoteSession.remoteServiceClient().hideTanagerPresentationToolbar();
    // None of the editor's own windows may be in the picture.
    QList<QWidget *> hidden;
    // Collects windows that are already hidden but may still be on the screen. It hides none
    // itself, so callers must do that beforehand.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() && window->windowHandle())
            hidden << window;
    }
    waitUntilWindowsLeftScreen(hidden);

    QScreen *screen = currentScreen(m_integratedWindow.get());
    const QRect visibleFrame = screen ? screen->availableGeometry() : QRect();
    const QImage picture = screen ? screenGrabber().imageForScreenRect(screen, visibleFrame) : QImage();
    const TGActivity *activity = clientActivity();
    QString path;
    // Without a picture or an activity the path stays null. An image element with no file is then
    // set as the background.
    if (!picture.isNull() && activity)
        path = TGMediaManager::addImageWithDataPathExtensionForActivityID(
            Toolbelt::JPEGDataWithCompressionFactor(picture, CaptureCompressionFactor), QStringLiteral("jpg"),
            activity->activityID());
    std::unique_ptr<TGImage> image = path.isNull() ? std::make_unique<TGImage>() : TGImage::imageElementForPath(path);
    image->setTitle(QStringLiteral("Screen Capture"));
    // The reference is the file name without its last extension: "abc.jpg" gives "abc".
    if (!path.isNull())
        image->setFileReference(QFileInfo(path).completeBaseName());
    m_slideLayerController->setBackgroundImageWithImageElement(image.get());
    if (TGSlideLayersDataSource *look = m_slideLayerController->clientDataSourceRef())
        look->setBackgroundImageLayout(StretchImageLayout);
    updateBackgroundView();
    // The capture is part of the slide now; the callers that the user started record it.
    setSlideHasBeenModified(true);
}

// Clears the background in the slide's own data before the switch, so that the layers made for
// full screen start out white.
void SlideController::enterFullScreenAndResetBackground()
{
    if (m_clientSlide) {
        TGSlideLayersDataSource *look = m_clientSlide->slideDataSource();
        look->setBackgroundImage(QImage());
        look->setBackgroundColor(Qt::white);
    }
    setToFullScreen(true);
    SlideNavigationController::sharedInstance().showWithMaximumControlsOffsetForMenuBar(
        SlideNavigationController::Controls::Maximum, SlideNavigationController::MenuBarOffset::None);
}

ScreenGrabber &SlideController::screenGrabber()
{
    // Made on first use, so a grabber set beforehand is used and the platform's is never created.
    // Setting a null one brings the platform's back at the next capture.
    if (!m_screenGrabber)
        m_screenGrabber = ScreenGrabber::newPlatformGrabber();
    return *m_screenGrabber;
}

void SlideController::setScreenGrabber(std::unique_ptr<ScreenGrabber> grabber)
{
    m_screenGrabber = std::move(grabber);
}
