/*
 * Models a straight line by its origin and a second end point, and keeps a two-point path in step
 * with them. Changes to either point end in reconstruct(), which refills the path before the base
 * class does its part; frame() is then read from that path. Drawing fills the same path once more,
 * adding the shape for each end on the way, and strokes it last. The XML form holds the two points
 * as a Vector element, with caps stored by name through one shared table.
 */
#include "Slidework/objects/TGLine.h"

#include "Slidework/objects/TGControlKnobs.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Toolbelt/TGColorExtensions.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

const QString kTypeAttribute = QStringLiteral("Type");
const QString kLineType = QStringLiteral("Line");
const QString kStyleModifiedElement = QStringLiteral("StyleModified");
const QString kColorElement = QStringLiteral("Color");
const QString kLineWidthElement = QStringLiteral("LineWidth");
const QString kVectorElement = QStringLiteral("Vector");
const QString kDashStyleElement = QStringLiteral("DashStyle");
const QString kStartCapElement = QStringLiteral("StartCap");
const QString kEndCapElement = QStringLiteral("EndCap");
const QString kShadowElement = QStringLiteral("Shadow");

struct CapStyleEntry
{
    TGLine::LineCapStyle number;
    const char *name;
};

// The first six rows must stand in the order of the LineCapStyle values, because
// stringForLineCapStyle() uses the value as an index. The aliases come after them and are only
// read: "DiamondAnchor" loads as SquareAnchorLineCapStyle and is saved again as "SquareAnchor".
constexpr CapStyleEntry kCapStyleNames[] = {
    { TGLine::FlatLineCapStyle, "Flat" },
    { TGLine::SquareLineCapStyle, "Square" },
    { TGLine::SquareAnchorLineCapStyle, "SquareAnchor" },
    { TGLine::RoundLineCapStyle, "Round" },
    { TGLine::RoundAnchorLineCapStyle, "RoundAnchor" },
    { TGLine::ArrowAnchorLineCapStyle, "ArrowAnchor" },
    // Names of older documents.
    { TGLine::SquareAnchorLineCapStyle, "DiamondAnchor" },
    { TGLine::FlatLineCapStyle, "Triangle" },
};

// Cuts toward zero: 12.9 gives "12" and -3.7 gives "-3". A saved line therefore comes back with
// whole coordinates.
QString truncatedIntegerString(qreal value)
{
    return QString::number(static_cast<int>(value));
}

// Runs during static initialisation and has to stay below kLineType, which must be initialised
// before it.
[[maybe_unused]] const bool s_lineRegistered = TGSlide::registerScreenObjectKind<TGLine>(kLineType);

} // namespace

// Both ends start at the position, so the line has no length until an end point is set.
TGLine::TGLine(const QColor &color, float lineWidth, const QPointF &position)
    : TGDrawingObject(color, lineWidth, position)
    , m_endPoint(position)
{
    setTitle(QStringLiteral("Line"));
    // The base constructor could not reach this class's setColor().
    setColor(color);
}

TGLine::~TGLine() = default;

std::unique_ptr<TGScreenObject> TGLine::copy() const
{
    auto line = std::make_unique<TGLine>(color(), lineWidth(), origin());
    line->setPath(path());
    // The constructor left both ends at the origin; this sets the real end and refills the copy's
    // path.
    line->setStartPointAndEndPoint(origin(), m_endPoint);
    line->setAnchorStyleEndCapStyle(m_anchorCapStyle, m_endCapStyle);
    // A copy that drew dashed but saved solid, or lost its shadow, would not be a copy.
    line->setLineDashStyle(lineDashStyle());
    line->setShadow(shadow());
    return line;
}

void TGLine::setEndPoint(const QPointF &endPoint)
{
    m_endPoint = endPoint;
    reconstruct();
}

// Calls the base's setOrigin() rather than this class's, so the path is rebuilt once, with both
// new points, and not first between the new start and the old end.
void TGLine::setStartPointAndEndPoint(const QPointF &startPoint, const QPointF &endPoint)
{
    TGDrawingObject::setOrigin(startPoint);
    m_endPoint = endPoint;
    reconstruct();
}

// Moves the start only; the end stays. A line from (0, 0) to (10, 0) given the origin (5, 5) then
// runs from (5, 5) to (10, 0). To shift a whole line, set both points.
void TGLine::setOrigin(const QPointF &origin)
{
    TGDrawingObject::setOrigin(origin);
    reconstruct();
}

