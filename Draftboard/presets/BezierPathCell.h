#pragma once

#include "Slidework/objects/TGBezierPath.h"
#include "Slidework/objects/TGDrawingObject.h"
#include "Widgetry/TGGridCell.h"

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

// A preset sample drawn from a path: stroked in its colour and, when it has one, filled with its
// fill colour. The path lies in the grid's coordinates; the pen, line and shape samples build it
// from their frame whenever the grid gives them a size.
class BezierPathCell : public TGGridCell
{
public:
    explicit BezierPathCell(int tag);
    ~BezierPathCell() override;

    const TGBezierPath &path() const { return m_path; }
    void setPath(const TGBezierPath &path) { m_path = path; }

    virtual QColor color() const { return m_color; }
    // An invalid colour means black.
    virtual void setColor(const QColor &color);
    // Invalid when the sample is not filled.
    virtual QColor fillColor() const { return m_fillColor; }
    // An invalid colour removes the fill.
    virtual void setFillColor(const QColor &fillColor) { m_fillColor = fillColor; }

    // The alpha of the colour; setting it gives the colour and the fill colour that alpha.
    qreal opacityLevel() const override { return color().alphaF(); }
    void setOpacityLevel(qreal opacityLevel) override;

    virtual float lineWidth() const { return float(m_path.lineWidth()); }
    virtual void setLineWidth(float lineWidth) { m_path.setLineWidth(lineWidth); }

    TGDrawingObject::LineDashStyle lineDashStyle() const { return m_lineDashStyle; }
    virtual void setLineDashStyle(TGDrawingObject::LineDashStyle lineDashStyle);

    // The sample drawn into a picture of the cell's size (transparent around it).
    QImage image() const override;
    // The path's bounds; empty without a path.
    QRectF pathBounds() const { return m_path.isEmpty() ? QRectF() : m_path.bounds(); }
    void draw(QPainter *painter) const override;

protected:
    TGBezierPath &mutablePath() { return m_path; }

private:
    TGBezierPath m_path;
    QColor m_color { Qt::black };
    QColor m_fillColor;
    TGDrawingObject::LineDashStyle m_lineDashStyle = TGDrawingObject::SolidLineDashStyle;
};
