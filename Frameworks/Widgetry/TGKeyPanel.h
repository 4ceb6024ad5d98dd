#pragma once

#include "Widgetry/TGKeyWindow.h"

class QEvent;

// A floating utility panel that can become key, also without a border. A floating panel stays
// above the application's other windows; unless told otherwise it hides while the application
// is inactive and comes back when it is active again.
class TGKeyPanel : public TGKeyWindow
{
    Q_OBJECT

public:
    explicit TGKeyPanel(const QRectF &contentRect = QRectF(), unsigned styleMask = BorderlessWindowMask);
    ~TGKeyPanel() override;

    bool isFloatingPanel() const { return m_floatingPanel; }
    void setFloatingPanel(bool floatingPanel);
    bool hidesOnDeactivate() const { return m_hidesOnDeactivate; }
    void setHidesOnDeactivate(bool hidesOnDeactivate) { m_hidesOnDeactivate = hidesOnDeactivate; }

protected:
    Qt::WindowFlags topLevelWindowFlags() const override;

private:
    void applicationStateChanged(Qt::ApplicationState state);

    bool m_floatingPanel = false;
    bool m_hidesOnDeactivate = true;
    bool m_hiddenForDeactivation = false;
};
