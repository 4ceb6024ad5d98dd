/*
 * Runs the small corner panel that stands in for the navigation panel in full screen. One control
 * box with the utility pop-up is kept by the shared object and put into a new panel when show
 * finds none; close takes it back out. The box's Enter and Leave events switch the panel's alpha
 * between 1 and 0.
 */
#include "Draftboard/presentation/FullScreenControls.h"

#include "Draftboard/presentation/PresentationHost.h"
#include "Draftboard/presentation/SlideNavigationController.h"
#include "Draftboard/presentation/UtilityControlManager.h"
#include "Widgetry/TGKeyPanel.h"
#include "Widgetry/TGPopUpButton.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <memory>

namespace {

std::unique_ptr<FullScreenControls> &sharedControls()
{
    // Held in a unique_ptr so that releaseSharedInstance can destroy the object and a later
    // sharedInstance call makes a new one.
    static std::unique_ptr<FullScreenControls> controls;
    return controls;
}

} // namespace

// The full-screen controls.

FullScreenControls &FullScreenControls::sharedInstance()
{
    if (!sharedControls())
        sharedControls().reset(new FullScreenControls);
    return *sharedControls();
}

void FullScreenControls::releaseSharedInstance()
{
    sharedControls().reset();
}

FullScreenControls::FullScreenControls()
{
    m_controlBox = new QWidget;
    m_controlBox->setObjectName(QStringLiteral("fullScreenControlBox"));
    m_controlBox->setFixedSize(42, 33);
    m_utilityControl = UtilityControlManager::sharedInstance().utilityControlInstance();
    if (TGPopUpButton *popUp = m_utilityControl->utilityPopUp()) {
        popUp->setParent(m_controlBox);
        popUp->move(2, 2);
    }
    m_controlBox->installEventFilter(this);
}

FullScreenControls::~FullScreenControls()
{
    // Takes the box out of the panel before it is deleted here; a box already gone leaves a null
    // QPointer, which delete accepts.
    close();
    delete m_controlBox.data();
}

void FullScreenControls::show()
{
    if (!m_controlPanel) {
        auto *panel = new TGKeyPanel(QRectF(0, 0, 200, 50), TGKeyWindow::BorderlessWindowMask);
        panel->setReleasedWhenClosed(true);
        panel->setFloatingPanel(true);
        panel->setHidesOnDeactivate(false);
        panel->setBackgroundColor(Qt::transparent);
        panel->setAlphaValue(1.0);
        panel->setOpaque(false);
        panel->setContentView(m_controlBox);
        m_controlPanel = panel;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    // availableGeometry leaves out system bars: with a top-left of (0, 25) the panel goes there at
    // the box's 42 x 33, replacing the initial 200 x 50. Without a screen it goes to (0, 0).
    const QRect visible = screen ? screen->availableGeometry() : QRect();
    m_controlPanel->setFrameDisplay(QRectF(visible.topLeft(), QSizeF(m_controlBox->size())), true);
    m_controlPanel->makeKeyAndOrderFront();
}

// The box has to be unparented before the panel, set to be released on closing, can take its
// children along. Clearing the pointer makes the next show build a new panel.
void FullScreenControls::close()
{
    if (!m_controlPanel)
        return;
    // The box stays for the next time.
    if (m_controlBox)
        m_controlBox->setParent(nullptr);
    m_controlPanel->close();
    m_controlPanel = nullptr;
}

void FullScreenControls::showNavigationTools()
{
    close();
    SlideNavigationController::sharedInstance().showWithMaximumControlsOffsetForMenuBar(
        SlideNavigationController::Controls::Minimum, SlideNavigationController::MenuBarOffset::None);
}

void FullScreenControls::exitFullScreen()
{
    close();
    SlideNavigationController::sharedInstance().close();
    PresentationHost::shared().setLayersToIngratedView(true);
}

void FullScreenControls::mouseEntered()
{
    if (m_controlPanel)
        m_controlPanel->setAlphaValue(1.0);
}

void FullScreenControls::mouseExited()
{
    // Only the alpha drops; the panel stays open, so the next Enter can bring it back.
    if (m_controlPanel)
        m_controlPanel->setAlphaValue(0.0);
}

bool FullScreenControls::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_controlBox) {
        if (event->type() == QEvent::Enter)
            mouseEntered();
        else if (event->type() == QEvent::Leave)
            mouseExited();
    }
    // The events are only watched, not consumed, so the box still receives them.
    return QObject::eventFilter(watched, event);
}
