#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGPNGCoding.h"

#include "TGToolbeltTestPrinters.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace Toolbelt;

namespace {

// A stroke on a clear ground as the pen keeps it, with noise in one band so that the writer's
// filter choice runs through every row filter.
QImage strokeImage(QImage::Format format)
{
    QImage image(173, 61, format);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 30, 60, 220), 7, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5, 50), QPointF(168, 8));
    painter.end();
    QRandomGenerator random(15);
    for (int y = 20; y < 30; ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(random.bounded(256), random.bounded(256), random.bounded(256), 255));
    return image;
}

QByteArray qtPNG(const QImage &image, const QString &text = QString())
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (!text.isEmpty())
        writer.setText(QStringLiteral("Comment"), text);
    EXPECT_TRUE(writer.write(image));
    return data;
}

QImage qtRead(QByteArray data)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

} // namespace

TEST(TGPNGCoding, GivesWhatQtsReaderGivesEitherWayUp)
{
    QImage dense = strokeImage(QImage::Format_ARGB32);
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
    damaged[damaged.size() / 2] = char(damaged.at(damaged.size() / 2) ^ 0x40);
    QImage palette(9, 9, QImage::Format_Indexed8);
    palette.setColorTable({ qRgb(0, 0, 0), qRgb(255, 0, 0) });
    palette.fill(1);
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
        EXPECT_EQ(viaText, expected);
        EXPECT_EQ(viaText.textKeys(), expected.textKeys());
    }
}
