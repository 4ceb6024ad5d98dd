/*
 * Draws the participants tab's icons with QPainter instead of loading image files. A name is first
 * looked up in a cache; on a miss drawIconNamed picks a drawing function, and drawnIcon runs it on
 * a transparent pixmap. The status icons share one picture of two people and paint a round badge
 * over its lower right corner.
 */
#include "Archivist/participants/ParticipantIcons.h"

#include "Archivist/participants/ParticipantNode.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

#include <functional>

namespace {

// The drawing functions use fixed coordinates on a 32 by 32 canvas and don't scale with this
// value, so changing it alone would crop the pictures or leave a margin.
constexpr int kSize = 32;

// A person: head and shoulders.
void drawPerson(QPainter &p, const QPointF &at, qreal scale, const QColor &color)
{
    // The point is the top centre of the head. Angles count in sixteenths of a degree, so 180 * 16
    // keeps the upper half of the body's ellipse: at scale 1 the shoulders run from 8 to 14 below
    // the point.
    p.setPen(QPen(color.darker(140), 1.0));
    p.setBrush(color);
    p.drawEllipse(QRectF(at.x() - 3.6 * scale, at.y(), 7.2 * scale, 7.2 * scale));
    QRectF body(at.x() - 6.5 * scale, at.y() + 8 * scale, 13 * scale, 12 * scale);
    p.drawChord(body, 0, 180 * 16);
}

void drawPeople(QPainter &p)
{
    // The person behind comes first, as later shapes cover earlier ones.
    drawPerson(p, QPointF(21, 5), 1.0, QColor(0x8F, 0xB4, 0xDE));
    drawPerson(p, QPointF(12, 8), 1.05, QColor(0x3B, 0x78, 0xC2));
}

// A globe: the online service.
void drawGlobe(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(0x1E, 0x7A, 0x3C), 1.4));
    p.setBrush(QColor(0xC9, 0xEE, 0xD2));
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
    // The meridian keeps the middle 40 percent of the width: a globe 26 wide gets an inner ellipse
    // 10.4 wide.
    p.drawEllipse(r.adjusted(r.width() * 0.3, 0, -r.width() * 0.3, 0));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
}

QIcon drawnIcon(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(kSize, kSize);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // The painter must let go of the pixmap before the icon takes its copy.
    painter.end();
    return QIcon(pixmap);
}

QIcon drawIconNamed(const QString &name)
{
    if (name == ParticipantNode::ListIconImageName || name == QLatin1String("local participants32"))
        return drawnIcon(drawPeople);
    if (name == ParticipantNode::WaitingIconImageName) {
        return drawnIcon([](QPainter &p) {
            drawPeople(p);
            p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.6));
            p.setBrush(QColor(0xFF, 0xE0, 0x8A));
            p.drawEllipse(QRectF(16, 16, 15, 15));
            // Both clock hands start at the badge's centre, 16 + 7.5 = 23.5.
            p.drawLine(QPointF(23.5, 23.5), QPointF(23.5, 18.5));
            p.drawLine(QPointF(23.5, 23.5), QPointF(27, 25));
        });
    }
    if (name == ParticipantNode::FailedIconImageName) {
        return drawnIcon([](QPainter &p) {
            drawPeople(p);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xD0, 0x2B, 0x2B));
            p.drawEllipse(QRectF(16, 16, 15, 15));
            p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(20, 20), QPointF(27, 27));
            p.drawLine(QPointF(27, 20), QPointF(20, 27));
        });
    }
    if (name == ParticipantNode::OnlineIconImageName) {
        return drawnIcon([](QPainter &p) {
            drawPeople(p);
            drawGlobe(p, QRectF(16, 16, 15, 15));
        });
    }
    if (name == QLatin1String("online group32"))
        return drawnIcon([](QPainter &p) { drawGlobe(p, QRectF(3, 3, 26, 26)); });
    return QIcon();
}

} // namespace

namespace ParticipantIcons {

QIcon iconNamed(const QString &imageName)
{
    // Null icons for unknown names are kept as well. The cache has no lock and QPixmap needs the
    // GUI thread, so call this from there, once the application object exists.
    static QHash<QString, QIcon> icons;
    if (const auto found = icons.constFind(imageName); found != icons.cend())
        return found.value();
    const QIcon icon = drawIconNamed(imageName);
    icons.insert(imageName, icon);
    return icon;
}

} // namespace ParticipantIcons
