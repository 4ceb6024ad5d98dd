/*
 * Checks a shadow value in two respects: its conversion to and from a string dictionary, and its
 * drawing behind content that a callback paints. The dictionary tests compare whole maps or whole
 * shadows, including missing and malformed entries. The drawing tests paint a simple shape into a
 * transparent image through drawWithShadow and then read single pixels back, placed where a wrong
 * direction, scale or stacking order would show. The last two compare an anti-aliased outline with
 * stored samples and with a second rendering whose layer is limited to the content.
 */
#include "Toolbelt/TGShadow.h"

#include "TGToolbeltTestPrinters.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Toolbelt;

namespace {

using Attributes = QMap<QString, QString>;

// Builds the expected or input dictionary from literals. The result is a QMap, so the order of the
// pairs does not matter, and a repeated key would keep its last value.
Attributes attributes(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    Attributes result;
    for (const auto &[key, value] : pairs)
        result.insert(QString::fromLatin1(key), QString::fromLatin1(value));
    return result;
}

} // namespace

TEST(TGShadow, AttributesUseTheShadowPanelKeysAndFixedNotation)
{
    // The colour is written alpha first, so alpha 128 leads as 80 and red follows as FF0000.
    const TGShadow shadow(QSizeF(3, -4.5), 2.25, QColor(255, 0, 0, 128));
    EXPECT_EQ(shadowAttributes(shadow),
        attributes({ { "Color", "80FF0000" }, { "HorizontalOffset", "3.000000" }, { "VerticalOffset", "-4.500000" },
            { "Blur", "2.250000" } }));
}

TEST(TGShadow, AttributesRoundTripExactly)
{
    // Six decimals are not enough for these: 1e-7 would be written as 0.000000 and 1/3 would lose
    // digits. 1e15 and 1e-7 are also values that a general number format may write with an
    // exponent, which the check on Blur rules out.
    const qreal values[] = { 0.0, 1.0, -7.0, 0.1, 1.0 / 3.0, 1e-7, 123456.789012345, -2.5e-3, 1e15 };
    for (const qreal value : values) {
        // The two offsets take opposite signs so that swapping them is noticed, while the blur
        // stays non-negative.
        const TGShadow shadow(QSizeF(value, -value), std::abs(value), QColor(10, 20, 30, 40));
        const std::optional<TGShadow> read = shadowForAttributes(shadowAttributes(shadow));
        ASSERT_TRUE(read) << value;
        EXPECT_EQ(*read, shadow) << value << " written as "
                                 << shadowAttributes(shadow).value(QStringLiteral("HorizontalOffset")).toStdString();
        EXPECT_FALSE(shadowAttributes(shadow).value(QStringLiteral("Blur")).contains(QLatin1Char('e')));
    }
}

TEST(TGShadow, NoDictionaryOrAnEmptyElementMeansNoShadow)
{
    EXPECT_FALSE(shadowForAttributes(std::nullopt));
    EXPECT_FALSE(shadowForAttributes(Attributes()));
    // A dictionary with entries still means no shadow when none of its keys belongs to one.
    EXPECT_FALSE(shadowForAttributes(attributes({ { "Opacity", "1" } })));
}

TEST(TGShadow, ReadsThePanelsWholeNumbersAndForgivesBadValues)
{
    const std::optional<TGShadow> panel = shadowForAttributes(attributes(
        { { "Color", "FF0000FF" }, { "HorizontalOffset", "5" }, { "VerticalOffset", "-3" }, { "Blur", "4" } }));
    ASSERT_TRUE(panel);
    EXPECT_EQ(*panel, TGShadow(QSizeF(5, -3), 4, QColor(0, 0, 255)));

    const std::optional<TGShadow> bad = shadowForAttributes(attributes(
        { { "Color", "blue" }, { "HorizontalOffset", "x" }, { "VerticalOffset", "nan" }, { "Blur", "inf" } }));
    ASSERT_TRUE(bad);
    EXPECT_EQ(*bad, TGShadow(QSizeF(0, 0), 0, TGShadow::defaultShadowColor()));

    // One known key is enough to make a shadow; the rest take their defaults.
    const std::optional<TGShadow> partial = shadowForAttributes(attributes({ { "Blur", "2" } }));
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->shadowOffset(), QSizeF(0, 0));
    EXPECT_EQ(partial->shadowColor().rgba(), TGShadow::defaultShadowColor().rgba());
}

