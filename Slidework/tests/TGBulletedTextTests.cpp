/*
 * Checks lettered, numbered and symbol lists by comparing the list's whole string, where a line is
 * a bullet, its cap, a tab and the answer, as in "A)\tred". Most tests build a list with listOf(),
 * open it with edit(), send keys or commands to the text view and read the string back. Cursor
 * positions count characters of that string, bullets included, so the first answer starts at 3. A
 * filled list's string ends in a newline while it is not being edited; opening it drops that
 * newline and deselect() puts it back, so expected strings differ between the two states. The
 * later tests cover filling from a source, finding bullets in loose text, and the XML element.
 */
#include "Slidework/text/TGBulletedText.h"

#include "Slidework/slide/TGSlide.h"
#include "Slidework/text/TGSlideTextLayout.h"
#include "Slidework/text/TGTextView.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGRTFFormat.h"
#include "Toolbelt/TGXMLElement.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands between a line's bullet and its answer. It counts as part of the bullet, so "A)\t" has
// length 3.
const QString tab = QStringLiteral("\t");

// Makes a one-font document. The block's character format is set as well as the inserted text's,
// because an empty string inserts nothing and would otherwise leave the document without the font.
std::unique_ptr<QTextDocument> plain(const QString &string, qreal size = 24)
{
    QTextCharFormat format;
    format.setFontFamilies({ QStringLiteral("Liberation Sans") });
    format.setFontPointSize(size);
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    cursor.setBlockCharFormat(format);
    cursor.insertText(string, format);
    return document;
}

// Gives one document per string, in order. Callers keep the result in a variable because filling a
// list takes lines out of the source it is given.
TGBulletedText::Lines linesOf(const QStringList &strings)
{
    TGBulletedText::Lines lines;
    for (const QString &string : strings)
        lines.push_back(plain(string));
    return lines;
}

// Reduces each line to its plain text so that whole lists can be compared with one QStringList;
// fonts and other formats play no part in the comparison.
QStringList stringsOf(const TGBulletedText::Lines &lines)
{
    QStringList strings;
    for (const auto &line : lines)
        strings.append(Toolbelt::plainString(*line));
    return strings;
}

// A list of the given answers, as the editor makes one from a question's answers.
std::unique_ptr<TGBulletedText> listOf(
    const QStringList &answers, TGBulletedText::BulletType bulletType = TGBulletedText::UppercaseAlpha)
{
    // Fills without random choice, so the answers keep their order. The bullet type is set after
    // the fill, which means that lines already in the list must get their new bullets from
    // setBulletType().
    auto list = std::make_unique<TGBulletedText>();
    list->setFrame(QRectF(100, 100, 600, 200));
    TGBulletedText::Lines source = linesOf(answers);
    list->setBulletsFromDataSourceRandomlyChoose(source, false);
    list->setContainsUserData(true);
    list->setBulletType(bulletType);
    return list;
}

// The list opened for editing with the insertion point at the end.
TGTextView *edit(TGBulletedText &list)
{
    // Editing must be enabled before the text view is asked for. The view is the list's own, so
    // the pointer is good only while the list lives and is fetched again after each deselect().
    list.enableTextEditing();
    return list.textView();
}

