/*
 * Paints the current colour into the button's icon and sends both dialog picks and direct
 * pickColor() calls through one path that shows and announces them.
 */
#include "Draftboard/panels/ColorButton.h"

#include <QColorDialog>
#include <QPixmap>

ColorButton::ColorButton(int tag, QWidget *parent)
    : QPushButton(parent)
    , m_tag(tag)
{
    setIconSize(QSize(32, 14));
    // Follows setIconSize() because the swatch takes its dimensions from iconSize().
    setColor(m_color);
    connect(this, &QPushButton::clicked, this, &ColorButton::chooseColor);
}

void ColorButton::setColor(const QColor &color)
{
    m_color = color;
    QPixmap swatch(iconSize());
    swatch.fill(color.isValid() ? color : QColor(Qt::transparent));
    setIcon(QIcon(swatch));
}

void ColorButton::pickColor(const QColor &color)
{
    // A cancelled dialog returns an invalid colour, so nothing changes or is announced.
    if (!color.isValid())
        return;
    setColor(color);
    Q_EMIT colorPicked(color);
}

void ColorButton::chooseColor()
{
    pickColor(QColorDialog::getColor(m_color, this, QString(), QColorDialog::ShowAlphaChannel));
}