namespace {

QImage transparentImage(int size)
{
    // A new QImage holds uninitialised pixels, so it has to be filled before a test can rely on
    // alpha 0 meaning that nothing was drawn.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void drawWhiteSquare(QPainter *painter)
{
    painter->fillRect(QRectF(40, 40, 20, 20), Qt::white);
}

} // namespace

TEST(TGShadowDrawing, OffsetGoesUpForPositiveHeightAndContentLiesOnTop)
{
    QImage image = transparentImage(100);
    int calls = 0;
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        drawWithShadow(&painter, TGShadow(QSizeF(10, 10), 0, QColor(Qt::red)), [&](QPainter *p) {
            ++calls;
            drawWhiteSquare(p);
        });
    }
    // With a shadow the callback runs twice, once for the shadow's shape and once for the content
    // itself, so it must be able to draw the same thing again.
    EXPECT_EQ(calls, 2);
    // The shadow covers x 50..70, y 30..50; the square x 40..60, y 40..60.
    EXPECT_EQ(image.pixel(65, 35), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(55, 35), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(45, 45), qRgba(255, 255, 255, 255));
    // This point lies in both the shadow and the square; white shows that the content was painted
    // last.
    EXPECT_EQ(image.pixel(55, 45), qRgba(255, 255, 255, 255));
    // A shadow that fell downwards would cover x 50..70, y 50..70 and colour this point.
    EXPECT_EQ(qAlpha(image.pixel(65, 55)), 0);
    EXPECT_EQ(qAlpha(image.pixel(45, 25)), 0);
}

TEST(TGShadowDrawing, BlurSoftensTheEdgesAndColourAlphaApplies)
{
    QImage image = transparentImage(100);
    {
        QPainter painter(&image);
        drawWithShadow(&painter, TGShadow(QSizeF(10, 10), 8, QColor(0, 0, 0, 255)), drawWhiteSquare);
    }
    // The unblurred shadow would end at x 70 and y 30. The first sample lies well within it, the
    // second just past its right edge, the third 3 pixels further out. The limits are wide because
    // they ask for a gradual fall-off, not for one exact blur profile.
    const int inside = qAlpha(image.pixel(62, 35));
    const int edge = qAlpha(image.pixel(70, 40));
    const int outside = qAlpha(image.pixel(73, 40));
    EXPECT_GT(inside, 150);
    EXPECT_GT(edge, 40);
    EXPECT_LT(edge, 215);
    EXPECT_GT(outside, 0);
    EXPECT_LT(outside, edge);
    EXPECT_EQ(qAlpha(image.pixel(95, 95)), 0);

    QImage faint = transparentImage(100);
    {
        QPainter painter(&faint);
        drawWithShadow(&painter, TGShadow(QSizeF(10, 10), 0, QColor(0, 0, 0, 64)), drawWhiteSquare);
    }
    // The square is opaque, so the shadow's strength comes from its colour's alpha alone; 1 either
    // way allows for rounding.
    EXPECT_NEAR(qAlpha(faint.pixel(65, 35)), 64, 1);
}

TEST(TGShadowDrawing, OffsetScalesWithThePainterButBoundsOnlyLimitTheLayer)
{
    QImage image = transparentImage(200);
    {
        QPainter painter(&image);
        painter.scale(2, 2);
        // The bounds are in the painter's own coordinates and cover just the square. The shadow
        // falls partly outside them and must still appear in full.
        drawWithShadow(&painter, TGShadow(QSizeF(10, 10), 0, QColor(Qt::red)), drawWhiteSquare, QRectF(40, 40, 20, 20));
    }
    // Square at 80..120 in the image; shadow moved by (20, -20): x 100..140, y 60..100.
    EXPECT_EQ(image.pixel(130, 70), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(90, 90), qRgba(255, 255, 255, 255));
    EXPECT_EQ(qAlpha(image.pixel(130, 110)), 0);
    // An offset left unscaled at 10 pixels would put the shadow at x 90..130, y 70..110 and cover
    // this point.
    EXPECT_EQ(qAlpha(image.pixel(90, 70)), 0);
}

