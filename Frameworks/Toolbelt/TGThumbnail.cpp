#include "Toolbelt/TGThumbnail.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

TGThumbnail::TGThumbnail(const QString &identifier, ClientAction clientAction)
    : m_identifier(identifier)
    , m_clientAction(std::move(clientAction))
{
}

TGThumbnail::~TGThumbnail() = default;

void TGThumbnail::select()
{
    if (m_clientAction)
        m_clientAction(this);
}

QSize TGThumbnail::defaultThumbnailSize()
{
    return QSize(160, 120);
}

namespace {

// The largest factor for which the mean below stays exact.
constexpr int kLargestWholeFactor = 128;

// The same for a factor of 2, the reduction of every drawn thumbnail, with the sums in place.
QImage imageHalved(const QImage &source)
{
    const int width = source.width() / 2;
    const int height = source.height() / 2;
    QImage reduced(width, height, source.format());
    for (int y = 0; y < height; ++y) {
        const uchar *top = source.constScanLine(2 * y);
        const uchar *bottom = source.constScanLine(2 * y + 1);
        uchar *out = reduced.scanLine(y);
        for (int x = 0; x < width; ++x) {
            for (int channel = 0; channel < 4; ++channel) {
                const int left = 8 * x + channel;
                out[4 * x + channel] = uchar((top[left] + top[left + 4] + bottom[left] + bottom[left + 4] + 2) >> 2);
            }
        }
    }
    return reduced;
}

// Each pixel the mean of a factor x factor block, rounded: the exact area average that a
// reduction by a whole factor asks for. For premultiplied or opaque 32-bit pixels, whose bytes
// average on their own. The rows of a block are summed first, byte by byte, then the factor
// sums of each pixel's block. The rounded mean is a multiplication and a shift, exact for every
// sum a block of up to kLargestWholeFactor squared bytes can have.
QImage imageReducedByFactor(const QImage &source, int factor)
{
    if (factor == 2)
        return imageHalved(source);
    const int width = source.width() / factor;
    const int height = source.height() / factor;
    const quint64 count = quint64(factor) * quint64(factor);
    const quint64 reciprocal = ((quint64(1) << 40) + count - 1) / count;
    const quint32 half = quint32(count / 2);
    const int rowBytes = width * factor * 4;
    QImage reduced(width, height, source.format());
    std::vector<quint32> columnSums(static_cast<size_t>(rowBytes));
    std::vector<quint32> blockSums(size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        quint32 *columns = columnSums.data();
        std::fill(columns, columns + rowBytes, 0);
        for (int row = 0; row < factor; ++row) {
            const uchar *in = source.constScanLine(y * factor + row);
            for (int i = 0; i < rowBytes; ++i)
                columns[i] += in[i];
        }
        quint32 *blocks = blockSums.data();
        std::fill(blocks, blocks + width * 4, half);
        for (int column = 0; column < factor; ++column) {
            const quint32 *from = columns + column * 4;
            for (int x = 0; x < width; ++x) {
                for (int channel = 0; channel < 4; ++channel)
                    blocks[x * 4 + channel] += from[x * factor * 4 + channel];
            }
        }
        uchar *out = reduced.scanLine(y);
        for (int i = 0; i < width * 4; ++i)
            out[i] = uchar((blocks[i] * reciprocal) >> 40);
    }
    return reduced;
}

} // namespace

QImage TGThumbnail::newThumbnailImageBasedOnImageScaleToSize(const QImage &image, const QSizeF &size)
{
    const QSize target(int(std::lround(size.width())), int(std::lround(size.height())));
    if (image.isNull() || target.width() <= 0 || target.height() <= 0)
        return QImage();
    const QSize reduced = image.size().scaled(target, Qt::KeepAspectRatio);
    const bool bytesAverage
        = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32;
    if (bytesAverage && reduced.width() > 0 && image.width() % reduced.width() == 0) {
        const int factor = image.width() / reduced.width();
        if (factor > 1 && factor <= kLargestWholeFactor && image.height() == reduced.height() * factor)
            return imageReducedByFactor(image, factor);
    }
    return image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage TGThumbnail::newThumbnailImageBasedOnImage(const QImage &image)
{
    return newThumbnailImageBasedOnImageScaleToSize(image, defaultThumbnailSize());
}

QImage TGThumbnail::thumbnailImageBasedOnImage(const QImage &image)
{
    return newThumbnailImageBasedOnImage(image);
}
