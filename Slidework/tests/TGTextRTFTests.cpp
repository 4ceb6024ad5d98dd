/*
 * Checks how rich text travels between a QTextDocument and its stored RTF string. Writing scales
 * font sizes by 0.75 and doubles superscript sizes; reading undoes both, drops trailing line ends
 * and falls back to plain text when the string doesn't parse. A separate repair replaces the first
 * Windows bullet and has to run on the string before it is read. The last case damages stored
 * strings at random and sends them through repair, reading, writing and reading again.
 */
#include "Slidework/text/TGText.h"

#include "Toolbelt/TGRTFFormat.h"
#include "Toolbelt/TGRTFReader.h"

#include "Testkit/TGTestSupport.h"

#include "TGTextTestSupport.h"

#include <QColor>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TGTextTest::formatAt;

// Level 0 is normal text, positive levels are superscripts and negative ones subscripts. The level
// is a separate property and does not change the size passed in.
QTextCharFormat format(const QString &family, qreal size, int superscript = 0)
{
    QTextCharFormat f;
    f.setFontFamilies({ family });
    f.setFontPointSize(size);
    Toolbelt::setSuperscriptLevel(f, superscript);
    return f;
}

// value(0) gives an empty string when the format names no family, where at(0) would fail.
QString family(const QTextCharFormat &f)
{
    return f.fontFamilies().toStringList().value(0);
}

// The scaling edits its argument in place, so it gets a copy and the inputs stay usable for later
// comparisons.
QString scaled(const QString &rtf, double factor)
{
    QString copy = rtf;
    TGText::scaleRTFFontsInStringScaleFactor(copy, factor);
    return copy;
}

} // namespace

TEST(TGTextRTF, FontSizesScaleOnWriteAndBackOnRead)
{
    // Sizes are in half points. 24 times 0.75 is 18 and is stored as 17; reading adds the one
    // back, and 18 times 4/3 is 24 again. Very small sizes don't survive: 3 is stored as 1 and
    // comes back as 2.
    const QList<std::tuple<int, int, int>> table = {
        { 24, 17, 24 },
        { 20, 14, 20 },
        { 36, 26, 36 },
        { 48, 35, 48 },
        { 72, 53, 72 },
        { 136, 101, 136 },
        { 3, 1, 2 },
    };
    for (const auto &[stored, written, read] : table) {
        SCOPED_TRACE(stored);
        // The size appears twice, ended once by a space and once by the next control word. Both
        // must change while \f0, which shares the first letter, stays.
        const QString original = QStringLiteral("\\f0\\fs%1 x\\fs%1\\b y").arg(stored);
        const QString down = scaled(original, 0.75);
        EXPECT_EQ(down, QStringLiteral("\\f0\\fs%1 x\\fs%1\\b y").arg(written));
        EXPECT_EQ(scaled(down, 4.0 / 3.0), QStringLiteral("\\f0\\fs%1 x\\fs%1\\b y").arg(read));
    }
    // Another factor scales without the correction.
    EXPECT_EQ(scaled(QStringLiteral("\\fs24 "), 2.0), QStringLiteral("\\fs48 "));
}

TEST(TGTextRTF, FontSizeScalingLeavesEverythingElse)
{
    // The number counts as a size only behind an unescaped \fs. \fswiss merely starts the same
    // way, and in \\fs24 the doubled backslash is a typed character, so "fs24" is text. With three
    // backslashes the first two are that character and the third starts a real control word, so 24
    // becomes 17. A missing or negative number is left alone.
    const QList<QPair<QString, QString>> table = {
        { QStringLiteral("{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}"),
            QStringLiteral("{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}") },
        { QStringLiteral("typed \\\\fs24 by the user"), QStringLiteral("typed \\\\fs24 by the user") },
        { QStringLiteral("\\\\\\fs24 x"), QStringLiteral("\\\\\\fs17 x") },
        { QStringLiteral("\\fs24}"), QStringLiteral("\\fs17}") },
        { QStringLiteral("\\fs24\nHello world"), QStringLiteral("\\fs17\nHello world") },
        { QStringLiteral("\\fs"), QStringLiteral("\\fs") },
        { QStringLiteral("\\fs-4 x"), QStringLiteral("\\fs-4 x") },
    };
    for (const auto &[input, output] : table) {
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(scaled(input, 0.75), output);
    }
}

