#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QScreen;

// Where the navigation panel goes. The rules are written in the panel's own coordinates: origin
// at the bottom left of the main screen, y growing upwards, a frame's origin its bottom-left
// corner. Qt's screen coordinates (origin top left, y down) are converted in one place only,
// toPanelSpace/toScreenSpace, which are each other's inverse.
namespace NavigationPanelGeometry {

enum class Layout { Minimum = 0, Maximum = 1 };

// The anchor of a new panel. Without a panel: the screen's top-left corner. With one: its
// top-left corner when going from the maximum to the minimum layout or when rebuilding while
// posing with the box present, else its bottom-left corner.
QPointF anchorForPanel(const std::optional<QRectF> &panelFrame, qreal screenHeight, Layout currentLayout,
    Layout requestedLayout, bool posingWithBox);

// The height of the box under the maximum layout: none while posing, the existing box's height,
// else the layout's height when a slide is in focus, else none.
qreal boxHeight(bool posing, std::optional<qreal> existingBoxHeight, bool slideElementInFocus, qreal maximumViewHeight);

// The maximum layout's bottom edge sits on the anchor, the box under the controls.
QRectF maximumPanelFrame(const QPointF &anchor, const QSizeF &maximumViewSize, qreal boxHeight);
// The minimum layout's top edge is its height above the anchor.
QRectF minimumPanelFrame(const QPointF &anchor, const QSizeF &minimumViewSize);

// The menu-bar rules: the frame moved (by its top-left corner) or nullopt when it stays. With the
// menu bar visible a panel reaching into it moves just below it; with it hidden a panel whose top
// lies within 10 points below the menu bar's lower edge snaps to the top of the screen.
std::optional<QRectF> frameAdjustedForMenuBar(
    const QRectF &panelFrame, const QRectF &screenFrame, qreal menuBarHeight, bool menuBarVisible);
std::optional<QRectF> frameAdjustedForVisibleMenuBar(
    const QRectF &panelFrame, const QRectF &screenFrame, qreal menuBarHeight);

// A panel on no screen at all moves to x = 0 keeping its y.
QRectF frameKeptOnScreen(const QRectF &panelFrame, const QList<QRectF> &screenFrames);

// The conversion between Qt's screen coordinates and the panel's, for a main screen of that height.
QRectF toPanelSpace(const QRectF &screenRect, qreal screenHeight);
QRectF toScreenSpace(const QRectF &panelRect, qreal screenHeight);
// The strip the desktop reserves at the top of the screen for its own menu bar or panel; Linux
// has no global menu bar, so it is 0 unless the desktop keeps one there.
qreal reservedMenuBarHeight(const QScreen *screen);

} // namespace NavigationPanelGeometry
