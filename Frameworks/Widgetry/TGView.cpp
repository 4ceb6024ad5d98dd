/*
 * Scales a fixed one-to-one space onto a widget's pixels and hands painting, input, drops, menus,
 * tool tips and cursors to delegates in one-to-one coordinates. Qt's event handlers sort the raw
 * events; virtual steps such as mouseDown() then convert the position and call the matching
 * delegate interface, if there is one. The scale is worked out from the current widget size at
 * each use, so nothing has to be refreshed on a resize. Two flags carry the state of the left
 * button between press, move, double click and release.
 */
#include "Widgetry/TGView.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include <algorithm>

TGView::TGView(const QRectF &frame, const QSizeF &oneToOneSize, const QStringList &draggedTypes, QWidget *parent)
    : QWidget(parent)
    , m_oneToOneSize(oneToOneSize)
{
    // Key events reach keyDown() only while the view has focus, which a click gives it.
    setFocusPolicy(Qt::ClickFocus);
    // Inside the constructor this runs TGView's own setFrame(), not a subclass's override.
    setFrame(frame);
    registerForDraggedTypes(draggedTypes);
}

TGView::TGView(QWidget *parent)
    : TGView(QRectF(), QSizeF(0, 0), QStringList(), parent)
{
}

TGView::~TGView() = default;

void TGView::setDelegate(TGViewDelegate *delegate)
{
    m_delegate = delegate;
    // An interface the delegate lacks casts to null, and so does a null delegate, which is how
    // setDelegate(nullptr) switches these off. They are plain pointers, so a delegate must be
    // taken off here before it is destroyed.
    m_drawingDelegate = dynamic_cast<TGViewDrawingDelegate *>(delegate);
    m_mouseDelegate = dynamic_cast<TGViewMouseDelegate *>(delegate);
    m_doubleClickDelegate = dynamic_cast<TGViewDoubleClickDelegate *>(delegate);
    m_keyDelegate = dynamic_cast<TGViewKeyDelegate *>(delegate);
    m_dropDelegate = dynamic_cast<TGViewDropDelegate *>(delegate);
    m_contextMenuDelegate = dynamic_cast<TGViewContextMenuDelegate *>(delegate);
    m_cursorDelegate = dynamic_cast<TGViewCursorDelegate *>(delegate);
    if (!m_cursorDelegate)
        m_cursorRects.clear();
}

void TGView::setFrame(const QRectF &frame)
{
    setGeometry(frame.toRect());
}

QRectF TGView::bounds() const
{
    const qreal w = widthFactor() > 0 ? widthFactor() : width();
    const qreal h = heightFactor() > 0 ? heightFactor() : height();
    return QRectF(0, 0, w, h);
}

void TGView::setScaleWidthFactorHeightFactor(qreal widthFactor, qreal heightFactor)
{
    // A negative factor becomes 0, which leaves that axis unscaled.
    m_oneToOneSize = QSizeF(std::max<qreal>(widthFactor, 0), std::max<qreal>(heightFactor, 0));
    update();
}

QTransform TGView::transform() const
{
    // A frame of 800 x 600 showing 1600 x 1200 gives 0.5 on both axes. Testing the factor first
    // also avoids a division by zero.
    const qreal sx = widthFactor() > 0 ? width() / widthFactor() : 1.0;
    const qreal sy = heightFactor() > 0 ? height() / heightFactor() : 1.0;
    return QTransform::fromScale(sx, sy);
}

QPointF TGView::convertPointFromWidget(const QPointF &widgetPoint) const
{
    // A scaled axis with no pixels has a scale of 0, which cannot be inverted; the answer is then
    // the origin. At scale 0.5 the pixel (400, 300) becomes (800, 600).
    bool invertible = false;
    const QTransform inverse = transform().inverted(&invertible);
    return invertible ? inverse.map(widgetPoint) : QPointF(0, 0);
}

QRectF TGView::convertRectToWidget(const QRectF &rect) const
{
    return transform().mapRect(rect);
}

