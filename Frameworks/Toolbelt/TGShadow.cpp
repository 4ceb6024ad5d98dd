#include "Toolbelt/TGShadow.h"

#include "Toolbelt/TGColorExtensions.h"

#include <QImage>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

TGShadow::TGShadow(const QSizeF &offset, qreal blurRadius, const QColor &color)
    : m_shadowOffset(offset)
    , m_shadowBlurRadius(blurRadius)
    , m_shadowColor(color)
{
}

bool TGShadow::operator==(const TGShadow &other) const
{
    return m_shadowOffset == other.m_shadowOffset && m_shadowBlurRadius == other.m_shadowBlurRadius
        && m_shadowColor.rgba() == other.m_shadowColor.rgba()
        && m_shadowColor.isValid() == other.m_shadowColor.isValid();
}

namespace {

// Fixed notation like "%f", but with as many decimals as it takes to read back the same value.
QString formattedNumber(qreal value)
{
    if (!std::isfinite(value))
        value = 0.0;
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const qsizetype decimals = dot < 0 ? 0 : text.size() - dot - 1;
    if (dot < 0)
        text += QLatin1Char('.');
    if (decimals < 6)
        text += QString(6 - decimals, QLatin1Char('0'));
    return text;
}

qreal numberForText(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Three passes of a box blur of radius r approximate a gaussian of standard deviation
// sqrt(r (r + 1)). The plane is padded by the caller, so what falls off its edges is zero.
void boxBlurPass(std::vector<int> &plane, int width, int height, int r, bool horizontal)
{
    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    const int stride = horizontal ? 1 : width;
    const int lineStride = horizontal ? width : 1;
    const int window = 2 * r + 1;
    std::vector<int> line(length);
    for (int l = 0; l < lines; ++l) {
        int *base = plane.data() + l * lineStride;
        for (int i = 0; i < length; ++i)
            line[i] = base[i * stride];
        int sum = 0;
        for (int i = 0; i <= r && i < length; ++i)
            sum += line[i];
        for (int i = 0; i < length; ++i) {
            base[i * stride] = (sum + window / 2) / window;
            const int entering = i + r + 1;
            const int leaving = i - r;
            if (entering < length)
                sum += line[entering];
            if (leaving >= 0)
                sum -= line[leaving];
        }
    }
}

QImage shadowImageForLayer(const QImage &layer, qreal blurRadiusInPixels, const QColor &color, int *padding)
{
    const qreal sigma = std::max<qreal>(0.0, blurRadiusInPixels) / 2.0;
    const int r = sigma < 0.5 ? 0 : std::max(1, int(std::lround(std::sqrt(sigma * sigma + 0.25) - 0.5)));
    const int pad = 3 * r;
    const int width = layer.width() + 2 * pad;
    const int height = layer.height() + 2 * pad;
    std::vector<int> plane(size_t(width) * size_t(height), 0);
    for (int y = 0; y < layer.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        int *out = plane.data() + size_t(y + pad) * width + pad;
        for (int x = 0; x < layer.width(); ++x)
            out[x] = qAlpha(row[x]);
    }
    if (r > 0) {
        for (int pass = 0; pass < 3; ++pass) {
            boxBlurPass(plane, width, height, r, true);
            boxBlurPass(plane, width, height, r, false);
        }
    }

    const QRgb rgba = color.isValid() ? color.rgba() : TGShadow::defaultShadowColor().rgba();
    const int colorAlpha = qAlpha(rgba);
    QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        const int *in = plane.data() + size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            const int a = std::clamp(in[x], 0, 255) * colorAlpha / 255;
            row[x] = qRgba(qRed(rgba) * a / 255, qGreen(rgba) * a / 255, qBlue(rgba) * a / 255, a);
        }
    }
    *padding = pad;
    return shadow;
}

// The device in the coordinates of the painter's combined transform, which are device pixels
// (the transform includes the device pixel ratio). Images and pixmaps measure themselves in
// pixels, other devices in device-independent points.
QRectF devicePixelRect(const QPaintDevice *device)
{
    const int type = device->devType();
    const qreal ratio = (type == QInternal::Image || type == QInternal::Pixmap) ? 1.0 : device->devicePixelRatioF();
    return QRectF(0, 0, device->width() * ratio, device->height() * ratio);
}

// Keeps the layer of a whole printed page from taking gigabytes: shadows are soft anyway.
constexpr qreal kMaximumLayerPixels = 4096.0 * 4096.0;

} // namespace