TEST(TGTextRTF, RichTextKeepsItsSizesThroughStorage)
{
    QTextDocument source;
    QTextCursor cursor(&source);
    QTextCharFormat heading = format(QStringLiteral("Liberation Sans"), 68);
    heading.setFontWeight(QFont::Bold);
    heading.setForeground(QColor(10, 20, 30));
    cursor.insertText(QStringLiteral("Heading "), heading);
    // The three special characters need different encodings: one within Latin-1, one beyond it,
    // and one that takes two UTF-16 units in a QString.
    cursor.insertText(QStringLiteral("body \u00e9\u20ac\U0001F600"), format(QStringLiteral("Liberation Serif"), 10.5));

    const QString rtf = TGText::RTFStringForAttributedString(source);
    // 68 points are 136 half points, which go out as 101; 10.5 points are 21 half points and go
    // out as 15.
    EXPECT_TRUE(rtf.contains(QLatin1String("\\fs101"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QLatin1String("\\fs15"))) << rtf.toStdString();

    const auto back = TGText::attributedStringFromRTFString(rtf);
    EXPECT_EQ(Toolbelt::plainString(*back), Toolbelt::plainString(source));
    EXPECT_DOUBLE_EQ(formatAt(*back, 0).fontPointSize(), 68);
    EXPECT_EQ(formatAt(*back, 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(*back, 0).foreground().color(), QColor(10, 20, 30));
    // "Heading " takes indexes 0 to 7, so 9 lies in the second run.
    EXPECT_DOUBLE_EQ(formatAt(*back, 9).fontPointSize(), 10.5);
    EXPECT_EQ(family(formatAt(*back, 9)), QStringLiteral("Liberation Serif"));
}

TEST(TGTextRTF, SuperscriptsAreStoredAtDoubleSizeAndReadBack)
{
    QTextDocument source;
    QTextCursor cursor(&source);
    cursor.insertText(QStringLiteral("E=mc"), format(QStringLiteral("Liberation Sans"), 24));
    cursor.insertText(QStringLiteral("2"), format(QStringLiteral("Liberation Sans"), 12, 1));
    // The second superscript differs from the first in family alone, so it forms a run of its own
    // and has to be halved separately on reading.
    cursor.insertText(QStringLiteral("3"), format(QStringLiteral("Liberation Serif"), 12, 1));
    cursor.insertText(QStringLiteral("i"), format(QStringLiteral("Liberation Sans"), 10, -1));

    const QString rtf = TGText::RTFStringForAttributedString(source);
    // The superscript of 12 points goes out at 24, the size of the text before it (48 half
    // points, stored as 35).
    EXPECT_TRUE(rtf.contains(QLatin1String("\\fs35\\cf0 E=mc\\super"))) << rtf.toStdString();

    const auto back = TGText::attributedStringFromRTFString(rtf);
    EXPECT_EQ(Toolbelt::plainString(*back), QStringLiteral("E=mc23i"));
    EXPECT_DOUBLE_EQ(formatAt(*back, 0).fontPointSize(), 24);
    EXPECT_EQ(Toolbelt::superscriptLevel(formatAt(*back, 0)), 0);
    // "E=mc" fills 0 to 3, so the two superscripts are at 4 and 5 and the subscript at 6.
    for (int index : { 4, 5 }) {
        SCOPED_TRACE(index);
        const QTextCharFormat superscript = formatAt(*back, index);
        EXPECT_EQ(Toolbelt::superscriptLevel(superscript), 1);
        EXPECT_DOUBLE_EQ(superscript.fontPointSize(), 12);
        EXPECT_GT(superscript.doubleProperty(Toolbelt::TGRTFBaselineOffsetProperty), 0);
    }
    EXPECT_EQ(family(formatAt(*back, 5)), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(Toolbelt::superscriptLevel(formatAt(*back, 6)), -1);
    EXPECT_DOUBLE_EQ(formatAt(*back, 6).fontPointSize(), 10);
}

TEST(TGTextRTF, SuperscriptScalingFollowsFonts)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("ab"), format(QStringLiteral("Liberation Sans"), 12, 1));
    cursor.insertText(QStringLiteral("cd"), format(QStringLiteral("Liberation Serif"), 20, 1));
    // The document is changed in place, run by run: 12 becomes 24 and 20 becomes 40, rather than
    // both taking the size of the first run.
    TGText::scaleSuperSubscriptsByFactorInTextStorage(2.0f, &document);
    EXPECT_DOUBLE_EQ(formatAt(document, 0).fontPointSize(), 24);
    EXPECT_DOUBLE_EQ(formatAt(document, 2).fontPointSize(), 40);

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(12);
    EXPECT_DOUBLE_EQ(TGText::scaleSuperSubScriptFontAtLevelToOrigSizeUsingFactor(font, 0, 0.5f).pointSizeF(), 12);
    // The factor is applied once per level: 12 times 0.5 times 0.5 is 3. At level 0, above, it
    // isn't applied and 12 stays.
    EXPECT_DOUBLE_EQ(TGText::scaleSuperSubScriptFontAtLevelToOrigSizeUsingFactor(font, 2, 0.5f).pointSizeF(), 3);

    TGLogCapture log;
    // A null document is logged and otherwise ignored.
    TGText::scaleSuperSubscriptsByFactorInTextStorage(2.0f, nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("scaleSuperSubscriptsByFactor: textStorage not set")));
}

