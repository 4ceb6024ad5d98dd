#pragma once

#include "Slidework/objects/TGBezierPath.h"
#include "Slidework/objects/TGScreenObject.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <optional>

// The base of the drawn screen objects (lines, shapes and pen strokes): a path with round joins
// whose width is the object's line width, and a dash style with its pattern.
class TGDrawingObject : public TGScreenObject
{
public:
    enum LineDashStyle : int {
        SolidLineDashStyle = 0,
        DotLineDashStyle = 1,
        DashLineDashStyle = 2,
        DashDotLineDashStyle = 3,
        DashDotDotLineDashStyle = 4,
    };

    // No path yet and a solid dash style.
    TGDrawingObject();
    // A path that starts with a move to the position, round joins and the line width; then the
    // colour. Kinds that refine setColor() set the colour again in their own constructor.
    TGDrawingObject(const QColor &color, float lineWidth, const QPointF &position);
    ~TGDrawingObject() override;

    // The path's geometry (a QPainterPath); invalid without a path.
    QVariant objectData() const override;

    // The path's line width; 0 without a path, and setting it then does nothing.
    float lineWidth() const;
    void setLineWidth(float lineWidth) override;

    LineDashStyle lineDashStyle() const { return m_lineDashStyle; }
    void setLineDashStyle(LineDashStyle lineDashStyle);

    // nullptr until a path is set. The setter stores a copy; nullptr removes the path.
    const TGBezierPath *path() const { return m_path ? &*m_path : nullptr; }
    void setPath(const TGBezierPath *path);

    // Style 0 clears the pattern, 1-4 set theirs with phase 0, other numbers leave the path as it is.
    static void applyLineDashStyleToPath(LineDashStyle lineDashStyle, TGBezierPath *path);
    // The pattern's lengths in points (empty for solid and for unknown numbers).
    static QList<qreal> dashPatternForLineDashStyle(LineDashStyle lineDashStyle);
    // "Dot", "Dash", "DashDot", "DashDotDot" in any case; everything else is solid (0).
    static LineDashStyle lineDashStyleForString(const QString &string);
    // Unknown numbers are written as "Solid".
    static QString stringForLineDashStyle(LineDashStyle lineDashStyle);

protected:
    TGBezierPath *mutablePath() { return m_path ? &*m_path : nullptr; }
    // The area a drawing can cover: rect grown by reach on every side, for the shadow layer.
    static QRectF drawingBounds(const QRectF &rect, qreal reach);

private:
    std::optional<TGBezierPath> m_path;
    LineDashStyle m_lineDashStyle = SolidLineDashStyle;
};
