/*
 * Stores a cell's frame and opacity and paints its picture, stretched to fill the frame.
 */
#include "Widgetry/TGGridCell.h"

#include <QPainter>

#include <algorithm>

TGGridCell::TGGridCell(int tag)
    : m_tag(tag)
{
}

TGGridCell::~TGGridCell() = default;

void TGGridCell::setFrame(const QRectF &frame)
{
    m_origin = frame.topLeft();
    // Sets the field directly, so a subclass's setSize() is not called.
    m_size = frame.size();
}

void TGGridCell::setOpacityLevel(qreal opacityLevel)
{
    m_opacityLevel = std::clamp(opacityLevel, 0.0, 1.0);
}

void TGGridCell::draw(QPainter *painter) const
{
    const QRectF target = frame();
    if (!painter || m_image.isNull() || target.isEmpty())
        return;
    painter->save();
    // Multiplies with the painter's opacity: 0.5 on 0.5 gives 0.25.
    painter->setOpacity(painter->opacity() * m_opacityLevel);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image, QRectF(m_image.rect()));
    painter->restore();
}