TEST(TGTextRTF, ReadingDropsTrailingLineEndsAndFallsBackToPlainText)
{
    const auto trimmed = TGText::attributedStringFromRTFString(QStringLiteral("{\\rtf1 Hello\\par\\par}"));
    EXPECT_EQ(Toolbelt::plainString(*trimmed), QStringLiteral("Hello"));
    // Line ends between characters stay, so the two \par after "a" give an empty line. The space
    // after the second one ends the control word and is not part of the text.
    const auto inner = TGText::attributedStringFromRTFString(QStringLiteral("{\\rtf1 a\\par\\par b\\par}"));
    EXPECT_EQ(Toolbelt::plainString(*inner), QStringLiteral("a\n\nb"));

    for (const QString &stored :
        { QStringLiteral("Just a \\fs24 plain {text"), QStringLiteral("{\\rtf1 cut off {\\b here") }) {
        SCOPED_TRACE(stored.toStdString());
        // A new capture for each string, so that the count below covers this one reading.
        TGLogCapture log;
        const auto plain = TGText::attributedStringFromRTFString(stored);
        EXPECT_EQ(Toolbelt::plainString(*plain), stored); // unscaled, nothing lost
        EXPECT_EQ(log.messages().size(), 1);
    }
}

TEST(TGTextRTF, WindowsFirstBulletIsRepaired)
{
    // The bullet is stored as a \pntext group in the Symbol font, with a numbering group beside it
    // in the first paragraph. Both paragraphs have such a group, and the repair must leave
    // neither.
    const QString windows = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\fnil\\fcharset2 Symbol;}}\n{\\colortbl ;\\red255\\green0\\blue0;}\n"
        "\\viewkind4\\uc1\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
        "\\fi-720\\li720\\cf1\\f0\\fs40 One\\par\n{\\pntext\\f1\\'B7\\tab}Two\\par\n}");
    TGText text;
    QString repaired = windows;
    text.fixFirstWindowsBulletInRtfString(repaired);
    EXPECT_FALSE(repaired.contains(QLatin1String("\\pntext")));

    const auto document = TGText::attributedStringFromRTFString(repaired);
    EXPECT_EQ(Toolbelt::plainString(*document), QStringLiteral("\u2022\tOne\n\u2022\tTwo"));
    // Indexes 0 to 2 are the bullet, the tab and the "O". The bullet must share the font and
    // colour of the text after it instead of staying in Symbol. The size follows from 41 times
    // 4/3, cut to 54 half points, which is 27 points.
    for (int index : { 0, 1, 2 }) {
        SCOPED_TRACE(index);
        const QTextCharFormat f = formatAt(*document, index);
        EXPECT_EQ(family(f), QStringLiteral("Arial"));
        EXPECT_EQ(f.foreground().color(), QColor(255, 0, 0));
        EXPECT_DOUBLE_EQ(f.fontPointSize(), 27); // \fs40 scaled once, by the reading
    }

    // Without \pntext, and for texts that don't parse, the string is left as it was.
    for (const QString &unchanged : { QStringLiteral("{\\rtf1\\f0\\fs24 Plain\\par}"), QStringLiteral("\\pntext{") }) {
        QString copy = unchanged;
        text.fixFirstWindowsBulletInRtfString(copy);
        EXPECT_EQ(copy, unchanged);
    }
}