// At scale 0.5 the rectangle at (100, 100) of 200 x 50 becomes (50, 50) of 100 x 25, and (49, 49)
// of 102 x 27 is repainted.
void TGView::setNeedsDisplayInRect(const QRectF &rect)
{
    // One pixel more on every side so that antialiased edges are repainted as well.
    update(convertRectToWidget(rect).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void TGView::registerForDraggedTypes(const QStringList &types)
{
    m_registeredDraggedTypes = types;
    // With no types registered, Qt offers this view no drags.
    setAcceptDrops(!types.isEmpty());
}

QImage TGView::newImage()
{
    if (width() <= 0 || height() <= 0)
        return QImage();
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // The same transform and hints as in paintEvent(), so the drawing lands on the same pixels as
    // on screen; here the whole bounds are drawn, not just a dirty part.
    painter.setTransform(transform());
    drawRect(&painter, bounds());
    painter.end();
    return image;
}

void TGView::setMouseCursorImageWithHotSpotAt(const QImage &image, const QPointF &hotSpot)
{
    // Remembered as well as set, because the view returns to this cursor outside the cursor
    // rectangles.
    m_mouseCursor = image.isNull() ? QCursor(Qt::ArrowCursor)
                                   : QCursor(QPixmap::fromImage(image), qRound(hotSpot.x()), qRound(hotSpot.y()));
    setCursor(m_mouseCursor);
}

void TGView::setMouseCursor(const QCursor &cursor)
{
    m_mouseCursor = cursor;
    setCursor(m_mouseCursor);
}

void TGView::resetCursorRects()
{
    // While there are rectangles, the cursor itself changes at the next mouse move, not here.
    m_cursorRects = m_cursorDelegate ? m_cursorDelegate->cursorsWithRectangles() : QList<QVariantMap>();
    // Tracking is only needed to switch cursors over the rectangles.
    setMouseTracking(!m_cursorRects.isEmpty());
    if (m_cursorRects.isEmpty())
        setCursor(m_mouseCursor);
}

int TGView::addToolTipRectOwnerUserData(const QRectF &rect, TGViewToolTipDelegate *owner, const QVariant &userData)
{
    // Tags start at 1 and are not reused after removeAllToolTips(), which leaves the counter
    // alone. The owner is kept as a plain pointer, so it must outlive its rectangle.
    const int tag = m_nextToolTipTag++;
    m_toolTipRects.append(ToolTipRect { tag, rect, owner, userData });
    return tag;
}

void TGView::removeAllToolTips()
{
    m_toolTipRects.clear();
}

void TGView::drawRect(QPainter *painter, const QRectF &rect)
{
    if (m_drawingDelegate)
        m_drawingDelegate->drawInRectOfView(painter, rect, this);
}

void TGView::mouseDown(QMouseEvent *event)
{
    if (m_mouseDelegate)
        m_mouseDelegate->viewDidReceiveMouseDownEventAtPoint(this, event, locationOfEvent(event));
}

void TGView::mouseDragged(QMouseEvent *event)
{
    if (m_mouseDelegate)
        m_mouseDelegate->viewDidReceiveMouseDraggedEventAtPoint(this, event, locationOfEvent(event));
}

void TGView::mouseUp(QMouseEvent *event)
{
    if (m_mouseDelegate)
        m_mouseDelegate->viewDidReceiveMouseUpEventAtPoint(this, event, locationOfEvent(event));
}

void TGView::rightMouseDown(QMouseEvent *event)
{
    showContextMenu(event, locationOfEvent(event), event->globalPosition().toPoint());
}

void TGView::mouseDoubleClicked(QMouseEvent *event)
{
    if (m_doubleClickDelegate)
        m_doubleClickDelegate->viewDidReceiveDoubleClickEventAtPoint(this, event, locationOfEvent(event));
}

void TGView::keyDown(QKeyEvent *event)
{
    // Without a key delegate the event is ignored, so that Qt passes it on to the parent widget.
    if (m_keyDelegate)
        m_keyDelegate->viewDidReceiveKeyDownEvent(this, event);
    else
        event->ignore();
}

QPointF TGView::locationOfEvent(const QMouseEvent *event) const
{
    return event ? convertPointFromWidget(event->position()) : QPointF(0, 0);
}

void TGView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    painter.setTransform(transform());
    bool invertible = false;
    const QTransform inverse = transform().inverted(&invertible);
    // The dirty pixels are mapped back for the delegate: at scale 0.5 a 100 x 100 area becomes 200
    // x 200.
    drawRect(&painter, invertible ? inverse.mapRect(QRectF(event->rect())) : bounds());
}

void TGView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_leftButtonDown = true;
        mouseDown(event);
    } else if (event->button() == Qt::RightButton) {
        rightMouseDown(event);
    } else {
        QWidget::mousePressEvent(event);
    }
}

