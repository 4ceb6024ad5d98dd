/*
 * Holds the quick PNG decoder to Qt's own reader: both get the same bytes, and whatever the
 * decoder accepts must match in pixels, format and density. PNGs come from Qt's writer, from the
 * quick encoder, and from a small writer here that builds files chunk by chunk to force each row
 * filter. Input the decoder does not handle must give an empty optional, after which
 * imageForBase64EncodedString has to return what Qt's reader returns.
 */
#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGPNGCoding.h"

#include "TGToolbeltTestPrinters.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace Toolbelt;

namespace {

// A stroke on a clear ground as the pen keeps it, with noise in one band so that the writer's
// filter choice runs through every row filter.
QImage strokeImage(QImage::Format format)
{
    // Drawn in Format_RGB32, which has no alpha, the same steps give an opaque picture, so one
    // function serves both kinds of test.
    QImage image(173, 61, format);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 30, 60, 220), 7, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5, 50), QPointF(168, 8));
    // Painting has to end before setPixel writes to the image directly.
    painter.end();
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    QRandomGenerator random(15);
    for (int y = 20; y < 30; ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(random.bounded(256), random.bounded(256), random.bounded(256), 255));
    return image;
}

// Encodes with Qt's writer. A non-empty text is stored in the file as a comment, which is enough
// to make the quick decoder decline it.
QByteArray qtPNG(const QImage &image, const QString &text = QString())
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (!text.isEmpty())
        writer.setText(QStringLiteral("Comment"), text);
    // EXPECT and not ASSERT, since ASSERT can only be used in functions that return void. After a
    // failure the caller still gets whatever was written.
    EXPECT_TRUE(writer.write(image));
    return data;
}

// The bytes are taken by value because QBuffer wants a pointer to a non-const array. No format is
// named, so QImageReader judges by the contents; a failed read gives a null image.
QImage qtRead(QByteArray data)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // Without the cast a char above 0x7F could be negative, and sign extension would disturb
        // the upper 24 bits.
        crc ^= quint8(byte);
        // 0u - (crc & 1u) is a mask: all ones when the low bit is set, so the polynomial is
        // applied, and zero otherwise.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendBigEndian(QByteArray *data, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        data->append(char(value >> shift));
}

// The length counts the body alone, while the checksum covers the four type letters and the body.
// An empty body therefore has length 0 but still a checksum.
void appendChunk(QByteArray *png, const char *type, const QByteArray &body)
{
    appendBigEndian(png, quint32(body.size()));
    const QByteArray typed = QByteArray(type, 4) + body;
    png->append(typed);
    appendBigEndian(png, crc32Of(typed));
}

// Picks the neighbour closest to left + up - upLeft. Ties go to left, then up, and a decoder must
// break them the same way. With left 240, up 60 and upLeft 120 the estimate is 180; left and
// upLeft are both 60 away, and left wins.
int paeth(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// A PNG of width x height pixels of channels bytes each, row y filtered with filter y % 5, the
// pixels drawn from few values so that flat runs and the predictor's ties come up often.
QByteArray pngWithEveryRowFilter(int width, int height, int channels)
{
    QRandomGenerator random(7);
    const int rowBytes = width * channels;
    // The row above the first one counts as all zeros.
    std::vector<unsigned char> previous(static_cast<size_t>(rowBytes), 0);
    QByteArray filtered;
    for (int y = 0; y < height; ++y) {
        std::vector<unsigned char> row(static_cast<size_t>(rowBytes));
        for (unsigned char &byte : row)
            byte = static_cast<unsigned char>(y % 3 == 0 ? random.bounded(256) : 60 * random.bounded(5));
        const int filter = y % 5;
        // Each row is stored with its filter number in front, so it takes rowBytes + 1 bytes.
        filtered.append(char(filter));
        for (int i = 0; i < rowBytes; ++i) {
            // Left means the same channel one pixel back, not the byte before: with 4 channels,
            // byte 5 looks at byte 1. The first pixel has no left neighbour and uses 0. All three
            // neighbours are raw bytes, taken before filtering.
            const int left = i >= channels ? row[size_t(i - channels)] : 0;
            const int up = previous[size_t(i)];
            const int upLeft = i >= channels ? previous[size_t(i - channels)] : 0;
            const int predicted = filter == 1 ? left
                : filter == 2                 ? up
                : filter == 3                 ? (left + up) / 2
                : filter == 4                 ? paeth(left, up, upLeft)
                                              : 0;
            // The difference is kept modulo 256: 0 - 60 is stored as 196, and the reader's 196 +
            // 60 = 256 wraps back to 0.
            filtered.append(char((row[size_t(i)] - predicted) & 0xFF));
        }
        previous = row;
    }
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QByteArray header;
    appendBigEndian(&header, quint32(width));
    appendBigEndian(&header, quint32(height));
    // Eight bits a channel, then colour type 6 (with alpha) or 2 (without). The three zeros are
    // the compression method, the filter method and no interlacing.
    header.append(char(8)).append(char(channels == 4 ? 6 : 2)).append(char(0)).append(char(0)).append(char(0));
    appendChunk(&png, "IHDR", header);
    // qCompress puts the length before a zlib stream.
    appendChunk(&png, "IDAT", qCompress(filtered).mid(4));
    appendChunk(&png, "IEND", QByteArray());
    return png;
}

} // namespace

