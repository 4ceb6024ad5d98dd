/*
 * Builds a live QMenu from menu values: newMenu() makes one action per item, in order, and hands
 * the result to the caller, so repeated calls give independent menus.
 */
#include "Widgetry/TGMenuDescription.h"

#include "Widgetry/TGMenuItemExtensions.h"

#include <QAction>
#include <QMenu>

TGMenuDescription::Item TGMenuDescription::separatorItem(int tag)
{
    Item item;
    item.tag = tag;
    item.isSeparator = true;
    return item;
}

std::unique_ptr<QMenu> TGMenuDescription::newMenu() const
{
    auto menu = std::make_unique<QMenu>(title);
    for (const Item &description : items) {
        QAction *item = description.isSeparator ? menu->addSeparator() : menu->addAction(description.title);
        Widgetry::setTag(item, description.tag);
        // A separator takes only its tag. The fields below, the target among them, are ignored for
        // it even when the description fills them in.
        if (description.isSeparator)
            continue;
        item->setIcon(description.image);
        item->setToolTip(description.toolTip);
        if (description.font)
            item->setFont(*description.font);
        item->setEnabled(description.isEnabled);
        Widgetry::setTargetAction(item, description.targetAction);
    }
    // Menus show their items' tool tips only when asked to.
    menu->setToolTipsVisible(true);
    return menu;
}
