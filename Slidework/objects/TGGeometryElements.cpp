/*
 * Writes an object's origin and size as two child elements with integer attributes and reads them
 * back. Writing sends each number through a helper that yields the text of an int whatever the
 * value, and reading sends each attribute through another that yields a finite number. The two
 * readers report a missing child as nullopt, so a caller such as TGImage can keep the geometry it
 * has.
 */
#include "Slidework/objects/TGGeometryElements.h"

#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGXMLElement.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kPositionElementName = QStringLiteral("Position");
const QString kSizeElementName = QStringLiteral("Size");

// "%d" of a float: truncated toward zero; values out of range (or not numbers) are clamped so
// that a broken geometry still writes a number.
QString truncatedIntegerString(qreal value)
{
    // NaN has to be caught before the cast below: std::clamp does not replace it, and casting it
    // to int is undefined.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // 12.9 gives "12", -3.7 gives "-3" and 3e10 gives "2147483647". The clamp comes before the
    // cast, which is undefined outside the range of int.
    const qreal truncated = std::trunc(value);
    const qreal low = std::numeric_limits<int>::min();
    const qreal high = std::numeric_limits<int>::max();
    return QString::number(static_cast<int>(std::clamp(truncated, low, high)));
}

qreal attributeValue(const TGXMLElement &element, const QString &name)
{
    const double value = Toolbelt::doubleValueOfString(element.stringValueOfAttributeForName(name));
    // An infinity or NaN in the text counts as 0, so geometry built from it stays finite.
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

namespace TGGeometryElements {

void appendPositionAndSize(TGXMLElement &element, const QPointF &origin, const QSizeF &size)
{
    TGXMLElement *position = element.createAndAddChildNamed(kPositionElementName);
    position->setAttributeWithStringValue(QStringLiteral("X"), truncatedIntegerString(origin.x()));
    position->setAttributeWithStringValue(QStringLiteral("Y"), truncatedIntegerString(origin.y()));
    TGXMLElement *sizeElement = element.createAndAddChildNamed(kSizeElementName);
    sizeElement->setAttributeWithStringValue(QStringLiteral("Width"), truncatedIntegerString(size.width()));
    sizeElement->setAttributeWithStringValue(QStringLiteral("Height"), truncatedIntegerString(size.height()));
}

std::optional<QPointF> positionOfElement(const TGXMLElement &element)
{
    // The false keeps the search to direct children, so the Position of a nested element is not
    // taken for this one's.
    const TGXMLElement *position = element.firstChildElementNamedRecursiveSearch(kPositionElementName, false);
    if (!position)
        return std::nullopt;
    return QPointF(attributeValue(*position, QStringLiteral("X")), attributeValue(*position, QStringLiteral("Y")));
}

std::optional<QSizeF> sizeOfElement(const TGXMLElement &element)
{
    const TGXMLElement *size = element.firstChildElementNamedRecursiveSearch(kSizeElementName, false);
    if (!size)
        return std::nullopt;
    return QSizeF(attributeValue(*size, QStringLiteral("Width")), attributeValue(*size, QStringLiteral("Height")));
}

} // namespace TGGeometryElements
