#pragma once

#include <QColor>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

// A drop shadow as documents store it. The offset keeps the sense of the documents: positive
// height moves the shadow up. Only the drawing helper turns it into slide space (y down).
class TGShadow
{
public:
    TGShadow() = default;
    TGShadow(const QSizeF &offset, qreal blurRadius, const QColor &color);

    QSizeF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QSizeF &offset) { m_shadowOffset = offset; }
    qreal shadowBlurRadius() const { return m_shadowBlurRadius; }
    void setShadowBlurRadius(qreal radius) { m_shadowBlurRadius = radius; }
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color) { m_shadowColor = color; }

    // Black at one third opacity, the colour of a shadow that names none.
    static QColor defaultShadowColor() { return QColor(0, 0, 0, 85); }

    bool operator==(const TGShadow &other) const;
    bool operator!=(const TGShadow &other) const { return !(*this == other); }

private:
    QSizeF m_shadowOffset;
    qreal m_shadowBlurRadius = 0.0;
    QColor m_shadowColor = defaultShadowColor();
};

namespace Toolbelt {

// Attribute names of a Shadow element (the shadow panel writes the same keys).
inline const QString TGShadowColorAttribute = QStringLiteral("Color");
inline const QString TGShadowHorizontalOffsetAttribute = QStringLiteral("HorizontalOffset");
inline const QString TGShadowVerticalOffsetAttribute = QStringLiteral("VerticalOffset");
inline const QString TGShadowBlurAttribute = QStringLiteral("Blur");

// "Color" as an ARGB hex string; "HorizontalOffset", "VerticalOffset" (y up) and "Blur" in fixed
// notation with at least six decimals and as many more as the value needs to read back exactly.
QMap<QString, QString> shadowAttributes(const TGShadow &shadow);

// No dictionary, or one with none of the four keys (the element of an object without a shadow),
// gives no shadow. Missing or unreadable numbers read as 0, a missing or unreadable colour as the
// default shadow colour. Whole numbers ("%d", as the shadow panel writes them) read as well.
std::optional<TGShadow> shadowForAttributes(const std::optional<QMap<QString, QString>> &attributes);

// Paints what draw paints with the shadow under it: draw renders into a transparent layer that
// covers bounds (in the painter's coordinates; everything draw paints must lie within them), or
// the painter's whole device when no bounds are given, within the part of it where the shadow
// can show. The layer's alpha alone is blurred by the blur radius, tinted with the shadow
// colour, moved by the offset (turned to y down) and composited; then draw paints the content
// itself on top, so draw is called twice. Offset and blur scale with the painter's transform but
// do not turn with it. Without a shadow, draw is simply called once.
void drawWithShadow(QPainter *painter, const std::optional<TGShadow> &shadow,
    const std::function<void(QPainter *)> &draw, const QRectF &bounds = QRectF());

} // namespace Toolbelt
