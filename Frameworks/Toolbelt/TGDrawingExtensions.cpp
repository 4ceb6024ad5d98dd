#include "Toolbelt/TGDrawingExtensions.h"

namespace Toolbelt {

QPen penWithLineSegmentGapSegment(qreal lineSegment, qreal gapSegment, qreal lineWidth)
{
    QPen pen;
    pen.setWidthF(lineWidth);
    pen.setCapStyle(Qt::FlatCap);
    // Qt counts dashes in line widths.
    const qreal unit = lineWidth > 0 ? lineWidth : 1.0;
    pen.setDashPattern({ lineSegment / unit, gapSegment / unit });
    return pen;
}

} // namespace Toolbelt
