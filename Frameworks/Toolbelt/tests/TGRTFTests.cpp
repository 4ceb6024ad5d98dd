/*
 * Checks the RTF reader and writer against each other and against hand-written RTF. Round trips
 * build a QTextDocument from styled runs, write it, read it back and compare text, character
 * formats and paragraph formats. Other tests feed RTF straight to the reader, covering escapes,
 * code pages, skipped groups, fields and broken input. Nearly all checks address characters by
 * their position in the document, so changing a sample text shifts the numbers in the checks that
 * follow it. The last test throws mutated and random input at the reader and requires either a
 * document that can be written again or an error message.
 */
#include "Toolbelt/TGRTFFormat.h"
#include "Toolbelt/TGRTFReader.h"
#include "Toolbelt/TGRTFWriter.h"

#include <QColor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One stretch of text in a single look. The defaults let a test name just the attributes it cares
// about. Line breaks in the text become paragraph breaks in documentWithRuns.
struct RunStyle
{
    RunStyle(const QString &text, const QString &family = QStringLiteral("Liberation Sans"), qreal size = 12,
        bool bold = false, bool italic = false, bool underline = false, const QColor &color = QColor(),
        int superscript = 0)
        : text(text)
        , family(family)
        , size(size)
        , bold(bold)
        , italic(italic)
        , underline(underline)
        , color(color)
        , superscript(superscript)
    {
    }
    QString text;
    QString family;
    qreal size;
    bool bold;
    bool italic;
    bool underline;
    // An invalid colour means that none is set, which is different from black.
    QColor color;
    // 1 raises the text, -1 lowers it, 0 leaves it on the line.
    int superscript;
};

QTextCharFormat formatFor(const RunStyle &run)
{
    QTextCharFormat format;
    format.setFontFamilies({ run.family });
    format.setFontPointSize(run.size);
    // Weight and colour are set only when asked for, so an ordinary run carries no such property.
    // RunsSurviveWriteAndRead depends on this when it expects no foreground after reading.
    if (run.bold)
        format.setFontWeight(QFont::Bold);
    format.setFontItalic(run.italic);
    format.setFontUnderline(run.underline);
    if (run.color.isValid())
        format.setForeground(run.color);
    Toolbelt::setSuperscriptLevel(format, run.superscript);
    return format;
}

// Builds a document by appending the runs in order. Each line break opens a new block that takes
// the run's character format even when no text follows: "a\n\nb" gives three blocks, and the empty
// middle one still carries the run's size.
std::unique_ptr<QTextDocument> documentWithRuns(const QList<RunStyle> &runs)
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    for (const RunStyle &run : runs) {
        const QStringList lines = run.text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            // A text of n lines needs n - 1 breaks. A run that begins with a line break splits
            // into an empty first line and the rest, so it starts a new paragraph after the run
            // before it.
            if (i > 0)
                cursor.insertBlock(QTextBlockFormat(), formatFor(run));
            cursor.insertText(lines.at(i), formatFor(run));
        }
    }
    return document;
}

// Reads RTF that is expected to be valid. A failure is recorded here with the reader's error and
// the source, but null is still returned, so callers must check before they use the document.
std::unique_ptr<QTextDocument> read(const QString &rtf)
{
    QString error;
    auto document = TGRTFReader::documentFromRTF(rtf, &error);
    EXPECT_TRUE(document) << error.toStdString() << "\n" << rtf.toStdString();
    return document;
}

// Gives the format of the character at a position. A cursor reports the format of the character
// before it, hence the + 1: for character 0 the cursor stands at 1. QTextCursor needs a non-const
// document, but nothing is changed through it.
QTextCharFormat formatAt(const QTextDocument &document, int position)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

QString plainText(const QTextDocument *document)
{
    return Toolbelt::plainString(*document);
}

// Gives the first family in the list, or an empty string when none is set.
QString family(const QTextCharFormat &format)
{
    return format.fontFamilies().toStringList().value(0);
}

