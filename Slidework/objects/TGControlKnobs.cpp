/*
 * Places the round handles around a screen object, finds the one under a point, turns its drag
 * into a new frame or a new pair of end points, and paints them. A drag needs a selected knob
 * first, from selectKnobAtPoint() or selectKnobAtIndex(); moveKnobToPrevPosProportionately() then
 * takes the line or the rect branch. The rect branch sets the target's frame and rebuilds the
 * knobs from it, so the selection is held as a list position and stays meaningful because the list
 * order is fixed. The target is a plain pointer and is not owned here.
 */
#include "Slidework/objects/TGControlKnobs.h"

#include "Slidework/objects/TGScreenObject.h"
#include "Slidework/text/TGText.h"
#include "Toolbelt/TGShadow.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace {

// The knob numbers in list order: a list position and its knob number are both even for the
// corners and both odd for the edges.
constexpr int kKnobListOrder[] = { 6, 5, 4, 3, 2, 1, 0, 7 };

// An oval of radius 10 about the centre: (50, 50) fills the rect from (40, 40) to (60, 60). A
// knob's point is later read back as the centre of the path's bounding rect, so the shape must
// stay symmetric about it.
QPainterPath knobOvalAt(const QPointF &center)
{
    const qreal radius = TGControlKnobs::KnobDiameter / 2;
    QPainterPath path;
    path.addEllipse(
        QRectF(center.x() - radius, center.y() - radius, TGControlKnobs::KnobDiameter, TGControlKnobs::KnobDiameter));
    return path;
}

// The text whose handles are only the side knobs: one that holds the user's text.
const TGText *textWithUserData(const TGScreenObject *object)
{
    const auto *text = dynamic_cast<const TGText *>(object);
    return text && text->containsUserData() ? text : nullptr;
}

// Mirrors a knob left to right. Knobs 1 and 5 lie on the vertical middle line and map to
// themselves through the default.
int horizontalPartner(int knobNumber)
{
    switch (knobNumber) {
    case 0:
        return 2;
    case 2:
        return 0;
    case 7:
        return 3;
    case 3:
        return 7;
    case 6:
        return 4;
    case 4:
        return 6;
    default:
        return knobNumber;
    }
}

// Mirrors a knob top to bottom; 3 and 7, at half height, keep their number.
int verticalPartner(int knobNumber)
{
    switch (knobNumber) {
    case 0:
        return 6;
    case 6:
        return 0;
    case 1:
        return 5;
    case 5:
        return 1;
    case 2:
        return 4;
    case 4:
        return 2;
    default:
        return knobNumber;
    }
}

} // namespace

TGControlKnobs::TGControlKnobs(TGScreenObject *controlTarget)
    : m_controlTarget(controlTarget)
{
    // The offset is still 0 at this point, so the first knobs of a rect sit right on its frame
    // until setKnobOffset() moves them out.
    createControlKnobs();
}

TGControlKnobs::~TGControlKnobs() = default;

bool TGControlKnobs::selectKnobAtPoint(const QPointF &point)
{
    // The first hit in list order wins, so where knobs overlap on a small frame the bottom left
    // one (6) comes before the others. A miss also clears the selection.
    for (int i = 0; i < m_controlKnobs.size(); ++i) {
        if (m_controlKnobs.at(i).path.contains(point)) {
            m_indexOfSelectedKnob = i;
            return true;
        }
    }
    m_indexOfSelectedKnob = -1;
    return false;
}

// The centre of the selected knob, not a corner of it. Without a valid selection the answer is (0,
// 0), which a real knob can have too.
QPointF TGControlKnobs::selectedKnobOrigin() const
{
    if (m_indexOfSelectedKnob < 0 || m_indexOfSelectedKnob >= m_controlKnobs.size())
        return QPointF(0, 0);
    const QPainterPath &path = m_controlKnobs.at(m_indexOfSelectedKnob).path;
    if (path.isEmpty())
        return QPointF(0, 0);
    return path.boundingRect().center();
}

