#pragma once

#include "Widgetry/TGTargetAction.h"

#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;

// The menu part of a pop-up button: a narrow arrow that opens the menu and keeps the item chosen
// last (by the user or by code) as its selected item, shown checked in the menu.
class TGPopUpMenuButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TGPopUpMenuButton(QWidget *parent = nullptr);

    // The menu stays with its owner; a new menu starts without a selected item.
    void setPopUpMenu(QMenu *menu);
    QMenu *popUpMenu() const { return m_menu; }

    // Answers whether the menu had such an item; when not, the selection stays as it was.
    bool selectItemWithTag(int tag);
    void selectItem(QAction *item);
    QAction *selectedItem() const { return m_selectedItem; }
    // -1 without a selected item.
    int selectedTag() const;
    int indexOfSelectedItem() const;

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_selectedItem;
};

// An image button with a menu, the form of the editor's tool buttons: the image part sends the
// button's action (or, without one, performs the menu's default item, or else opens the menu),
// the arrow beside it opens the menu. Menu items call their own targets (TGMenuItemExtensions).
class TGPopUpButton : public QWidget
{
    Q_OBJECT

public:
    // frame: origin and size in the parent; the image is drawn proportionateButtonSize points high.
    TGPopUpButton(const QRect &frame, int proportionateButtonSize, QWidget *parent = nullptr);
    ~TGPopUpButton() override;

    int proportionateButtonSize() const { return m_proportionateButtonSize; }
    QIcon image() const;
    void setImage(const QIcon &image);

    // The pop-up keeps its menu; a new one replaces (and deletes) the old.
    QMenu *menu() const { return m_menu.get(); }
    void setMenu(std::unique_ptr<QMenu> menu);

    // The image part and the menu part.
    QToolButton *button() const { return m_button; }
    TGPopUpMenuButton *popUpButton() const { return m_popUpButton; }
    int selectedTag() const { return m_popUpButton->selectedTag(); }

    // What a click on the image part sends, with this pop-up as the sender.
    void setButtonTargetAction(const TGTargetAction &targetAction) { m_buttonTargetAction = targetAction; }
    TGTargetAction buttonTargetAction() const { return m_buttonTargetAction; }
    // The menu item a click on the image part performs when the button has no action.
    std::optional<int> defaultItemTag() const { return m_defaultItemTag; }
    void setDefaultItemTag(int tag) { m_defaultItemTag = tag; }

    // Target and action of every menu item (submenus included), or of the items from an index on.
    void setAllMenuItemsTargetMenuItemsAction(const TGTargetAction &targetAction);
    void setAllMenuItemsFromIndexToItemTargetItemAction(int index, const TGTargetAction &targetAction);

private:
    void buttonWasClicked();

    int m_proportionateButtonSize = 0;
    QToolButton *m_button = nullptr;
    TGPopUpMenuButton *m_popUpButton = nullptr;
    std::unique_ptr<QMenu> m_menu;
    TGTargetAction m_buttonTargetAction;
    std::optional<int> m_defaultItemTag;
};
