/*
 * Checks Toolbelt's string, dictionary, web address and folder helpers against fixed expected
 * values. The dictionary getters run on two kinds of map, one of plain text and one of QVariant,
 * because the same getter names serve both and must treat bad or absent values alike. Flags and
 * addresses go through tables whose failing input is streamed into the message, so a new case is
 * just a new row. The folder test alone touches the disk, inside a QTemporaryDir that removes
 * itself at the end of the test.
 */
#include "Toolbelt/TGFoundationExtensions.h"

#include "TGToolbeltTestPrinters.h"
#include "Testkit/TGTestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace Toolbelt;

TEST(TGFoundation, StringTests)
{
    EXPECT_TRUE(isNullOrEmptyString(QString()));
    // Null and empty strings count alike here, while a single space is already content. The
    // trimming variant below is the one that ignores whitespace.
    EXPECT_TRUE(isNullOrEmptyString(QStringLiteral("")));
    EXPECT_FALSE(isNullOrEmptyString(QStringLiteral(" ")));
    EXPECT_TRUE(isEmptyStringAfterTrimmingWhitespaceAndNewlineCharacters(QStringLiteral(" \n\t\r ")));
    EXPECT_FALSE(isEmptyStringAfterTrimmingWhitespaceAndNewlineCharacters(QStringLiteral(" x ")));

    EXPECT_TRUE(startsWithString(QStringLiteral("Texas Standards"), QStringLiteral("Texas")));
    EXPECT_FALSE(startsWithString(QStringLiteral("texas Standards"), QStringLiteral("Texas")));
    // The last argument switches case folding on: "tx" then matches "TX", and with false the same
    // pair must fail.
    EXPECT_TRUE(startsWithStringCaseInsensitiveCompare(QStringLiteral("txCC.std"), QStringLiteral("TX"), true));
    EXPECT_FALSE(startsWithStringCaseInsensitiveCompare(QStringLiteral("txCC.std"), QStringLiteral("TX"), false));
    // An empty prefix matches nothing, so an empty abbreviation never selects a file.
    EXPECT_FALSE(startsWithStringCaseInsensitiveCompare(QStringLiteral("anything"), QString(), true));
}

