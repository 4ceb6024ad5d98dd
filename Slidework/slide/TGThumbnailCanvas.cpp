#include "Slidework/slide/TGThumbnailCanvas.h"

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The painter hands every clip to an engine like this one as a path, also a rectangle; the
// raster engine clips to a rectangle far faster than to a path.
std::optional<QRectF> rectangleOfPath(const QPainterPath &path)
{
    const int count = path.elementCount();
    if (count < 4 || count > 5)
        return std::nullopt;
    const QRectF bounds = path.boundingRect();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isCurveTo() || (i == 0) != element.isMoveTo())
            return std::nullopt;
        if ((element.x != bounds.left() && element.x != bounds.right())
            || (element.y != bounds.top() && element.y != bounds.bottom()))
            return std::nullopt;
        // Each side runs along one axis.
        const QPainterPath::Element next = path.elementAt((i + 1) % count);
        if (element.x != next.x && element.y != next.y)
            return std::nullopt;
    }
    return bounds;
}

// How the source columns (or rows) sourceFrom..sourceTo fall into the whole device pixels under
// deviceFrom..deviceTo: for each device pixel, the share of each source pixel it takes, so that a
// device pixel the picture only partly covers gets that part of the coverage.
struct AreaWeights
{
    std::vector<int> firstSource; // per device pixel
    std::vector<std::vector<float>> weights; // per device pixel, from its first source pixel
};

AreaWeights areaWeights(qreal sourceFrom, qreal sourceTo, int sourceLimit, qreal deviceFrom, qreal deviceTo)
{
    AreaWeights result;
    const int firstPixel = int(std::floor(deviceFrom));
    const int lastPixel = int(std::ceil(deviceTo));
    const qreal sourcePerPixel = (sourceTo - sourceFrom) / (deviceTo - deviceFrom);
    for (int pixel = firstPixel; pixel < lastPixel; ++pixel) {
        const qreal from = sourceFrom + (std::max<qreal>(pixel, deviceFrom) - deviceFrom) * sourcePerPixel;
        const qreal to = sourceFrom + (std::min<qreal>(pixel + 1, deviceTo) - deviceFrom) * sourcePerPixel;
        const int first = std::clamp(int(std::floor(from)), 0, sourceLimit - 1);
        const int last = std::clamp(int(std::ceil(to)), first + 1, sourceLimit);
        std::vector<float> weights;
        weights.reserve(size_t(last - first));
        for (int source = first; source < last; ++source) {
            const qreal overlap = std::min<qreal>(to, source + 1) - std::max<qreal>(from, source);
            weights.push_back(float(std::max<qreal>(0, overlap) / sourcePerPixel));
        }
        result.firstSource.push_back(first);
        result.weights.push_back(std::move(weights));
    }
    return result;
}

// The part sourceRect of the image averaged onto the device pixels under the device rectangle,
// premultiplied: first down the columns, a few device rows from many source rows over whole
// lines of bytes, then along those few rows. The four bytes of a pixel average alike.
QImage imageAveragedOntoPixels(const QImage &image, const QRectF &sourceRect, const QRectF &device)
{
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const AreaWeights columns
        = areaWeights(sourceRect.left(), sourceRect.right(), source.width(), device.left(), device.right());
    const AreaWeights rows
        = areaWeights(sourceRect.top(), sourceRect.bottom(), source.height(), device.top(), device.bottom());
    const int width = int(columns.weights.size());
    const int height = int(rows.weights.size());
    const int firstColumn = columns.firstSource.empty() ? 0 : columns.firstSource.front();
    const int lastColumn
        = columns.firstSource.empty() ? 0 : columns.firstSource.back() + int(columns.weights.back().size());
    const size_t lineBytes = size_t(lastColumn - firstColumn) * 4;

    QImage averaged(width, height, QImage::Format_ARGB32_Premultiplied);
    std::vector<float> down(lineBytes);
    for (int y = 0; y < height; ++y) {
        std::fill(down.begin(), down.end(), 0.0f);
        int sourceRow = rows.firstSource[size_t(y)];
        for (const float weight : rows.weights[size_t(y)]) {
            const uchar *in = source.constScanLine(sourceRow++) + size_t(firstColumn) * 4;
            float *out = down.data();
            for (size_t i = 0; i < lineBytes; ++i)
                out[i] += weight * float(in[i]);
        }
        uchar *out = averaged.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const float *pixel = down.data() + size_t(columns.firstSource[size_t(x)] - firstColumn) * 4;
            float bytes[4] = { 0, 0, 0, 0 };
            for (const float weight : columns.weights[size_t(x)]) {
                for (int i = 0; i < 4; ++i)
                    bytes[i] += weight * pixel[i];
                pixel += 4;
            }
            for (int i = 0; i < 4; ++i)
                out[4 * x + i] = uchar(std::clamp(int(bytes[i] + 0.5f), 0, 255));
        }
    }
    // Rounding can leave a colour byte a level above its alpha, which premultiplied pixels
    // never are.
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(averaged.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = qAlpha(line[x]);
            line[x] = qRgba(std::min(qRed(line[x]), alpha), std::min(qGreen(line[x]), alpha),
                std::min(qBlue(line[x]), alpha), alpha);
        }
    }
    return averaged;
}

} // namespace