void TGView::mouseMoveEvent(QMouseEvent *event)
{
    // The flag says that the press came through mousePressEvent(). A double click taken by its
    // delegate leaves it off, so moving during the second click is not reported as a drag.
    if (m_leftButtonDown && (event->buttons() & Qt::LeftButton))
        mouseDragged(event);
    else if (!m_cursorRects.isEmpty())
        updateCursorForPoint(locationOfEvent(event));
}

void TGView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the early return below, so a swallowed release ends the press too.
    m_leftButtonDown = false;
    // The release that ends a double click belongs to it, so presses and releases stay paired.
    if (m_swallowNextRelease) {
        m_swallowNextRelease = false;
        return;
    }
    mouseUp(event);
}

void TGView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // A quick second right click therefore asks for the menu again, as the first did.
        mousePressEvent(event);
        return;
    }
    if (!m_doubleClickDelegate) {
        // Without a double-click handler the second click is a click like the first.
        mousePressEvent(event);
        return;
    }
    // With a delegate, a double click runs mouseDown(), mouseUp() and mouseDoubleClicked(), and
    // the second release is dropped in mouseReleaseEvent().
    m_swallowNextRelease = true;
    mouseDoubleClicked(event);
}

void TGView::keyPressEvent(QKeyEvent *event)
{
    keyDown(event);
}

void TGView::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click has shown its menu on the press already.
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    showContextMenu(event, convertPointFromWidget(event->pos()), event->globalPos());
}

void TGView::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_dropDelegate && offersRegisteredType(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TGView::dragMoveEvent(QDragMoveEvent *event)
{
    // The same test as on entry. The delegate is not asked about the position while the drag
    // moves; it can refuse only at the drop.
    if (m_dropDelegate && offersRegisteredType(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TGView::dropEvent(QDropEvent *event)
{
    if (!m_dropDelegate || !offersRegisteredType(event->mimeData())) {
        event->ignore();
        return;
    }
    // The delegate's answer decides whether the drop is reported as accepted to the drag's source.
    if (m_dropDelegate->acceptDropAtPointInView(event->mimeData(), convertPointFromWidget(event->position()), this))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool TGView::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const QPointF point = convertPointFromWidget(help->pos());
    // The last rectangle added lies on top.
    for (auto it = m_toolTipRects.crbegin(); it != m_toolTipRects.crend(); ++it) {
        if (!it->owner || !it->rect.contains(point))
            continue;
        const QString text = it->owner->viewStringForToolTipPointUserData(this, it->tag, point, it->userData);
        // An empty text ends the search, so rectangles lying underneath are not asked, and the
        // widget's own tool tip gets its turn.
        if (text.isEmpty())
            break;
        // Qt hides the tip once the pointer leaves this rectangle, which it expects in widget
        // pixels.
        QToolTip::showText(help->globalPos(), text, this, convertRectToWidget(it->rect).toAlignedRect());
        return true;
    }
    // Outside the rectangles the widget's own tool tip, if any, applies.
    return QWidget::event(event);
}

bool TGView::offersRegisteredType(const QMimeData *mimeData) const
{
    if (!mimeData)
        return false;
    // One registered type among the offered formats is enough; an empty list matches nothing.
    for (const QString &type : m_registeredDraggedTypes) {
        if (mimeData->hasFormat(type))
            return true;
    }
    return false;
}

void TGView::showContextMenu(QEvent *event, const QPointF &point, const QPoint &globalPosition)
{
    if (!m_contextMenuDelegate)
        return;
    // popup() returns while the menu is still open, so a menu that lived only inside the
    // delegate's method would be gone too early.
    if (QMenu *menu = m_contextMenuDelegate->contextMenuForEventAtPointInView(event, point, this))
        menu->popup(globalPosition);
}

void TGView::updateCursorForPoint(const QPointF &point)
{
    // The first match wins, so where rectangles overlap the earlier entry sets the cursor. An
    // entry without a rectangle reads as an empty one, which contains no point.
    for (const QVariantMap &entry : m_cursorRects) {
        if (entry.value(TGViewCursorRectKey).toRectF().contains(point)) {
            setCursor(entry.value(TGViewCursorKey).value<QCursor>());
            return;
        }
    }
    setCursor(m_mouseCursor);
}
