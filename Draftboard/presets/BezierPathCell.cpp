/*
 * Draws a grid cell's Bezier path, filled first and then stroked, either with a given painter or
 * into an image of its own. An invalid fill colour means no fill, and both drawing and opacity
 * changes respect that.
 */
#include "Draftboard/presets/BezierPathCell.h"

#include <QPainter>

#include <algorithm>

BezierPathCell::BezierPathCell(int tag)
    : TGGridCell(tag)
{
    m_path.setLineJoinStyle(Qt::RoundJoin);
    m_path.setLineCapStyle(Qt::RoundCap);
}

BezierPathCell::~BezierPathCell() = default;

void BezierPathCell::setColor(const QColor &color)
{
    // Keeps the stroke colour valid at all times.
    m_color = color.isValid() ? color : QColor(Qt::black);
}

void BezierPathCell::setOpacityLevel(qreal opacityLevel)
{
    const qreal alpha = std::clamp(opacityLevel, 0.0, 1.0);
    QColor stroke = color();
    stroke.setAlphaF(float(alpha));
    setColor(stroke);
    QColor fill = fillColor();
    // Without a fill there is no alpha to change, and the cell stays unfilled.
    if (fill.isValid()) {
        fill.setAlphaF(float(alpha));
        setFillColor(fill);
    }
}

void BezierPathCell::setLineDashStyle(TGDrawingObject::LineDashStyle lineDashStyle)
{
    m_lineDashStyle = lineDashStyle;
    TGDrawingObject::applyLineDashStyleToPath(lineDashStyle, &m_path);
}

QImage BezierPathCell::image() const
{
    const QSize size = this->size().toSize();
    if (size.isEmpty())
        return QImage();
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the cell's origin to the image's corner: with an origin of (40, 60), that point lands
    // on (0, 0).
    painter.translate(-origin());
    draw(&painter);
    return picture;
}

void BezierPathCell::draw(QPainter *painter) const
{
    if (!painter || m_path.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (fillColor().isValid())
        m_path.fill(painter, fillColor());
    // Stroked last, so the fill can't cover the inner half of the line.
    m_path.stroke(painter, color());
    painter->restore();
}