// Hands every drawing call and state change to a painter on the image, drawing text, pictures
// drawn small and thin strokes its own way on the way.
class TGThumbnailCanvasEngine : public QPaintEngine
{
public:
    explicit TGThumbnailCanvasEngine(QImage *image)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_image(image)
    {
    }

    bool begin(QPaintDevice *) override { return m_image && !m_image->isNull() && m_target.begin(m_image); }
    bool end() override { return m_target.end(); }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        const QPaintEngine::DirtyFlags dirty = state.state();
        // The transform first: a clip that comes with it is given in its coordinates.
        if (dirty & DirtyTransform)
            m_target.setWorldTransform(state.transform());
        if (dirty & DirtyPen)
            m_target.setPen(state.pen());
        if (dirty & DirtyBrush)
            m_target.setBrush(state.brush());
        if (dirty & DirtyBrushOrigin)
            m_target.setBrushOrigin(state.brushOrigin());
        if (dirty & DirtyFont)
            m_target.setFont(state.font());
        if (dirty & DirtyBackground)
            m_target.setBackground(state.backgroundBrush());
        if (dirty & DirtyBackgroundMode)
            m_target.setBackgroundMode(state.backgroundMode());
        if (dirty & DirtyHints) {
            m_target.setRenderHints(state.renderHints(), true);
            m_target.setRenderHints(~state.renderHints(), false);
        }
        if (dirty & DirtyCompositionMode)
            m_target.setCompositionMode(state.compositionMode());
        if (dirty & DirtyOpacity)
            m_target.setOpacity(state.opacity());
        // Switching the clip on or off first: a restore to a state without a clip says both that
        // the clip is on and that there is none.
        if (dirty & DirtyClipEnabled)
            m_target.setClipping(state.isClipEnabled());
        if (dirty & DirtyClipRegion) {
            if (state.clipOperation() == Qt::NoClip)
                m_target.setClipping(false);
            else
                m_target.setClipRegion(state.clipRegion(), state.clipOperation());
        }
        if (dirty & DirtyClipPath) {
            const QPainterPath path = state.clipPath();
            if (state.clipOperation() == Qt::NoClip)
                m_target.setClipping(false);
            else if (const std::optional<QRectF> rect = rectangleOfPath(path))
                m_target.setClipRect(*rect, state.clipOperation());
            else
                m_target.setClipPath(path, state.clipOperation());
        }
    }

    // Strokes are drawn by the painter, except those thinner than a device pixel: the raster
    // engine draws those a whole pixel wide, which would make a reduced slide's thin lines too
    // strong. Their outlines are filled instead, which covers each pixel by its share.
    void drawRects(const QRectF *rects, int rectCount) override
    {
        if (!strokesThinly()) {
            QRectF reach;
            for (int i = 0; i < rectCount; ++i)
                reach = reach.united(rects[i]);
            drawInBands(m_target.worldTransform().mapRect(reach), [&] { m_target.drawRects(rects, rectCount); });
            return;
        }
        QPainterPath path;
        for (int i = 0; i < rectCount; ++i)
            path.addRect(rects[i]);
        drawThinlyStrokedPath(path, true);
    }
    void drawLines(const QLineF *lines, int lineCount) override
    {
        if (!strokesThinly()) {
            m_target.drawLines(lines, lineCount);
            return;
        }
        QPainterPath path;
        for (int i = 0; i < lineCount; ++i) {
            path.moveTo(lines[i].p1());
            path.lineTo(lines[i].p2());
        }
        drawThinlyStrokedPath(path, false);
    }
    void drawEllipse(const QRectF &rect) override
    {
        if (!strokesThinly()) {
            m_target.drawEllipse(rect);
            return;
        }
        QPainterPath path;
        path.addEllipse(rect);
        drawThinlyStrokedPath(path, true);
    }
    void drawPath(const QPainterPath &path) override
    {
        if (strokesThinly())
            drawThinlyStrokedPath(path, true);
        else
            drawInBands(m_target.worldTransform().mapRect(path.controlPointRect()), [&] { m_target.drawPath(path); });
    }
    void drawPoints(const QPointF *points, int pointCount) override { m_target.drawPoints(points, pointCount); }
    void drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode) override
    {
        if (strokesThinly()) {
            QPainterPath path;
            path.addPolygon(QPolygonF(QList<QPointF>(points, points + pointCount)));
            if (mode != PolylineMode)
                path.closeSubpath();
            path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
            drawThinlyStrokedPath(path, mode != PolylineMode);
            return;
        }
        switch (mode) {
        case PolylineMode:
            m_target.drawPolyline(points, pointCount);
            break;
        case ConvexMode:
            m_target.drawConvexPolygon(points, pointCount);
            break;
        case WindingMode:
            m_target.drawPolygon(points, pointCount, Qt::WindingFill);
            break;
        case OddEvenMode:
            m_target.drawPolygon(points, pointCount, Qt::OddEvenFill);
            break;
        }
    }
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &sourceRect) override
    {
        m_target.drawPixmap(rect, pixmap, sourceRect);
    }
    void drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap, const QPointF &offset) override
    {
        m_target.drawTiledPixmap(rect, pixmap, offset);
    }
    // The item shaped again with its own font gives its glyphs and their places (a justified
    // line keeps its natural spacing here); each glyph's outline is the one the glyph cache
    // rasterises at full size.
    void drawTextItem(const QPointF &position, const QTextItem &textItem) override
    {
        const QString text = textItem.text();
        if (text.isEmpty())
            return;
        const ShapedText &shaped
            = shapedText(text, textItem.font(), textItem.renderFlags().testFlag(QTextItem::RightToLeft));
        if (shaped.batches.isEmpty())
            return;

        m_target.save();
        m_target.setRenderHint(QPainter::Antialiasing, m_target.testRenderHint(QPainter::TextAntialiasing));
        // Glyphs are filled with the pen's brush, as the painter fills them.
        m_target.setBrush(m_target.pen().brush());
        m_target.setPen(Qt::NoPen);
        m_target.translate(position - QPointF(0, shaped.ascent));
        for (const QPainterPath &batch : shaped.batches)
            m_target.drawPath(batch);
        m_target.restore();
    }
    // A picture drawn at less than half its size is averaged over the area each device pixel
    // covers instead: smooth drawing samples only the few source pixels around each target
    // pixel, and a thin stroke in the picture would break up into dots.
    void drawImage(
        const QRectF &rect, const QImage &image, const QRectF &sourceRect, Qt::ImageConversionFlags flags) override
    {
        const QTransform transform = m_target.worldTransform();
        const QRectF device = transform.mapRect(rect);
        const bool shrinks = sourceRect.width() > 2 * device.width() || sourceRect.height() > 2 * device.height();
        const bool upright = transform.type() <= QTransform::TxScale && transform.m11() > 0 && transform.m22() > 0;
        if (!shrinks || !upright || device.isEmpty() || image.isNull() || rect.width() <= 0 || rect.height() <= 0) {
            drawInBands(device, [&] { m_target.drawImage(rect, image, sourceRect, flags); });
            return;
        }
        const QPoint at(int(std::floor(device.left())), int(std::floor(device.top())));
        const QImage averaged = imageAveragedOntoPixels(image, sourceRect, device);
        m_target.save();
        m_target.resetTransform();
        drawInBands(QRectF(at, averaged.size()), [&] { m_target.drawImage(at, averaged); });
        m_target.restore();
    }

