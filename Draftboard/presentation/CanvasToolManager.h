#pragma once

#include <QList>
#include <QPointer>

#include <memory>

class PickedStyleSource;
class QAction;
class QMenu;
class TGPopUpButton;
class TGStyle;

// The canvas pop-ups: the button of the main window's slide tools (screen state 0) and of the
// navigation panel (any other state) that switches between the window and full screen, starts
// glass mode or wipes its capture, opens the quick style list and applies one of its styles.
class CanvasToolManager
{
public:
    // The first tag of the quick style items (the separator before them carries 5).
    static constexpr int FirstStyleItemTag = 4;
    static constexpr int StyleSeparatorTag = 5;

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
    void setScreenState(int screenState);
    // The items, in menu order: "Customize Style List..." (tag 1), a separator, the screen switch
    // (tag 0), glass view (tag 2) and wipe (tag 3), then, with quick styles, a separator (tag 5)
    // and one item per style from tag 4 on.
    std::unique_ptr<QMenu> newCanvasMenu() const;
    // Each item keeps its style's identifier; the style is found again by it.
    void addItemsToMenuForStylesStartingWithTag(
        QMenu *menu, const QList<std::shared_ptr<TGStyle>> &styles, int tag) const;
    void updateCanvasButton();
    void updateGlassViewItemsInCanvasMenu();
    void updateStylesInCanvasMenu();
    void setEnabled(bool enabled);

    // The quick styles, in list order; identifiers the library does not know are left out.
    static QList<std::shared_ptr<TGStyle>> pickedStyles();
    // The style of the quick style item with this tag in the canvas menus; none for any other tag.
    static std::shared_ptr<TGStyle> pickedStyleForTag(int tag);
    // The style a quick style item names.
    static std::shared_ptr<TGStyle> pickedStyleForItem(const QAction *item);
    // Not owned; nullptr goes back to the style library.
    static void setPickedStyleSourceForTesting(PickedStyleSource *source);

private:
    CanvasToolManager() = default;
    static PickedStyleSource &pickedStyleSource();

    QList<QPointer<TGPopUpButton>> m_canvasControls;
    int m_canvasScreenState = 0;
};
