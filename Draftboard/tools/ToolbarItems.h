#pragma once

#include <QRect>
#include <QString>

#include <memory>

class QObject;
class TGPopUpButton;
class TGToolbarItem;

// The pieces both toolbar data sources build their items and pop-ups from.
namespace ToolbarItems {

// The tool pop-ups' size and the size of the image in them.
inline constexpr int PopUpWidth = 38;
inline constexpr int PopUpHeight = 29;
inline constexpr int PopUpButtonSize = 24;

// An item showing the named image, owned by owner. A null tool tip leaves the item without one.
TGToolbarItem *imageItem(
    QObject *owner, const QString &identifier, int tag, const QString &imageName, const QString &toolTip);
// An item showing the pop-up, held at the pop-up's size (zero without a pop-up).
TGToolbarItem *popUpItem(
    QObject *owner, const QString &identifier, int tag, TGPopUpButton *popUp, const QString &toolTip);
// A 38 x 29 pop-up at the origin with the named image, tagged like its item.
std::unique_ptr<TGPopUpButton> newToolPopUp(const QPoint &origin, const QString &imageName, int tag);
// Deletes a pop-up that nothing shows: one that a view or a toolbar holds stays with it.
void releasePopUpUnlessHeld(TGPopUpButton *popUp);

} // namespace ToolbarItems
