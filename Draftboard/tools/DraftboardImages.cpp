/*
 * Turns image names into icons painted from vector shapes. A static table maps each name to a
 * drawing function; looking up a name wraps its function in an icon engine, which centres and
 * scales the painter and then runs the function whenever the icon is painted. The drawing
 * functions work purely in design coordinates and know nothing of target size or icon mode. They
 * share small helpers that leave their pen and brush set on the painter, and several drawings
 * build on that leftover state, so the order of calls inside a drawing matters. Shapes are painted
 * back to front, later ones covering earlier ones.
 */
#include "Draftboard/tools/DraftboardImages.h"

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace {

// Every image is drawn in a 24 x 24 design square; the engine scales it to the target.
constexpr qreal kDesignSize = 24;

using Drawing = std::function<void(QPainter &)>;

// Shared palette. kInk is also the default colour of inkPen, so changing it recolours every
// outline that does not name its own colour.
const QColor kInk(58, 63, 71);
const QColor kBlue(47, 125, 225);
const QColor kGreen(46, 158, 79);
const QColor kRed(217, 68, 59);
const QColor kPaper(255, 255, 255);
const QColor kShade(214, 219, 226);

// The width is in design units and grows with the painter's scale: 1.5 becomes 3 device pixels on
// a 48 pixel icon. The round cap also gives drawPoint its round dot.
QPen inkPen(qreal width = 1.5, const QColor &color = kInk)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A 4:3 slide with a title bar, the editor's picture of a slide.
void drawSlide(QPainter &painter, const QRectF &frame)
{
    painter.setPen(inkPen(1.2));
    painter.setBrush(kPaper);
    painter.drawRoundedRect(frame, 1.5, 1.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kShade);
    // The bar is inset by 2 on the left, right and top, so a frame must be wider than 4. The frame
    // (2, 4, 16, 12) gets a bar at (4, 6) that is 12 wide and 2.64 high.
    painter.drawRect(QRectF(frame.left() + 2, frame.top() + 2, frame.width() - 4, frame.height() * 0.22));
}

// A round sign filling the design square.
void drawDisc(QPainter &painter, const QColor &color)
{
    // The pen stays off after the call. drawPoseQuestion and drawPoseStop rely on this to fill
    // their white signs without an outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(2, 2, 20, 20));
}

// A screen seen from the front, its face painted with the brush.
void drawScreen(QPainter &painter, const QBrush &face)
{
    painter.setPen(inkPen(1.1));
    painter.setBrush(face);
    painter.drawRoundedRect(QRectF(2.5, 4.5, 19, 15), 1.5, 1.5);
}

// An empty window pane, square in the design square.
void drawPane(QPainter &painter)
{
    painter.setPen(inkPen(1.2));
    painter.setBrush(kPaper);
    painter.drawRect(QRectF(3.5, 3.5, 17, 17));
}

// A pencil drawn upright about its own axis (x = 0): the body from its top down to y = 4, and
// the sharpened tip below, ending at y = 9.5.
void drawPencilBody(QPainter &painter, qreal top)
{
    painter.setPen(inkPen(1.1));
    painter.setBrush(QColor(246, 190, 60));
    // The rectangle's height is measured from top down to the shoulder at y = 4, so top must be
    // below 4: -10 gives a body 14 long, -16 one of 20.
    painter.drawRect(QRectF(-2.6, top, 5.2, 4 - top));
}

// Sets a brush but no pen: the outline is the one drawPencilBody left behind, so the body has to
// be drawn first. The tip's base runs from x = -2.6 to 2.6 to meet the body's width.
void drawPencilTip(QPainter &painter)
{
    QPainterPath tip;
    tip.moveTo(-2.6, 4);
    tip.lineTo(0, 9.5);
    tip.lineTo(2.6, 4);
    tip.closeSubpath();
    painter.setBrush(QColor(240, 220, 180));
    painter.drawPath(tip);
}

// Leaves the painter without a pen, which is why drawPlus and drawCross set their white pen after
// calling it. A centre of (17.5, 17.5) with radius 5.2 reaches 22.7, still inside the design
// square.
void drawBadge(QPainter &painter, const QPointF &centre, const QColor &color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, 5.2, 5.2);
}

void drawPlus(QPainter &painter, const QPointF &centre)
{
    drawBadge(painter, centre, kGreen);
    painter.setPen(inkPen(1.6, Qt::white));
    painter.drawLine(centre - QPointF(2.6, 0), centre + QPointF(2.6, 0));
    painter.drawLine(centre - QPointF(0, 2.6), centre + QPointF(0, 2.6));
}

