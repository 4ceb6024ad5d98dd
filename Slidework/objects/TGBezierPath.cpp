/*
 * Keeps an outline in a QPainterPath and its stroke settings beside it, and joins the two only
 * when drawing. The geometry methods change the path alone; stroke() builds a fresh QPen through
 * pen() each time, while fill() ignores the stroke settings.
 */
#include "Slidework/objects/TGBezierPath.h"

#include <QPainter>
#include <QTransform>

TGBezierPath::TGBezierPath()
{
    // Overlapping parts of one outline fill as one area.
    m_painterPath.setFillRule(Qt::WindingFill);
}

// The fill rule of the path passed in is overridden, so outlines from elsewhere fill like those
// built here.
void TGBezierPath::setPainterPath(const QPainterPath &painterPath)
{
    m_painterPath = painterPath;
    m_painterPath.setFillRule(Qt::WindingFill);
}

void TGBezierPath::setLineDash(const QList<qreal> &pattern, qreal phase)
{
    m_lineDash = pattern;
    m_lineDashPhase = phase;
}

void TGBezierPath::moveToPoint(const QPointF &point)
{
    m_painterPath.moveTo(point);
}

void TGBezierPath::lineToPoint(const QPointF &point)
{
    m_painterPath.lineTo(point);
}

void TGBezierPath::appendRect(const QRectF &rect)
{
    m_painterPath.addRect(rect);
}

void TGBezierPath::appendOvalInRect(const QRectF &rect)
{
    m_painterPath.addEllipse(rect);
}

void TGBezierPath::closePath()
{
    m_painterPath.closeSubpath();
}

void TGBezierPath::removeAllPoints()
{
    m_painterPath.clear();
}

// Only the geometry is mapped: line width and dash lengths stay as they were, even when scaling.
void TGBezierPath::transformUsingTransform(const QTransform &transform)
{
    m_painterPath = transform.map(m_painterPath);
    m_painterPath.setFillRule(Qt::WindingFill);
}

QRectF TGBezierPath::bounds() const
{
    if (isEmpty())
        return QRectF();
    // Covers curve control points too, so it can be larger than the visible outline.
    return m_painterPath.controlPointRect();
}

QPen TGBezierPath::pen(const QColor &color) const
{
    QPen pen(color, m_lineWidth, Qt::SolidLine, m_lineCapStyle, m_lineJoinStyle);
    // Qt measures the miter from the join point in pen widths, the platform the whole miter.
    pen.setMiterLimit(m_miterLimit / 2);
    // With a width of 2, lengths 6, 4, 2 become 3, 2, 1. An odd count is repeated to 3, 2, 1, 3,
    // 2, 1, so painted and blank swap roles in the second half. A phase of 4 becomes 2.
    if (!m_lineDash.isEmpty()) {
        // QPen counts dashes in pen widths; a hairline dashes as if one unit wide.
        const qreal unit = m_lineWidth > 0 ? m_lineWidth : 1.0;
        QList<qreal> pattern;
        pattern.reserve(m_lineDash.size() + 1);
        for (qreal length : m_lineDash)
            pattern.append(length / unit);
        // Qt needs pairs of painted and blank lengths.
        if (pattern.size() % 2 != 0)
            pattern.append(pattern);
        pen.setDashPattern(pattern);
        pen.setDashOffset(m_lineDashPhase / unit);
    }
    return pen;
}

void TGBezierPath::stroke(QPainter *painter, const QColor &color) const
{
    if (!painter || isEmpty())
        return;
    painter->save();
    // drawPath() also fills with the current brush, so it is cleared here; fill() clears the pen
    // for the same reason.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(pen(color));
    painter->drawPath(m_painterPath);
    painter->restore();
}

void TGBezierPath::fill(QPainter *painter, const QColor &color) const
{
    if (!painter || isEmpty())
        return;
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawPath(m_painterPath);
    painter->restore();
}