TEST(TGTextRTF, BulletRepairReplacesTheFirstRun)
{
    TGText text;
    QTextDocument single;
    // With a single run on one line there is no later text to take attributes from, so the text
    // comes back unchanged.
    QTextCursor(&single).insertText(QStringLiteral("one run"), format(QStringLiteral("Liberation Sans"), 12));
    EXPECT_EQ(Toolbelt::plainString(*text.repairWindowsBulletsInAttString(single)), QStringLiteral("one run"));
    EXPECT_DOUBLE_EQ(formatAt(*text.repairWindowsBulletsInAttString(single), 0).fontPointSize(), 12);

    // One run over two lines takes the attributes of the second line's start (the same ones).
    QTextDocument twoLines;
    QTextCursor(&twoLines).insertText(QStringLiteral("a\nb"), format(QStringLiteral("Liberation Sans"), 12));
    EXPECT_DOUBLE_EQ(formatAt(*text.repairWindowsBulletsInAttString(twoLines), 0).fontPointSize(), 12);

    QTextDocument bullet;
    QTextCursor cursor(&bullet);
    // Family, size and slant all differ from the item's format, so a merge that kept any of them
    // would show.
    QTextCharFormat symbol = format(QStringLiteral("Symbol"), 8);
    symbol.setFontItalic(true);
    cursor.insertText(QStringLiteral("\u2022\t"), symbol);
    cursor.insertText(QStringLiteral("Item"), format(QStringLiteral("Liberation Sans"), 30));
    const auto repaired = text.repairWindowsBulletsInAttString(bullet);
    const QTextCharFormat first = formatAt(*repaired, 0);
    EXPECT_EQ(family(first), QStringLiteral("Liberation Sans"));
    EXPECT_DOUBLE_EQ(first.fontPointSize(), 30);
    EXPECT_FALSE(first.fontItalic()); // replaced, not merged
}

TEST(TGTextRTF, StoredTextsSurviveDamage)
{
    QTextDocument source;
    QTextCursor cursor(&source);
    cursor.insertText(QStringLiteral("x"), format(QStringLiteral("Liberation Sans"), 30));
    cursor.insertText(QStringLiteral("2"), format(QStringLiteral("Liberation Sans"), 12, 1));
    cursor.insertText(QStringLiteral("\n\u00e9"), format(QStringLiteral("Liberation Serif"), 8, -1));
    const QList<QString> seeds = {
        TGText::RTFStringForAttributedString(source),
        QStringLiteral("{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}{\\pntext\\f1\\'B7\\tab}\\fs40 One\\par}"),
    };
    // The letters to insert are RTF syntax, digits and pieces of control words, so that edits land
    // on the paths that look for \fs, \pntext and the superscripts.
    const QString alphabet = QStringLiteral("\\{}fs0123456789 pntext\\super\\sub");
    // The fixed seed makes each run perform the same edits, so a failing round can be repeated.
    QRandomGenerator random(7);
    TGText text;
    TGLogCapture log; // unreadable texts are logged as they fall back
    for (int round = 0; round < 2000; ++round) {
        QString input = seeds.at(round % seeds.size());
        // The limit is drawn again before each edit, so a round has between one and six edits,
        // with the higher counts less likely.
        for (int edit = 0; edit < 1 + random.bounded(6); ++edit) {
            // The position may equal the length, which appends on insertion and removes nothing on
            // deletion.
            const int at = random.bounded(input.size() + 1);
            if (random.bounded(3) == 0)
                input.remove(at, 1 + random.bounded(3));
            else
                input.insert(at, alphabet.at(random.bounded(alphabet.size())));
        }
        // The repair runs on the damaged string first, so whatever it produces must be readable
        // too.
        text.fixFirstWindowsBulletInRtfString(input);
        const auto document = TGText::attributedStringFromRTFString(input);
        ASSERT_TRUE(document);
        // No particular text is expected. What was read only has to be writable, and the result
        // readable again.
        ASSERT_TRUE(TGText::attributedStringFromRTFString(TGText::RTFStringForAttributedString(*document)));
    }
}
