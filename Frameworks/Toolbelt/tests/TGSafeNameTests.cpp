/*
 * Table-driven checks of two functions that have to agree: isSafeFileNameComponent judges whether
 * a string may stand as a single file name, and safeFileNameComponent turns typed text into such a
 * name. The second and third tests feed the result of the conversion back into the check, so a
 * change to the rules on separators, control characters, leading dots or length in one function
 * shows up against the other.
 */
#include "Toolbelt/TGSafeName.h"

#include "TGToolbeltTestPrinters.h"

#include <gtest/gtest.h>

using namespace Toolbelt;

TEST(TGSafeName, TellsABareNameFromOneThatCouldLeaveItsFolder)
{
    struct Case
    {
        QString name;
        bool safe;
    };
    // Dots are refused at the start but not inside a name, and the length limit counts UTF-8
    // bytes: 255 x's fit, while 128 two-byte letters do not. The explicit length of 8 keeps
    // fromUtf8 from stopping at the embedded null.
    const Case cases[] = {
        { QStringLiteral("d41d8cd98f00b204e9800998ecf8427e.png"), true },
        { QStringLiteral("9B2C55A0-1D1E-4E6C-9D54-3A0F1E2B7C11"), true },
        { QStringLiteral("Unit 4 – Fractions (copy)"), true }, { QStringLiteral("a..b"), true },
        { QString::fromUtf8("Ünïcødé 名前"), true }, { QString(), false }, { QStringLiteral(""), false },
        { QStringLiteral("."), false }, { QStringLiteral(".."), false }, { QStringLiteral(".hidden"), false },
        { QStringLiteral("../evil"), false }, { QStringLiteral("a/b"), false },
        { QStringLiteral("/etc/passwd"), false }, { QStringLiteral("..\\..\\evil"), false },
        { QStringLiteral("a\\b"), false }, { QStringLiteral("line\nbreak"), false },
        { QStringLiteral("tab\there"), false }, { QString::fromUtf8("nul\0byte", 8), false },
        { QString(256, QLatin1Char('x')), false }, { QString(255, QLatin1Char('x')), true },
        { QString(128, QChar(0x00E9)), false }, // 256 bytes of UTF-8
    };
    for (const Case &c : cases)
        EXPECT_EQ(isSafeFileNameComponent(c.name), c.safe) << c.name.toStdString();
}

TEST(TGSafeName, MakesTypedNamesSafeAndLeavesSafeOnesAlone)
{
    struct Case
    {
        QString typed;
        QString safe;
    };
    // Each leading dot, separator or control character becomes one underscore, and dots further in
    // stay: two dots and a backslash give "___", then the second ".." survives.
    const Case cases[] = {
        { QStringLiteral("Fractions"), QStringLiteral("Fractions") },
        { QStringLiteral("  Fractions  "), QStringLiteral("Fractions") },
        { QStringLiteral("Unit 4/5"), QStringLiteral("Unit 4_5") },
        { QStringLiteral("..\\..\\evil"), QStringLiteral("___.._evil") },
        { QStringLiteral("../../etc/passwd"), QStringLiteral("___.._etc_passwd") },
        { QStringLiteral(".."), QStringLiteral("__") },
        { QStringLiteral(".profile"), QStringLiteral("_profile") },
        { QStringLiteral("a\tb\nc"), QStringLiteral("a_b_c") },
        { QStringLiteral("a..b"), QStringLiteral("a..b") },
        { QString(), QString() },
        { QStringLiteral("   "), QString() },
    };
    for (const Case &c : cases) {
        const QString result = safeFileNameComponent(c.typed);
        EXPECT_EQ(result, c.safe) << c.typed.toStdString();
        // Blank input gives an empty result, which the check refuses, so the expected verdict
        // depends on whether any name is left.
        EXPECT_EQ(isSafeFileNameComponent(result), !c.safe.isEmpty()) << c.typed.toStdString();
    }
}

TEST(TGSafeName, CutsLongNamesAtACharacterBoundary)
{
    // This is 100 + 200 * 2 + 4 = 504 bytes. After the a's, 77 two-byte letters reach 254 bytes,
    // so a cut at exactly 255 would split the next one.
    const QString longName = QString(100, QLatin1Char('a')) + QString(200, QChar(0x00E9)) + QString::fromUtf8("😀");
    const QString safe = safeFileNameComponent(longName);
    EXPECT_TRUE(isSafeFileNameComponent(safe));
    EXPECT_LE(safe.toUtf8().size(), 255);
    EXPECT_TRUE(longName.startsWith(safe));
    EXPECT_FALSE(safe.back().isHighSurrogate());

    // Thirteen emoji bring this to 252 bytes and a fourteenth would make 256. Each is a surrogate
    // pair in a QString, so dropping single UTF-16 units could leave half of one at the end.
    const QString emoji = QString(200, QLatin1Char('b')) + QString::fromUtf8("😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀");
    const QString cut = safeFileNameComponent(emoji);
    EXPECT_LE(cut.toUtf8().size(), 255);
    EXPECT_FALSE(cut.back().isHighSurrogate());
    EXPECT_TRUE(isSafeFileNameComponent(cut));
}