TEST(TGFoundation, DictionaryNumbersFromTextAndValues)
{
    // Each entry stresses one parsing rule: leading space and trailing unit, sign, fraction, the
    // largest 64-bit unsigned value, a number too large for 64 bits, and no number at all.
    const QMap<QString, QString> strings { { QStringLiteral("size"), QStringLiteral(" 12px") },
        { QStringLiteral("negative"), QStringLiteral("-3") }, { QStringLiteral("fraction"), QStringLiteral("4.75") },
        { QStringLiteral("big"), QStringLiteral("18446744073709551615") },
        { QStringLiteral("huge"), QStringLiteral("99999999999999999999") },
        { QStringLiteral("word"), QStringLiteral("abc") } };
    EXPECT_EQ(integerForKey(strings, QStringLiteral("size")), 12);
    EXPECT_EQ(integerForKey(strings, QStringLiteral("negative")), -3);
    EXPECT_EQ(integerForKey(strings, QStringLiteral("fraction")), 4);
    // Twenty nines do not fit into qint64, so the result stops at the maximum instead of wrapping
    // or falling back to 0.
    EXPECT_EQ(integerForKey(strings, QStringLiteral("huge")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(integerForKey(strings, QStringLiteral("word")), 0);
    EXPECT_EQ(integerForKey(strings, QStringLiteral("missing")), 0);
    // This is 2^64 - 1, beyond the signed range, so the unsigned getter cannot get its result by
    // way of integerForKey, which would stop at 2^63 - 1.
    EXPECT_EQ(unsignedLongForKey(strings, QStringLiteral("big")), std::numeric_limits<quint64>::max());
    // A negative number becomes 0; a plain cast of -3 would give a huge value instead.
    EXPECT_EQ(unsignedLongForKey(strings, QStringLiteral("negative")), 0u);
    EXPECT_EQ(unsignedLongForKey(strings, QStringLiteral("size")), 12u);
    EXPECT_DOUBLE_EQ(floatForKey(strings, QStringLiteral("fraction")), 4.75);
    EXPECT_DOUBLE_EQ(floatForKey(strings, QStringLiteral("size")), 12.0);
    EXPECT_DOUBLE_EQ(floatForKey(strings, QStringLiteral("missing")), 0.0);

    const QVariantMap values { { QStringLiteral("int"), 7 }, { QStringLiteral("double"), 2.9 },
        { QStringLiteral("text"), QStringLiteral("41") },
        { QStringLiteral("id"), QVariant::fromValue(quint64(0xFFFFFFFF00000001ull)) },
        { QStringLiteral("negative"), -5 } };
    EXPECT_EQ(integerForKey(values, QStringLiteral("int")), 7);
    // Fractions are cut off, not rounded: 2.9 gives 2, as "4.75" gave 4 above.
    EXPECT_EQ(integerForKey(values, QStringLiteral("double")), 2);
    EXPECT_EQ(integerForKey(values, QStringLiteral("text")), 41);
    EXPECT_EQ(integerForKey(values, QStringLiteral("missing")), 0);
    // The value needs all 64 bits. A detour through double, with its 53 bits of precision, would
    // lose the final 1.
    EXPECT_EQ(unsignedLongForKey(values, QStringLiteral("id")), 0xFFFFFFFF00000001ull);
    EXPECT_EQ(unsignedLongForKey(values, QStringLiteral("negative")), 0u);
    EXPECT_DOUBLE_EQ(floatForKey(values, QStringLiteral("double")), 2.9);
}

TEST(TGFoundation, DictionaryFlags)
{
    struct Case
    {
        const char *text;
        bool value;
    };
    // Words count in several spellings, and digits count by value, so " 007" is true despite its
    // space and leading zeros. Anything unrecognised, such as "maybe", is false.
    const Case cases[] = { { "True", true }, { "true", true }, { "YES", true }, { "1", true }, { " 007", true },
        { "False", false }, { "NO", false }, { "0", false }, { "", false }, { "maybe", false } };
    for (const Case &c : cases) {
        const QMap<QString, QString> strings { { QStringLiteral("flag"), QString::fromLatin1(c.text) } };
        EXPECT_EQ(boolForKey(strings, QStringLiteral("flag")), c.value) << c.text;
        // The same text goes through the QVariant map as well, so both overloads must agree on
        // every row.
        const QVariantMap values { { QStringLiteral("flag"), QString::fromLatin1(c.text) } };
        EXPECT_EQ(boolForKey(values, QStringLiteral("flag")), c.value) << c.text;
    }
    const QVariantMap values { { QStringLiteral("bool"), true }, { QStringLiteral("int"), 0 } };
    EXPECT_TRUE(boolForKey(values, QStringLiteral("bool")));
    EXPECT_FALSE(boolForKey(values, QStringLiteral("int")));
    EXPECT_FALSE(boolForKey(values, QStringLiteral("missing")));
}

TEST(TGFoundation, AddressesAreCompletedToWebAddresses)
{
    // A colon or the letters "http" alone do not make a scheme: "httpbin.org" and
    // "localhost:8080/page" still get the prefix. Known schemes stay as typed, capitals included,
    // while "javascript:" is prefixed and so turns into an ordinary web address. Empty input stays
    // empty.
    const struct
    {
        const char *typed;
        const char *completed;
    } cases[] = {
        { "www.example.com", "http://www.example.com" },
        { "  example.com/a?b=1 ", "http://example.com/a?b=1" },
        { "http://example.com", "http://example.com" },
        { "HTTPS://example.com", "HTTPS://example.com" },
        { "httpbin.org", "http://httpbin.org" },
        { "mailto:a@example.com", "mailto:a@example.com" },
        { "localhost:8080/page", "http://localhost:8080/page" },
        { "file:///usr/bin/xterm", "file:///usr/bin/xterm" },
        { "javascript:alert(1)", "http://javascript:alert(1)" },
        { "", "" },
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(stringURLBeginningWithHTTP(QString::fromUtf8(testCase.typed)), QString::fromUtf8(testCase.completed))
            << testCase.typed;
    }
}

TEST(TGFoundation, DocumentFileTypesComeInBothCases)
{
    const QStringList types = documentFileTypes();
    for (const char *type : { "pdf", "PDF", "docx", "DOCX", "txt", "TXT" })
        EXPECT_TRUE(types.contains(QString::fromLatin1(type))) << type;
    // Mixed case such as "Pdf" is not in the list, so a plain contains() finds just the all-lower
    // and all-upper spellings.
    for (const char *type : { "Pdf", "sh", "exe", "" })
        EXPECT_FALSE(types.contains(QString::fromLatin1(type))) << type;
}

TEST(TGFoundation, FilesOfAnExtensionInAFolder)
{
    EXPECT_TRUE(hasExtension(QStringLiteral("/a/Report.PDF"), QStringLiteral("pdf")));
    EXPECT_TRUE(hasExtension(QStringLiteral("archive.tar.TGT"), QStringLiteral("tgt")));
    EXPECT_FALSE(hasExtension(QStringLiteral("archive.tgt.bak"), QStringLiteral("tgt")));
    // The dot belongs to the folder's name here; the file itself has no extension.
    EXPECT_FALSE(hasExtension(QStringLiteral("/a.tgt/file"), QStringLiteral("tgt")));
    EXPECT_FALSE(hasExtension(QString(), QStringLiteral("tgt")));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two names qualify. The others fail by a different last extension, by having no dot at all,
    // or by being hidden.
    for (const char *name : { "b.lyt", "A.LYT", "c.lyt.bak", "lyt", ".hidden.lyt", "d.jpg" })
        TGTestFiles::writeFile(dir.filePath(QString::fromUtf8(name)), "x");
    // A folder whose name ends in the right extension must not be listed as a file.
    QDir().mkpath(dir.filePath(QStringLiteral("folder.lyt")));
    // Comparing whole lists fixes the order and the spelling too: "A.LYT" comes first and keeps
    // its capitals.
    EXPECT_EQ(fileNamesAtPathWithExtension(dir.path(), QStringLiteral("lyt")),
        (QStringList { QStringLiteral("A.LYT"), QStringLiteral("b.lyt") }));
    EXPECT_EQ(pathsWithExtensionInDirectory(QStringLiteral("lyt"), dir.path()),
        (QStringList { dir.filePath(QStringLiteral("A.LYT")), dir.filePath(QStringLiteral("b.lyt")) }));
    EXPECT_TRUE(fileNamesAtPathWithExtension(dir.filePath(QStringLiteral("missing")), QStringLiteral("lyt")).isEmpty());
}