// RTF sources and the plain text each must read as.
struct TextCase
{
    const char *name;
    QString rtf;
    QString text;
};

// An ASSERT in here ends this function only, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
// as well.
void expectTextsRead(const QList<TextCase> &cases)
{
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto document = read(c.rtf);
        ASSERT_TRUE(document);
        EXPECT_EQ(plainText(document.get()), c.text);
    }
}

// Puts a body after a header in Cocoa's style. \f0 is Helvetica and \f1 LucidaGrande-Bold. Colour
// 0 is the empty default entry, 1 is white and 2 is red. The paragraph starts with tab stops at
// 560 and 1120 twips, which are 28 and 56 points. The braces of the body must balance, as the last
// one here closes the whole text.
QString rtfWithBody(const QString &body)
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\cocoartf1038\\cocoasubrtf360\n"
                          "{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;\\f1\\fnil\\fcharset0 LucidaGrande-Bold;}\n"
                          "{\\colortbl;\\red255\\green255\\blue255;\\red255\\green0\\blue0;}\n"
                          "\\pard\\tx560\\tx1120\\ql\\qnatural\\pardirnatural\n\n")
        + body + QLatin1Char('}');
}

} // namespace

TEST(TGRTF, RunsSurviveWriteAndRead)
{
    // The runs cover what RTF stores specially: a half-point size (10.5), colours, both script
    // levels, characters in and outside code page 1252, braces and backslashes that need escaping,
    // a character that takes two UTF-16 units, and a soft line break.
    const QList<RunStyle> runs = {
        { QStringLiteral("Plain ") },
        { QStringLiteral("bold "), QStringLiteral("Liberation Serif"), 18, true },
        { QStringLiteral("italic "), QStringLiteral("Liberation Sans"), 12, false, true },
        { QStringLiteral("under "), QStringLiteral("Liberation Sans"), 68, false, false, true },
        { QStringLiteral("red"), QStringLiteral("DejaVu Sans"), 10.5, true, true, true, QColor(255, 0, 0) },
        { QStringLiteral("2"), QStringLiteral("Liberation Sans"), 12, false, false, false, QColor(), 1 },
        { QStringLiteral("i"), QStringLiteral("Liberation Sans"), 12, false, false, false, QColor(0, 0, 255), -1 },
        { QStringLiteral(" caf\u00e9 \u20ac \u0416 \u4e2d {\\} \t end\nsecond line") },
        { QStringLiteral(" \U0001F600 past the plane\u2028soft") },
    };
    auto source = documentWithRuns(runs);
    const QString rtf = TGRTFWriter::RTFStringForDocument(*source);
    auto back = read(rtf);
    ASSERT_TRUE(back);
    EXPECT_EQ(plainText(back.get()), plainText(source.get()));

    // Positions count UTF-16 units, as QString::size() does, and a paragraph break takes one
    // position like the line break in the text. Adding up the run lengths therefore lands on the
    // start of each run.
    int position = 0;
    for (const RunStyle &run : runs) {
        SCOPED_TRACE(run.text.toStdString());
        const QTextCharFormat format = formatAt(*back, position);
        EXPECT_EQ(family(format), run.family);
        EXPECT_DOUBLE_EQ(format.fontPointSize(), run.size);
        // Any weight from DemiBold upwards counts as bold, so the check does not depend on the
        // exact weight.
        EXPECT_EQ(format.fontWeight() >= QFont::DemiBold, run.bold);
        EXPECT_EQ(format.fontItalic(), run.italic);
        EXPECT_EQ(format.fontUnderline(), run.underline);
        EXPECT_EQ(Toolbelt::superscriptLevel(format), run.superscript);
        // Text without a colour must come back without one. An explicit black would no longer
        // follow the default text colour.
        if (run.color.isValid())
            EXPECT_EQ(format.foreground().color(), run.color);
        else
            EXPECT_FALSE(format.hasProperty(QTextFormat::ForegroundBrush));
        position += run.text.size();
    }
}