QRectF TGControlKnobs::dirtyRect() const
{
    // The shadow reaches past the oval: knobSpriteForScale() reckons 15 units for the shadow used
    // in draw(), and the 20 of the diameter cover that at offset 0. Uniting starts from a null
    // rect, which QRectF ignores, so the origin is not pulled in.
    const qreal margin = m_knobOffset + KnobDiameter;
    QRectF rect;
    for (const TGControlKnob &knob : m_controlKnobs)
        rect = rect.united(knob.path.boundingRect().adjusted(-margin, -margin, margin, margin));
    return rect;
}

void TGControlKnobs::setKnobOffset(qreal knobOffset)
{
    m_knobOffset = knobOffset;
    // Knobs on end points take no offset, so a line only stores the value.
    if (m_controlTarget && !m_controlTarget->hasEndPoint())
        createKnobsForControlRect();
}

// Leaves the selected index alone, which lets a drag carry on after each rebuild. A null target
// leaves the list as it was.
void TGControlKnobs::createControlKnobs()
{
    if (!m_controlTarget)
        return;
    if (m_controlTarget->hasEndPoint())
        createKnobsForControlPointPair();
    else if (textWithUserData(m_controlTarget))
        createDesiredKnobsForControlRect({ 7, 3 });
    else
        createKnobsForControlRect();
}

void TGControlKnobs::createKnobsForControlPointPair()
{
    // Here the list position equals the knob number, and the positions come straight from the two
    // end points.
    m_controlKnobs.clear();
    const QPointF startPoint = m_controlTarget->origin();
    const QPointF endPoint = m_controlTarget->endPoint();
    m_controlKnobs.append(TGControlKnob { knobOvalAt(startPoint), 0, startPoint });
    m_controlKnobs.append(TGControlKnob { knobOvalAt(endPoint), 1, endPoint });
}

void TGControlKnobs::createKnobsForControlRect()
{
    m_controlKnobs = knobsForControlRectUsingPaths(createControlRect());
}

void TGControlKnobs::createDesiredKnobsForControlRect(const QList<int> &knobNumbers)
{
    // The result follows the fixed list order, not the order of the argument: { 7, 3 } yields knob
    // 3 at position 0 and knob 7 at position 1.
    m_controlKnobs.clear();
    for (const TGControlKnob &knob : knobsForControlRectUsingPaths(createControlRect())) {
        if (knobNumbers.contains(knob.knobNumber))
            m_controlKnobs.append(knob);
    }
}

QList<QPair<QPainterPath, int>> TGControlKnobs::createControlRect() const
{
    QList<QPair<QPainterPath, int>> paths;
    if (!m_controlTarget)
        return paths;
    const QRectF frame = m_controlTarget->frame();
    const qreal x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height(), a = m_knobOffset;
    // Indexed by knob number. The offset pushes corners out on both axes and edge knobs on one: a
    // 200 x 100 frame at (100, 100) with offset 5 puts knob 4 at (305, 205) and knob 3 at (305,
    // 150).
    const QPointF centers[8] = {
        { x - a, y - a },
        { x + w / 2, y - a },
        { x + w + a, y - a },
        { x + w + a, y + h / 2 },
        { x + w + a, y + h + a },
        { x + w / 2, y + h + a },
        { x - a, y + h + a },
        { x - a, y + h / 2 },
    };
    for (int knobNumber : kKnobListOrder)
        paths.append({ knobOvalAt(centers[knobNumber]), knobNumber });
    return paths;
}

QList<TGControlKnob> TGControlKnobs::knobsForControlRectUsingPaths(const QList<QPair<QPainterPath, int>> &paths)
{
    QList<TGControlKnob> knobs;
    knobs.reserve(paths.size());
    for (const auto &[path, knobNumber] : paths)
        knobs.append(TGControlKnob { path, knobNumber, path.boundingRect().center() });
    return knobs;
}

