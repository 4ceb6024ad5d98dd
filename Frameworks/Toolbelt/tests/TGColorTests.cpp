/*
 * Checks the conversion between colours and hexadecimal text, with two digits per channel and
 * alpha first. Writing is strict, always eight upper-case digits, while reading also takes lower
 * case, surrounding whitespace and six digits. An invalid colour and a null string stand for each
 * other.
 */
#include "Toolbelt/TGColorExtensions.h"

#include "TGToolbeltTestPrinters.h"

#include <gtest/gtest.h>

using namespace Toolbelt;

TEST(TGColor, WritesAlphaRedGreenBlueInUpperCase)
{
    EXPECT_EQ(ARGBHexString(QColor(Qt::black)), QStringLiteral("FF000000"));
    // QColor takes alpha last but the text puts it first, so 0x7F moves to the front. 0x0C must
    // keep its leading zero.
    EXPECT_EQ(ARGBHexString(QColor(0x12, 0xAB, 0x0C, 0x7F)), QStringLiteral("7F12AB0C"));
    EXPECT_EQ(ARGBHexString(QColor(0, 0, 0, 0)), QStringLiteral("00000000"));
    EXPECT_EQ(ARGBHexString(QColor::fromHsv(0, 255, 255)), QStringLiteral("FFFF0000"));
    EXPECT_TRUE(ARGBHexString(QColor()).isNull());
}

TEST(TGColor, RoundTripsEveryChannel)
{
    const QColor colors[]
        = { QColor(1, 2, 3, 4), QColor(255, 255, 255, 255), QColor(0x80, 0x7F, 0x01, 0xFE), QColor(0, 0, 0, 0) };
    for (const QColor &color : colors) {
        const QColor read = colorForARGBHexString(ARGBHexString(color));
        ASSERT_TRUE(read.isValid()) << ARGBHexString(color).toStdString();
        EXPECT_EQ(read.rgba(), color.rgba());
    }
}

TEST(TGColor, ReadsAnyCaseAndSixDigitsAsOpaque)
{
    struct Case
    {
        const char *text;
        QRgb expected;
    };
    const Case cases[] = {
        { "ff00ff00", 0xFF00FF00 },
        { "Ff0A0b0C", 0xFF0A0B0C },
        { " 80FF0000\n", 0x80FF0000 },
        { "00ff00", 0xFF00FF00 },
        { "00000000", 0x00000000 },
    };
    for (const Case &c : cases) {
        const QColor color = colorForARGBHexString(QString::fromLatin1(c.text));
        ASSERT_TRUE(color.isValid()) << c.text;
        EXPECT_EQ(color.rgba(), c.expected) << c.text;
    }
}

TEST(TGColor, BadTextGivesInvalidColor)
{
    // "+F000000" and "-F000000" have the right length and would pass a number parser that accepts
    // a sign. The full-width letters fail because only ASCII digits count.
    const char *const bad[] = { "", "F", "FF00", "FF0000F", "FF00000000", "GG000000", "#FF000000", "0xFF0000",
        "FF 00 00", "+F000000", "-F000000", "FF00 00FF", "ＦＦ000000", "red" };
    EXPECT_FALSE(colorForARGBHexString(QString()).isValid());
    for (const char *text : bad)
        EXPECT_FALSE(colorForARGBHexString(QString::fromUtf8(text)).isValid()) << text;
}
