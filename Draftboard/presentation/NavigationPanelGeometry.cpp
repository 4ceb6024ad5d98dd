/*
 * Works out the navigation panel's position with plain arithmetic. An anchor is chosen from the
 * old frame and the change of layout, a frame for the new layout is built on that anchor, and the
 * adjusting functions take a finished frame and correct it for the menu bar and the screens. No
 * state is kept between calls: apart from reservedMenuBarHeight, which reads a QScreen, the
 * results depend on the arguments alone.
 */
#include "Draftboard/presentation/NavigationPanelGeometry.h"

#include <QScreen>

namespace NavigationPanelGeometry {

namespace {

constexpr qreal kSnapDistance = 10;

// With y growing upwards the stored y is the lower edge: a frame 50 high placed with its top at
// 800 gets y 750.
QRectF withTopLeft(const QRectF &frame, const QPointF &topLeft)
{
    return QRectF(topLeft.x(), topLeft.y() - frame.height(), frame.width(), frame.height());
}

// QRectF::top() returns y, which is the lower edge here, so the upper edge has to be computed.
qreal top(const QRectF &frame)
{
    return frame.y() + frame.height();
}

} // namespace

QPointF anchorForPanel(const std::optional<QRectF> &panelFrame, qreal screenHeight, Layout currentLayout,
    Layout requestedLayout, bool posingWithBox)
{
    if (!panelFrame)
        return QPointF(0, screenHeight);
    const bool toMinimum = currentLayout == Layout::Maximum && requestedLayout == Layout::Minimum;
    if (toMinimum || posingWithBox)
        return QPointF(panelFrame->x(), top(*panelFrame));
    // QRectF::topLeft() is the (x, y) corner, which in these coordinates is the bottom-left one.
    return panelFrame->topLeft();
}

qreal boxHeight(bool posing, std::optional<qreal> existingBoxHeight, bool slideElementInFocus, qreal maximumViewHeight)
{
    if (posing)
        return 0;
    if (existingBoxHeight)
        return *existingBoxHeight;
    return slideElementInFocus ? maximumViewHeight : 0;
}

QRectF maximumPanelFrame(const QPointF &anchor, const QSizeF &maximumViewSize, qreal boxHeight)
{
    return QRectF(anchor, QSizeF(maximumViewSize.width(), maximumViewSize.height() + boxHeight));
}

QRectF minimumPanelFrame(const QPointF &anchor, const QSizeF &minimumViewSize)
{
    const QRectF frame(QPointF(), minimumViewSize);
    // withTopLeft takes the height off again, so the frame's origin is the anchor itself: anchor y
    // 700 and height 60 give a top of 760 and y 700.
    return withTopLeft(frame, QPointF(anchor.x(), anchor.y() + minimumViewSize.height()));
}

std::optional<QRectF> frameAdjustedForVisibleMenuBar(
    const QRectF &panelFrame, const QRectF &screenFrame, qreal menuBarHeight)
{
    const qreal limit = screenFrame.height() - menuBarHeight;
    if (top(panelFrame) > limit)
        return withTopLeft(panelFrame, QPointF(panelFrame.x(), limit));
    return std::nullopt;
}

std::optional<QRectF> frameAdjustedForMenuBar(
    const QRectF &panelFrame, const QRectF &screenFrame, qreal menuBarHeight, bool menuBarVisible)
{
    if (menuBarVisible)
        return frameAdjustedForVisibleMenuBar(panelFrame, screenFrame, menuBarHeight);
    // On a screen 1000 high with a menu bar of 24, a top at 966 or higher snaps to 1000.
    if (top(panelFrame) >= screenFrame.height() - menuBarHeight - kSnapDistance)
        return withTopLeft(panelFrame, QPointF(panelFrame.x(), screenFrame.height()));
    return std::nullopt;
}

QRectF frameKeptOnScreen(const QRectF &panelFrame, const QList<QRectF> &screenFrames)
{
    // Overlapping one screen is enough to stay put; an empty list counts as being on no screen.
    for (const QRectF &screen : screenFrames) {
        if (screen.intersects(panelFrame))
            return panelFrame;
    }
    QRectF moved = panelFrame;
    moved.moveLeft(0);
    return moved;
}

QRectF toPanelSpace(const QRectF &screenRect, qreal screenHeight)
{
    // On a screen 1000 high, a rect at y 100 and 50 high gets y 850, and converting that gives 100
    // again.
    return QRectF(
        screenRect.x(), screenHeight - screenRect.y() - screenRect.height(), screenRect.width(), screenRect.height());
}

QRectF toScreenSpace(const QRectF &panelRect, qreal screenHeight)
{
    // The flip is its own inverse.
    return toPanelSpace(panelRect, screenHeight);
}

qreal reservedMenuBarHeight(const QScreen *screen)
{
    if (!screen)
        return 0;
    // Both tops include the screen's offset in the virtual desktop, so the difference leaves just
    // the strip.
    return qMax(0, screen->availableGeometry().top() - screen->geometry().top());
}

} // namespace NavigationPanelGeometry