TEST(TGShadowDrawing, WithoutShadowDrawsOnce)
{
    QImage image = transparentImage(100);
    int calls = 0;
    {
        QPainter painter(&image);
        drawWithShadow(&painter, std::nullopt, [&](QPainter *p) {
            ++calls;
            drawWhiteSquare(p);
        });
    }
    EXPECT_EQ(calls, 1);
    // This is where the shadow lay in the tests with an offset of 10, so it must stay empty here.
    EXPECT_EQ(qAlpha(image.pixel(65, 35)), 0);
    EXPECT_EQ(image.pixel(45, 45), qRgba(255, 255, 255, 255));
}

TEST(TGShadowDrawing, HighResolutionDevicesGetTheSameShadowInLogicalPoints)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    // The ratio is set before the painter opens, so the painter works in 100 x 100 logical points
    // while pixel() below still counts device pixels.
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        drawWithShadow(&painter, TGShadow(QSizeF(10, 10), 0, QColor(Qt::red)), drawWhiteSquare);
    }
    // In pixels: square 80..120, shadow x 100..140, y 60..100.
    EXPECT_EQ(image.pixel(130, 70), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(90, 90), qRgba(255, 255, 255, 255));
    EXPECT_EQ(qAlpha(image.pixel(130, 110)), 0);
    // Applying the ratio twice would move the shadow by 40 pixels, to x 120..160, y 40..80, and
    // colour this point.
    EXPECT_EQ(qAlpha(image.pixel(150, 70)), 0);
}

namespace {

// An anti-aliased ellipse and a translucent square, the kind of outline a shadow falls from.
void drawOutline(QPainter *painter)
{
    // The callback sets all the painter state it needs on every call, because it runs once for the
    // shadow and once for the content.
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(200, 40, 40));
    painter->drawEllipse(QRectF(20.5, 15.25, 50, 36));
    // The translucent fill lets the shadow beneath show through, so these pixels depend on both
    // layers.
    painter->fillRect(QRectF(60, 50, 24, 18), QColor(40, 40, 200, 160));
}

QImage outlineWithShadow(qreal scale, const QRectF &bounds = QRectF())
{
    QImage image = transparentImage(120);
    QPainter painter(&image);
    // Translating before scaling keeps the shift at 3.3 and 2.6 pixels for every scale: at 0.5 the
    // ellipse starts at x 3.3 + 0.5 * 20.5 = 13.55, off the pixel grid.
    painter.translate(3.3, 2.6);
    painter.scale(scale, scale);
    drawWithShadow(&painter, TGShadow(QSizeF(6, -4), 6, QColor(10, 20, 30, 170)), drawOutline, bounds);
    painter.end();
    return image;
}

int largestChannelDifference(QRgb left, QRgb right)
{
    // The channels are subtracted as int, so a difference may go negative before abs instead of
    // wrapping round.
    return std::max({ std::abs(qAlpha(left) - qAlpha(right)), std::abs(qRed(left) - qRed(right)),
        std::abs(qGreen(left) - qGreen(right)), std::abs(qBlue(left) - qBlue(right)) });
}

} // namespace

