#pragma once

#include <QList>
#include <QPointer>

#include <memory>

class QMenu;
class TGPopUpButton;

// The canvas pop-ups: the button of the main window's slide tools (screen state 0) and of the
// navigation panel (any other state) that switches between the window and full screen, starts
// glass mode or wipes its capture. Only making and listing the pop-ups is here so far; the quick
// style items and the glass-mode updates come with the style library.
class CanvasToolManager
{
public:
    static CanvasToolManager &sharedInstance();

    CanvasToolManager(const CanvasToolManager &) = delete;
    CanvasToolManager &operator=(const CanvasToolManager &) = delete;

    // A new 38 x 29 pop-up holding a canvas menu of its own, listed until removeCanvasControl.
    // Its owner keeps it; the list only names it.
    TGPopUpButton *createAndAddCanvasControlForScreenState(int screenState);
    // A pop-up not in the list is ignored.
    void removeCanvasControl(TGPopUpButton *canvasControl);
    QList<TGPopUpButton *> canvasControls() const;
    int canvasScreenState() const { return m_canvasScreenState; }
    // The items, in menu order: "Customize Style List..." (tag 1), a separator, the screen switch
    // (tag 0), glass view (tag 2) and wipe (tag 3), each naming no action until the pop-up's
    // owner sets one for all of them.
    std::unique_ptr<QMenu> newCanvasMenu() const;

private:
    CanvasToolManager() = default;

    QList<QPointer<TGPopUpButton>> m_canvasControls;
    int m_canvasScreenState = 0;
};