void drawCross(QPainter &painter, const QPointF &centre)
{
    drawBadge(painter, centre, kRed);
    painter.setPen(inkPen(1.6, Qt::white));
    painter.drawLine(centre - QPointF(2.2, 2.2), centre + QPointF(2.2, 2.2));
    // The negative y offset turns this into the rising diagonal: around (17.5, 17.5) it runs from
    // (15.3, 19.7) to (19.7, 15.3).
    painter.drawLine(centre - QPointF(2.2, -2.2), centre + QPointF(2.2, -2.2));
}

void drawAddQuestion(QPainter &painter)
{
    drawSlide(painter, QRectF(2, 4, 16, 12));
    painter.setPen(inkPen(1.4, kBlue));
    QPainterPath mark;
    mark.moveTo(7.6, 9.2);
    mark.cubicTo(7.6, 7.2, 12.4, 7.2, 12.4, 9.2);
    mark.cubicTo(12.4, 10.8, 10, 10.6, 10, 12.4);
    // The question mark is an open path. With the brush left by drawSlide it would be filled as if
    // closed, so the brush is switched off before the stroke.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(mark);
    // A single point stroked with the round pen makes the dot of the question mark, 1.4 across.
    painter.drawPoint(QPointF(10, 14.2));
    // The badge comes last because it overlaps the slide's bottom right corner at (18, 16) and has
    // to cover it.
    drawPlus(painter, QPointF(17.5, 17.5));
}

void drawNewSlide(QPainter &painter)
{
    drawSlide(painter, QRectF(2, 4, 16, 12));
    drawPlus(painter, QPointF(17.5, 17.5));
}

void drawCopySlide(QPainter &painter)
{
    drawSlide(painter, QRectF(2, 3, 14, 10.5));
    // The second slide overlaps the first, and its opaque paper hides the part behind it, so
    // swapping the two calls would reverse the stack.
    drawSlide(painter, QRectF(7, 9, 14, 10.5));
}

void drawDeleteSlide(QPainter &painter)
{
    drawSlide(painter, QRectF(2, 4, 16, 12));
    drawCross(painter, QPointF(17.5, 17.5));
}

void drawPoseQuestion(QPainter &painter)
{
    drawDisc(painter, kGreen);
    QPainterPath play;
    // The triangle's centre of gravity is the disc's centre: (9.5 + 17 + 9.5) / 3 = 12. Centring
    // its bounding box instead would put it further left.
    play.moveTo(9.5, 7);
    play.lineTo(17, 12);
    play.lineTo(9.5, 17);
    play.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(play);
}

void drawPoseStop(QPainter &painter)
{
    drawDisc(painter, kRed);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(8, 8, 8, 8), 1, 1);
}

void drawInspector(QPainter &painter)
{
    painter.setPen(inkPen(1.4, kBlue));
    painter.setBrush(kPaper);
    painter.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlue);
    painter.drawEllipse(QPointF(12, 7.6), 1.5, 1.5);
    painter.drawRoundedRect(QRectF(10.7, 10.3, 2.6, 8), 1, 1);
}

void drawPointer(QPainter &painter)
{
    QPainterPath arrow;
    // The path starts at the arrow's tip, (7, 3), and runs down the left edge, round the tail and
    // back. The white outline keeps the dark arrow visible on dark backgrounds.
    arrow.moveTo(7, 3);
    arrow.lineTo(7, 19);
    arrow.lineTo(10.8, 15.4);
    arrow.lineTo(13.6, 21);
    arrow.lineTo(16, 19.8);
    arrow.lineTo(13.3, 14.4);
    arrow.lineTo(18.4, 14);
    arrow.closeSubpath();
    painter.setPen(inkPen(1.2, Qt::white));
    painter.setBrush(kInk);
    painter.drawPath(arrow);
}