// The larger of the horizontal and vertical distances, not the straight length: from (0, 0) to
// (30, 40) it gives 40, not 50.
qreal TGLine::distanceBetweenEndPoints() const
{
    return std::max(std::fabs(m_endPoint.x() - origin().x()), std::fabs(m_endPoint.y() - origin().y()));
}

void TGLine::reconstruct()
{
    // The path comes first, because frame() is taken from it and would otherwise still describe
    // the old points while the base class works.
    rebuildPath();
    TGDrawingObject::reconstruct();
}

void TGLine::rebuildPath()
{
    TGBezierPath *linePath = mutablePath();
    if (!linePath)
        return;
    // The path object is reused and only its points are replaced. Without clearing, each rebuild
    // would add another segment.
    linePath->removeAllPoints();
    linePath->moveToPoint(origin());
    linePath->lineToPoint(m_endPoint);
}

// Follows the path and not the two points directly, so a change to m_endPoint shows here only
// after rebuildPath(). Without a path the frame is a null rectangle.
QRectF TGLine::frame() const
{
    return path() ? path()->bounds() : QRectF();
}

// Keeps the fill equal to the line's colour, or clear when the colour is invalid. The base's
// setFillColor() is named explicitly because this class's own version does nothing.
void TGLine::setColor(const QColor &color)
{
    TGDrawingObject::setColor(color);
    TGDrawingObject::setFillColor(color.isValid() ? color : QColor(Qt::transparent));
}

// Ignored, because the fill of a line follows setColor().
void TGLine::setFillColor(const QColor &fillColor) { }

void TGLine::setAnchorStyleEndCapStyle(LineCapStyle anchorCapStyle, LineCapStyle endCapStyle)
{
    setAnchorStyle(anchorCapStyle);
    setEndCapStyle(endCapStyle);
}

void TGLine::setLineCapStyleFromStringIsAnchorStyle(const QString &string, bool isAnchorStyle)
{
    const LineCapStyle style = lineCapStyleForString(string);
    if (isAnchorStyle)
        setAnchorStyle(style);
    else
        setEndCapStyle(style);
}

QString TGLine::stringForAnchorCapStyle(bool isAnchorStyle) const
{
    return stringForLineCapStyle(isAnchorStyle ? m_anchorCapStyle : m_endCapStyle);
}

