#pragma once

class QWidget;

// The floating navigation panel of full screen and glass mode. Not built yet: it is never
// visible, and each request is recorded in the stand-in journal.
class SlideNavigationController
{
public:
    static SlideNavigationController &sharedInstance();

    QWidget *navigationPanel() const { return nullptr; }
    bool isVisible() const { return false; }
    void adjustNavigationPanelForMenuBarVisible();
    void adjustNavigationPanelForMenuBar();
    enum class Controls { Minimum, Maximum };
    enum class MenuBarOffset { None, BelowMenuBar };
    void showWithMaximumControlsOffsetForMenuBar(Controls controls, MenuBarOffset offset);
    void showNavigationPanel();
    void close();
    void updateControlsForPresentation();
};