TEST(TGPNGCoding, GivesWhatQtsReaderGivesEitherWayUp)
{
    QImage dense = strokeImage(QImage::Format_ARGB32);
    // Different densities across and down, so swapping the two would show.
    dense.setDotsPerMeterX(5000);
    dense.setDotsPerMeterY(4000);
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        { "translucent, Qt's writer", qtPNG(strokeImage(QImage::Format_ARGB32_Premultiplied)) },
        { "opaque, Qt's writer", qtPNG(strokeImage(QImage::Format_RGB32)) },
        { "with its own density", qtPNG(dense) },
        { "translucent, written quickly", quicklyEncodedPNGData(strokeImage(QImage::Format_ARGB32)) },
        { "opaque, written quickly", quicklyEncodedPNGData(strokeImage(QImage::Format_RGB32)) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage expected = qtRead(c.data);
        ASSERT_FALSE(expected.isNull());
        const std::optional<QImage> upright = quicklyDecodedPNG(c.data, DecodedRows::AsStored);
        ASSERT_TRUE(upright.has_value());
        EXPECT_EQ(upright->format(), expected.format());
        // QImage's == does not look at density, so it is compared separately.
        EXPECT_EQ(upright->dotsPerMeterX(), expected.dotsPerMeterX());
        EXPECT_EQ(upright->dotsPerMeterY(), expected.dotsPerMeterY());
        EXPECT_EQ(*upright, expected);
        const std::optional<QImage> upsideDown = quicklyDecodedPNG(c.data, DecodedRows::UpsideDown);
        ASSERT_TRUE(upsideDown.has_value());
        EXPECT_EQ(*upsideDown, expected.mirrored(false, true));
    }
}

TEST(TGPNGCoding, LeavesEveryOtherPictureToQtsReader)
{
    const QByteArray good = qtPNG(strokeImage(QImage::Format_ARGB32));
    QByteArray damaged = good;
    // Flips one bit in the middle of the file; the length and the header stay as they were, but
    // the checksum no longer fits the data.
    damaged[damaged.size() / 2] = char(damaged.at(damaged.size() / 2) ^ 0x40);
    QImage palette(9, 9, QImage::Format_Indexed8);
    palette.setColorTable({ qRgb(0, 0, 0), qRgb(255, 0, 0) });
    palette.fill(1);
    // The closing chunk takes 12 bytes, so cutting off 20 also damages the chunk before it. The
    // other rows are files Qt may well read, or no PNG at all.
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        { "a damaged checksum", damaged },
        { "cut short", good.left(good.size() - 20) },
        { "data after the end", good + QByteArray("more") },
        { "a palette", qtPNG(palette) },
        { "a text of its own", qtPNG(strokeImage(QImage::Format_ARGB32), QStringLiteral("kept")) },
        { "not a PNG", QByteArray("GIF89a") },
        { "nothing", QByteArray() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(quicklyDecodedPNG(c.data, DecodedRows::AsStored).has_value());
        // Through the Base64 reader these read as Qt reads them, texts and all.
        const QImage viaText = imageForBase64EncodedString(QString::fromLatin1(c.data.toBase64()));
        const QImage expected = qtRead(c.data);
        // Two null images compare equal, so this also holds where Qt cannot read the data either.
        // Texts are not part of the comparison and get their own check.
        EXPECT_EQ(viaText, expected);
        EXPECT_EQ(viaText.textKeys(), expected.textKeys());
    }
}

TEST(TGPNGCoding, UndoesEachRowFilterAsQtsReaderDoes)
{
    for (const int channels : { 3, 4 }) {
        // With width 1 no pixel has a left neighbour, with width 2 just one per row does, and 37
        // gives longer rows. The 23 rows use each of the five filters at least four times.
        for (const int width : { 1, 2, 37 }) {
            SCOPED_TRACE(testing::Message() << channels << " bytes a pixel, " << width << " wide");
            const QByteArray png = pngWithEveryRowFilter(width, 23, channels);
            const QImage expected = qtRead(png);
            ASSERT_FALSE(expected.isNull());
            const std::optional<QImage> decoded = quicklyDecodedPNG(png, DecodedRows::AsStored);
            ASSERT_TRUE(decoded.has_value());
            EXPECT_EQ(*decoded, expected);
        }
    }
}