// Upper and lower case are alike, and a null or unknown name gives the flat cap, so "roundanchor"
// is found while an unfamiliar word still loads as a plain line.
TGLine::LineCapStyle TGLine::lineCapStyleForString(const QString &string)
{
    if (string.isNull())
        return FlatLineCapStyle;
    for (const CapStyleEntry &entry : kCapStyleNames) {
        if (string.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.number;
    }
    return FlatLineCapStyle;
}

QString TGLine::stringForLineCapStyle(LineCapStyle lineCapStyle)
{
    // Guards the table index below. Flat itself lies under the range and gets its name here too.
    if (lineCapStyle < SquareLineCapStyle || lineCapStyle > ArrowAnchorLineCapStyle)
        return QStringLiteral("Flat");
    return QLatin1String(kCapStyleNames[lineCapStyle].name);
}

// A line whose style was changed by hand keeps it; otherwise colour, shadow and width come from
// the data source. Setting the colour also renews the fill.
void TGLine::applyStyleAttributesUsingDataSource(const TGSlideLayersDataSource *dataSource)
{
    if (styleCompatibleAttributesHaveBeenModified() || !dataSource)
        return;
    setColor(dataSource->foregroundColor());
    setShadow(dataSource->shadowForObject(this));
    setLineWidth(dataSource->lineWidth());
    TGDrawingObject::applyStyleAttributesUsingDataSource(dataSource);
}

// The plain caps draw nothing here: they set the cap on the path, which takes effect when the
// caller strokes it. The anchor shapes are painted at once. The path must exist, which
// drawWithControlKnobs() checks before calling.
void TGLine::drawLineCapStyleForAnchor(QPainter *painter, LineCapStyle lineCapStyle, LineEnd end)
{
    const bool isAnchor = end == LineEnd::Start;
    TGBezierPath *linePath = mutablePath();
    const QPointF point = isAnchor ? origin() : m_endPoint;
    const QPointF otherPoint = isAnchor ? m_endPoint : origin();
    switch (lineCapStyle) {
    case SquareLineCapStyle:
        linePath->setLineCapStyle(Qt::SquareCap);
        break;
    case RoundLineCapStyle:
        linePath->setLineCapStyle(Qt::RoundCap);
        break;
    case SquareAnchorLineCapStyle:
    case RoundAnchorLineCapStyle: {
        // The shape grows with the line: a width of 2 gives a side of 6, reaching 3 to each side
        // of the end point.
        const qreal side = 3 * linePath->lineWidth();
        const QRectF rect = TGUtilities::rectangleOfSizeCenteredAroundPoint(QSizeF(side, side), point);
        TGBezierPath anchor;
        if (lineCapStyle == SquareAnchorLineCapStyle)
            anchor.appendRect(rect);
        else
            anchor.appendOvalInRect(rect);
        anchor.fill(painter, color());
        // Puts the path's current point back at the start, from where the caller adds the segment
        // to the end point.
        if (isAnchor)
            linePath->moveToPoint(origin());
        break;
    }
    case ArrowAnchorLineCapStyle: {
        TGBezierPath arrowHead;
        // The tip lies on this end and points away from the other one. Stroking the outline as
        // well as filling it makes the head grow slightly with the line width.
        arrowHead.setPainterPath(arrowHeadFromToReverseArrowHead(point, otherPoint, false));
        arrowHead.fill(painter, color());
        arrowHead.setLineWidth(linePath->lineWidth());
        arrowHead.stroke(painter, color());
        break;
    }
    default:
        linePath->setLineCapStyle(Qt::FlatCap);
        break;
    }
}

void TGLine::drawWithControlKnobs(QPainter *painter, bool withControlKnobs)
{
    if (!painter)
        return;
    if (mutablePath()) {
        // Margin for what sticks out past the two points. With a width of 2 it is 18, while a
        // square or round anchor reaches out 3 and the corners of an arrow head lie about 8.9 from
        // its tip.
        const qreal reach = 3 * lineWidth() + 12;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        Toolbelt::drawWithShadow(
            painter, shadow(),
            [this](QPainter *p) {
                TGBezierPath *linePath = mutablePath();
                // Refills the path with the same two points as rebuildPath(), so frame() is
                // unchanged by drawing. The start's shape is handled between the move and the line
                // because it may move the current point itself.
                linePath->removeAllPoints();
                linePath->moveToPoint(origin());
                drawLineCapStyleForAnchor(p, m_anchorCapStyle, LineEnd::Start);
                linePath->lineToPoint(m_endPoint);
                drawLineCapStyleForAnchor(p, m_endCapStyle, LineEnd::End);
                linePath->stroke(p, color());
            },
            drawingBounds(QRectF(origin(), m_endPoint), reach));
        painter->restore();
    }
    // Runs outside the saved painter state and also without a path, so the knobs do not take on
    // the line's settings.
    TGDrawingObject::drawWithControlKnobs(painter, withControlKnobs);
}

// Runs the whole drawing on a throwaway picture. What remains is its effect on the path: the
// points are refilled and the cap styles are set.
void TGLine::dummyDraw()
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawWithControlKnobs(&painter, false);
}

void TGLine::moveStartPointToEndPointTo(const QPointF &startPoint, const QPointF &endPoint)
{
    setStartPointAndEndPoint(startPoint, endPoint);
    // The knobs are placed after the points have changed, and only if the line has any.
    if (TGControlKnobs *knobs = controlKnobs())
        knobs->repositionControlKnobs();
}

