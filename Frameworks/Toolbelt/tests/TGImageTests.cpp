/*
 * Checks the picture helpers by sending generated images through them and comparing the pixels
 * that come back. Lossless paths (Base64, PNG, flips, whole turns) must return every pixel, while
 * JPEG, slanted rotation and blending are held to sizes, sample points or small tolerances. The
 * two helpers at the top supply the test picture and the comparison used throughout. Null images,
 * undecodable text and missing files must give null or empty results.
 */
#include "Toolbelt/TGImageExtensions.h"

#include "TGToolbeltTestPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Toolbelt;

namespace {

// Every pixel different, with partial alpha, so flips and lossy paths show.
QImage patternImage(int width = 7, int height = 5)
{
    // In the default 7 x 5 size no channel overflows: red ends at 180, green at 160, and alpha
    // goes down to 255 - 24 = 231. In larger sizes qRgba keeps the low eight bits of each channel,
    // so red at x = 9 is 270 - 256 = 14.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 30, y * 40, 200, 255 - x * y));
    return image;
}

bool samePixels(const QImage &a, const QImage &b)
{
    // QImage's == is false for images of different formats, so both sides are brought to one
    // format first. A decoder may then choose its own format without failing the test.
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(TGImage, Base64PNGRoundTripKeepsEveryPixel)
{
    const QImage image = patternImage();
    const QString text = base64EncodedPNGString(image);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(samePixels(imageForBase64EncodedString(text), image));

    // Stored documents may wrap the text over lines and indent it.
    QString wrapped;
    // Cuts the text into pieces of 60 characters, each on its own indented line; mid() returns a
    // shorter last piece when fewer remain.
    for (qsizetype i = 0; i < text.size(); i += 60)
        wrapped += QStringLiteral("\n    ") + text.mid(i, 60);
    EXPECT_TRUE(samePixels(imageForBase64EncodedString(wrapped + QStringLiteral("\n")), image));

    EXPECT_TRUE(base64EncodedPNGString(QImage()).isNull());
}

TEST(TGImage, QuicklyEncodedPNGReadsBackWithEveryPixel)
{
    // Translucent pixels keep their alpha; an opaque picture (a slide's thumbnail, premultiplied
    // as drawn) is written without it and still reads back as drawn.
    QImage opaque = patternImage(160, 120).convertToFormat(QImage::Format_RGB32);
    // The format now has an alpha channel although every pixel is opaque. The encoder therefore
    // has to look at the pixels, not the format, to leave alpha out, which is what the
    // hasAlphaChannel() check below relies on.
    opaque = opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const QImage &image : { patternImage(160, 120), opaque }) {
        const QByteArray data = quicklyEncodedPNGData(image);
        ASSERT_TRUE(data.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage decoded = QImage::fromData(data, "PNG");
        EXPECT_EQ(decoded.size(), image.size());
        EXPECT_TRUE(samePixels(decoded, image));
    }
    EXPECT_FALSE(QImage::fromData(quicklyEncodedPNGData(opaque), "PNG").hasAlphaChannel());
    EXPECT_TRUE(quicklyEncodedPNGData(QImage()).isEmpty());
}

TEST(TGImage, FlippedBase64IsThePictureUpsideDown)
{
    const QImage image = patternImage();
    // flippedBase64String takes either an image or Base64 text; both forms must end in the same
    // picture, and text that holds no image gives a null string.
    const QImage flipped = imageForBase64EncodedString(flippedBase64String(image));
    // mirrored(false, true) swaps top and bottom and leaves left and right alone.
    EXPECT_TRUE(samePixels(flipped, image.mirrored(false, true)));
    EXPECT_TRUE(samePixels(imageForBase64EncodedString(flippedBase64String(base64EncodedPNGString(image))), flipped));
    EXPECT_TRUE(samePixels(flippedImage(flippedImage(image)), image));
    EXPECT_TRUE(flippedBase64String(QStringLiteral("not an image")).isNull());
}

TEST(TGImage, UndecodableTextGivesNullImage)
{
    const char *const bad[] = { "", "!!!!", "aGVsbG8gd29ybGQ=", "iVBORw0KGgo=", "@@@@iVBORw0KGgo" };
    for (const char *text : bad)
        EXPECT_TRUE(imageForBase64EncodedString(QString::fromLatin1(text)).isNull()) << text;
    EXPECT_TRUE(imageForBase64EncodedString(QString()).isNull());
    // A valid picture cut short is not a picture.
    const QString text = base64EncodedPNGString(patternImage(40, 40));
    // Half the text still starts with a proper PNG header, so the failure comes only while pixels
    // are being read. A partly filled image must not be returned.
    EXPECT_TRUE(imageForBase64EncodedString(text.left(text.size() / 2)).isNull());
}

TEST(TGImage, ImageForPathReadsUprightWhenFlippedAndNullWhenMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    const QImage image = patternImage();
    ASSERT_TRUE(image.save(path));
    // The flag works the other way round than it may seem: true gives the picture as it was saved,
    // false gives it upside down.
    EXPECT_TRUE(samePixels(imageForPathFlipped(path, true), image));
    EXPECT_TRUE(samePixels(imageForPathFlipped(path, false), image.mirrored(false, true)));
    EXPECT_TRUE(imageForPathFlipped(dir.filePath(QStringLiteral("missing.png")), true).isNull());
    EXPECT_TRUE(imageForPathFlipped(QString(), true).isNull());
    // "picture" is missing even though "picture.png" stands beside it.
    EXPECT_TRUE(imageForPathFlipped(dir.filePath(QStringLiteral("picture")), true).isNull());

    // The name promises a PNG but the contents are plain text, so the result must depend on the
    // contents.
    const QString notAnImage = dir.filePath(QStringLiteral("text.png"));
    QFile file(notAnImage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    // Closing flushes the text to disk before the helper opens the file for itself.
    file.close();
    EXPECT_TRUE(imageForPathFlipped(notAnImage, true).isNull());
}

TEST(TGImage, JPEGCompressionFactorRunsFromSmallToBest)
{
    // A busy pattern makes the quality setting matter. A flat picture would compress to nearly the
    // same size at each factor, and the size comparisons below would mean little.
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 5) % 256));
    const QByteArray smallest = JPEGDataWithCompressionFactor(image, 0.0);
    const QByteArray middle = JPEGDataWithCompressionFactor(image, 0.5);
    const QByteArray best = JPEGDataWithCompressionFactor(image, 1.0);
    ASSERT_TRUE(smallest.startsWith("\xFF\xD8"));
    EXPECT_LT(smallest.size(), middle.size());
    EXPECT_LT(middle.size(), best.size());
    // A factor above 1 is held at 1, so the bytes are identical to the best quality.
    EXPECT_EQ(JPEGDataWithCompressionFactor(image, 7.0), best);
    EXPECT_EQ(QImage::fromData(middle, "JPEG").size(), image.size());
    EXPECT_TRUE(JPEGDataWithCompressionFactor(QImage(), 0.5).isEmpty());