void drawText(QPainter &painter)
{
    QPainterPath letter;
    // The three bars are centred on x = 12; keep x + width / 2 equal to 12 when changing one, as
    // in 10.5 + 1.5.
    letter.addRect(QRectF(4, 3.5, 16, 3));
    letter.addRect(QRectF(10.5, 3.5, 3, 16));
    letter.addRect(QRectF(8, 18, 8, 2.2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    painter.drawPath(letter.simplified());
}

void drawPen(QPainter &painter)
{
    painter.save();
    painter.translate(12, 12);
    // Positive angles turn clockwise on screen, so the tip, below the centre before the turn, ends
    // at the bottom left, near (5.3, 18.7).
    painter.rotate(45);
    drawPencilBody(painter, -10);
    painter.setBrush(kShade);
    // This band covers the top 2.6 units of the body, so it must follow drawPencilBody and start
    // at the same top, -10. It changes the brush but keeps the pen that drawPencilTip needs.
    painter.drawRect(QRectF(-2.6, -10, 5.2, 2.6));
    drawPencilTip(painter);
    painter.restore();
}

// The pen cursor: the pen leaning right, its tip in the bottom left corner (3, 23).
void drawPenPointer(QPainter &painter)
{
    painter.save();
    painter.translate(3, 23);
    painter.rotate(45);
    // Transforms apply to the shapes in reverse order, so this shift acts first and brings the tip
    // from (0, 9.5) to the origin. The rotation then leaves the tip in place, and it lands exactly
    // on (3, 23) whatever the angle.
    painter.translate(0, -9.5);
    drawPencilBody(painter, -16);
    drawPencilTip(painter);
    painter.restore();
}

void drawLines(QPainter &painter)
{
    painter.setPen(inkPen(2.2));
    painter.drawLine(QPointF(4.5, 19.5), QPointF(19.5, 4.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlue);
    // The end dots are drawn after the line so that they cover its round caps.
    painter.drawEllipse(QPointF(4.5, 19.5), 2.4, 2.4);
    painter.drawEllipse(QPointF(19.5, 4.5), 2.4, 2.4);
}

void drawShapes(QPainter &painter)
{
    painter.setPen(inkPen(1.2));
    painter.setBrush(QColor(250, 200, 60));
    painter.drawRect(QRectF(3, 3, 11, 11));
    // The alpha of 230 lets the square show faintly through the circle where they overlap, from 9
    // to 14 on both axes.
    painter.setBrush(QColor(110, 170, 240, 230));
    painter.drawEllipse(QRectF(9, 9, 12, 12));
}

void drawImage(QPainter &painter)
{
    const QRectF frame(2.5, 4.5, 19, 15);
    // Gradient points are in the same design coordinates as the frame, so the sky scales with it.
    // Sharing the left edge makes the gradient purely vertical.
    QLinearGradient sky(frame.topLeft(), frame.bottomLeft());
    sky.setColorAt(0, QColor(120, 180, 240));
    sky.setColorAt(1, QColor(220, 236, 250));
    painter.setPen(inkPen(1.2));
    painter.setBrush(sky);
    painter.drawRect(frame);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 210, 70));
    painter.drawEllipse(QPointF(16.8, 9), 2, 2);
    QPainterPath hills;
    hills.moveTo(3, 19);
    hills.lineTo(9, 11.5);
    hills.lineTo(13, 16);
    hills.lineTo(15.5, 13.5);
    hills.lineTo(21, 19);
    hills.closeSubpath();
    painter.setBrush(kGreen);
    painter.drawPath(hills);
}

void drawEquation(QPainter &painter)
{
    QPainterPath root;
    root.moveTo(3, 13);
    root.lineTo(5.5, 12);
    root.lineTo(8.5, 20);
    root.lineTo(12, 4);
    root.lineTo(21.5, 4);
    painter.setPen(inkPen(1.6));
    // The root sign is an open line; without this a brush already on the painter would fill it.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(root);
    painter.setPen(inkPen(1.6, kBlue));
    painter.drawLine(QPointF(13.5, 8.5), QPointF(19.5, 17));
    painter.drawLine(QPointF(19.5, 8.5), QPointF(13.5, 17));
}

void drawColorPalette(QPainter &painter)
{
    QPainterPath palette;
    palette.addEllipse(QRectF(2, 3.5, 20, 17));
    QPainterPath thumb;
    thumb.addEllipse(QRectF(12.5, 13.5, 4.5, 4));
    painter.setPen(inkPen(1.1));
    painter.setBrush(QColor(236, 214, 180));
    // The thumb hole is cut out of the shape rather than painted over it, so whatever lies behind
    // the icon shows through.
    painter.drawPath(palette.subtracted(thumb));
    const QColor dots[] = { kRed, QColor(250, 200, 60), kGreen, kBlue, QColor(150, 90, 200) };
    const QPointF centres[] = { { 7, 9 }, { 11.5, 7 }, { 16.5, 8.5 }, { 6.5, 14 }, { 9.5, 17.5 } };
    painter.setPen(Qt::NoPen);
    // dots and centres are parallel arrays, and the count is written out here: adding a colour
    // takes a new entry in both and a new limit.
    for (int i = 0; i < 5; ++i) {
        painter.setBrush(dots[i]);
        painter.drawEllipse(centres[i], 1.9, 1.9);
    }
}

void drawDeleteObject(QPainter &painter)
{
    painter.setPen(inkPen(1.3));
    painter.setBrush(kShade);
    QPainterPath can;
    can.moveTo(6, 7);
    can.lineTo(7.4, 21);
    can.lineTo(16.6, 21);
    can.lineTo(18, 7);
    can.closeSubpath();
    painter.drawPath(can);
    painter.drawLine(QPointF(4, 6), QPointF(20, 6));
    painter.drawLine(QPointF(9.5, 6), QPointF(10, 3.5));
    painter.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
    painter.drawLine(QPointF(14, 3.5), QPointF(14.5, 6));
    painter.drawLine(QPointF(10, 10), QPointF(10.4, 18));
    painter.drawLine(QPointF(14, 10), QPointF(13.6, 18));
}

// Draws with the caller's pen. dx and dy are 1 or -1 and give the direction the arrow points; the
// lines run back from the corner against it. Corner (5, 7) with -1, -1 has its shaft end at (10.5,
// 12.5) and its barbs at (9, 7) and (5, 11).
void drawCornerArrow(QPainter &painter, const QPointF &corner, qreal dx, qreal dy)
{
    painter.drawLine(corner, corner + QPointF(-dx * 5.5, -dy * 5.5));
    painter.drawLine(corner, corner + QPointF(-dx * 4, 0));
    painter.drawLine(corner, corner + QPointF(0, -dy * 4));
}

void drawFullScreen(QPainter &painter)
{
    drawScreen(painter, kPaper);
    painter.setPen(inkPen(1.6, kBlue));
    drawCornerArrow(painter, QPointF(5, 7), -1, -1);
    drawCornerArrow(painter, QPointF(19, 7), 1, -1);
    drawCornerArrow(painter, QPointF(5, 17), -1, 1);
    drawCornerArrow(painter, QPointF(19, 17), 1, 1);
}

void drawIntegratedView(QPainter &painter)
{
    drawScreen(painter, kPaper);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kShade);
    painter.drawRect(QRectF(3.5, 5.5, 5, 13));
    painter.setBrush(kBlue);
    painter.drawRect(QRectF(10.5, 8, 9, 7));
}