bool TGLine::setScreenObjectDataForXMLElement(const TGXMLElement &element)
{
    TGDrawingObject::setScreenObjectDataForXMLElement(element);
    setLineDashStyle(
        lineDashStyleForString(element.stringValueOfFirstChildElementNamedRecursiveSearch(kDashStyleElement, false)));
    setAnchorStyle(
        lineCapStyleForString(element.stringValueOfFirstChildElementNamedRecursiveSearch(kStartCapElement, false)));
    setEndCapStyle(
        lineCapStyleForString(element.stringValueOfFirstChildElementNamedRecursiveSearch(kEndCapElement, false)));

    // An element without a Vector child is read through an empty dictionary instead of being
    // refused.
    const TGXMLElement::AttributeDictionary vector
        = element.attributesOfFirstChildElementNamedRecursiveSearch(kVectorElement, false)
              .value_or(TGXMLElement::AttributeDictionary());
    const QPointF startPoint(
        Toolbelt::floatForKey(vector, QStringLiteral("X1")), Toolbelt::floatForKey(vector, QStringLiteral("Y1")));
    const QPointF endPoint(
        Toolbelt::floatForKey(vector, QStringLiteral("X2")), Toolbelt::floatForKey(vector, QStringLiteral("Y2")));
    setStartPointAndEndPoint(startPoint, endPoint);

    setLineWidth(static_cast<float>(Toolbelt::doubleValueOfString(
        element.stringValueOfFirstChildElementNamedRecursiveSearch(kLineWidthElement, false))));
    // Goes through this class's setColor(), so the fill is set as well; a line stores no FillColor
    // of its own.
    setColor(Toolbelt::colorForARGBHexString(
        element.stringValueOfFirstChildElementNamedRecursiveSearch(kColorElement, false)));
    setShadowForAttributes(element.attributesOfFirstChildElementNamedRecursiveSearch(kShadowElement, false));
    return true;
}

std::unique_ptr<TGXMLElement> TGLine::screenObjectXMLElement() const
{
    // A line makes its own element: no Rotation, Position, Size or FillColor.
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("ScreenObject"));
    element->setAttributeWithStringValue(kTypeAttribute, kLineType);
    element->createAndAddChildNamedWithStringValue(
        kStyleModifiedElement, stringForBool(styleCompatibleAttributesHaveBeenModified()));
    element->createAndAddChildNamedWithStringValue(kColorElement, Toolbelt::ARGBHexString(color()));
    // Unlike the coordinates, the width keeps its fraction: 2.5 is written as "2.500000".
    element->createAndAddChildNamedWithStringValue(kLineWidthElement, QString::asprintf("%f", double(lineWidth())));
    TGXMLElement *vector = element->createAndAddChildNamed(kVectorElement);
    vector->setAttributeWithStringValue(QStringLiteral("X1"), truncatedIntegerString(origin().x()));
    vector->setAttributeWithStringValue(QStringLiteral("Y1"), truncatedIntegerString(origin().y()));
    vector->setAttributeWithStringValue(QStringLiteral("X2"), truncatedIntegerString(m_endPoint.x()));
    vector->setAttributeWithStringValue(QStringLiteral("Y2"), truncatedIntegerString(m_endPoint.y()));
    element->createAndAddChildNamedWithStringValue(kDashStyleElement, stringForLineDashStyle(lineDashStyle()));
    element->createAndAddChildNamedWithStringValue(kStartCapElement, stringForLineCapStyle(m_anchorCapStyle));
    element->createAndAddChildNamedWithStringValue(kEndCapElement, stringForLineCapStyle(m_endCapStyle));
    element->appendChild(shadowXMLElement());
    return element;
}

std::unique_ptr<TGLine> TGLine::instanceForXMLElement(const TGXMLElement &element)
{
    auto line = std::make_unique<TGLine>(QColor(), 1.0f, QPointF(0, 0));
    if (!line->setScreenObjectDataForXMLElement(element))
        return nullptr;
    // Width, colour and shadow were read after the points, so the line is rebuilt once more with
    // all of them in place.
    line->reconstruct();
    return line;
}

// A triangle 8 long and 8 wide, whatever the line width. With the tip at (10, 0) and the other
// point at (0, 0) the angle is 0 and the back corners are (2, -4) and (2, 4). Reversed, the body
// lies on the far side of the tip, with corners at x = 18. When both points coincide, atan2 gives
// 0 and the head points right.
QPainterPath TGLine::arrowHeadFromToReverseArrowHead(const QPointF &tip, const QPointF &other, bool reverseArrowHead)
{
    const qreal angle = reverseArrowHead ? std::atan2(other.y() - tip.y(), other.x() - tip.x())
                                         : std::atan2(tip.y() - other.y(), tip.x() - other.x());
    const qreal c = std::cos(angle);
    const qreal s = std::sin(angle);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip.x() - 8 * c + 4 * s, tip.y() - 8 * s - 4 * c);
    head.lineTo(tip.x() - 8 * c - 4 * s, tip.y() - 8 * s + 4 * c);
    head.closeSubpath();
    return head;
}
