#include "Toolbelt/TGShadow.h"

#include "Toolbelt/TGColorExtensions.h"

#include <QImage>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// The passes of the box blur, compiled also for AVX2 where the compiler can choose at run time:
// their inner loops are what the blur costs.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define TG_BLUR_TARGETS __attribute__((target_clones("avx2", "default")))
#else
#define TG_BLUR_TARGETS
#endif

// The rounded mean of a window's sum, (sum + w / 2) / w: the quotient in single precision
// lands within 1/10000 of the true one, and a true quotient is either whole or at least 1/w
// from the next whole number, so a thousandth more truncates to the exact result for every sum
// of up to 255 w and every window of up to 201 pixels.
struct WindowMean
{
    explicit WindowMean(int window)
        : half(float(window / 2))
        , inverse(1.0f / float(window))
    {
    }
    uchar operator()(quint32 sum) const { return uchar(int((float(sum) + half) * inverse + 0.001f)); }
    float half;
    float inverse;
};

// Each row of the plane in place, from its running (prefix) sums: the window around x is the
// difference of two of them, which leaves the inner loop free of any dependence from pixel to
// pixel. The running sums themselves depend on their predecessor; those of kRowsAtOnce rows are
// made side by side so that their additions overlap. prefix holds kRowsAtOnce (width + 1) sums.
constexpr int kRowsAtOnce = 4;

TG_BLUR_TARGETS void boxRowsPass(uchar *plane, int width, int height, int r, quint32 *__restrict prefix)
{
    const WindowMean mean(2 * r + 1);
    const size_t stride = size_t(width) + 1;
    for (int first = 0; first < height; first += kRowsAtOnce) {
        const int rows = std::min(kRowsAtOnce, height - first);
        uchar *lines[kRowsAtOnce];
        for (int j = 0; j < kRowsAtOnce; ++j)
            lines[j] = plane + size_t(first + std::min(j, rows - 1)) * size_t(width);
        quint32 running[kRowsAtOnce] = {};
        for (int j = 0; j < kRowsAtOnce; ++j)
            prefix[size_t(j) * stride] = 0;
        for (int x = 0; x < width; ++x) {
            for (int j = 0; j < kRowsAtOnce; ++j) {
                running[j] += lines[j][x];
                prefix[size_t(j) * stride + size_t(x) + 1] = running[j];
            }
        }
        for (int j = 0; j < rows; ++j) {
            uchar *__restrict line = lines[j];
            const quint32 *__restrict sums = prefix + size_t(j) * stride;
            const int inner = std::min(r, width);
            for (int x = 0; x < inner; ++x)
                line[x] = mean(sums[std::min(width, x + r + 1)]);
            for (int x = inner; x + r + 1 <= width; ++x)
                line[x] = mean(sums[x + r + 1] - sums[x - r]);
            for (int x = std::max(inner, width - r); x < width; ++x)
                line[x] = mean(sums[width] - sums[std::max(0, x - r)]);
        }
    }
}

// From one plane into the other, row by row with a running sum per column, so both are read
// and written in memory order.
TG_BLUR_TARGETS void boxColumnsPass(
    const uchar *__restrict source, uchar *__restrict target, int width, int height, int r, quint32 *__restrict sum)
{
    const WindowMean mean(2 * r + 1);
    const auto line = [source, width](int y) { return source + size_t(y) * size_t(width); };
    std::fill(sum, sum + width, 0);
    for (int y = 0; y < r && y < height; ++y) {
        const uchar *__restrict in = line(y);
        for (int x = 0; x < width; ++x)
            sum[x] += in[x];
    }
    for (int y = 0; y < height; ++y) {
        uchar *__restrict out = target + size_t(y) * size_t(width);
        const uchar *__restrict entering = y + r < height ? line(y + r) : nullptr;
        const uchar *__restrict leaving = y - r - 1 >= 0 ? line(y - r - 1) : nullptr;
        if (entering && leaving) {
            for (int x = 0; x < width; ++x) {
                sum[x] += quint32(entering[x]) - quint32(leaving[x]);
                out[x] = mean(sum[x]);
            }
            continue;
        }
        if (entering) {
            for (int x = 0; x < width; ++x)
                sum[x] += entering[x];
        }
        if (leaving) {
            for (int x = 0; x < width; ++x)
                sum[x] -= leaving[x];
        }
        for (int x = 0; x < width; ++x)
            out[x] = mean(sum[x]);
    }
}

