#pragma once

#include <QObject>
#include <QPointer>

#include "Widgetry/TGKeyPanel.h"

class QEvent;
class QWidget;

class UtilityControl;

// The nearly invisible panel in the screen's top-left corner that stands in for the navigation
// panel when the teacher has hidden it: only a utility pop-up, shown while the pointer is over it.
class FullScreenControls : public QObject
{
    Q_OBJECT

public:
    static FullScreenControls &sharedInstance();
    static void releaseSharedInstance();
    ~FullScreenControls() override;

    TGKeyPanel *controlPanel() const { return m_controlPanel; }
    QWidget *controlBox() const { return m_controlBox; }
    UtilityControl *utilityControl() const { return m_utilityControl; }
    void show();
    void close();
    void showNavigationTools();
    void exitFullScreen();
    void mouseEntered();
    void mouseExited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FullScreenControls();

    QPointer<QWidget> m_controlBox;
    UtilityControl *m_utilityControl = nullptr;
    QPointer<TGKeyPanel> m_controlPanel;
};