TEST(TGRTF, WriterOutputIsDeterministicAsciiCocoaRTF)
{
    auto source = documentWithRuns({ { QStringLiteral("Hello \u00e9\u20ac\u4e2d"), QStringLiteral("Liberation Sans"),
                                         68, true, false, false, QColor(0, 128, 0) },
        { QStringLiteral("\nnext"), QStringLiteral("Liberation Serif"), 24 } });
    const QString rtf = TGRTFWriter::RTFStringForDocument(*source);
    // Writing the same document twice must give the same text, so nothing that varies between
    // calls may enter the output.
    EXPECT_EQ(rtf, TGRTFWriter::RTFStringForDocument(*source));
    EXPECT_TRUE(rtf.startsWith(QLatin1String("{\\rtf1\\ansi\\ansicpg1252\\cocoartf"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.endsWith(QLatin1String("next}"))) << rtf.toStdString();
    // Fonts are numbered in the order of their first use, so the second run's serif font becomes
    // \f1.
    EXPECT_TRUE(rtf.contains(QLatin1String("{\\fonttbl\\f0\\fnil\\fcharset0 Liberation Sans;")));
    // The bare semicolon in front is entry 0, the default colour, which makes green entry 1.
    EXPECT_TRUE(rtf.contains(QLatin1String("{\\colortbl;\\red0\\green128\\blue0;}")));
    // RTF counts font sizes in half points: 68 points are written as 136.
    EXPECT_TRUE(rtf.contains(QLatin1String("\\fs136")));
    // The first two characters exist in code page 1252 and are written as bytes. The third does
    // not, so it is written by its decimal code, 0x4E2D = 20013, and the space ends the number.
    EXPECT_TRUE(rtf.contains(QLatin1String("\\'e9\\'80\\u20013 "))) << rtf.toStdString();
    // A backslash before a line end is the paragraph break. The new run then states what changed:
    // font, 24 points as 48, bold off, and colour back to the default.
    EXPECT_TRUE(rtf.contains(QLatin1String("\\\n\\f1\\fs48\\b0\\cf0 next"))) << rtf.toStdString();
    for (const QChar c : rtf)
        ASSERT_LT(c.unicode(), 0x80) << rtf.toStdString();
    // Sizes can be rescaled in place: every \fs number ends at a space or a backslash.
    const QRegularExpression fontSize(QStringLiteral("\\\\fs(\\d+)(.)"));
    for (auto it = fontSize.globalMatch(rtf); it.hasNext();) {
        const auto match = it.next();
        EXPECT_TRUE(match.captured(2) == QLatin1String(" ") || match.captured(2) == QLatin1String("\\"))
            << match.captured(0).toStdString();
    }
}

TEST(TGRTF, ReadsCocoaStyleText)
{
    auto document = read(rtfWithBody(QStringLiteral(
        "\\f0\\fs24 \\cf0 Plain \\f1\\b\\fs136 \\cf2 Big\\\n"
        "\\pard\\qc\\li720\\fi-360\\ri144\\tqr\\tx2880 \\f0\\b0\\i\\fs20 \\cf0 caf\\'e9\\tab x\\line y\\\n")));
    ASSERT_TRUE(document);
    // The text ends in a paragraph break, which leaves an empty last block, hence the final line
    // break. \line becomes U+2028 and stays inside its paragraph.
    EXPECT_EQ(plainText(document.get()), QStringLiteral("Plain Big\ncaf\u00e9\tx\u2028y\n"));

    const QTextCharFormat plain = formatAt(*document, 0);
    EXPECT_EQ(family(plain), QStringLiteral("Helvetica"));
    EXPECT_DOUBLE_EQ(plain.fontPointSize(), 12);
    // \cf0 means the default colour and must leave no foreground at all.
    EXPECT_FALSE(plain.hasProperty(QTextFormat::ForegroundBrush));

    // "Plain " has six characters, so position 6 is the B of "Big".
    const QTextCharFormat big = formatAt(*document, 6);
    EXPECT_EQ(family(big), QStringLiteral("Lucida Grande")); // a PostScript name
    EXPECT_DOUBLE_EQ(big.fontPointSize(), 68);
    EXPECT_EQ(big.fontWeight(), QFont::Bold);
    EXPECT_EQ(big.foreground().color(), QColor(255, 0, 0));

    const QTextBlock first = document->begin();
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    ASSERT_EQ(first.blockFormat().tabPositions().size(), 2);
    // Twenty twips make a point: 1120 / 20 = 56.
    EXPECT_DOUBLE_EQ(first.blockFormat().tabPositions().at(1).position, 56);

    // \pard clears the first paragraph's settings, so its two tab stops must not show up here. The
    // numbers convert as before: 720 gives 36, -360 gives -18, 144 gives 7.2 and 2880 gives 144.
    // \tqr turns the tab stop after it into a right tab.
    const QTextBlockFormat second = first.next().blockFormat();
    EXPECT_EQ(second.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(second.leftMargin(), 36);
    EXPECT_DOUBLE_EQ(second.textIndent(), -18);
    EXPECT_DOUBLE_EQ(second.rightMargin(), 7.2);
    ASSERT_EQ(second.tabPositions().size(), 1);
    EXPECT_EQ(second.tabPositions().at(0).type, QTextOption::RightTab);
    EXPECT_DOUBLE_EQ(second.tabPositions().at(0).position, 144);
    // Nine characters and a paragraph break come first, so position 10 is the c of the italic
    // word.
    EXPECT_TRUE(formatAt(*document, 10).fontItalic());
}

TEST(TGRTF, ParagraphPropertiesSurviveWriteAndRead)
{
    auto source = documentWithRuns({ { QStringLiteral("left\ncentre\nright") } });
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    centre.setLeftMargin(36);
    centre.setTextIndent(-18);
    centre.setTabPositions(
        { QTextOption::Tab(72, QTextOption::LeftTab), QTextOption::Tab(144, QTextOption::CenterTab) });
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setRightMargin(10);
    // The first paragraph is left alone on purpose: the last check makes sure that the settings of
    // its neighbours do not leak into it.
    QTextCursor(source->begin().next()).setBlockFormat(centre);
    QTextCursor(source->begin().next().next()).setBlockFormat(right);

    auto back = read(TGRTFWriter::RTFStringForDocument(*source));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->blockCount(), 3);
    const QTextBlockFormat readCentre = back->begin().next().blockFormat();
    EXPECT_EQ(readCentre.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(readCentre.leftMargin(), 36);
    EXPECT_DOUBLE_EQ(readCentre.textIndent(), -18);
    // Compares the whole list, so the order and the kind of each tab must survive along with the
    // positions.
    EXPECT_EQ(readCentre.tabPositions(), centre.tabPositions());
    const QTextBlockFormat readRight = back->lastBlock().blockFormat();
    EXPECT_EQ(readRight.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_DOUBLE_EQ(readRight.rightMargin(), 10);
    EXPECT_EQ(back->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

// A byte escape is decoded by the font's character set where that names one, otherwise by the
// document's code page: the same \'c0 is Cyrillic under \fcharset204 and a Latin letter under
// \fcharset0. In code page 932 two escapes form one character, so bytes must be collected before
// they are decoded. \bin3 skips three raw characters, here closing braces that would otherwise end
// the groups.
TEST(TGRTF, ReadsEscapesUnicodeAndCodePages)
{
    const QList<TextCase> cases = {
        { "cp1252 default", QStringLiteral("{\\rtf1 \\'80\\'e9\\'93x\\'94}"),
            QStringLiteral("\u20ac\u00e9\u201cx\u201d") },
        { "uN with one fallback", QStringLiteral("{\\rtf1\\uc1 \\u8364?x}"), QStringLiteral("\u20acx") },
        { "uN with two fallbacks", QStringLiteral("{\\rtf1\\uc2 \\u8364\\'80\\'80x}"), QStringLiteral("\u20acx") },
        { "uN without fallback", QStringLiteral("{\\rtf1\\uc0 \\u8364 x}"), QStringLiteral("\u20acx") },
        { "default fallback is one", QStringLiteral("{\\rtf1 \\u233 ex}"), QStringLiteral("\u00e9x") },
        { "fallback ends at a group", QStringLiteral("{\\rtf1\\uc3 {\\u233 e}xy}"), QStringLiteral("\u00e9xy") },
        { "negative uN surrogates", QStringLiteral("{\\rtf1\\uc0 \\u-10179 \\u-8704 }"), QStringLiteral("\U0001F600") },
        { "positive uN surrogates", QStringLiteral("{\\rtf1\\uc0 \\u55357 \\u56832 }"), QStringLiteral("\U0001F600") },
        { "ansicpg1251", QStringLiteral("{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}"), QStringLiteral("\u0410\u0431") },
        { "fcharset204 font",
            QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset204 Arial Cyr;}}"
                           "\\f1 \\'c0\\f0 \\'c0}"),
            QStringLiteral("\u0410\u00c0") },
        { "shift-jis pair", QStringLiteral("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}"), QStringLiteral("\u3042") },
        { "symbols", QStringLiteral("{\\rtf1 a\\~b\\_c\\-d\\\\\\{\\}\\emdash\\bullet\\ldblquote}"),
            QStringLiteral("a\u00a0b\u2011cd\\{}\u2014\u2022\u201c") },
        { "raw non-ASCII stays", QStringLiteral("{\\rtf1 \u00c2\u00a0\u4e2d}"), QStringLiteral("\u00c2\u00a0\u4e2d") },
        { "line ends in the source are not text", QStringLiteral("{\\rtf1 a\r\nb\n}"), QStringLiteral("ab") },
        { "backslash line end is a paragraph", QStringLiteral("{\\rtf1 a\\\nb}"), QStringLiteral("a\nb") },
        { "binary data skipped", QStringLiteral("{\\rtf1 a\\bin3 }}}b}"), QStringLiteral("ab") },
    };
    ASSERT_NO_FATAL_FAILURE(expectTextsRead(cases));
}

TEST(TGRTF, SkipsUnknownAndWindowsDestinations)
{
    // An unknown word loses just itself, and its group's text stays. After \* the whole group
    // goes, nested groups included, unless the word is a destination the reader knows; \b is no
    // destination, so its starred group goes too. \listtext is kept as text, while \pntext and \pn
    // are dropped, which is why the Windows list reads as bare lines.
    const QList<TextCase> cases = {
        { "starred unknown destination", QStringLiteral("{\\rtf1 a{\\*\\frobnicate lost {nested} text}b}"),
            QStringLiteral("ab") },
        { "starred known word", QStringLiteral("{\\rtf1 a{\\*\\b lost}b}"), QStringLiteral("ab") },
        { "unknown word keeps its text", QStringLiteral("{\\rtf1 a\\frobnicate42 {\\zork b}c}"),
            QStringLiteral("abc") },
        { "info and stylesheet", QStringLiteral("{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}x}"),
            QStringLiteral("x") },
        { "picture", QStringLiteral("{\\rtf1 a{\\pict\\pngblip 89504e47}b}"), QStringLiteral("ab") },
        { "listtext is text", QStringLiteral("{\\rtf1{\\listtext\\tab \\'95\\tab}x}"), QStringLiteral("\t\u2022\tx") },
        { "Windows bullets",
            QStringLiteral(
                "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                "{\\f1\\fnil\\fcharset2 Symbol;}}\n{\\colortbl ;\\red255\\green0\\blue0;}\n"
                "\\viewkind4\\uc1\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
                "\\fi-720\\li720\\cf1\\f0\\fs20 One\\par\n{\\pntext\\f1\\'B7\\tab}Two\\par\n}"),
            QStringLiteral("One\nTwo\n") },
        { "old unstarred pn", QStringLiteral("{\\rtf1{\\pn\\pnlvlblt{\\pntxtb\\'B7}}x}"), QStringLiteral("x") },
    };
    ASSERT_NO_FATAL_FAILURE(expectTextsRead(cases));

    // With \pntext opened up, a symbol-font bullet reads as the bullet character.
    auto opened = read(QStringLiteral("{\\rtf1{\\fonttbl{\\f1\\fnil\\fcharset2 Symbol;}}{\\f1\\'B7\\tab}One}"));
    ASSERT_TRUE(opened);
    // In a font of character set 2 the byte B7 stands for the bullet, not for the middle dot it
    // would be in code page 1252.
    EXPECT_EQ(plainText(opened.get()), QStringLiteral("\u2022\tOne"));
}

TEST(TGRTF, SuperscriptsAndBaselineOffsets)
{
    auto document = read(QStringLiteral("{\\rtf1 x\\super 2\\nosupersub y\\sub i\\nosupersub "
                                        "{\\up6 u}{\\dn4 d}{\\super\\up3 s}z}"));
    ASSERT_TRUE(document);
    EXPECT_EQ(plainText(document.get()), QStringLiteral("x2yiudsz"));
    EXPECT_EQ(Toolbelt::superscriptLevel(formatAt(*document, 1)), 1);
    EXPECT_EQ(formatAt(*document, 1).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(Toolbelt::superscriptLevel(formatAt(*document, 2)), 0);
    EXPECT_EQ(Toolbelt::superscriptLevel(formatAt(*document, 3)), -1);
    EXPECT_EQ(formatAt(*document, 3).verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_DOUBLE_EQ(formatAt(*document, 4).doubleProperty(Toolbelt::TGRTFBaselineOffsetProperty), 3);
    EXPECT_DOUBLE_EQ(formatAt(*document, 5).doubleProperty(Toolbelt::TGRTFBaselineOffsetProperty), -2);
    // The offsets were set inside groups, so they end with the closing brace and z has none.
    EXPECT_FALSE(formatAt(*document, 7).hasProperty(Toolbelt::TGRTFBaselineOffsetProperty));

    auto back = read(TGRTFWriter::RTFStringForDocument(*document));
    ASSERT_TRUE(back);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Toolbelt::superscriptLevel(formatAt(*back, i)), Toolbelt::superscriptLevel(formatAt(*document, i)));
        // doubleProperty gives 0 for an absent property, so characters without an offset compare
        // equal as well.
        EXPECT_EQ(formatAt(*back, i).doubleProperty(Toolbelt::TGRTFBaselineOffsetProperty),
            formatAt(*document, i).doubleProperty(Toolbelt::TGRTFBaselineOffsetProperty));
    }
}

TEST(TGRTF, HyperlinkFields)
{
    // The first field is an ordinary link. The second uses the \l switch, which points inside the
    // document and is read as "#top". The third is not a link, so just its result text, the 3,
    // remains.
    auto document = read(QStringLiteral(
        "{\\rtf1{\\fonttbl\\f0\\fnil Helvetica;}\\f0 See {\\field{\\*\\fldinst{HYPERLINK \"http://example.com/a?b=1\"}}"
        "{\\fldrslt \\b here}} and {\\field{\\*\\fldinst HYPERLINK \\\\l \"top\"}{\\fldrslt there}} or "
        "{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}.}"));
    ASSERT_TRUE(document);
    EXPECT_EQ(plainText(document.get()), QStringLiteral("See here and there or 3."));
    EXPECT_FALSE(formatAt(*document, 0).isAnchor());
    EXPECT_TRUE(formatAt(*document, 4).isAnchor());
    EXPECT_EQ(formatAt(*document, 4).anchorHref(), QStringLiteral("http://example.com/a?b=1"));
    EXPECT_EQ(formatAt(*document, 4).fontWeight(), QFont::Bold);
    EXPECT_FALSE(formatAt(*document, 8).isAnchor());
    // Bold was set inside the result group and must end with it.
    EXPECT_FALSE(formatAt(*document, 9).fontWeight() == QFont::Bold);
    EXPECT_EQ(formatAt(*document, 13).anchorHref(), QStringLiteral("#top"));
    EXPECT_FALSE(formatAt(*document, 22).isAnchor());

    // Marked ranges are written as fields and read back; removal clears only the marks.
    auto source = documentWithRuns({ { QStringLiteral("one two three") } });
    // The arguments are start and length: 4 and 3 mark "two". The second range starts at "three"
    // and asks for 100 characters where five are left, so it has to stop at the end of the text.
    Toolbelt::setTextInRangeToHyperlinkWithURL(source.get(), 4, 3, QUrl(QStringLiteral("https://a.example/x y")));
    Toolbelt::setTextInRangeToHyperlinkWithURL(source.get(), 8, 100, QUrl(QStringLiteral("file:///tmp/doc.pdf")));
    auto back = read(TGRTFWriter::RTFStringForDocument(*source));
    ASSERT_TRUE(back);
    EXPECT_EQ(plainText(back.get()), QStringLiteral("one two three"));
    EXPECT_FALSE(formatAt(*back, 3).isAnchor());
    // The space in the address is written percent-encoded.
    EXPECT_EQ(formatAt(*back, 4).anchorHref(), QStringLiteral("https://a.example/x%20y"));
    EXPECT_EQ(formatAt(*back, 12).anchorHref(), QStringLiteral("file:///tmp/doc.pdf"));
    // Covers positions 0 to 7, so the first link goes and the second, which starts at 8, stays.
    Toolbelt::removeHyperlinkInRange(back.get(), 0, 8);
    EXPECT_FALSE(formatAt(*back, 4).isAnchor());
    EXPECT_TRUE(formatAt(*back, 9).isAnchor());
    Toolbelt::removeAllHyperlinks(back.get());
    EXPECT_FALSE(formatAt(*back, 9).isAnchor());
    // Removing a link must leave the rest of the format, such as the size, in place.
    EXPECT_DOUBLE_EQ(formatAt(*back, 9).fontPointSize(), 12);
}

TEST(TGRTF, EmptyLinesKeepTheirSize)
{
    // The middle line has no characters that could carry the size, so it must travel with the
    // paragraph break. The check reads the block's own character format for the same reason.
    auto source = documentWithRuns({ { QStringLiteral("a\n\nb"), QStringLiteral("Liberation Sans"), 40 } });
    auto back = read(TGRTFWriter::RTFStringForDocument(*source));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->blockCount(), 3);
    EXPECT_DOUBLE_EQ(back->begin().next().charFormat().fontPointSize(), 40);
}

TEST(TGRTF, MalformedInputIsAClearFailure)
{
    // Covers empty input, plain text, a header cut short, groups never closed, and a backslash
    // with nothing after it. The last entry is balanced, with 5001 braces each way, so it is
    // refused for its depth of nesting alone.
    const QList<QString> failures = {
        QString(),
        QStringLiteral("Just some text"),
        QStringLiteral("{\\rt"),
        QStringLiteral("{\\rtf1\\ansi {\\b unclosed"),
        QStringLiteral("{\\rtf1 text"),
        QStringLiteral("{\\rtf1 text\\"),
        QStringLiteral("{\\rtf1") + QString(5000, QLatin1Char('{')) + QString(5000, QLatin1Char('}'))
            + QLatin1Char('}'),
    };
    for (const QString &rtf : failures) {
        SCOPED_TRACE(rtf.left(40).toStdString());
        QString error;
        EXPECT_EQ(TGRTFReader::documentFromRTF(rtf, &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
    // Damage inside a closed text is survived: bad escapes, missing parameters, and text after
    // the end are dropped.
    const QList<QPair<QString, QString>> lenient = {
        { QStringLiteral("{\\rtf1 a\\'zzb\\'4}"), QStringLiteral("azzb4") },
        { QStringLiteral("{\\rtf1 a\\u b\\fs c\\cf99 d\\f42 e}"), QStringLiteral("abcde") },
        { QStringLiteral("  {\\rtf1 a} trailing {\\b junk"), QStringLiteral("a") },
        { QStringLiteral("{\\rtf1 \\fs99999999999999999 a\\u99999999 ?b}"), QStringLiteral("ab") },
    };
    for (const auto &[rtf, text] : lenient) {
        SCOPED_TRACE(rtf.toStdString());
        auto document = read(rtf);
        ASSERT_TRUE(document);
        EXPECT_EQ(plainText(document.get()), text);
    }
}

TEST(TGRTF, SurvivesRandomAndMutatedInput)
{
    // The fixed seed makes each run use the same inputs, so a failure can be reproduced.
    QRandomGenerator random(20240611);
    auto source = documentWithRuns({ { QStringLiteral("Fuzz \u00e9\u20ac \U0001F600"),
                                         QStringLiteral("Liberation Sans"), 24, true, false, true, QColor(1, 2, 3), 1 },
        { QStringLiteral("\nmore\ttext"), QStringLiteral("DejaVu Sans"), 12 } });
    Toolbelt::setTextInRangeToHyperlinkWithURL(source.get(), 0, 4, QUrl(QStringLiteral("http://x.example")));
    // Three starting texts: the writer's own output with a link in it, a body in Cocoa's style
    // with a field, and a list in the Windows style. Mutating valid RTF reaches much deeper into
    // the reader than random text would.
    const QList<QString> seeds = {
        TGRTFWriter::RTFStringForDocument(*source),
        rtfWithBody(QStringLiteral("\\f1\\b\\fs136 \\cf2 A{\\field{\\*\\fldinst{HYPERLINK \"u\"}}{\\fldrslt b}}\\\n")),
        QStringLiteral(
            "{\\rtf1{\\fonttbl{\\f1\\fnil\\fcharset2 Symbol;}}{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt}x\\par}"),
    };
    // Mostly characters that mean something in RTF, so that edits tend to break groups, control
    // words and numbers instead of plain text.
    const QString alphabet = QStringLiteral("{}\\\\\\'*;\"0123456789-abcdefuxfsparbinHYPERLINK \n\u00e9");
    int parsed = 0;
    for (int round = 0; round < 4000; ++round) {
        QString input = seeds.at(round % seeds.size());
        // One round in five builds random ASCII of up to 199 characters instead of editing a seed.
        if (round % 5 == 4) {
            input.clear();
            const int length = random.bounded(200);
            for (int i = 0; i < length; ++i)
                input.append(QChar(static_cast<char16_t>(random.bounded(0x80))));
            // About half of the random texts get a valid start, which takes them past the check
            // for the header.
            if (random.bounded(2))
                input.prepend(QLatin1String("{\\rtf1 "));
        } else {
            const int edits = 1 + random.bounded(8);
            // Removing or truncating may empty the text. The loop has to stop then, because no
            // position is left to pick.
            for (int e = 0; e < edits && !input.isEmpty(); ++e) {
                const int at = random.bounded(input.size());
                switch (random.bounded(4)) {
                case 0:
                    input.remove(at, 1 + random.bounded(4));
                    break;
                case 1:
                    input.insert(at, alphabet.at(random.bounded(alphabet.size())));
                    break;
                case 2:
                    input[at] = alphabet.at(random.bounded(alphabet.size()));
                    break;
                default:
                    // Cutting at 0 leaves an empty text, which must be refused like any other
                    // input without a header.
                    input.truncate(at);
                    break;
                }
            }
        }
        QString error;
        // Calls the reader directly, since read() would record a failure for each input that is
        // rightly refused.
        auto document = TGRTFReader::documentFromRTF(input, &error);
        if (document) {
            ++parsed;
            // What was read can always be written and read again.
            ASSERT_TRUE(TGRTFReader::documentFromRTF(TGRTFWriter::RTFStringForDocument(*document)));
        } else {
            // A refusal must always come with a reason.
            ASSERT_FALSE(error.isEmpty());
        }
    }
    // Guards the test itself: if nearly every input were refused, the write-and-read-again branch
    // would hardly run and the loop would prove little.
    EXPECT_GT(parsed, 100);
}