void drawGlassView(QPainter &painter)
{
    // Both colours are partly transparent, so the background shows through the screen's face.
    QLinearGradient glass(QPointF(3, 3), QPointF(21, 21));
    glass.setColorAt(0, QColor(200, 230, 255, 230));
    glass.setColorAt(1, QColor(120, 180, 240, 200));
    drawScreen(painter, glass);
    painter.setPen(inkPen(1.4, Qt::white));
    painter.drawLine(QPointF(6, 16), QPointF(12, 8));
    painter.drawLine(QPointF(10, 17), QPointF(15, 10.5));
}

void drawWipe(QPainter &painter)
{
    painter.save();
    painter.translate(12, 12);
    painter.rotate(-35);
    painter.setPen(inkPen(1.1));
    painter.setBrush(QColor(240, 130, 150));
    painter.drawRoundedRect(QRectF(-8, -4, 11, 8), 1.2, 1.2);
    painter.setBrush(kPaper);
    painter.drawRoundedRect(QRectF(3, -4, 5, 8), 1.2, 1.2);
    // Undoing the rotation before the last line keeps that line horizontal.
    painter.restore();
    painter.setPen(inkPen(1, kShade));
    painter.drawLine(QPointF(3, 20.5), QPointF(13, 20.5));
}

void drawSplit(QPainter &painter, Qt::Orientation orientation)
{
    drawPane(painter);
    painter.setPen(inkPen(1.6, kBlue));
    // The orientation is the direction in which the panes follow one another, not that of the
    // dividing line: Qt::Horizontal draws an upright line at x = 12. The table therefore passes
    // Qt::Vertical for "split horizontally", which gives a level line at y = 12.
    if (orientation == Qt::Horizontal)
        painter.drawLine(QPointF(12, 4.5), QPointF(12, 19.5));
    else
        painter.drawLine(QPointF(4.5, 12), QPointF(19.5, 12));
}

void drawCloseSplit(QPainter &painter)
{
    drawPane(painter);
    painter.setPen(inkPen(1.8, kRed));
    painter.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
    painter.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
}

