/*
 * Shared helpers with which the toolbar data sources make image items, pop-up items and the
 * pop-ups inside them, and free pop-ups that no view took.
 */
#include "Draftboard/tools/ToolbarItems.h"

#include "Draftboard/tools/DraftboardImages.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"
#include "Widgetry/TGToolbarItem.h"

#include <QSize>

namespace ToolbarItems {

TGToolbarItem *imageItem(
    QObject *owner, const QString &identifier, int tag, const QString &imageName, const QString &toolTip)
{
    auto *item = new TGToolbarItem(identifier, owner);
    item->setTag(tag);
    item->setImage(DraftboardImages::imageNamed(imageName));
    item->setToolTip(toolTip);
    return item;
}

TGToolbarItem *popUpItem(
    QObject *owner, const QString &identifier, int tag, TGPopUpButton *popUp, const QString &toolTip)
{
    auto *item = new TGToolbarItem(identifier, owner);
    item->setTag(tag);
    // Equal minimum and maximum sizes keep the toolbar from stretching the pop-up. A null pop-up
    // gives an item of size zero.
    const QSize size = popUp ? popUp->size() : QSize(0, 0);
    item->setView(popUp);
    item->setMinSize(size);
    item->setMaxSize(size);
    // A null string means that no tooltip is set on the item at all.
    if (!toolTip.isNull())
        item->setToolTip(toolTip);
    return item;
}

std::unique_ptr<TGPopUpButton> newToolPopUp(const QPoint &origin, const QString &imageName, int tag)
{
    auto popUp = std::make_unique<TGPopUpButton>(QRect(origin, QSize(PopUpWidth, PopUpHeight)), PopUpButtonSize);
    popUp->setImage(DraftboardImages::imageNamed(imageName));
    Widgetry::setTag(popUp.get(), tag);
    return popUp;
}

void releasePopUpUnlessHeld(TGPopUpButton *popUp)
{
    // A parent deletes its children in Qt, so deleting a parented pop-up here would take it from a
    // view still showing it.
    if (popUp && !popUp->parent())
        delete popUp;
}

} // namespace ToolbarItems
