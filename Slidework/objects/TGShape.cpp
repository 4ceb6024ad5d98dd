/*
 * Keeps a drawn path in step with the frame, the rotation angle and the shape type. The geometry
 * setters let the base store the new value and then call reconstruct(), which empties the path,
 * appends the outline for the current frame and turns it through rotateAtAngle(). Drawing only
 * reads that path, so a geometry change that bypasses reconstruct() would not show. Loading from
 * XML goes through the same setters, while the type is fixed at construction and has to be known
 * before the object exists.
 */
#include "Slidework/objects/TGShape.h"

#include "Slidework/objects/TGGeometryElements.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Toolbelt/TGColorExtensions.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGXMLElement.h"

#include <QPainter>
#include <QTransform>

namespace {

const QString kTypeAttribute = QStringLiteral("Type");
const QString kSubtypeAttribute = QStringLiteral("Subtype");
const QString kShapeType = QStringLiteral("Shape");
const QString kLineWidthElement = QStringLiteral("LineWidth");
const QString kColorElement = QStringLiteral("Color");
const QString kFillColorElement = QStringLiteral("FillColor");
const QString kShadowElement = QStringLiteral("Shadow");

// The cast cuts toward zero rather than rounding: 2.7 becomes "2" and 0.5 becomes "0". A
// fractional line width therefore does not survive saving and loading.
QString truncatedIntegerString(qreal value)
{
    return QString::number(static_cast<int>(value));
}

// Initialising this constant performs the registration during start-up. It has to stay below
// kShapeType, because constants of one source file are initialised from top to bottom and the call
// reads that string.
[[maybe_unused]] const bool s_shapeRegistered = TGSlide::registerScreenObjectKind<TGShape>(kShapeType);

} // namespace

TGShape::TGShape(
    ShapeType shapeType, const QPointF &position, float lineWidth, const QColor &color, const QColor &fillColor)
    : TGDrawingObject(color, lineWidth, position)
    , m_shapeType(shapeType)
{
    setTitle(stringForShapeType(shapeType));
    setFillColor(fillColor);
}

TGShape::~TGShape() = default;

std::unique_ptr<TGScreenObject> TGShape::copy() const
{
    auto shape = std::make_unique<TGShape>(m_shapeType, origin(), lineWidth(), color(), fillColor());
    // The points handed over here are not final: setFrame() below reaches reconstruct(), which
    // clears the copy's path and builds it again from the copy's own frame and angle.
    shape->setPath(path());
    // The angle first, so the rebuilt path of the new frame is turned like this one; a slide's
    // copy must not lose the rotation or the shadow that its document keeps.
    shape->setAngleOfRotation(angleOfRotation());
    shape->setFrame(frame());
    shape->setShadow(shadow());
    return shape;
}

void TGShape::applyStyleAttributesUsingDataSource(const TGSlideLayersDataSource *dataSource)
{
    TGDrawingObject::applyStyleAttributesUsingDataSource(dataSource);
    // A shape whose style was modified by hand keeps its own look, so only the base's part of the
    // styling has run by this point.
    if (styleCompatibleAttributesHaveBeenModified() || !dataSource)
        return;
    // Read before the setters below, so none of them can influence whether the shape counts as
    // filled.
    const bool hadVisibleFill = fillColor().alpha() > 0;
    setColor(dataSource->foregroundColor());
    setShadow(dataSource->shadowForObject(this));
    setLineWidth(dataSource->lineWidth());
    // A filled shape takes the look's colour as its fill when the look has no fill of its own;
    // an unfilled shape stays unfilled, and the look's fill is never handed on.
    const QColor lookFill = dataSource->fillColor();
    // The validity test is needed as well as the alpha test, because an invalid QColor reports
    // alpha 255. color() is already the look's foreground here: a red filled shape under a look
    // with a blue foreground and a clear fill turns blue, and under a look with a visible fill it
    // stays red.
    if (hadVisibleFill && (!lookFill.isValid() || lookFill.alpha() == 0))
        setFillColor(color());
}

// Turns the points as they stand, so repeated calls add up; neither the frame nor the stored angle
// is changed here. Without a path nothing happens.
void TGShape::rotateAtAngle(qreal degrees)
{
    TGBezierPath *shapePath = mutablePath();
    if (!shapePath)
        return;
    // QTransform applies the last added step first: a point is moved so that the centre lies at
    // zero, turned, and moved back. With origin (10, 20) and size 40 x 20 the centre is (30, 30),
    // and at 90 degrees the corner (10, 20) goes through (-20, -10) and (10, -20) to (40, 10).
    const QPointF center = origin() + QPointF(width() * 0.5, height() * 0.5);
    QTransform transform;
    transform.translate(center.x(), center.y());
    transform.rotate(degrees);
    transform.translate(-center.x(), -center.y());
    shapePath->transformUsingTransform(transform);
}

