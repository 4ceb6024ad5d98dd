/*
 * Holds an optional path with the line width and dash style it is drawn with, and translates dash
 * styles to patterns and names. The width has no field of its own but lives in the path, whereas
 * the style is a separate field that setLineDashStyle() also puts on the path as a pattern.
 * Without a path a width change is dropped, but a style change is still remembered.
 */
#include "Slidework/objects/TGDrawingObject.h"

#include <QPainterPath>

#include <algorithm>

namespace {

struct DashStyleEntry
{
    TGDrawingObject::LineDashStyle number;
    const char *name;
};

// Searched by name and by number, and the first match wins, so both must stay unique.
constexpr DashStyleEntry kDashStyleNames[] = {
    { TGDrawingObject::SolidLineDashStyle, "Solid" },
    { TGDrawingObject::DotLineDashStyle, "Dot" },
    { TGDrawingObject::DashLineDashStyle, "Dash" },
    { TGDrawingObject::DashDotLineDashStyle, "DashDot" },
    { TGDrawingObject::DashDotDotLineDashStyle, "DashDotDot" },
};

} // namespace

TGDrawingObject::TGDrawingObject() = default;

TGDrawingObject::TGDrawingObject(const QColor &color, float lineWidth, const QPointF &position)
{
    setOrigin(position);
    TGBezierPath path;
    path.setLineJoinStyle(Qt::RoundJoin);
    path.setLineWidth(lineWidth);
    path.moveToPoint(position);
    m_path = path;
    setColor(color);
}

TGDrawingObject::~TGDrawingObject() = default;

QVariant TGDrawingObject::objectData() const
{
    if (!m_path)
        return QVariant();
    return QVariant::fromValue(m_path->painterPath());
}

float TGDrawingObject::lineWidth() const
{
    return m_path ? static_cast<float>(m_path->lineWidth()) : 0.0f;
}

void TGDrawingObject::setLineWidth(float lineWidth)
{
    if (m_path)
        m_path->setLineWidth(lineWidth);
}

void TGDrawingObject::setLineDashStyle(LineDashStyle lineDashStyle)
{
    m_lineDashStyle = lineDashStyle;
    applyLineDashStyleToPath(lineDashStyle, mutablePath());
}

void TGDrawingObject::setPath(const TGBezierPath *path)
{
    // The copy keeps the dash pattern it came with; the stored style is not applied to it.
    if (path)
        m_path = *path;
    else
        m_path.reset();
}

void TGDrawingObject::applyLineDashStyleToPath(LineDashStyle lineDashStyle, TGBezierPath *path)
{
    if (!path || lineDashStyle < SolidLineDashStyle || lineDashStyle > DashDotDotLineDashStyle)
        return;
    path->setLineDash(dashPatternForLineDashStyle(lineDashStyle), 0.0);
}

QList<qreal> TGDrawingObject::dashPatternForLineDashStyle(LineDashStyle lineDashStyle)
{
    // Lengths alternate between dash and gap: { 5, 2, 2, 5 } draws 5, skips 2, draws 2, skips 5
    // and repeats after 14.
    switch (lineDashStyle) {
    case DotLineDashStyle:
        return { 2, 2 };
    case DashLineDashStyle:
        return { 5, 5 };
    case DashDotLineDashStyle:
        return { 5, 2, 2, 5 };
    case DashDotDotLineDashStyle:
        return { 5, 2, 2, 2, 2, 2 };
    default:
        return {};
    }
}

TGDrawingObject::LineDashStyle TGDrawingObject::lineDashStyleForString(const QString &string)
{
    if (string.isNull())
        return SolidLineDashStyle;
    // Whole names are compared, so "DashDot" is not caught by the earlier "Dash".
    for (const DashStyleEntry &entry : kDashStyleNames) {
        if (string.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.number;
    }
    return SolidLineDashStyle;
}

QString TGDrawingObject::stringForLineDashStyle(LineDashStyle lineDashStyle)
{
    for (const DashStyleEntry &entry : kDashStyleNames) {
        if (entry.number == lineDashStyle)
            return QLatin1String(entry.name);
    }
    return QStringLiteral("Solid");
}

QRectF TGDrawingObject::drawingBounds(const QRectF &rect, qreal reach)
{
    // At least 1 on each side keeps a flat line's area from being empty. A rect at (50, 50) of -20
    // x 10 with reach 0.5 becomes 22 x 12 at (29, 49).
    const qreal margin = std::max<qreal>(reach, 1.0);
    return rect.normalized().adjusted(-margin, -margin, margin, margin);
}