void TGControlKnobs::alterControlPointPairWithPoint(const QPointF &point, const QPointF &previousPoint)
{
    // selectKnobAtIndex() takes any number, so the index is checked against the list before it is
    // used.
    if (!m_controlTarget || m_indexOfSelectedKnob < 0 || m_indexOfSelectedKnob >= m_controlKnobs.size())
        return;
    // The knob follows the mouse's movement since the previous event, not its absolute position.
    TGControlKnob &knob = m_controlKnobs[m_indexOfSelectedKnob];
    // A grab 4 units off the knob's centre stays 4 units off for the whole drag, so the end does
    // not jump to the mouse.
    knob.path.translate(point - previousPoint);
    knob.controlPoint = knob.path.boundingRect().center();
    // Each end sits at the centre of its knob; only the dragged one has moved.
    for (const TGControlKnob &endKnob : std::as_const(m_controlKnobs)) {
        const QPointF center = endKnob.path.boundingRect().center();
        if (endKnob.knobNumber == 0)
            m_controlTarget->setOrigin(center);
        else if (endKnob.knobNumber == 1)
            m_controlTarget->setEndPoint(center);
    }
    // Called once both ends are set, so the object is never rebuilt from one new and one old end.
    m_controlTarget->reconstruct();
}

// Works out a new rect from the current frame, turns it over if a side went negative, adjusts it
// for a text and only then sets it on the target. Unlike the line branch it uses the point's
// absolute position.
void TGControlKnobs::alterControlRectWithPoint(const QPointF &point, bool keepProportionate)
{
    if (!m_controlTarget || m_indexOfSelectedKnob < 0 || m_indexOfSelectedKnob >= m_controlKnobs.size())
        return;
    int knobNumber = m_controlKnobs.at(m_indexOfSelectedKnob).knobNumber;
    const QRectF frame = m_controlTarget->frame();
    const QPointF origin = m_controlTarget->origin();
    const qreal px = point.x(), py = point.y();
    const qreal x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
    const TGText *text = textWithUserData(m_controlTarget);

    // The right knob of a text dragged past the text's left edge changes nothing.
    if (text && knobNumber == 3 && px < origin.x()) {
        m_controlRect = frame;
        createControlKnobs();
        return;
    }

    // Numbers above 7 are treated as the left edge knob, without proportion.
    if (knobNumber > 7) {
        knobNumber = 7;
        keepProportionate = false;
    }
    // Both sides must be above 0 because the cases below divide by them; a flat frame is resized
    // freely instead.
    const bool proportion = keepProportionate && w > 0 && h > 0;
    qreal nx = x, ny = y, nw = w, nh = h;
    if (!proportion) {
        // Each case holds the opposite side still. With x = 100, w = 200 and a left knob at px =
        // 80, nw = 200 + 100 - 80 = 220, so the right edge stays at 300. Sizes may come out
        // negative here and are turned over after the switch.
        switch (knobNumber) {
        case 0:
            nx = px;
            ny = py;
            nw = w + x - px;
            nh = h + y - py;
            break;
        case 1:
            ny = py;
            nh = h + y - py;
            break;
        case 2:
            ny = py;
            nw = px - x;
            nh = h + y - py;
            break;
        case 3:
            nw = px - x;
            break;
        case 4:
            nw = px - x;
            nh = py - y;
            break;
        case 5:
            nh = py - y;
            break;
        case 6:
            nx = px;
            nw = w + x - px;
            nh = py - y;
            break;
        default:
            nx = px;
            nw = w + x - px;
            break;
        }
    } else {
        // The top corners and side knobs follow px, the bottom corners and the top and bottom
        // knobs follow py; the other coordinate is ignored. Corners hold the opposite corner;
        // edges hold the opposite edge and split the change of the other dimension between its two
        // sides. For a 200 x 100 frame at (0, 0), r = 0.5: knob 0 at px = -20 gives 220 x 110 at
        // (-20, -10), and knob 3 at px = 220 gives 220 x 110 at (0, -5).
        const qreal r = h / w;
        switch (knobNumber) {
        case 0:
            nx = px;
            nw = w + x - px;
            ny = y - r * (x - px);
            nh = h + y - ny;
            break;
        case 1: {
            const qreal d = (w / h) * (y - py);
            nx = x - d / 2;
            ny = py;
            nw = w + d;
            nh = h + y - py;
            break;
        }
        case 2:
            nw = px - x;
            ny = y + r * (w + x - px);
            nh = h + y - ny;
            break;
        case 3: {
            const qreal d = r * (px - x - w);
            ny = y - d / 2;
            nw = px - x;
            nh = h + d;
            break;
        }
        case 4:
            nh = py - y;
            nw = w + (w / h) * (py - y - h);
            break;
        case 5: {
            const qreal d = (w / h) * (py - y - h);
            nx = x - d / 2;
            nw = w + d;
            nh = py - y;
            break;
        }
        case 6:
            nh = py - y;
            nx = x + (w / h) * (y + h - py);
            nw = w + x - nx;
            break;
        default: {
            const qreal d = r * (x - px);
            nx = px;
            ny = y - d / 2;
            nw = w + x - px;
            nh = h + d;
            break;
        }
        }
    }

    // Dragging a knob past the opposite edge turns the rect over; the dragged knob becomes its
    // partner on the other side (only with the full set of eight knobs).
    const bool fullSet = m_controlKnobs.size() == 8;
    // Knob 3 of a frame at x = 100 dragged to px = 60 gives nw = -40; nx becomes 60 and nw 40, so
    // the rect runs from 60 to the old left edge. The size loses its fraction, the position keeps
    // it.
    if (nw < 0) {
        nx += nw;
        nw = std::trunc(std::fabs(nw));
        if (fullSet)
            knobNumber = horizontalPartner(knobNumber);
    }
    // Both turns can happen in one event: corner 0 dragged past the opposite corner becomes 2
    // above and then 4 here.
    if (nh < 0) {
        ny += nh;
        nh = std::trunc(std::fabs(nh));
        if (fullSet)
            knobNumber = verticalPartner(knobNumber);
    }
    if (fullSet) {
        // The selection has to move to the partner's list position, or the next event would drag
        // the wrong side: when knob 3 turns over, the index goes from 3 to 7.
        for (int i = 0; i < m_controlKnobs.size(); ++i) {
            if (m_controlKnobs.at(i).knobNumber == knobNumber)
                m_indexOfSelectedKnob = i;
        }
    }

    if (text) {
        // A text's knob 3 is at list position 0, so its drag arrives with the proportion on;
        // putting the origin back undoes the shift of the top edge.
        if (knobNumber == 3) {
            nx = origin.x();
            ny = origin.y();
        }
        const qreal minimumWidth = text->minSize().width();
        if (nw < minimumWidth) {
            nw = minimumWidth;
            nx = origin.x();
            ny = origin.y();
        }
        // The height is what the text needs at this width, so the dragged height is dropped. This
        // has to follow the minimum width check.
        nh = text->heightForDrawingWidth(nw);
    }

    m_controlRect = QRectF(nx, ny, nw, nh);
    // The knobs are placed from the target's own frame, so it must be set before they are rebuilt.
    m_controlTarget->setFrame(m_controlRect);
    createControlKnobs();
}

