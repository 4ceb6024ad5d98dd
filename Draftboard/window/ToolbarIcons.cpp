/*
 * Paints the toolbar's icons with QPainter. A static table maps each icon name to a drawing
 * function; iconNamed looks the name up and has render run that function twice, on pixmaps for
 * normal and double density. The drawings all work in one 24 x 24 coordinate space and share
 * helpers for the slide card, the round badge and the screen. Shapes are opaque and painted back
 * to front, so the order of the calls decides what covers what.
 */
#include "Draftboard/window/ToolbarIcons.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <functional>

namespace {

const QColor kInk(0x3a, 0x40, 0x4a);
const QColor kPaper(0xfb, 0xfc, 0xfd);
const QColor kGreen(0x2e, 0x9d, 0x55);
const QColor kRed(0xd2, 0x3f, 0x3f);
const QColor kBlue(0x2f, 0x6f, 0xd0);

using Drawing = std::function<void(QPainter &)>;

// A slide card: white with a dark outline, in the 24 x 24 picture.
void drawSlideCard(QPainter &p, const QRectF &rect)
{
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawRoundedRect(rect, 1.5, 1.5);
    p.setPen(QPen(kInk.lighter(170), 1.2));
    p.drawLine(QPointF(rect.left() + 3, rect.top() + 4), QPointF(rect.right() - 3, rect.top() + 4));
    p.drawLine(QPointF(rect.left() + 3, rect.top() + 7), QPointF(rect.right() - 6, rect.top() + 7));
}

// A round badge in the lower right corner with a plus, a cross or nothing.
enum class Badge { Plus, Cross };

// Has to come after the card it marks: the circle covers x and y from 13 to 23 and so overlaps the
// lower right corner of a card that ends at (19.5, 16.5). The white pen sets the badge off from
// the card.
void drawBadge(QPainter &p, const QColor &color, Badge badge)
{
    const QRectF circle(13, 13, 10, 10);
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(color);
    p.drawEllipse(circle);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = circle.center();
    if (badge == Badge::Plus) {
        p.drawLine(c + QPointF(-2.6, 0), c + QPointF(2.6, 0));
        p.drawLine(c + QPointF(0, -2.6), c + QPointF(0, 2.6));
    } else {
        p.drawLine(c + QPointF(-2.1, -2.1), c + QPointF(2.1, 2.1));
        p.drawLine(c + QPointF(-2.1, 2.1), c + QPointF(2.1, -2.1));
    }
}

void drawScreen(QPainter &p)
{
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(2.5, 4.5, 19, 13), 1.5, 1.5);
    p.drawLine(QPointF(9, 20.5), QPointF(15, 20.5));
    p.drawLine(QPointF(12, 17.5), QPointF(12, 20.5));
}

const QHash<QString, Drawing> &drawings()
{
    // Built on the first call and unchanged afterwards, so the iterators iconNamed takes from it
    // stay valid. A name must match its key exactly, including the 24 that ends some of them.
    static const QHash<QString, Drawing> table {
        { QStringLiteral("add question24"),
            [](QPainter &p) {
                drawSlideCard(p, QRectF(2.5, 3.5, 17, 13));
                QFont font(QStringLiteral("DejaVu Sans"));
                font.setPixelSize(9);
                font.setBold(true);
                p.setFont(font);
                p.setPen(kBlue);
                p.drawText(QRectF(4, 7, 10, 10), Qt::AlignCenter, QStringLiteral("?"));
                drawBadge(p, kGreen, Badge::Plus);
            } },
        { QStringLiteral("new slide"),
            [](QPainter &p) {
                drawSlideCard(p, QRectF(2.5, 3.5, 17, 13));
                drawBadge(p, kGreen, Badge::Plus);
            } },
        { QStringLiteral("copy slide"),
            [](QPainter &p) {
                drawSlideCard(p, QRectF(2.5, 2.5, 14, 11));
                // The second card's paper fill hides the part of the first that lies beneath it,
                // which makes the two look stacked.
                drawSlideCard(p, QRectF(7.5, 9.5, 14, 11));
            } },
        { QStringLiteral("delete slide24"),
            [](QPainter &p) {
                drawSlideCard(p, QRectF(2.5, 3.5, 17, 13));
                drawBadge(p, kRed, Badge::Cross);
            } },
        { QStringLiteral("pose question"),
            [](QPainter &p) {
                p.setPen(Qt::NoPen);
                p.setBrush(kGreen);
                p.drawEllipse(QRectF(2, 2, 20, 20));
                p.setBrush(Qt::white);
                // The corners average to (12, 12), the disc's centre: (9.5 + 17 + 9.5) / 3 = 12
                // across and (7 + 12 + 17) / 3 = 12 down.
                p.drawPolygon(QPolygonF({ QPointF(9.5, 7), QPointF(17, 12), QPointF(9.5, 17) }));
            } },
        { QStringLiteral("pose stop24"),
            [](QPainter &p) {
                p.setPen(Qt::NoPen);
                p.setBrush(kRed);
                p.drawEllipse(QRectF(2, 2, 20, 20));
                p.setBrush(Qt::white);
                p.drawRect(QRectF(8, 8, 8, 8));
            } },
        { QStringLiteral("inspector"),
            [](QPainter &p) {
                p.setPen(Qt::NoPen);
                p.setBrush(kBlue);
                p.drawEllipse(QRectF(2, 2, 20, 20));
                p.setBrush(Qt::white);
                p.drawEllipse(QRectF(10.6, 5.5, 2.8, 2.8));
                p.drawRoundedRect(QRectF(10.7, 10, 2.6, 8.5), 1, 1);
            } },
        { QStringLiteral("full screen24"),
            [](QPainter &p) {
                drawScreen(p);
                p.setPen(QPen(kBlue, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(Qt::NoBrush);
                p.drawPolyline(QPolygonF({ QPointF(6, 10), QPointF(6, 7.5), QPointF(8.5, 7.5) }));
                p.drawPolyline(QPolygonF({ QPointF(15.5, 7.5), QPointF(18, 7.5), QPointF(18, 10) }));
                p.drawPolyline(QPolygonF({ QPointF(18, 12), QPointF(18, 14.5), QPointF(15.5, 14.5) }));
                p.drawPolyline(QPolygonF({ QPointF(8.5, 14.5), QPointF(6, 14.5), QPointF(6, 12) }));
            } },
        { QStringLiteral("integrated view24"),
            [](QPainter &p) {
                drawScreen(p);
                // drawScreen leaves its ink pen set; without NoPen the blue pane would get a dark
                // outline.
                p.setPen(Qt::NoPen);
                p.setBrush(kBlue);
                p.drawRect(QRectF(4, 6, 4.5, 10));
            } },
    };
    return table;
}

QPixmap render(const Drawing &drawing, int scale)
{
    QPixmap pixmap(24 * scale, 24 * scale);
    // With the ratio set before the painter starts, the drawing keeps its 24 x 24 coordinates at
    // either scale: at scale 2 the pixmap has 48 x 48 pixels and a line of width 1.4 covers 2.8 of
    // them.
    pixmap.setDevicePixelRatio(scale);
    // A new pixmap's content is undefined, so it has to be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing(painter);
    return pixmap;
}

} // namespace

QIcon ToolbarIcons::iconNamed(const QString &name)
{
    const auto it = drawings().constFind(name);
    if (it == drawings().constEnd())
        return QIcon();
    QIcon icon;
    icon.addPixmap(render(it.value(), 1));
    // Gives high-density screens a sharp picture; QIcon picks between the two by device pixel
    // ratio.
    icon.addPixmap(render(it.value(), 2));
    return icon;
}
