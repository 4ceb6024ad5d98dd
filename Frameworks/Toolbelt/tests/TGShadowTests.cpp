#include "Toolbelt/TGShadow.h"

#include "TGToolbeltTestPrinters.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace Toolbelt;

namespace {

using Attributes = QMap<QString, QString>;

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
    const TGShadow shadow(QSizeF(3, -4.5), 2.25, QColor(255, 0, 0, 128));
    EXPECT_EQ(shadowAttributes(shadow),
        attributes({ { "Color", "80FF0000" }, { "HorizontalOffset", "3.000000" }, { "VerticalOffset", "-4.500000" },
            { "Blur", "2.250000" } }));
}

TEST(TGShadow, AttributesRoundTripExactly)
{
    const qreal values[] = { 0.0, 1.0, -7.0, 0.1, 1.0 / 3.0, 1e-7, 123456.789012345, -2.5e-3, 1e15 };
    for (const qreal value : values) {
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

    const std::optional<TGShadow> partial = shadowForAttributes(attributes({ { "Blur", "2" } }));
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->shadowOffset(), QSizeF(0, 0));
    EXPECT_EQ(partial->shadowColor().rgba(), TGShadow::defaultShadowColor().rgba());
}

namespace {

QImage transparentImage(int size)
{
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
        QPainter painter(&image);
        drawWithShadow(&painter, TGShadow(QSizeF(10, 10), 0, QColor(Qt::red)), [&](QPainter *p) {
            ++calls;
            drawWhiteSquare(p);
        });
    }
    EXPECT_EQ(calls, 2);
    // The shadow covers x 50..70, y 30..50; the square x 40..60, y 40..60.
    EXPECT_EQ(image.pixel(65, 35), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(55, 35), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(45, 45), qRgba(255, 255, 255, 255));
    EXPECT_EQ(image.pixel(55, 45), qRgba(255, 255, 255, 255));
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
    EXPECT_NEAR(qAlpha(faint.pixel(65, 35)), 64, 1);
}

TEST(TGShadowDrawing, OffsetScalesWithThePainterButBoundsOnlyLimitTheLayer)
{
    QImage image = transparentImage(200);
    {
        QPainter painter(&image);
        painter.scale(2, 2);
        drawWithShadow(&painter, TGShadow(QSizeF(10, 10), 0, QColor(Qt::red)), drawWhiteSquare, QRectF(40, 40, 20, 20));
    }
    // Square at 80..120 in the image; shadow moved by (20, -20): x 100..140, y 60..100.
    EXPECT_EQ(image.pixel(130, 70), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(90, 90), qRgba(255, 255, 255, 255));
    EXPECT_EQ(qAlpha(image.pixel(130, 110)), 0);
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
    EXPECT_EQ(qAlpha(image.pixel(65, 35)), 0);
    EXPECT_EQ(image.pixel(45, 45), qRgba(255, 255, 255, 255));
}

TEST(TGShadowDrawing, HighResolutionDevicesGetTheSameShadowInLogicalPoints)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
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
    EXPECT_EQ(qAlpha(image.pixel(150, 70)), 0);
}