void TGControlKnobs::moveKnobToPrevPosProportionately(
    const QPointF &point, const QPointF &previousPoint, bool proportionately)
{
    if (!m_controlTarget || !isAKnobSelected())
        return;
    // The proportion goes by the parity of the list position, so it depends on kKnobListOrder
    // alternating corners and edges. The check above only rules out -1; the two alter methods test
    // the upper bound.
    if (m_controlTarget->hasEndPoint())
        alterControlPointPairWithPoint(point, previousPoint);
    else
        alterControlRectWithPoint(point, m_indexOfSelectedKnob % 2 == 0);
}

namespace {

// Every knob looks the same: its oval with its shadow is drawn once for the device's scale and
// then placed at each knob, so that a drag of many selected objects does not blur a layer for
// each of them on every move.
struct KnobSprite
{
    qreal scaleX = 0;
    qreal scaleY = 0;
    QImage image;
    QPointF centre; // the oval's centre in the image, in device pixels
};

// The cache is keyed by scale alone: a call with another shadow or fill at the same scale gets the
// old picture. The reference points at the thread's single sprite, which the next call with a
// different scale overwrites.
const KnobSprite &knobSpriteForScale(qreal scaleX, qreal scaleY, const TGShadow &shadow, const QColor &fill)
{
    // Thumbnails are drawn on worker threads: each thread keeps its own.
    thread_local KnobSprite sprite;
    if (sprite.image.isNull() || sprite.scaleX != scaleX || sprite.scaleY != scaleY) {
        const qreal radius = TGControlKnobs::KnobDiameter / 2;
        // Half the sprite's side before scaling. For the shadow used in draw() this is 10 + 3 + 3
        // + 3 * 3 = 25, which makes an image of 52 x 52 pixels at scale 1 and 102 x 102 at scale
        // 2.
        const qreal reach = radius + std::fabs(shadow.shadowOffset().width())
            + std::fabs(shadow.shadowOffset().height()) + 3 * shadow.shadowBlurRadius();
        const QSize size(int(std::ceil(2 * reach * scaleX)) + 2, int(std::ceil(2 * reach * scaleY)) + 2);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scaleX, scaleY);
        const QRectF oval(reach - radius, reach - radius, 2 * radius, 2 * radius);
        Toolbelt::drawWithShadow(
            &painter, shadow,
            [&oval, &fill](QPainter *p) {
                p->setPen(Qt::NoPen);
                p->setBrush(fill);
                p->drawEllipse(oval);
            },
            oval);
        // The painter has to let go of the image before it is copied, since Qt deep-copies an
        // image that is still being painted on.
        painter.end();
        sprite = { scaleX, scaleY, image, QPointF(reach * scaleX, reach * scaleY) };
    }
    return sprite;
}

} // namespace