// The table is built on the first call and the same object is returned from then on, so iterators
// from separate calls can be compared. Names must match exactly, including case and trailing
// number. Two sizes of one image, such as "full screen24" and "full screen128", share a function
// and differ just in nominal size. A new image needs an entry here to be found and listed.
const QHash<QString, Drawing> &drawings()
{
    static const QHash<QString, Drawing> table = {
        { QStringLiteral("add question24"), drawAddQuestion },
        { QStringLiteral("new slide"), drawNewSlide },
        { QStringLiteral("copy slide"), drawCopySlide },
        { QStringLiteral("delete slide24"), drawDeleteSlide },
        { QStringLiteral("pose question"), drawPoseQuestion },
        { QStringLiteral("pose stop24"), drawPoseStop },
        { QStringLiteral("inspector"), drawInspector },
        { QStringLiteral("pointer24"), drawPointer },
        { QStringLiteral("text24"), drawText },
        { QStringLiteral("pen24"), drawPen },
        { QStringLiteral("pen pointer24"), drawPenPointer },
        { QStringLiteral("lines24"), drawLines },
        { QStringLiteral("shapes24"), drawShapes },
        { QStringLiteral("image24"), drawImage },
        { QStringLiteral("equation24"), drawEquation },
        { QStringLiteral("color palette24"), drawColorPalette },
        { QStringLiteral("delete object24"), drawDeleteObject },
        { QStringLiteral("full screen24"), drawFullScreen },
        { QStringLiteral("full screen128"), drawFullScreen },
        { QStringLiteral("integrated view24"), drawIntegratedView },
        { QStringLiteral("integrated view64"), drawIntegratedView },
        { QStringLiteral("glass view24"), drawGlassView },
        { QStringLiteral("glass view128"), drawGlassView },
        { QStringLiteral("wipe128"), drawWipe },
        { QStringLiteral("split horizontally"), [](QPainter &p) { drawSplit(p, Qt::Vertical); } },
        { QStringLiteral("split vertically"), [](QPainter &p) { drawSplit(p, Qt::Horizontal); } },
        { QStringLiteral("close split"), drawCloseSplit },
    };
    return table;
}

// Draws one image into whatever rectangle an icon is asked to fill, dimmed when disabled.
class DrawnIconEngine : public QIconEngine
{
public:
    DrawnIconEngine(const QString &name, Drawing drawing, const QSize &nominalSize)
        : m_name(name)
        , m_drawing(std::move(drawing))
        , m_nominalSize(nominalSize)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // The drawing keeps its square shape and is centred in the spare space: a 100 x 40
        // rectangle gives a side of 40, a shift of 30 to the right and a scale of 40 / 24. An
        // empty rectangle draws nothing.
        const qreal side = std::min(rect.width(), rect.height());
        if (side <= 0)
            return;
        // The drawings change pen, brush and transform freely; the matching restore gives the
        // caller's painter back unchanged.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / kDesignSize, side / kDesignSize);
        // Opacity applies to each shape separately, so overlapping parts of a disabled icon show
        // through one another. Other modes look the same as normal.
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        m_drawing(*painter);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap has undefined contents, and the drawings leave parts of the square
        // uncovered, so it has to be cleared first.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // Any requested size is granted, since the drawing scales freely and has no largest size.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return { m_nominalSize }; }
    QString iconName() override { return m_name; }
    // The caller owns the copy, which shares no mutable state with this engine.
    QIconEngine *clone() const override { return new DrawnIconEngine(m_name, m_drawing, m_nominalSize); }

private:
    QString m_name;
    Drawing m_drawing;
    // Reported by availableSizes as a hint; painting ignores it.
    QSize m_nominalSize;
};

} // namespace

// An unknown name gives a null icon, which callers can test with isNull. The returned icon takes
// ownership of the engine.
QIcon DraftboardImages::imageNamed(const QString &name)
{
    const auto drawing = drawings().constFind(name);
    if (drawing == drawings().constEnd())
        return {};
    return QIcon(new DrawnIconEngine(name, *drawing, nominalSizeForImageNamed(name)));
}

bool DraftboardImages::hasImageNamed(const QString &name)
{
    return drawings().contains(name);
}

QStringList DraftboardImages::imageNames()
{
    QStringList names = drawings().keys();
    // A hash has no dependable order, so sorting gives callers the same list on each run.
    names.sort();
    return names;
}

// Reads the size from the digits that end the name: "glass view128" gives 128 x 128, while "new
// slide" has none and falls back to 24 x 24. The table is not consulted, so unknown names get a
// size too. Digits too large for an int give 0 x 0.
QSize DraftboardImages::nominalSizeForImageNamed(const QString &name)
{
    static const QRegularExpression trailingNumber(QStringLiteral("(\\d+)$"));
    const QRegularExpressionMatch match = trailingNumber.match(name);
    const int side = match.hasMatch() ? match.captured(1).toInt() : int(kDesignSize);
    return QSize(side, side);
}