    // No alpha in JPEG: a transparent picture comes out white, not black.
    QImage clear(8, 8, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    const QImage decoded = QImage::fromData(JPEGDataWithCompressionFactor(clear, 1.0), "JPEG");
    // JPEG is lossy, so the white is allowed to be slightly off instead of exactly 255.
    EXPECT_GT(qGray(decoded.pixel(4, 4)), 250);
}

TEST(TGImage, RotationTurnsCounterClockwiseAndKeepsTheWholePicture)
{
    // Left half red, right half blue.
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));

    // A quarter turn swaps the sides, 40 x 20 to 20 x 40. Rows count downwards, so row 5 is near
    // the top and shows what stood near column 34, in the blue half.
    const QImage quarter = imageRotatedAtAngle(image, 90);
    ASSERT_EQ(quarter.size(), QSize(20, 40));
    EXPECT_EQ(QColor(quarter.pixel(10, 5)), QColor(Qt::blue)); // the right side went up
    EXPECT_EQ(QColor(quarter.pixel(10, 35)), QColor(Qt::red));

    const QImage diagonal = imageRotatedAtAngle(image, 45);
    // The box around a turned w x h picture at 45 degrees is (w + h) / sqrt(2) on each side: 60 /
    // 1.414 is about 42.4. The tolerance of 2 allows for rounding to whole pixels.
    const double side = 60 / std::sqrt(2.0);
    EXPECT_NEAR(diagonal.width(), side, 2.0);
    EXPECT_NEAR(diagonal.height(), side, 2.0);
    // The corners of the enlarged box lie outside the turned picture and stay transparent, while
    // its centre is fully covered.
    EXPECT_EQ(qAlpha(diagonal.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(diagonal.pixel(diagonal.width() / 2, diagonal.height() / 2)), 255);

    EXPECT_TRUE(samePixels(imageRotatedAtAngle(image, 0), image));
    EXPECT_TRUE(samePixels(imageRotatedAtAngle(image, -360), image));
    EXPECT_TRUE(imageRotatedAtAngle(QImage(), 30).isNull());
}

TEST(TGImage, BlendedColourCoversOnlyWhatIsDrawn)
{
    // The colour is laid over the pixel by the colour's own alpha, and the pixel's alpha is kept.
    // Half blue (128 of 255) over red leaves 255 - 128 = 127 red and adds 128 blue. A transparent
    // pixel stays clear, and a half-transparent one turns blue but keeps alpha 128.
    const struct
    {
        const char *name;
        QColor pixel;
        QColor color;
        QColor blended;
    } cases[] = {
        { "clear colour", Qt::red, Qt::transparent, Qt::red },
        { "half blue", Qt::red, QColor(0, 0, 255, 128), QColor(127, 0, 128) },
        { "opaque green", Qt::red, Qt::green, Qt::green },
        { "transparent pixel", QColor(255, 0, 0, 0), Qt::blue, QColor(0, 0, 0, 0) },
        { "half-transparent pixel", QColor(255, 0, 0, 128), Qt::blue, QColor(0, 0, 255, 128) },
    };
    for (const auto &testCase : cases) {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(testCase.pixel);
        const QColor blended = imageWithBlendedColor(image, testCase.color).pixelColor(1, 1);
        // Channels are compared one by one with a tolerance of 2, because blending in eight bits
        // rounds.
        for (const auto &[channel, expected] : { std::pair { blended.red(), testCase.blended.red() },
                 std::pair { blended.green(), testCase.blended.green() },
                 std::pair { blended.blue(), testCase.blended.blue() },
                 std::pair { blended.alpha(), testCase.blended.alpha() } })
            EXPECT_NEAR(channel, expected, 2) << testCase.name << ": " << testing::PrintToString(blended);
        EXPECT_EQ(image.pixelColor(1, 1), testCase.pixel) << testCase.name; // the original is untouched
    }
    EXPECT_TRUE(imageWithBlendedColor(QImage(), Qt::blue).isNull());
}