// Joins the part of each line before its first tab: "A)\tred\nB)\tblue\n" gives "A) B)". Empty
// lines are skipped because the closing newline of a filled list would otherwise add an empty
// bullet at the end.
QString bulletsOf(const TGBulletedText &list)
{
    QStringList bullets;
    for (const QString &line : list.string().split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            bullets.append(line.section(tab, 0, 0));
    }
    return bullets.join(QLatin1Char(' '));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Bullets

TEST(TGBulletedText, NewListShowsItsFirstBullet)
{
    // The document handed to the constructor leaves no trace in the string: a new list starts with
    // its first bullet, whatever text it is given.
    TGBulletedText list(nullptr, plain(QStringLiteral("ignored")).get());
    EXPECT_EQ(list.string(), QStringLiteral("A)") + tab);
    // Letter, cap and tab make three characters.
    EXPECT_EQ(list.bulletLength(), 3);
    EXPECT_EQ(list.typeOfText(), TGText::AnswerChoices);
    EXPECT_EQ(list.title(), QStringLiteral("Bulleted Text"));
    EXPECT_EQ(list.bulletType(), TGBulletedText::UppercaseAlpha);
    EXPECT_EQ(list.bulletCap(), QStringLiteral(")"));
    // True for a new list although it holds only a bullet. Ending an edit with every line empty,
    // or a Backspace after the lone bullet, turns it to false, as later tests show.
    EXPECT_TRUE(list.containsUserData());
    ASSERT_TRUE(list.placeholderText());
    EXPECT_EQ(Toolbelt::plainString(*list.placeholderText()), TGText::standardPlaceholderString());

    // Its copy is a plain text.
    const std::unique_ptr<TGScreenObject> copy = list.copy();
    EXPECT_EQ(dynamic_cast<TGBulletedText *>(copy.get()), nullptr);
    EXPECT_NE(dynamic_cast<TGText *>(copy.get()), nullptr);
}

TEST(TGBulletedText, BulletsOfEveryType)
{
    struct Case
    {
        TGBulletedText::BulletType type;
        const char *cap;
        const char *bullets;
    };
    // A null cap and an empty cap both leave the bare symbol. The value 8 has no type of its own
    // and falls back to the round bullet, here and in stringForBulletType() below.
    const Case cases[] = {
        { TGBulletedText::RoundBullet, ")", "\u2022) \u2022) \u2022)" },
        { TGBulletedText::DiamondBullet, nullptr, "\u2666 \u2666 \u2666" },
        { TGBulletedText::SquareBullet, ".", "\u25FC. \u25FC. \u25FC." },
        { TGBulletedText::HollowSquareBullet, "", "\u2751 \u2751 \u2751" },
        { TGBulletedText::FourDiamondsBullet, ")", "\u2756) \u2756) \u2756)" },
        { TGBulletedText::ArrowBullet, ")", "\u27A2) \u27A2) \u27A2)" },
        { TGBulletedText::CheckBullet, ")", "\u2713) \u2713) \u2713)" },
        { TGBulletedText::BulletType(8), ")", "\u2022) \u2022) \u2022)" }, // no such type: round
        { TGBulletedText::DecimalNumber, ".", "1. 2. 3." },
        { TGBulletedText::UppercaseAlpha, ")", "A) B) C)" },
        { TGBulletedText::LowercaseAlpha, ")", "a) b) c)" },
        { TGBulletedText::UppercaseRoman, ")", "I) II) III)" },
        { TGBulletedText::LowercaseRoman, ")", "i) ii) iii)" },
    };
    for (const Case &testCase : cases) {
        const auto list = listOf({ QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue") });
        // The cap goes in before the type, so the bullets compared are written with both settings
        // in place. The same order, type last, is kept wherever a test changes the start index or
        // the limit.
        list->setBulletCap(testCase.cap ? QString::fromUtf8(testCase.cap) : QString());
        list->setBulletType(testCase.type);
        EXPECT_EQ(bulletsOf(*list), QString::fromUtf8(testCase.bullets)) << testCase.type;
        EXPECT_TRUE(list->string().startsWith(
            QString::fromUtf8(testCase.bullets).section(QLatin1Char(' '), 0, 0) + tab + QStringLiteral("red\n")));
    }

    EXPECT_EQ(TGBulletedText::stringForBulletType(TGBulletedText::BulletType(8)), QStringLiteral("RoundBullet"));
    // Type names are matched without regard to case, and an unknown name yields the round bullet
    // instead of an error.
    EXPECT_EQ(TGBulletedText::bulletTypeForString(QStringLiteral("checkbullet")), TGBulletedText::CheckBullet);
    EXPECT_EQ(TGBulletedText::bulletTypeForString(QStringLiteral("Sparkles")), TGBulletedText::RoundBullet);
}

TEST(TGBulletedText, NumberingHoldsForLargeIndexes)
{
    struct Case
    {
        qint64 index;
        const char *alpha;
        const char *roman;
    };
    // Indexes count from 0, while Roman numerals take the number itself, hence the index + 1
    // below. Letters have no zero digit: 26 single and 676 double letters fill indexes 0 to 701,
    // so 702 starts "AAA". For 1993, 1993 - 702 = 1291 = 1 * 676 + 23 * 26 + 17, which gives B, X,
    // R. Above 3999 the Roman form simply repeats M, so 5000 is "MMMMM".
    const Case cases[] = {
        { 0, "A", "I" },
        { 3, "D", "IV" },
        { 8, "I", "IX" },
        { 25, "Z", "XXVI" },
        { 26, "AA", "XXVII" }, // past Z the letters go on instead of repeating
        { 27, "AB", "XXVIII" },
        { 48, "AW", "XLIX" },
        { 98, "CU", "XCIX" },
        { 99, "CV", "C" },
        { 701, "ZZ", "DCCII" },
        { 702, "AAA", "DCCIII" },
        { 1993, "BXR", "MCMXCIV" },
        { 3998, "EWU", "MMMCMXCIX" },
        { 4999, "GJH", "MMMMM" },
    };
    for (const Case &testCase : cases) {
        EXPECT_EQ(TGBulletedText::alphaBulletForIndex(testCase.index, true), QLatin1String(testCase.alpha))
            << testCase.index;
        EXPECT_EQ(TGBulletedText::romanNumeralForNumber(testCase.index + 1, true), QLatin1String(testCase.roman))
            << testCase.index;
    }
    EXPECT_EQ(TGBulletedText::romanNumeralForNumber(14, false), QStringLiteral("xiv"));

    // Through a list: the 99th to 101st lines of a Roman list, and a start index.
    QStringList answers;
    for (int i = 0; i < 101; ++i)
        answers.append(QStringLiteral("answer %1").arg(i));
    const auto roman = listOf(answers, TGBulletedText::UppercaseRoman);
    EXPECT_TRUE(bulletsOf(*roman).endsWith(QStringLiteral("XCIX) C) CI)")));
    const auto decimal = listOf({ QStringLiteral("a"), QStringLiteral("b") });
    // The start index counts from 0 like the line indexes, so 4 makes the first number 5.
    decimal->setStartBulletIndex(4);
    decimal->setBulletType(TGBulletedText::DecimalNumber);
    EXPECT_EQ(bulletsOf(*decimal), QStringLiteral("5) 6)"));
    // A negative start index is stored as 0, which keeps the number conversions from getting
    // values below 1.
    decimal->setStartBulletIndex(-7);
    EXPECT_EQ(decimal->indexOfStartBullet(), 0);
}

TEST(TGBulletedText, WrappedLinesHangUnderTheText)
{
    auto list = listOf({ QStringLiteral("a long answer that has to wrap onto a second line and a third one") });
    // Narrow enough for the answer to take at least two lines; the layout width below is set to
    // the same 300.
    list->setSize(QSizeF(300, 100));
    QTextDocument *text = list->customText();
    TGSlideTextLayout::prepareDocument(text);
    text->setTextWidth(300);
    // Qt lays documents out lazily. Asking for the size completes the layout, so that the block's
    // lines exist when they are counted.
    text->documentLayout()->documentSize();
    const QTextBlock block = text->begin();
    const QTextLayout *layout = block.layout();
    // Has to stop the test, as the second line is read below.
    ASSERT_GE(layout->lineCount(), 2);
    const qreal textStart = layout->lineAt(0).cursorToX(3); // just after "A)" and the tab
    // Shows that bullet and tab take up real width; with a start near 0 the next check would pass
    // without any hanging indent.
    EXPECT_GT(textStart, 10);
    EXPECT_NEAR(layout->lineAt(1).x(), textStart, 1.0);
}

// ---------------------------------------------------------------------------------------------
// Editing

TEST(TGBulletedText, TypingReturnAndEndingAnEdit)
{
    TGBulletedText list;
    TGTextView *editor = edit(list);
    ASSERT_NE(editor, nullptr);
    // The insertion point opens after "A)\t", not at the start of the string.
    EXPECT_EQ(editor->cursorPosition(), 3);
    QTest::keyClicks(editor, QStringLiteral("red"));
    list.deselect();
    // Ending the edit adds the closing newline. It goes again when the list is reopened, so the
    // Return below gives "A)\tred\nB)\t" with no empty line in between.
    EXPECT_EQ(list.string(), QStringLiteral("A)\tred\n"));
    EXPECT_TRUE(list.containsUserData());

    editor = edit(list);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(list.string(), QStringLiteral("A)\tred\nB)\t"));
    EXPECT_EQ(editor->cursorPosition(), list.string().size());
    QTest::keyClicks(editor, QStringLiteral("blue"));
    QTest::keyClick(editor, Qt::Key_Tab); // never inserts anything
    EXPECT_EQ(list.string(), QStringLiteral("A)\tred\nB)\tblue"));
    list.deselect();
    // The closing newline does not count as a further, empty answer.
    EXPECT_EQ(stringsOf(list.linesOfBulletlessText()), (QStringList { QStringLiteral("red"), QStringLiteral("blue") }));

    // An edit that leaves every line empty leaves the first bullet alone and no user text.
    editor = edit(list);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    list.deselect();
    EXPECT_EQ(list.string(), QStringLiteral("A)\t"));
    EXPECT_FALSE(list.containsUserData());
}

// Return splits the line at the insertion point, gives the new line a bullet and renumbers the
// lines after it. In "A)\tred\nB)\tblue" the newline is character 6, the second bullet 7 to 9,
// "blue" 10 to 13 and the end 14. Splitting at 4 leaves "A)\tr\n", five characters, so the cursor
// lands after the new "B)\t" at 8. Return inside a bullet adds nothing and moves the cursor to 14.
TEST(TGBulletedText, ReturnInsideLines)
{
    struct Case
    {
        const char *name;
        int position; // in "A)\tred\nB)\tblue"
        const char *expected;
        int cursor;
    };
    const Case cases[] = {
        { "end of a line that is not the last", 6, "A)\tred\nB)\t\nC)\tblue", 10 },
        { "inside a word", 4, "A)\tr\nB)\ted\nC)\tblue", 8 },
        { "start of an answer", 10, "A)\tred\nB)\t\nC)\tblue", 14 },
        { "inside a bullet", 8, "A)\tred\nB)\tblue", 14 },
    };
    for (const Case &testCase : cases) {
        const auto list = listOf({ QStringLiteral("red"), QStringLiteral("blue") });
        TGTextView *editor = edit(*list);
        ASSERT_EQ(list->string(), QStringLiteral("A)\tred\nB)\tblue"));
        // With the list as delegate, position 8 would be moved to 10 at once and the case inside a
        // bullet could not be reached. The delegate is put back before the command so that the
        // list takes part in handling it.
        editor->setTextViewDelegate(nullptr); // place the insertion point without correction
        editor->setCursorPosition(testCase.position);
        editor->setTextViewDelegate(list.get());
        EXPECT_TRUE(editor->performCommand(TGTextView::InsertNewline)) << testCase.name;
        EXPECT_EQ(list->string(), QString::fromUtf8(testCase.expected)) << testCase.name;
        EXPECT_EQ(editor->cursorPosition(), testCase.cursor) << testCase.name;
    }
}

TEST(TGBulletedText, BackspaceAndDeleteAtBullets)
{
    // Right after the only bullet: nothing happens, and the list holds no user text.
    TGBulletedText single;
    // Backspace at 3 would eat the tab and break the bullet. The string stays, but
    // containsUserData() turns false, where a new list answers true.
    TGTextView *editor = edit(single);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(single.string(), QStringLiteral("A)\t"));
    EXPECT_FALSE(single.containsUserData());

    // At the start of an answer its bullet goes and it joins the answer before it.
    const auto list = listOf({ QStringLiteral("red"), QStringLiteral("blue"), QStringLiteral("green") });
    editor = edit(*list);
    editor->setCursorPosition(10); // before "blue"
    QTest::keyClick(editor, Qt::Key_Backspace);
    // Three lines become two and "green" moves from C) to B). The cursor stands at 6, the seam
    // between "red" and "blue".
    EXPECT_EQ(list->string(), QStringLiteral("A)\tredblue\nB)\tgreen"));
    EXPECT_EQ(editor->cursorPosition(), 6);
    // The first answer's bullet stays.
    editor->setCursorPosition(3);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(list->string(), QStringLiteral("A)\tredblue\nB)\tgreen"));
    // Forward delete at the end of a line takes the next answer in, without its bullet.
    editor->setCursorPosition(10);
    QTest::keyClick(editor, Qt::Key_Delete);
    // Position 10 is the end of "A)\tredblue". The newline and the whole "B)\t" go with one key,
    // and the cursor stays where it was.
    EXPECT_EQ(list->string(), QStringLiteral("A)\tredbluegreen"));
    EXPECT_EQ(editor->cursorPosition(), 10);
    // Inside an answer Backspace deletes as usual.
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(list->string(), QStringLiteral("A)\tredblugreen"));
}

TEST(TGBulletedText, LimitStopsNewBullets)
{
    // Run for a lettered and a symbol type, so that the limit is shown not to depend on numbering.
    for (const TGBulletedText::BulletType type : { TGBulletedText::UppercaseAlpha, TGBulletedText::RoundBullet }) {
        const auto list = listOf({ QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three") }, type);
        list->setMaximumNumberOfBulletsAllowed(4);
        list->setBulletType(type);
        TGTextView *editor = edit(*list);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("four"));
        const QString four = list->string();
        // Three newlines mean four lines, since a list open for editing has no closing newline.
        // The string is kept to show that the next Return leaves it as it is.
        EXPECT_EQ(four.count(QLatin1Char('\n')), 3) << type;
        QTest::keyClick(editor, Qt::Key_Return); // on the fourth bullet: nothing
        EXPECT_EQ(list->string(), four) << type;
    }
}

// In "A)\tred\nB)\tblue" the bullets cover 0 to 2 and 7 to 9. A range starting inside a bullet has
// its start moved past the tab while its end stays: start 7, length 5 ends at 12 and becomes start
// 10, length 2. If the range ends before the answer, as 7 with length 2 does, its length becomes
// 0. A range that starts in an answer may run across a whole bullet, as 4 with length 6 does.
TEST(TGBulletedText, SelectionsStayOutOfBullets)
{
    const auto list = listOf({ QStringLiteral("red"), QStringLiteral("blue") });
    TGTextView *editor = edit(*list);
    // Clicking into "B)" puts the insertion point just after that line's tab.
    editor->setCursorPosition(8);
    EXPECT_EQ(editor->cursorPosition(), 10);
    editor->setCursorPosition(0);
    EXPECT_EQ(editor->cursorPosition(), 3);

    // A selection from inside a bullet starts after its tab.
    EXPECT_EQ(list->textViewWillChangeSelectionFromCharacterRangesToCharacterRanges(editor, {}, { { 7, 5 } }),
        (QList<TGTextRange> { { 10, 2 } }));
    // One that lies inside the bullet becomes the insertion point after it.
    EXPECT_EQ(list->textViewWillChangeSelectionFromCharacterRangesToCharacterRanges(editor, {}, { { 7, 2 } }),
        (QList<TGTextRange> { { 10, 0 } }));
    // Elsewhere ranges pass unchanged.
    EXPECT_EQ(list->textViewWillChangeSelectionFromCharacterRangesToCharacterRanges(editor, {}, { { 4, 6 } }),
        (QList<TGTextRange> { { 4, 6 } }));
    // The tab at 9 still belongs to the bullet; 10 is the first character of the answer.
    EXPECT_TRUE(list->isWithinBulletAtIndex(9));
    EXPECT_FALSE(list->isWithinBulletAtIndex(10));
}

TEST(TGBulletedText, PastedLinesKeepTheirText)
{
    const auto list = listOf({ QStringLiteral("red") });
    TGTextView *editor = edit(*list);
    // Inserting through the cursor goes past the key handling that adds bullets on Return. Ending
    // the edit must therefore leave the second line with a bullet of its own and its text whole.
    editor->textCursor().insertText(QStringLiteral(" one\ntwo"));
    list->deselect();
    EXPECT_EQ(list->string(), QStringLiteral("A)\tred one\nB)\ttwo\n"));
}

// ---------------------------------------------------------------------------------------------
// Filling and converting

TEST(TGBulletedText, FillFromAnswers)
{
    const QStringList answers
        = { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e") };
    // A limit of -1 takes every line and 0 takes none. Without random choice the first lines are
    // taken.
    struct Case
    {
        qint32 limit;
        bool random;
        QStringList taken;
    };
    // Seeded once before the loop, so the order of the cases matters: a random number drawn by an
    // earlier case would change what the last one picks. Its a, b, d holds only for this seed and
    // this way of drawing.
    TGBulletedText::seedRandomGenerator(7);
    const Case cases[] = {
        { -1, false, answers }, { 3, false, { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") } },
        { 0, false, {} }, { 3, true, { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d") } }, // seed 7
    };
    for (const Case &testCase : cases) {
        TGBulletedText list;
        TGBulletedText::Lines source = linesOf(answers);
        list.setNumberOfBulletsFromDataSourceRandomlyChoose(testCase.limit, source, testCase.random);
        EXPECT_EQ(stringsOf(list.linesOfBulletlessText()), testCase.taken) << testCase.limit;
        // Lines taken leave the source: with a limit of 3, two of the five answers remain in it.
        EXPECT_EQ(source.size() + testCase.taken.size(), size_t(answers.size()));
    }

    // The same seed gives the same order again.
    QStringList first;
    QStringList second;
    for (QStringList *order : { &first, &second }) {
        // Seeded anew in each pass; otherwise the second shuffle would go on from where the first
        // stopped.
        TGBulletedText::seedRandomGenerator(12345);
        TGBulletedText list;
        TGBulletedText::Lines source = linesOf(answers);
        list.setBulletsFromDataSourceRandomlyChoose(source, true);
        *order = stringsOf(list.linesOfBulletlessText());
    }
    EXPECT_EQ(first, second);
    // Compared as sets because the shuffled order is not fixed here, only that no answer is
    // missing and none is foreign.
    EXPECT_EQ(QSet<QString>(first.begin(), first.end()), QSet<QString>(answers.begin(), answers.end()));
}

TEST(TGBulletedText, TextThatLooksLikeAList)
{
    // The first line has a second ")" in "f(x)", which must not be taken for a cap. The tab goes
    // in right after the first one, the spaces behind it are kept, and those at the end of the
    // line are dropped. The middle line has no cap and yields nothing.
    const auto text = plain(QStringLiteral("A) red f(x)  \nno cap here\nb)  blue   "));
    const TGBulletedText::Lines lines = TGBulletedText::bulletListFromTextThatLooksLikeBulletList(*text);
    EXPECT_EQ(stringsOf(lines), (QStringList { QStringLiteral("A)\t red f(x)"), QStringLiteral("b)\t  blue") }));
}

// ---------------------------------------------------------------------------------------------
// The element

TEST(TGBulletedText, BulletsElementRoundTrip)
{
    const auto list = listOf({ QStringLiteral("red"), QStringLiteral("blue") }, TGBulletedText::DecimalNumber);
    list->setBulletCap(QStringLiteral("."));
    list->setStartBulletIndex(2);
    list->setBulletType(TGBulletedText::DecimalNumber);
    const std::unique_ptr<TGXMLElement> element = list->screenObjectXMLElement();

    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Subtype")), QStringLiteral("AnswerChoices"));
    EXPECT_EQ(element->firstChildElementNamedRecursiveSearch(QStringLiteral("Rotation"), false), nullptr);
    EXPECT_EQ(element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("StyleModified"), false),
        QStringLiteral("True"));
    const TGXMLElement *bullets = element->firstChildElementNamedRecursiveSearch(QStringLiteral("Bullets"), false);
    ASSERT_NE(bullets, nullptr);
    EXPECT_EQ(bullets->stringValueOfAttributeForName(QStringLiteral("BulletType")), QStringLiteral("DecimalNumber"));
    EXPECT_EQ(bullets->stringValueOfAttributeForName(QStringLiteral("EndMark")), QStringLiteral("."));
    // The element stores the index counted from 0, so "2" here belongs to a list that starts at
    // "3.".
    EXPECT_EQ(bullets->stringValueOfAttributeForName(QStringLiteral("StartIndex")), QStringLiteral("2"));
    // One Bullet per answer; the list's closing newline adds no empty one.
    ASSERT_EQ(bullets->childElementsNamedRecursiveSearch(QStringLiteral("Bullet"), false).size(), 2);

    // Goes through the slide's reader, so the test also shows that Type and Subtype lead to a
    // bulleted list and not a plain text.
    const std::unique_ptr<TGScreenObject> read = TGSlide::screenObjectForElement(*element);
    const auto *readList = dynamic_cast<const TGBulletedText *>(read.get());
    ASSERT_NE(readList, nullptr);
    EXPECT_EQ(readList->string(), QStringLiteral("3.\tred\n4.\tblue\n"));
    EXPECT_EQ(readList->indexOfStartBullet(), 2);
    EXPECT_EQ(readList->frame(), list->frame());
    EXPECT_TRUE(readList->containsUserData());
}

TEST(TGBulletedText, ReadingOddElements)
{
    struct Case
    {
        const char *name;
        const char *xml;
        const char *expected;
    };
    // Without a Bullets child the list keeps its defaults, "A)" included. With a Bullets child but
    // no EndMark there is no cap, not the default ")". Empty and blank Bullet elements are
    // dropped; when none is left, the list shows its first bullet alone, without a closing
    // newline.
    const Case cases[] = {
        { "no Bullets child", "<ScreenObject Type=\"Text\" Subtype=\"answerchoices\"/>", "A)\t" },
        { "lower-case type name",
            "<ScreenObject Type=\"Text\" Subtype=\"AnswerChoices\"><Bullets BulletType=\"checkbullet\">"
            "<Bullet>one</Bullet></Bullets></ScreenObject>",
            "\u2713\tone\n" },
        { "unknown type, empty lines",
            "<ScreenObject Type=\"Text\" Subtype=\"AnswerChoices\"><Bullets BulletType=\"Nope\" "
            "EndMark=\")\" StartIndex=\"-3\"><Bullet></Bullet><Bullet> </Bullet></Bullets></ScreenObject>",
            "\u2022)\t" },
    };
    for (const Case &testCase : cases) {
        const auto element = TGXMLElement::elementWithXMLString(QString::fromUtf8(testCase.xml));
        ASSERT_NE(element, nullptr) << testCase.name;
        const std::unique_ptr<TGScreenObject> read = TGSlide::screenObjectForElement(*element);
        const auto *list = dynamic_cast<const TGBulletedText *>(read.get());
        ASSERT_NE(list, nullptr) << testCase.name;
        EXPECT_EQ(list->string(), QString::fromUtf8(testCase.expected)) << testCase.name;
        // Matters for the StartIndex of -3, which must not be taken over as it stands.
        EXPECT_GE(list->indexOfStartBullet(), 0);
    }
}