// The gaussian's few weights (for a blur under a pixel, as in a thumbnail) along each row:
// each weight in turn is added for a whole row of sums, so the inner loop runs along memory.
// The first and last reach pixels of each row are left as they are; nothing reaches past the
// plane's margin.
TG_BLUR_TARGETS void weightedRowsPass(const std::vector<quint32> &weights, const uchar *__restrict source,
    uchar *__restrict target, int width, int height, quint32 *__restrict sums)
{
    const int reach = int(weights.size() / 2);
    const int count = width - 2 * reach;
    if (count <= 0)
        return;
    for (int y = 0; y < height; ++y) {
        const uchar *in = source + size_t(y) * size_t(width);
        std::fill(sums, sums + count, 1u << 15);
        for (size_t k = 0; k < weights.size(); ++k) {
            const quint32 weight = weights[k];
            const uchar *__restrict from = in + k;
            for (int i = 0; i < count; ++i)
                sums[i] += weight * from[i];
        }
        uchar *__restrict out = target + size_t(y) * size_t(width) + size_t(reach);
        for (int i = 0; i < count; ++i)
            out[i] = uchar(sums[i] >> 16);
    }
}

// The same down each column, a whole row of sums at a time; the first and last reach rows are
// left as they are.
TG_BLUR_TARGETS void weightedColumnsPass(const std::vector<quint32> &weights, const uchar *__restrict source,
    uchar *__restrict target, int width, int height, quint32 *__restrict sums)
{
    const int reach = int(weights.size() / 2);
    for (int y = reach; y < height - reach; ++y) {
        std::fill(sums, sums + width, 1u << 15);
        for (size_t k = 0; k < weights.size(); ++k) {
            const quint32 weight = weights[k];
            const uchar *__restrict from = source + size_t(y - reach + int(k)) * size_t(width);
            for (int x = 0; x < width; ++x)
                sums[x] += weight * from[x];
        }
        uchar *__restrict out = target + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
            out[x] = uchar(sums[x] >> 16);
    }
}

// The shadow is blurred on one byte of alpha per pixel, as a gaussian of standard deviation
// sigma, half the blur radius in pixels. From a sigma of one pixel, three passes of a box blur of
// radius r approximate it (their deviation is sqrt(r (r + 1))); each pass rounds its mean to a
// byte. Below that no box is narrow enough, and the gaussian's own few weights are applied
// once along each axis. The plane carries a margin of zero pixels on every side as wide as the
// blur reaches, so nothing is lost off its edges and what lies beyond them counts as 0.
class ShadowPlane
{
public:
    // Past this radius the mean of a window is no longer exact; a blur that wide is a flat wash
    // anyway.
    static constexpr int kMaximumRadius = 100;

    ShadowPlane(const QImage &layer, qreal sigma)
        : m_r(sigma < 1.0 ? 0 : std::clamp(boxRadiusForSigma(sigma), 1, kMaximumRadius))
        , m_gaussian(sigma > 0.0 && sigma < 1.0 ? gaussianWeights(sigma) : std::vector<quint32>())
        , m_padding(m_r > 0 ? 3 * m_r : int(m_gaussian.size() / 2))
        , m_width(layer.width() + 2 * m_padding)
        , m_height(layer.height() + 2 * m_padding)
        , m_plane(size_t(m_width) * size_t(m_height), 0)
    {
        const int pad = padding();
        const int layerWidth = layer.width();
        for (int y = 0; y < layer.height(); ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
            uchar *out = row(y + pad) + pad;
            for (int x = 0; x < layerWidth; ++x)
                out[x] = uchar(qAlpha(in[x]));
        }
    }

    int padding() const { return m_padding; }

