/*
 * Keeps the rubber band and the mouse points in step with the events the base view handles. A band
 * begins as an empty path, is rebuilt from the anchor point on each drag and is dropped on
 * release. The order around the base class calls matters: they let the delegate act while the
 * earlier points, or the finished band, can still be read.
 */
#include "Slidework/slide/TGContentView.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QColor grayColor()
{
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f);
}

} // namespace

TGContentView::TGContentView(
    const QRectF &frame, const QSizeF &oneToOneSize, const QStringList &draggedTypes, QWidget *parent)
    : TGView(frame, oneToOneSize, draggedTypes, parent)
    , m_selectionPathBorderColor(grayColor())
    , m_selectionPathFillColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.1f))
{
}

TGContentView::~TGContentView() = default;

QStringList TGContentView::draggedTypes()
{
    // Picture data is dragged under its own formats here, so they are registered too.
    return { TGFilenamesPboardType, TGColorPboardType, TGURLPboardType, TGFilesPromisePboardType,
        QStringLiteral("TGMediaThumbnailPboardType"), QStringLiteral("TGStyleThumbnailPboardType"),
        QStringLiteral("TGTemplateThumbnailPboardType"), QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
        QStringLiteral("image/gif"), QStringLiteral("image/tiff"), QStringLiteral("application/x-qt-image") };
}

void TGContentView::setFrame(const QRectF &frame)
{
    TGView::setFrame(frame);
    // The factors are read after the base class has taken the new frame, not before.
    setScaleWidthFactorHeightFactor(widthFactor(), heightFactor());
}

void TGContentView::createSelectionRectangleWithColorLineSegmentWidthBlankSegmentWidth(
    const QColor &color, float lineSegmentWidth, float blankSegmentWidth)
{
    // Only the border colour changes from band to band; the fill stays the translucent grey set in
    // the constructor.
    m_selectionPathBorderColor = color.isValid() ? color : grayColor();
    TGBezierPath path;
    path.setLineDash({ lineSegmentWidth, blankSegmentWidth }, 0);
    path.setLineWidth(2.0);
    m_selectionPath = path;
}

void TGContentView::drawRect(QPainter *painter, const QRectF &rect)
{
    // The band is painted after the base view's content, so it lies on top.
    TGView::drawRect(painter, rect);
    if (m_selectionPath) {
        m_selectionPath->fill(painter, m_selectionPathFillColor);
        m_selectionPath->stroke(painter, m_selectionPathBorderColor);
    }
}

void TGContentView::mouseDown(QMouseEvent *event)
{
    const QPointF point = locationOfEvent(event);
    setFocus(Qt::MouseFocusReason);
    // The delegate still sees the previous anchor while it handles this press.
    TGView::mouseDown(event);
    m_anchorPoint = point;
    m_previousCursorPoint = point;
}

void TGContentView::rightMouseDown(QMouseEvent *event)
{
    m_rightClickPoint = locationOfEvent(event);
    TGView::rightMouseDown(event);
}

void TGContentView::mouseDragged(QMouseEvent *event)
{
    const QPointF point = locationOfEvent(event);
    if (m_selectionPath) {
        // Only where the band was and where it is now is drawn again.
        const QRectF previousBand = m_selectionPath->bounds();
        // Width and height stay signed: the band may be dragged up or to the left.
        m_selectionPath->removeAllPoints();
        const QPointF size = point - m_anchorPoint;
        // From an anchor of (100, 100) to a point of (60, 130) the size is (-40, 30), and the
        // corners are (100, 100), (60, 100), (60, 130) and (100, 130).
        m_selectionPath->moveToPoint(m_anchorPoint);
        m_selectionPath->lineToPoint(m_anchorPoint + QPointF(size.x(), 0));
        m_selectionPath->lineToPoint(point);
        m_selectionPath->lineToPoint(m_anchorPoint + QPointF(0, size.y()));
        m_selectionPath->closePath();
        // The border is 2 wide and so reaches 1 beyond the bounds; the margin of 2 covers that.
        setNeedsDisplayInRect(previousBand.united(m_selectionPath->bounds()).adjusted(-2, -2, 2, 2));
    }
    // The base class runs before the cursor point is stored, so previousCursorPoint() still gives
    // the last position meanwhile.
    TGView::mouseDragged(event);
    m_previousCursorPoint = point;
}

void TGContentView::mouseUp(QMouseEvent *event)
{
    // The band still exists during this call, so selectionPath() can be read while the release is
    // handled.
    TGView::mouseUp(event);
    if (m_selectionPath) {
        m_selectionPath.reset();
        update();
    }
    m_previousCursorPoint = locationOfEvent(event);
}