void TGShape::drawWithControlKnobs(QPainter *painter, bool withControlKnobs)
{
    if (!painter)
        return;
    if (const TGBezierPath *shapePath = path()) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Fill and outline go into one layer, so the shadow falls from both together.
        Toolbelt::drawWithShadow(
            painter, shadow(),
            [this, shapePath](QPainter *p) {
                // The fill goes first so that it cannot cover any part of the outline.
                shapePath->fill(p, fillColor());
                shapePath->stroke(p, color());
            },
            drawingBounds(shapePath->bounds(), lineWidth() + 2));
        painter->restore();
    }
    // Runs after restore() and also when there is no path, so the base paints over the shape with
    // the caller's painter settings.
    TGDrawingObject::drawWithControlKnobs(painter, withControlKnobs);
}

// The base must store the value first, since reconstruct() reads it back through frame(). The same
// order holds in the three setters that follow.
void TGShape::setOrigin(const QPointF &origin)
{
    TGDrawingObject::setOrigin(origin);
    reconstruct();
}

void TGShape::setSize(const QSizeF &size)
{
    TGDrawingObject::setSize(size);
    reconstruct();
}

void TGShape::setFrame(const QRectF &frame)
{
    TGDrawingObject::setFrame(frame);
    reconstruct();
}

void TGShape::moveTo(const QPointF &point)
{
    TGDrawingObject::moveTo(point);
    reconstruct();
}

// Safe to call repeatedly, because it starts from an empty path each time.
void TGShape::reconstruct()
{
    if (TGBezierPath *shapePath = mutablePath()) {
        shapePath->removeAllPoints();
        if (m_shapeType == EllipseShapeType)
            shapePath->appendOvalInRect(frame());
        else
            shapePath->appendRect(frame());
        // The stored angle is absolute, which is right only because the points above are fresh.
        // Going from 30 to 45 degrees gives 45; turning the old points again would give 75.
        rotateAtAngle(angleOfRotation());
    }
    TGDrawingObject::reconstruct();
}

// The subtype is not read here, because m_shapeType has no setter; instanceForXMLElement() passes
// it to the constructor. The base runs first, so any angle it has read is in place when the
// setters rebuild the path.
bool TGShape::setScreenObjectDataForXMLElement(const TGXMLElement &element)
{
    TGDrawingObject::setScreenObjectDataForXMLElement(element);
    // An element that yields no position or size loads as (0, 0) or 0 x 0 instead of failing.
    setOrigin(TGGeometryElements::positionOfElement(element).value_or(QPointF(0, 0)));
    setSize(TGGeometryElements::sizeOfElement(element).value_or(QSizeF(0, 0)));
    setLineWidth(static_cast<float>(Toolbelt::doubleValueOfString(
        element.stringValueOfFirstChildElementNamedRecursiveSearch(kLineWidthElement, false))));
    setColor(Toolbelt::colorForARGBHexString(
        element.stringValueOfFirstChildElementNamedRecursiveSearch(kColorElement, false)));
    setFillColor(Toolbelt::colorForARGBHexString(
        element.stringValueOfFirstChildElementNamedRecursiveSearch(kFillColorElement, false)));
    setShadowForAttributes(element.attributesOfFirstChildElementNamedRecursiveSearch(kShadowElement, false));
    return true;
}

std::unique_ptr<TGXMLElement> TGShape::screenObjectXMLElement() const
{
    std::unique_ptr<TGXMLElement> element = TGDrawingObject::screenObjectXMLElement();
    element->setAttributeWithStringValue(kTypeAttribute, kShapeType);
    element->setAttributeWithStringValue(kSubtypeAttribute, shapeTypeString());
    // The unrotated frame is what gets written, matching the setOrigin() and setSize() calls on
    // loading.
    TGGeometryElements::appendPositionAndSize(*element, origin(), size());
    element->createAndAddChildNamedWithStringValue(kLineWidthElement, truncatedIntegerString(lineWidth()));
    element->createAndAddChildNamedWithStringValue(kColorElement, Toolbelt::ARGBHexString(color()));
    element->createAndAddChildNamedWithStringValue(kFillColorElement, Toolbelt::ARGBHexString(fillColor()));
    element->appendChild(shadowXMLElement());
    return element;
}

std::unique_ptr<TGShape> TGShape::instanceForXMLElement(const TGXMLElement &element)
{
    // Only the type matters in this call; position, line width and colours are placeholders that
    // the loading step replaces.
    auto shape = std::make_unique<TGShape>(shapeTypeForString(element.stringValueOfAttributeForName(kSubtypeAttribute)),
        QPointF(0, 0), 1.0f, QColor(), QColor());
    if (!shape->setScreenObjectDataForXMLElement(element))
        return nullptr;
    return shape;
}

// A null or empty string also gives a rectangle.
TGShape::ShapeType TGShape::shapeTypeForString(const QString &string)
{
    return string.compare(QStringLiteral("Ellipse"), Qt::CaseInsensitive) == 0 ? EllipseShapeType : RectangleShapeType;
}

// The result serves both as the title and as the saved subtype, so changing a word here must go
// together with shapeTypeForString() or saved ellipses would load as rectangles.
QString TGShape::stringForShapeType(ShapeType shapeType)
{
    return shapeType == EllipseShapeType ? QStringLiteral("Ellipse") : QStringLiteral("Rectangle");
}
