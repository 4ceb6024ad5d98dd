/*
 * Attaches an integer tag and a target with its action to Qt objects, and applies them across
 * menus. The tag is a dynamic property, while the target and action sit in a child object of the
 * item that listens to its triggered signal. The functions that work on a whole menu pick out the
 * command items and hand each one to setTargetAction(), so rebinding follows the same replace step
 * everywhere.
 */
#include "Widgetry/TGMenuItemExtensions.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

#include <algorithm>

namespace {

constexpr char kTagProperty[] = "tgTag";

// Holds an item's target and action and answers its triggers; a child of the item, so it goes
// with it, and replacing it drops the old connection.
class TGItemBinding : public QObject
{
public:
    TGItemBinding(QAction *item, const TGTargetAction &targetAction)
        : QObject(item)
        , m_targetAction(targetAction)
    {
        // A copy: the action may rebind the item, which deletes this binding.
        connect(item, &QAction::triggered, this, [this, item] {
            const TGTargetAction targetAction = m_targetAction;
            targetAction.perform(item);
        });
    }

    const TGTargetAction &targetAction() const { return m_targetAction; }

private:
    TGTargetAction m_targetAction;
};

TGItemBinding *bindingOf(const QAction *item)
{
    return item ? item->findChild<TGItemBinding *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool isCommandItem(const QAction *item)
{
    return item && !item->isSeparator() && !item->menu();
}

} // namespace

namespace Widgetry {

int tag(const QObject *item)
{
    // A property that was never set converts to 0, so an untagged object and one tagged 0 look the
    // same.
    return item ? item->property(kTagProperty).toInt() : 0;
}

void setTag(QObject *item, int tag)
{
    if (item)
        item->setProperty(kTagProperty, tag);
}

void setTargetAction(QAction *item, const TGTargetAction &targetAction)
{
    if (!item)
        return;
    // If the old binding stayed, one trigger would perform both the old and the new action.
    delete bindingOf(item);
    new TGItemBinding(item, targetAction);
}

TGTargetAction targetAction(const QAction *item)
{
    const TGItemBinding *binding = bindingOf(item);
    return binding ? binding->targetAction() : TGTargetAction();
}

QAction *itemWithTag(const QMenu *menu, int tag)
{
    // The index counts separators, so it can be used directly on actions().
    const int index = indexOfItemWithTag(menu, tag);
    return index < 0 ? nullptr : menu->actions().at(index);
}

int indexOfItemWithTag(const QMenu *menu, int tag)
{
    if (!menu)
        return -1;
    const QList<QAction *> items = menu->actions();
    for (int i = 0; i < items.size(); ++i) {
        // With a separator tagged 0 at index 0 and a command tagged 0 at index 1, looking for 0
        // gives 1.
        if (!items.at(i)->isSeparator() && Widgetry::tag(items.at(i)) == tag)
            return i;
    }
    return -1;
}

void setAllMenuItemsTargetAction(QMenu *menu, const TGTargetAction &targetAction)
{
    if (!menu)
        return;
    for (QAction *item : menu->actions()) {
        // A submenu is entered to any depth, but the action that opens it gets no target.
        if (item->menu())
            setAllMenuItemsTargetAction(item->menu(), targetAction);
        else if (isCommandItem(item))
            setTargetAction(item, targetAction);
    }
}

void setMenuItemsFromIndexTargetAction(QMenu *menu, int index, const TGTargetAction &targetAction)
{
    if (!menu)
        return;
    const QList<QAction *> items = menu->actions();
    // A negative index starts at the first item and one past the end changes nothing. Submenus are
    // not entered here: from index 2 in A, separator, B, submenu, C, only B and C are rebound.
    for (int i = std::max(index, 0); i < items.size(); ++i) {
        if (isCommandItem(items.at(i)))
            setTargetAction(items.at(i), targetAction);
    }
}

} // namespace Widgetry