namespace Toolbelt {

QMap<QString, QString> shadowAttributes(const TGShadow &shadow)
{
    QMap<QString, QString> attributes;
    attributes.insert(TGShadowColorAttribute, ARGBHexString(shadow.shadowColor()));
    attributes.insert(TGShadowHorizontalOffsetAttribute, formattedNumber(shadow.shadowOffset().width()));
    attributes.insert(TGShadowVerticalOffsetAttribute, formattedNumber(shadow.shadowOffset().height()));
    attributes.insert(TGShadowBlurAttribute, formattedNumber(shadow.shadowBlurRadius()));
    return attributes;
}

std::optional<TGShadow> shadowForAttributes(const std::optional<QMap<QString, QString>> &attributes)
{
    if (!attributes)
        return std::nullopt;
    const QMap<QString, QString> &a = *attributes;
    if (!a.contains(TGShadowColorAttribute) && !a.contains(TGShadowHorizontalOffsetAttribute)
        && !a.contains(TGShadowVerticalOffsetAttribute) && !a.contains(TGShadowBlurAttribute))
        return std::nullopt;
    TGShadow shadow;
    shadow.setShadowOffset(QSizeF(numberForText(a.value(TGShadowHorizontalOffsetAttribute)),
        numberForText(a.value(TGShadowVerticalOffsetAttribute))));
    shadow.setShadowBlurRadius(numberForText(a.value(TGShadowBlurAttribute)));
    const QColor color = colorForARGBHexString(a.value(TGShadowColorAttribute));
    shadow.setShadowColor(color.isValid() ? color : TGShadow::defaultShadowColor());
    return shadow;
}

void drawWithShadow(QPainter *painter, const std::optional<TGShadow> &shadow,
    const std::function<void(QPainter *)> &draw, const QRectF &bounds)
{
    if (!painter || !draw)
        return;
    if (!shadow || !painter->isActive() || !painter->device()) {
        draw(painter);
        return;
    }

    const QTransform transform = painter->combinedTransform();
    const qreal scale = std::sqrt(std::abs(transform.determinant()));
    if (!(scale > 0.0) || !std::isfinite(scale)) {
        draw(painter);
        return;
    }
    const QPointF deviceOffset(shadow->shadowOffset().width() * scale, -shadow->shadowOffset().height() * scale);
    const qreal deviceBlur = std::max<qreal>(0.0, shadow->shadowBlurRadius()) * scale;

    // Where the shadow can show: the device, within the clip. The content that casts it lies
    // there moved back by the offset and widened by the blur's reach.
    QRectF visible = devicePixelRect(painter->device());
    if (painter->hasClipping())
        visible &= transform.mapRect(painter->clipBoundingRect());
    QRectF area
        = visible.translated(-deviceOffset).adjusted(-2 * deviceBlur, -2 * deviceBlur, 2 * deviceBlur, 2 * deviceBlur);
    if (!bounds.isNull())
        area &= transform.mapRect(bounds).adjusted(-1, -1, 1, 1);
    area = QRectF(QPointF(std::floor(area.left()), std::floor(area.top())),
        QPointF(std::ceil(area.right()), std::ceil(area.bottom())));
    if (area.isEmpty()) {
        draw(painter);
        return;
    }

    qreal layerScale = 1.0;
    const qreal pixels = area.width() * area.height();
    if (pixels > kMaximumLayerPixels)
        layerScale = std::sqrt(kMaximumLayerPixels / pixels);
    const QSize layerSize(std::max(1, int(std::ceil(area.width() * layerScale))),
        std::max(1, int(std::ceil(area.height() * layerScale))));

    QImage layer(layerSize, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHints(painter->renderHints());
        layerPainter.setPen(painter->pen());
        layerPainter.setBrush(painter->brush());
        layerPainter.setFont(painter->font());
        layerPainter.setTransform(transform * QTransform::fromTranslate(-area.left(), -area.top())
            * QTransform::fromScale(layerScale, layerScale));
        draw(&layerPainter);
    }

    int padding = 0;
    const QImage shadowImage = shadowImageForLayer(layer, deviceBlur * layerScale, shadow->shadowColor(), &padding);
    const QRectF target(area.topLeft() + deviceOffset - QPointF(padding, padding) / layerScale,
        QSizeF(shadowImage.width(), shadowImage.height()) / layerScale);

    painter->save();
    painter->setViewTransformEnabled(false);
    painter->setWorldTransform(QTransform());
    // What remains is the device's own scale (its pixel ratio); undo it to draw in pixels.
    bool invertible = false;
    const QTransform toPixels = painter->combinedTransform().inverted(&invertible);
    if (invertible)
        painter->setWorldTransform(toPixels);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(target, shadowImage);
    painter->restore();

    draw(painter);
}

} // namespace Toolbelt