    // The blurred plane in the colour, premultiplied, through a table of its 256 tints.
    QImage blurredShadowWithColor(const QColor &color)
    {
        const QRgb rgba = color.isValid() ? color.rgba() : TGShadow::defaultShadowColor().rgba();
        const int colorAlpha = qAlpha(rgba);
        QRgb tints[256];
        for (int value = 0; value < 256; ++value) {
            const int a = value * colorAlpha / 255;
            tints[value] = qRgba(qRed(rgba) * a / 255, qGreen(rgba) * a / 255, qBlue(rgba) * a / 255, a);
        }
        if (m_r > 0) {
            std::vector<uchar> other(m_plane.size());
            std::vector<quint32> sums(size_t(kRowsAtOnce) * (size_t(std::max(m_width, m_height)) + 1));
            for (int pass = 0; pass < 3; ++pass) {
                horizontalPass(sums.data());
                verticalPass(m_plane.data(), other.data(), sums.data());
                m_plane.swap(other);
            }
        } else if (!m_gaussian.empty()) {
            std::vector<uchar> other(m_plane.size(), 0);
            std::vector<quint32> sums(static_cast<size_t>(m_width));
            weightedRowsPass(m_gaussian, m_plane.data(), other.data(), m_width, m_height, sums.data());
            weightedColumnsPass(m_gaussian, other.data(), m_plane.data(), m_width, m_height, sums.data());
        }
        QImage shadow(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < m_height; ++y) {
            const uchar *in = row(y);
            QRgb *out = reinterpret_cast<QRgb *>(shadow.scanLine(y));
            for (int x = 0; x < m_width; ++x)
                out[x] = tints[in[x]];
        }
        return shadow;
    }

private:
    uchar *row(int y) { return m_plane.data() + size_t(y) * size_t(m_width); }

    void horizontalPass(quint32 *prefix) { boxRowsPass(m_plane.data(), m_width, m_height, m_r, prefix); }
    void verticalPass(const uchar *source, uchar *target, quint32 *sum) const
    {
        boxColumnsPass(source, target, m_width, m_height, m_r, sum);
    }

    // The weights of a gaussian of the standard deviation, 2^16 in all, from -R to R for R the
    // whole number of pixels from three deviations on.
    static std::vector<quint32> gaussianWeights(qreal sigma)
    {
        const int reach = std::max(1, int(std::ceil(3 * sigma)));
        std::vector<double> shape(size_t(2 * reach + 1));
        double total = 0;
        for (int i = -reach; i <= reach; ++i)
            total += shape[size_t(i + reach)] = std::exp(-0.5 * i * i / (sigma * sigma));
        std::vector<quint32> weights(shape.size());
        quint32 sum = 0;
        for (size_t i = 0; i < shape.size(); ++i)
            sum += weights[i] = quint32(std::lround(shape[i] / total * 65536.0));
        weights[size_t(reach)] += 65536 - sum; // the rounding's remainder goes to the middle
        return weights;
    }

    static int boxRadiusForSigma(qreal sigma)
    {
        return std::max(1, int(std::lround(std::sqrt(sigma * sigma + 0.25) - 0.5)));
    }

    int m_r;
    std::vector<quint32> m_gaussian;
    int m_padding;
    int m_width;
    int m_height;
    std::vector<uchar> m_plane;
};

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
        area &= transform.mapRect(bounds.normalized()).adjusted(-1, -1, 1, 1);
    area = QRectF(QPointF(std::floor(area.left()), std::floor(area.top())),
        QPointF(std::ceil(area.right()), std::ceil(area.bottom())));
    if (area.isEmpty()) {
        draw(painter);
        return;
    }

    // A shadow drawn small, as in a thumbnail, blurs by less than a pixel; its layer is drawn at
    // twice the size, where the blur still has a shape, and comes back reduced.
    qreal layerScale = deviceBlur > 0.0 && deviceBlur < 2.0 ? 2.0 : 1.0;
    const qreal pixels = area.width() * area.height() * layerScale * layerScale;
    if (pixels > kMaximumLayerPixels)
        layerScale *= std::sqrt(kMaximumLayerPixels / pixels);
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

    // Only the layer's alpha casts the shadow.
    ShadowPlane plane(layer, deviceBlur * layerScale / 2.0);
    const QImage shadowImage = plane.blurredShadowWithColor(shadow->shadowColor());
    const int padding = plane.padding();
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
