/*
 * Paints the floating controls' icons in code. imageNamed picks a drawing function by name, that
 * function paints on a transparent 32 by 32 pixmap set up by drawnPixmap, and a name not matched
 * here goes on to DraftboardImages. Nothing is cached, so each request for a drawn icon paints it
 * again.
 */
#include "Draftboard/presentation/PresentationImages.h"

#include "Draftboard/tools/DraftboardImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>

namespace {

constexpr int kSide = 32;

// The callback runs before this returns, so a lambda that captures its caller's arguments by
// reference, as slideIcon's does, may be passed.
QPixmap drawnPixmap(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return pixmap;
}

QPixmap sprocket()
{
    return drawnPixmap([](QPainter &painter) {
        QPainterPath gear;
        const QPointF centre(kSide / 2.0, kSide / 2.0);
        for (int tooth = 0; tooth < 8; ++tooth) {
            // The teeth sit 45 degrees apart on a circle of radius 13: tooth 2 has the angle pi/2
            // and its centre at (16, 29).
            const double angle = tooth * M_PI / 4;
            const QPointF tip(centre.x() + 13 * std::cos(angle), centre.y() + 13 * std::sin(angle));
            gear.addEllipse(tip, 3.5, 3.5);
        }
        gear.addEllipse(centre, 11, 11);
        painter.fillPath(gear.simplified(), QColor(90, 90, 96));
        // The hub is white paint over the gear, not a transparent hole, so it has to come after
        // the fill.
        painter.setBrush(Qt::white);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(centre, 4.5, 4.5);
    });
}

// A slide card with a mark in the slide type's colour.
QPixmap slideIcon(const QColor &mark, const QString &letter)
{
    return drawnPixmap([&](QPainter &painter) {
        painter.setPen(QPen(QColor(80, 80, 80), 1.5));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(3, 6, 26, 20), 2, 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(mark);
        painter.drawEllipse(QRectF(9, 9, 14, 14));
        // drawText takes its colour from the pen, which was switched off for the disc.
        painter.setPen(Qt::white);
        QFont font = painter.font();
        // A size in pixels keeps the letter in proportion to the 14-pixel disc; a point size would
        // vary with the DPI.
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(9, 9, 14, 14), Qt::AlignCenter, letter);
    });
}

} // namespace

QIcon PresentationImages::imageNamed(const QString &name)
{
    if (name == QLatin1String("sprocket"))
        return QIcon(sprocket());
    if (name == QLatin1String("question16"))
        return QIcon(slideIcon(QColor(40, 110, 200), QStringLiteral("?")));
    if (name == QLatin1String("answer16"))
        return QIcon(slideIcon(QColor(40, 160, 80), QStringLiteral("A")));
    if (name == QLatin1String("info16"))
        return QIcon(slideIcon(QColor(150, 150, 150), QStringLiteral("i")));
    return DraftboardImages::imageNamed(name);
}
