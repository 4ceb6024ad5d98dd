#pragma once

#include <QPen>
#include <QtGlobal>

namespace Toolbelt {

// A dashed stroke measured in points: dashes of lineSegment, gaps of gapSegment, lineWidth wide,
// with flat ends so each dash is as long as asked. QPainter has no dashed paths, only dashed
// pens, so the dashes live here and the caller strokes its own path with the pen (setting the
// colour and line joins it wants). A width of 0 or less is taken as 1 for the dash lengths.
QPen penWithLineSegmentGapSegment(qreal lineSegment, qreal gapSegment, qreal lineWidth);

} // namespace Toolbelt