// Samples of the blurred shadow as this helper has always drawn it: a grid of 12 x 10 pixels
// over the shadowed outline, at full size and at half size with a fractional offset.
TEST(TGShadowDrawing, BlurredShadowPixelsStayAsTheyWere)
{
    struct Grid
    {
        qreal scale;
        int x0, y0, step;
        // Stored row by row, 12 samples to a row, in the premultiplied form in which pixel()
        // returns this image format.
        QRgb pixels[120];
    };
    // clang-format off
    static const Grid grids[] = {
        { 1, 14, 6, 8, {
            0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
            0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x02000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
            0x00000000, 0x00000000, 0x01000000, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0x1f010203, 0x02000000, 0x00000000, 0x00000000, 0x00000000,
            0x00000000, 0x00000000, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0x2c010305, 0x00000000, 0x00000000, 0x00000000,
            0x00000000, 0x02000000, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0x6203070b, 0x02000000, 0x00000000, 0x00000000,
            0x00000000, 0x00000000, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0xa0060c12, 0x44020508, 0x01000000, 0x00000000, 0x00000000,
            0x00000000, 0x00000000, 0x06000000, 0x3f020407, 0x7804090e, 0x88050a10, 0x7c04090e, 0xc11a1b81, 0xaf191a7e, 0xab191a7e, 0x0b000001, 0x00000000,
            0x00000000, 0x00000000, 0x00000000, 0x01000000, 0x08000000, 0x0e000101, 0x0c000001, 0xb81a1b80, 0xc61a1c81, 0xc51a1c81, 0x26010204, 0x00000000,
            0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x02000000, 0x8310124f, 0x99111351, 0x97111351, 0x22010204, 0x00000000,
            0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x09000001, 0x0e000101, 0x0e000101, 0x05000000, 0x00000000, } },
        { 0.5, 8, 4, 4, {
            0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
            0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
            0x00000000, 0x00000000, 0x00000000, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0x1c010203, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
            0x00000000, 0x00000000, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0x32010305, 0x00000000, 0x00000000, 0x00000000,
            0x00000000, 0x00000000, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0x7604090d, 0x02000000, 0x00000000, 0x00000000,
            0x00000000, 0x00000000, 0xe5b02324, 0xffc82828, 0xffc82828, 0xffc82828, 0xffc82828, 0xba2f1217, 0x54030609, 0x00000000, 0x00000000, 0x00000000,
            0x00000000, 0x00000000, 0x02000000, 0x36020406, 0x8c1b0d11, 0x980e0d12, 0x88050a10, 0xc21a1c81, 0xac191a7e, 0xa919197e, 0x0b000001, 0x00000000,
            0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x03000000, 0x08000000, 0x05000000, 0xb61a1a7f, 0xc71a1c81, 0xc71a1c81, 0x2e010305, 0x00000000,
            0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x8110124f, 0x9c111352, 0x9c111352, 0x2b010305, 0x00000000,
            0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x06000000, 0x0b000001, 0x0b000001, 0x04000000, 0x00000000, } },
    };
    // clang-format on
    for (const Grid &grid : grids) {
        const QImage image = outlineWithShadow(grid.scale);
        for (int j = 0; j < 10; ++j) {
            for (int i = 0; i < 12; ++i) {
                // For example, i = 3 and j = 2 in the first grid give x = 14 + 3 * 8 = 38 and y =
                // 6 + 2 * 8 = 22, compared with entry 2 * 12 + 3 = 27.
                const int x = grid.x0 + i * grid.step;
                const int y = grid.y0 + j * grid.step;
                // A difference of up to 2 per channel is accepted, which leaves room for rounding
                // but not for a visibly different blur.
                EXPECT_LE(largestChannelDifference(image.pixel(x, y), grid.pixels[j * 12 + i]), 2)
                    << "scale " << grid.scale << " at " << x << "," << y << ": " << std::hex << image.pixel(x, y);
            }
        }
    }
}

// The layer may be limited to what the content covers, even where that runs off the canvas:
// the shadow comes out the same as from a layer of the whole device.
TEST(TGShadowDrawing, ALayerOfTheContentsBoundsGivesTheWholeDevicesPixels)
{
    // The union of the ellipse (20.5..70.5, 15.25..51.25) and the square (60..84, 50..68), without
    // the shadow; it must follow any change to drawOutline. At scale 1.7 its right edge lands at
    // 3.3 + 1.7 * 84 = 146.1, beyond the 120-pixel image.
    const QRectF tight(20.5, 15.25, 63.5, 52.75);
    for (const qreal scale : { 1.0, 0.5, 1.7 }) {
        const QImage whole = outlineWithShadow(scale);
        const QImage bounded = outlineWithShadow(scale, tight);
        // Keeping the largest difference gives one failure per scale rather than one for each
        // pixel.
        int worst = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                worst = std::max(worst, largestChannelDifference(whole.pixel(x, y), bounded.pixel(x, y)));
        EXPECT_LE(worst, 1) << "scale " << scale;
    }
}
