#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

class QPainter;
class QTransform;

// A path together with the stroke it is drawn with (width, join, cap, dash), the way drawn
// objects keep their geometry: QPainterPath carries no stroke attributes of its own. Dash lengths
// are in points; pen() turns them into the pen-width units that QPen counts in.
class TGBezierPath
{
public:
    TGBezierPath();

    const QPainterPath &painterPath() const { return m_painterPath; }
    void setPainterPath(const QPainterPath &painterPath);

    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal lineWidth) { m_lineWidth = lineWidth; }
    Qt::PenJoinStyle lineJoinStyle() const { return m_lineJoinStyle; }
    void setLineJoinStyle(Qt::PenJoinStyle lineJoinStyle) { m_lineJoinStyle = lineJoinStyle; }
    Qt::PenCapStyle lineCapStyle() const { return m_lineCapStyle; }
    void setLineCapStyle(Qt::PenCapStyle lineCapStyle) { m_lineCapStyle = lineCapStyle; }
    // The miter limit as documents of the platform count it: miter length over line width.
    qreal miterLimit() const { return m_miterLimit; }
    void setMiterLimit(qreal miterLimit) { m_miterLimit = miterLimit; }

    // Painted and blank lengths in points, starting phase points into the pattern. An empty
    // pattern strokes solid.
    QList<qreal> lineDash() const { return m_lineDash; }
    qreal lineDashPhase() const { return m_lineDashPhase; }
    void setLineDash(const QList<qreal> &pattern, qreal phase);

    // Geometry. Removing the points keeps every stroke attribute.
    void moveToPoint(const QPointF &point);
    void lineToPoint(const QPointF &point);
    void appendRect(const QRectF &rect);
    void appendOvalInRect(const QRectF &rect);
    void closePath();
    void removeAllPoints();
    void transformUsingTransform(const QTransform &transform);
    bool isEmpty() const { return m_painterPath.elementCount() == 0; }
    int elementCount() const { return m_painterPath.elementCount(); }
    // The control-point bounds, without the line width; a lone point gives an empty rect there.
    QRectF bounds() const;

    QPen pen(const QColor &color) const;
    void stroke(QPainter *painter, const QColor &color) const;
    void fill(QPainter *painter, const QColor &color) const;

private:
    QPainterPath m_painterPath;
    qreal m_lineWidth = 1.0;
    Qt::PenJoinStyle m_lineJoinStyle = Qt::MiterJoin;
    Qt::PenCapStyle m_lineCapStyle = Qt::FlatCap;
    qreal m_miterLimit = 10.0;
    QList<qreal> m_lineDash;
    qreal m_lineDashPhase = 0.0;
};