void TGControlKnobs::draw(QPainter *painter) const
{
    if (!painter || m_controlKnobs.isEmpty())
        return;
    // The platform's dark grey is one third white.
    const TGShadow knobShadow(QSizeF(3, -3), 3, QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3));
    const QColor knobFill = QColor::fromRgbF(0.6f, 0.6f, 0.6f, 0.6f);
    const QTransform transform = painter->combinedTransform();
    // The sprite is upright and unmirrored, so it only fits a transform of translation and
    // positive scale; rotated or flipped painters take the slower way below.
    if (transform.type() <= QTransform::TxScale && transform.m11() > 0 && transform.m22() > 0) {
        const KnobSprite &sprite = knobSpriteForScale(transform.m11(), transform.m22(), knobShadow, knobFill);
        painter->save();
        // The sprite is already in device pixels, so it must not be scaled again. The knob centres
        // go through the transform saved beforehand.
        painter->resetTransform();
        for (const TGControlKnob &knob : m_controlKnobs) {
            const QPointF centre = transform.map(knob.path.boundingRect().center());
            // Whole pixel positions keep the sprite from being resampled: a centre at 100.4 with a
            // sprite centre of 25 is drawn at 75.
            painter->drawImage(
                QPointF(std::round(centre.x() - sprite.centre.x()), std::round(centre.y() - sprite.centre.y())),
                sprite.image);
        }
        painter->restore();
        return;
    }
    // All knobs share one shadow pass here, so its bounds must take in every oval.
    QRectF knobBounds;
    for (const TGControlKnob &knob : m_controlKnobs)
        knobBounds |= knob.path.boundingRect();
    painter->save();
    Toolbelt::drawWithShadow(
        painter, knobShadow,
        [this, &knobFill](QPainter *p) {
            p->setPen(Qt::NoPen);
            p->setBrush(knobFill);
            for (const TGControlKnob &knob : m_controlKnobs)
                p->drawPath(knob.path);
        },
        knobBounds);
    painter->restore();
}
