#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

class TGXMLElement;

// The Position and Size children that media, link icons and placeholders write: empty elements
// whose attributes (X, Y; Width, Height) hold the values truncated to integers ("%d"), read back
// as floating-point numbers (0 for a missing or unreadable attribute).
namespace TGGeometryElements {

void appendPositionAndSize(TGXMLElement &element, const QPointF &origin, const QSizeF &size);
// nullopt when the element has no direct child of that name.
std::optional<QPointF> positionOfElement(const TGXMLElement &element);
std::optional<QSizeF> sizeOfElement(const TGXMLElement &element);

} // namespace TGGeometryElements