private:
    // Qt's raster engine hands a fill that reaches over more than about 96 rows to a thread pool
    // of its own and waits for it: at a thumbnail's size the hand-over costs more than the fill,
    // and every thread drawing thumbnails queues for that one pool. Whatever reaches over more
    // rows than a band is drawn band by band instead, each time clipped to the band, over the
    // whole image (the reach only decides whether to): every pixel comes out as it was.
    template <typename Draw> void drawInBands(const QRectF &deviceReach, Draw &&draw)
    {
        if (deviceReach.height() <= kBandRows) {
            draw();
            return;
        }
        const QTransform transform = m_target.worldTransform();
        for (int top = 0; top < m_image->height(); top += kBandRows) {
            m_target.save();
            m_target.resetTransform();
            m_target.setClipRect(QRect(0, top, m_image->width(), kBandRows), Qt::IntersectClip);
            m_target.setWorldTransform(transform);
            draw();
            m_target.restore();
        }
    }
    static constexpr int kBandRows = 30;

    bool strokesThinly() const
    {
        const QPen &pen = m_target.pen();
        if (pen.style() == Qt::NoPen || pen.isCosmetic() || !m_target.testRenderHint(QPainter::Antialiasing))
            return false;
        const qreal scale = std::sqrt(std::abs(m_target.worldTransform().determinant()));
        return pen.widthF() * scale <= 1.0;
    }

    void drawThinlyStrokedPath(const QPainterPath &path, bool filled)
    {
        const QPen pen = m_target.pen();
        m_target.save();
        m_target.setPen(Qt::NoPen);
        if (filled && m_target.brush().style() != Qt::NoBrush)
            m_target.drawPath(path);
        QPainterPathStroker stroker(pen);
        m_target.setBrush(pen.brush());
        m_target.drawPath(stroker.createStroke(path));
        m_target.restore();
    }

    // A text item's glyph outlines placed from the top of its line, in batches to fill.
    struct ShapedText
    {
        QList<QPainterPath> batches;
        qreal ascent = 0;
    };

    // Items are shaped once per thread for each text, font and direction: the same words recur
    // from slide to slide, and shaping costs more than filling them.
    static const ShapedText &shapedText(const QString &text, const QFont &font, bool rightToLeft)
    {
        // The font by its description: the cache holds no font of its own.
        using Key = std::tuple<QString, QString, bool>;
        struct KeyHash
        {
            size_t operator()(const Key &key) const
            {
                return qHashMulti(0, std::get<0>(key), std::get<1>(key), std::get<2>(key));
            }
        };
        thread_local std::unordered_map<Key, ShapedText, KeyHash> shapes;
        Key key(text, font.key(), rightToLeft);
        if (const auto found = shapes.find(key); found != shapes.end())
            return found->second;
        // Bounded by the outlines' elements it holds (a few megabytes per thread), not by count:
        // a paragraph's item holds far more than a word's.
        thread_local qsizetype elementsHeld = 0;
        if (elementsHeld >= kCachedElements) {
            shapes.clear();
            elementsHeld = 0;
        }

        ShapedText shaped;
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        if (line.isValid()) {
            shaped.ascent = line.ascent();
            for (const QGlyphRun &run : layout.glyphRuns()) {
                const QRawFont runFont = run.rawFont();
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> places = run.positions();
                QPainterPath batch;
                for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i) {
                    batch.addPath(glyphOutline(runFont, glyphs.at(i)).translated(places.at(i)));
                    if (batch.elementCount() >= kBatchElements) {
                        shaped.batches.append(batch);
                        batch.clear();
                    }
                }
                if (!batch.isEmpty())
                    shaped.batches.append(batch);
            }
        }
        for (const QPainterPath &batch : std::as_const(shaped.batches))
            elementsHeld += batch.elementCount();
        return shapes.emplace(std::move(key), std::move(shaped)).first->second;
    }
    static constexpr qsizetype kCachedElements = 200000;

    // Glyphs are filled a few at a time, which measured fastest: a whole line as one path fills
    // several times slower, and single glyphs each pay the painter's set-up.
    static constexpr int kBatchElements = 256;

    // Outlines are kept per thread for the fonts in use; a thumbnail run draws the same few.
    static QPainterPath glyphOutline(const QRawFont &font, quint32 glyph)
    {
        thread_local QHash<std::pair<QRawFont, quint32>, QPainterPath> outlines;
        const std::pair<QRawFont, quint32> key(font, glyph);
        if (const auto found = outlines.constFind(key); found != outlines.constEnd())
            return *found;
        if (outlines.size() >= kCachedOutlines)
            outlines.clear();
        return *outlines.insert(key, font.pathForGlyph(glyph));
    }
    static constexpr qsizetype kCachedOutlines = 4096;

    QImage *m_image;
    QPainter m_target;
};

TGThumbnailCanvas::TGThumbnailCanvas(QImage *image)
    : m_image(image)
    , m_engine(std::make_unique<TGThumbnailCanvasEngine>(image))
{
}

TGThumbnailCanvas::~TGThumbnailCanvas() = default;

QPaintEngine *TGThumbnailCanvas::paintEngine() const
{
    return m_engine.get();
}

int TGThumbnailCanvas::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_image->width();
    case PdmHeight:
        return m_image->height();
    case PdmWidthMM:
        return m_image->widthMM();
    case PdmHeightMM:
        return m_image->heightMM();
    case PdmNumColors:
        return m_image->colorCount();
    case PdmDepth:
        return m_image->depth();
    case PdmDpiX:
    case PdmPhysicalDpiX:
        return m_image->logicalDpiX();
    case PdmDpiY:
    case PdmPhysicalDpiY:
        return m_image->logicalDpiY();
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return QPaintDevice::metric(metric);
}
