/*
 * Makes the base window a tool window and hides it while the application is inactive. A flag
 * records that the panel hid itself, so activation brings back only such a panel and not one that
 * was closed before.
 */
#include "Widgetry/TGKeyPanel.h"

#include <QGuiApplication>

TGKeyPanel::TGKeyPanel(const QRectF &contentRect, unsigned styleMask)
    : TGKeyWindow(contentRect, styleMask)
{
    // The base chose its flags before this class existed.
    applyTopLevelWindowFlags();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &TGKeyPanel::applicationStateChanged);
}

TGKeyPanel::~TGKeyPanel() = default;

void TGKeyPanel::setFloatingPanel(bool floatingPanel)
{
    if (floatingPanel == m_floatingPanel)
        return;
    m_floatingPanel = floatingPanel;
    applyTopLevelWindowFlags();
}

Qt::WindowFlags TGKeyPanel::topLevelWindowFlags() const
{
    Qt::WindowFlags flags = TGKeyWindow::topLevelWindowFlags();
    // The window type is a field of several bits, so it is cleared before Qt::Tool goes in; hints
    // such as frameless survive.
    flags &= ~Qt::WindowType_Mask;
    flags |= Qt::Tool;
    if (m_floatingPanel)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

void TGKeyPanel::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        if (m_hiddenForDeactivation)
            show();
        m_hiddenForDeactivation = false;
    } else if (m_hidesOnDeactivate && isVisible() && isWindow()) {
        // Set only for a panel that was visible as its own window; an embedded one is left to its
        // parent.
        m_hiddenForDeactivation = true;
        hide();
    }
}
