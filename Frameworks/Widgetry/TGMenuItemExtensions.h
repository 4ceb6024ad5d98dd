#pragma once

#include "Widgetry/TGTargetAction.h"

class QAction;
class QMenu;
class QObject;

// Tags and targets for menu items and controls. Qt's actions carry neither: a tag is the integer
// that names a command (the toolbar's and the menus' item numbers), and a target and action are
// what a triggered item calls. Both live on the object itself, so copies of menus and the
// receivers of an item (which read the sender's tag) need nothing else.
namespace Widgetry {

// 0 when none was set.
int tag(const QObject *item);
void setTag(QObject *item, int tag);

// Replaces whatever the item called before; an invalid pair leaves the item calling nothing.
void setTargetAction(QAction *item, const TGTargetAction &targetAction);
TGTargetAction targetAction(const QAction *item);

// The first item of the menu itself (not of its submenus) with the tag, separators left out
// (they often keep the tag 0 that items use too); nullptr when none.
QAction *itemWithTag(const QMenu *menu, int tag);
// The index of that item among the menu's items (separators count); -1 when none.
int indexOfItemWithTag(const QMenu *menu, int tag);

// Every item of the menu and of its submenus, separators and submenu titles left out.
void setAllMenuItemsTargetAction(QMenu *menu, const TGTargetAction &targetAction);
// The menu's own items from the index on (separators left out).
void setMenuItemsFromIndexTargetAction(QMenu *menu, int index, const TGTargetAction &targetAction);

} // namespace Widgetry
