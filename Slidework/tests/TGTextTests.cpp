/*
 * Checks slide texts from their in-memory state to their stored XML and back. Helpers build a
 * ScreenObject element, the reader turns it into a text, and the cases look at the display text,
 * placeholder, frame and links before writing the element again. A text shows either user data or
 * its placeholder, and that state decides whether a Text child is written, except for dynamic
 * types, which store one regardless. Reading also repairs the text, marks links and fits width and
 * height, so several cases check that these steps neither disturb each other nor leak into what is
 * stored.
 */
#include "Slidework/text/TGText.h"

#include "Medialib/TGMediaManager.h"
#include "Slidework/links/TGTextLink.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/text/TGTextSegment.h"
#include "Testkit/TGTestSupport.h"
#include "Testkit/TGTestXML.h"
#include "Toolbelt/TGRTFFormat.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGXMLElement.h"

#include "TGTextTestSupport.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TGTextTest::formatAt;
using TGTextTest::pinnedText;

// The string comes from the class's own writer, so its sizes are already in the stored scale and
// reading restores the given one.
QString rtfOf(const QString &string, qreal size = 12)
{
    return TGText::RTFStringForAttributedString(*pinnedText(string, size));
}

// A stored Text element; empty arguments leave their child out.
std::unique_ptr<TGXMLElement> textElement(const QString &subtype, const QString &text, const QString &placeholder,
    const QString &lineLengths = QString(), const QString &size = QStringLiteral("Width=\"300\" Height=\"60\""),
    const QString &position = QStringLiteral("X=\"10\" Y=\"20\""))
{
    // A child is left out for a null string, not for an empty one: passing "" as line lengths
    // still adds an empty LineLengths child.
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("ScreenObject"));
    element->setAttributeWithStringValue(QStringLiteral("Type"), QStringLiteral("Text"));
    element->setAttributeWithStringValue(QStringLiteral("Subtype"), subtype);
    element->createAndAddChildNamedWithStringValue(QStringLiteral("Rotation"), QStringLiteral("0"));
    // The pairs are parsed by wrapping them in a throwaway element. A null string gives an element
    // without attributes, so Position and Size are still added but say nothing.
    auto attributes = [](const QString &pairs) {
        TGXMLElement::AttributeDictionary dictionary;
        const auto wrapper = TGXMLElement::elementWithXMLString(QStringLiteral("<A %1/>").arg(pairs));
        if (wrapper)
            dictionary = wrapper->attributesDictionary();
        return dictionary;
    };
    element->createAndAddChildNamedWithAttributes(QStringLiteral("Position"), attributes(position));
    element->createAndAddChildNamedWithAttributes(QStringLiteral("Size"), attributes(size));
    if (!text.isNull())
        element->createAndAddChildNamedWithStringValue(QStringLiteral("Text"), text);
    if (!placeholder.isNull())
        element->createAndAddChildNamedWithStringValue(QStringLiteral("PlaceholderText"), placeholder);
    if (!lineLengths.isNull())
        element->createAndAddChildNamedWithStringValue(QStringLiteral("LineLengths"), lineLengths);
    element->createAndAddChildNamed(QStringLiteral("Shadow"));
    return element;
}

// The reader returns the base type, so ownership moves to a pointer of the text type. An element
// that is refused gives null, which the cast passes on, and cases test for that.
std::unique_ptr<TGText> readText(const TGXMLElement &element)
{
    std::unique_ptr<TGScreenObject> object = TGText::instanceForXMLElement(element);
    return std::unique_ptr<TGText>(dynamic_cast<TGText *>(object.release()));
}

// Names come in document order, so comparing the list checks the order of the children as well as
// their presence.
QStringList childNames(const TGXMLElement &element)
{
    QStringList names;
    for (const TGXMLElement *child : element.childElements())
        names.append(child->name());
    return names;
}

} // namespace

TEST(TGText, NewTextShowsTheStandardPlaceholder)
{
    TGText text;
    EXPECT_EQ(text.typeOfText(), TGText::Body1);
    EXPECT_EQ(text.title(), QStringLiteral("Text"));
    // The placeholder is what string() returns here, so a filled string is no sign of user data;
    // containsUserData() is what tells the two apart.
    EXPECT_FALSE(text.containsUserData());
    EXPECT_EQ(text.string(), QStringLiteral("Double Click to Type Text"));
    EXPECT_EQ(Toolbelt::plainString(*text.placeholderText()), QStringLiteral("Double Click to Type Text"));
    const QTextCharFormat placeholder = text.placeholderAttributes();
    EXPECT_EQ(placeholder.fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(placeholder.fontPointSize(), 68);
    EXPECT_EQ(text.attributesOfFirstChar()->fontPointSize(), 68);
    EXPECT_EQ(text.inspectorPropertiesClassName(), QStringLiteral("TGTextProperties"));
    EXPECT_EQ(text.defaultSize(), QSizeF(540, 60));
    EXPECT_EQ(TGText::classMinSize(), QSizeF(540, 60));

    // The smallest frame, 120 by 40, is not the default size of 540 by 60. Here both sides are
    // raised.
    text.setSize(QSizeF(100, 20));
    EXPECT_EQ(text.size(), QSizeF(120, 40));
    // Width and height are limited separately: 50 becomes 120 while 300 and the origin stay.
    text.setFrame(QRectF(5, 6, 50, 300));
    EXPECT_EQ(text.frame(), QRectF(5, 6, 120, 300));
}

TEST(TGText, UserTextAndPlaceholder)
{
    const auto typed = pinnedText(QStringLiteral("Typed"), 12);
    TGText text(nullptr, typed.get());
    EXPECT_TRUE(text.containsUserData());
    EXPECT_EQ(text.string(), QStringLiteral("Typed"));
    // "Typed" has five characters, so 5 is one past the last index and gives no attributes.
    EXPECT_FALSE(text.attributesOfCharAtIndex(5));
    EXPECT_DOUBLE_EQ(text.attributesOfLastChar()->fontPointSize(), 12);

    // A new placeholder shows only while there is no user text.
    const auto prompt = pinnedText(QStringLiteral("Type the question"), 40);
    text.setPlaceholderText(prompt.get());
    EXPECT_EQ(text.string(), QStringLiteral("Typed"));
    // Setting a null text removes the user data, and the placeholder stored in the meantime comes
    // into view with its own size.
    text.setCustomAttributedText(nullptr);
    EXPECT_FALSE(text.containsUserData());
    EXPECT_EQ(text.string(), QStringLiteral("Type the question"));
    EXPECT_DOUBLE_EQ(text.attributesOfFirstChar()->fontPointSize(), 40);

    // Shown placeholders are left-aligned, whatever the placeholder's own alignment.
    auto centred = pinnedText(QStringLiteral("Centred"), 12);
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    QTextCursor(centred.get()).setBlockFormat(centre);
    text.setPlaceholderText(centred.get());
    // The mask drops any vertical flags before comparing. The alignment is changed in the
    // displayed copy, while the placeholder itself stays centred.
    EXPECT_EQ(text.customText()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(text.placeholderText()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // An empty placeholder restores the standard one and leaves the display text alone.
    QTextDocument empty;
    text.setPlaceholderText(&empty);
    EXPECT_EQ(Toolbelt::plainString(*text.placeholderText()), QStringLiteral("Double Click to Type Text"));
    EXPECT_EQ(text.string(), QStringLiteral("Centred"));
}

TEST(TGText, TextTypesBothWays)
{
    // Type 1 is written as "AnswerHeader", and numbers outside 0 to 7 are written as "Heading".
    const QList<QPair<qint32, QString>> written = {
        { 0, QStringLiteral("Heading") },
        { 1, QStringLiteral("AnswerHeader") },
        { 2, QStringLiteral("Body1") },
        { 3, QStringLiteral("Body2") },
        { 4, QStringLiteral("AnswerChoices") },
        { 5, QStringLiteral("StateTitle") },
        { 6, QStringLiteral("CategoryPlaceholder") },
        { 7, QStringLiteral("StandardsPlaceholder") },
        { 8, QStringLiteral("Heading") },
        { -1, QStringLiteral("Heading") },
    };
    for (const auto &[number, subtype] : written) {
        const auto type = TGText::TextType(number);
        SCOPED_TRACE(type);
        EXPECT_EQ(TGText::stringForTextType(type), subtype);
        // The way back is checked for valid types alone: 8 and -1 are written as "Heading", which
        // reads as 0.
        if (type >= 0 && type <= 7) {
            EXPECT_EQ(TGText::textTypeForString(subtype), type);
        }
        EXPECT_EQ(TGText::isDynamicTextType(type), type >= 5 && type <= 7);
    }
    // Reading ignores case and takes both spellings of type 1. An unknown or null subtype becomes
    // a heading.
    const QList<QPair<QString, qint32>> read = {
        { QStringLiteral("answerheading"), 1 },
        { QStringLiteral("ANSWERHEADER"), 1 },
        { QStringLiteral("body2"), 3 },
        { QStringLiteral("Title"), 0 },
        { QString(), 0 },
        { QStringLiteral("stateTitle"), 5 },
    };
    for (const auto &[subtype, type] : read) {
        SCOPED_TRACE(subtype.toStdString());
        EXPECT_EQ(TGText::textTypeForString(subtype), type);
    }

    TGText text;
    // Both flags are set by hand to show that choosing a type overwrites them: a heading clears
    // them and a category placeholder sets them. Code that wants its own flags has to set them
    // after the type.
    text.setReadOnly(true);
    text.setScrollable(true);
    text.setTextType(TGText::Heading);
    EXPECT_FALSE(text.isReadOnly());
    EXPECT_FALSE(text.isScrollable());
    text.setTextType(TGText::CategoryPlaceholder);
    EXPECT_TRUE(text.isReadOnly());
    EXPECT_TRUE(text.isScrollable());
    EXPECT_FALSE(text.containsUserData());
    // A state title is a dynamic type as well, but it can be edited, so the read-only flag left by
    // the category type must go.
    text.setTextType(TGText::StateTitle);
    EXPECT_FALSE(text.isReadOnly());
}

TEST(TGText, ElementIsWrittenInOrderAndReadBack)
{
    auto typed = pinnedText(QStringLiteral("Hello world"), 30, QColor(200, 0, 0));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCursor cursor(typed.get());
    // Positions 6 to 11 select "world", which gives the text a plain and a bold run.
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(bold);
    TGText text(nullptr, typed.get());
    text.setTextType(TGText::Heading);
    // Stored geometry is in whole units with the fraction cut off: 10.9 becomes 10, 400.7 becomes
    // 400 and 80.5 becomes 80. The angle of 12.8 becomes 12 in the same way, so these values don't
    // survive a save exactly.
    text.setFrame(QRectF(10.9, 20.2, 400.7, 80.5));
    text.setAngleOfRotation(12.8);
    text.setShadow(TGShadow(QSizeF(3, -3), 4, QColor(0, 0, 0, 128)));

    const auto element = text.screenObjectXMLElement();
    EXPECT_EQ(element->name(), QStringLiteral("ScreenObject"));
    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("Text"));
    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Subtype")), QStringLiteral("Heading"));
    // The whole list is compared, so a moved or extra child fails. There is no Links child,
    // because the text has no links.
    EXPECT_EQ(childNames(*element),
        (QStringList { QStringLiteral("Rotation"), QStringLiteral("Position"), QStringLiteral("Size"),
            QStringLiteral("Text"), QStringLiteral("PlaceholderText"), QStringLiteral("LineLengths"),
            QStringLiteral("Shadow") }));
    EXPECT_EQ(element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Rotation"), false),
        QStringLiteral("12"));
    const auto position = element->attributesOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Position"), false);
    EXPECT_EQ(position->value(QStringLiteral("X")), QStringLiteral("10"));
    EXPECT_EQ(position->value(QStringLiteral("Y")), QStringLiteral("20"));
    const auto size = element->attributesOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Size"), false);
    EXPECT_EQ(size->value(QStringLiteral("Width")), QStringLiteral("400"));
    EXPECT_EQ(size->value(QStringLiteral("Height")), QStringLiteral("80"));
    // The text fits on one line at this width, and "Hello world" has 11 characters.
    EXPECT_EQ(element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("LineLengths"), false),
        QStringLiteral("11"));
    const QString storedText
        = element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Text"), false);
    EXPECT_TRUE(storedText.endsWith(QLatin1String("world\\par}"))) << storedText.toStdString();
    // 30 points are 60 half points; times 0.75 that is 45, stored one lower.
    EXPECT_TRUE(storedText.contains(QLatin1String("\\fs44"))) << storedText.toStdString(); // 30 points stored as 44

    const auto back = readText(*element);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->typeOfText(), TGText::Heading);
    EXPECT_TRUE(back->containsUserData());
    EXPECT_EQ(back->string(), QStringLiteral("Hello world"));
    EXPECT_EQ(back->origin(), QPointF(10, 20));
    EXPECT_EQ(back->size(), QSizeF(400, 80));
    EXPECT_DOUBLE_EQ(back->angleOfRotation(), 12);
    EXPECT_EQ(back->shadow(), text.shadow());
    // Index 0 lies in "Hello" and 6 is the "w" of "world", so the two probes tell the runs apart
    // after reading.
    const QTextCharFormat first = formatAt(*back->customText(), 0);
    EXPECT_DOUBLE_EQ(first.fontPointSize(), 30);
    EXPECT_EQ(first.foreground().color(), QColor(200, 0, 0));
    EXPECT_NE(first.fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(*back->customText(), 6).fontWeight(), QFont::Bold);
    EXPECT_EQ(Toolbelt::plainString(*back->placeholderText()), QStringLiteral("Double Click to Type Text"));
    EXPECT_DOUBLE_EQ(back->placeholderAttributes().fontPointSize(), 68);
}

TEST(TGText, ParIsAddedOnlyWhereTheTextDoesNotEndALine)
{
    // The text is written through the complete element, because the closing \par is checked in the
    // stored child.
    const auto storedTextOf = [](const QString &string) {
        const auto typed = pinnedText(string, 12);
        TGText text(nullptr, typed.get());
        return text.screenObjectXMLElement()->stringValueOfFirstChildElementNamedRecursiveSearch(
            QStringLiteral("Text"), false);
    };
    EXPECT_TRUE(storedTextOf(QStringLiteral("ends in a word")).endsWith(QLatin1String("word\\par}")));
    const QString endsInLineEnd = storedTextOf(QStringLiteral("ends in a line end\n"));
    // A final line end is written as a backslash followed by a newline, and no \par follows it.
    // Adding one would give the text another line end with each save.
    EXPECT_TRUE(endsInLineEnd.endsWith(QLatin1String("end\\\n}"))) << endsInLineEnd.toStdString();
}

TEST(TGText, PlaceholderTextsReadAsPlaceholders)
{
    // Stored text equal to the stored placeholder: no user data, the placeholder shows.
    const QString prompt = rtfOf(QStringLiteral("Type here"), 40);
    // The same string is passed as text and placeholder, and their being equal is what makes the
    // reader treat the text as not typed.
    auto same = readText(*textElement(QStringLiteral("Body1"), prompt, prompt));
    ASSERT_TRUE(same);
    EXPECT_FALSE(same->containsUserData());
    EXPECT_EQ(same->string(), QStringLiteral("Type here"));
    EXPECT_DOUBLE_EQ(same->attributesOfFirstChar()->fontPointSize(), 40);

    // Only a placeholder: it shows with its fonts and colours.
    const QString coloured
        = TGText::RTFStringForAttributedString(*pinnedText(QStringLiteral("Prompt"), 50, QColor(0, 0, 255)));
    // The null text leaves out the Text child, so the display text can come from the stored
    // placeholder alone.
    auto placeholderOnly = readText(*textElement(QStringLiteral("Body2"), QString(), coloured));
    ASSERT_TRUE(placeholderOnly);
    EXPECT_FALSE(placeholderOnly->containsUserData());
    EXPECT_EQ(placeholderOnly->string(), QStringLiteral("Prompt"));
    EXPECT_EQ(placeholderOnly->attributesOfFirstChar()->foreground().color(), QColor(0, 0, 255));
    EXPECT_DOUBLE_EQ(placeholderOnly->attributesOfFirstChar()->fontPointSize(), 50);

    // Neither: the standard placeholder.
    auto standard = readText(*textElement(QStringLiteral("Body1"), QString(), QString(), QStringLiteral("")));
    ASSERT_TRUE(standard);
    EXPECT_EQ(standard->string(), QStringLiteral("Double Click to Type Text"));

    // Text without a stored placeholder: the standard one is kept, to show and to store.
    auto typed = readText(*textElement(QStringLiteral("Body1"), rtfOf(QStringLiteral("Typed"), 30), QString()));
    ASSERT_TRUE(typed);
    EXPECT_TRUE(typed->containsUserData());
    EXPECT_EQ(typed->string(), QStringLiteral("Typed"));
    // An assertion, because the next line dereferences the placeholder.
    ASSERT_TRUE(typed->placeholderText());
    EXPECT_EQ(Toolbelt::plainString(*typed->placeholderText()), QStringLiteral("Double Click to Type Text"));
    // The written child is compared with the standard placeholder as a whole string, so its
    // formats must match too.
    EXPECT_EQ(typed->screenObjectXMLElement()->stringValueOfFirstChildElementNamedRecursiveSearch(
                  QStringLiteral("PlaceholderText"), false),
        TGText::RTFStringForAttributedString(*TGText::newStandardPlaceholderText()));

    // A placeholder text is written without a Text child.
    const auto written = same->screenObjectXMLElement();
    // Without user data the Text child is left out. Reading such an element shows the placeholder
    // again, so nothing is lost.
    EXPECT_FALSE(written->firstChildElementNamedRecursiveSearch(QStringLiteral("Text"), false));
    EXPECT_TRUE(written->firstChildElementNamedRecursiveSearch(QStringLiteral("PlaceholderText"), false));
}

TEST(TGText, DynamicTextsAlwaysStoreTheirText)
{
    // The second value is the expected read-only flag: state titles can be edited, the other two
    // can't, and all three scroll.
    const QList<QPair<TGText::TextType, bool>> types = { { TGText::StateTitle, false },
        { TGText::CategoryPlaceholder, true }, { TGText::StandardsPlaceholder, true } };
    for (const auto &[type, readOnly] : types) {
        SCOPED_TRACE(type);
        // Text and placeholder are equal, so the text doesn't count as user data. For an ordinary
        // type that would drop the Text child; here it must still be written.
        const QString stored = rtfOf(QStringLiteral("Standards"));
        auto text = readText(*textElement(TGText::stringForTextType(type), stored, stored));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->typeOfText(), type);
        EXPECT_EQ(text->isReadOnly(), readOnly);
        EXPECT_TRUE(text->isScrollable());
        EXPECT_FALSE(text->containsUserData());
        EXPECT_EQ(text->string(), QStringLiteral("Standards"));
        const auto written = text->screenObjectXMLElement();
        EXPECT_TRUE(written->firstChildElementNamedRecursiveSearch(QStringLiteral("Text"), false));
        EXPECT_EQ(written->stringValueOfAttributeForName(QStringLiteral("Subtype")), TGText::stringForTextType(type));
    }
}

TEST(TGText, AnswerHeadingSurvivesASave)
{
    for (const QString &subtype : { QStringLiteral("AnswerHeading"), QStringLiteral("AnswerHeader") }) {
        auto text = readText(*textElement(subtype, rtfOf(QStringLiteral("Answer")), QString()));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->typeOfText(), TGText::AnswerHeading);
        // The element written from the first reading is read again, since the subtype is written
        // in one spelling but accepted in two.
        auto again = readText(*text->screenObjectXMLElement());
        ASSERT_TRUE(again);
        EXPECT_EQ(again->typeOfText(), TGText::AnswerHeading);
    }
}

TEST(TGText, MojibakeBeforeNoBreakSpacesIsRemoved)
{
    const QString stored = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fnil Helvetica;}\\f0\\fs17 "
                                          "A\\'c2\\'a0B \\'c2la \\'c2\\'c2\\'a0}");
    auto text = readText(*textElement(QStringLiteral("Body1"), stored, QString()));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("A\u00a0B \u00c2la \u00c2\u00a0"));
}

TEST(TGText, WindowsBulletsAreRepairedInTextOnly)
{
    const QString windows
        = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
                         "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}\\f0\\fs40 One\\par}");
    // The same string serves as text and placeholder. The repair gives the text a bullet that the
    // placeholder lacks, so the two differ and the text counts as typed.
    auto text = readText(*textElement(QStringLiteral("Body1"), windows, windows));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("\u2022\tOne"));
    // The placeholder, unrepaired, reads without the bullet, and is kept beside the user text.
    EXPECT_TRUE(text->containsUserData());
    EXPECT_EQ(Toolbelt::plainString(*text->placeholderText()), QStringLiteral("One"));
}

TEST(TGText, UnreadableElementsAreLoggedAndLeftOut)
{
    TGLogCapture log;
    // The string is valid RTF but holds no text, and the element is refused with one message.
    EXPECT_FALSE(readText(*textElement(QStringLiteral("Body1"), QStringLiteral("{\\rtf1 }"), QString())));
    // Counted before the next reading, whose fall-back to plain text writes a message of its own.
    EXPECT_EQ(log.messages().size(), 1);

    // Text that isn't RTF is kept as plain text.
    auto plain = readText(*textElement(QStringLiteral("Body1"), QStringLiteral("not rtf {"), QString()));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->string(), QStringLiteral("not rtf {"));
}

TEST(TGText, WidthIsFittedToStoredLineLengths)
{
    // A first line of 11 characters and its line end, then 30 characters that wrap when narrow.
    const QString string = QStringLiteral("Hello there\nabcdefghij abcdefghij abcdefgh");
    auto typed = pinnedText(string, 12);
    TGText text(nullptr, typed.get());
    // At the smallest width the second paragraph breaks, which gives three lines to start from.
    // This depends on the pinned font.
    text.setSize(QSizeF(120, 40));
    int lines = 0;
    QList<int> lengths;
    text.getNumberOfLinesLineLengthsForTextStorage(&lines, &lengths, *text.customText());
    ASSERT_EQ(lines, 3);

    // The lengths arrive as strings, the way they are stored. 12 is "Hello there" with its line
    // end and 30 is the whole second paragraph, so the width has to grow until that paragraph fits
    // on one line.
    EXPECT_TRUE(text.adjustWidthToMatchLineLengthsAndSetHeight({ QStringLiteral("12"), QStringLiteral("30") }, true));
    lengths.clear();
    text.getNumberOfLinesLineLengthsForTextStorage(&lines, &lengths, *text.customText());
    EXPECT_EQ(lengths, (QList<int> { 12, 30 }));
    EXPECT_GT(text.width(), 120);
    EXPECT_LT(text.width(), 220);
    EXPECT_EQ(text.height(), 40); // raised to the minimum: two lines of 12 points are lower

    // A text that can't match keeps its width.
    const qreal fitted = text.width();
    // Two lines of one character each can't hold 42 characters. The call reports failure and must
    // put back the width it had before trying.
    EXPECT_FALSE(text.adjustWidthToMatchLineLengthsAndSetHeight({ QStringLiteral("1"), QStringLiteral("1") }, false));
    EXPECT_EQ(text.width(), fitted);

    // Stored "12,30" fits on reading; a text past the slide's right edge is narrowed first.
    const QString stored = TGText::RTFStringForAttributedString(*typed);
    // Reading the stored lengths must reach the same width as the direct call above, starting from
    // the same 120.
    auto read = readText(*textElement(QStringLiteral("Body1"), stored, QString(), QStringLiteral("12,30"),
        QStringLiteral("Width=\"120\" Height=\"40\"")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width(), fitted);
    // The frame would run from 1200 to 1900. It is cut at the slide's right edge of 1600, which
    // leaves a width of 400; a length of 99 can't be matched by this text, so no fitting changes
    // that afterwards.
    auto wide = readText(*textElement(QStringLiteral("Body1"), stored, QString(), QStringLiteral("99"),
        QStringLiteral("Width=\"700\" Height=\"40\""), QStringLiteral("X=\"1200\" Y=\"0\"")));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->frame().right(), 1600);
}

TEST(TGText, ReadingGrowsTheHeightToTheText)
{
    const QString stored = rtfOf(QStringLiteral("one\ntwo\nthree\nfour"), 30);
    auto text = readText(*textElement(
        QStringLiteral("Body1"), stored, QString(), QString(), QStringLiteral("Width=\"300\" Height=\"40\"")));
    ASSERT_TRUE(text);
    // Four lines of 30 points need more than 120 units, so the stored height of 40 can't stay.
    EXPECT_GT(text->height(), 4 * 30);
    EXPECT_DOUBLE_EQ(text->height(), text->heightForDrawingWidth(300));

    // A text stored without a size takes the minimum width and the height its lines need there.
    auto unsized = readText(*textElement(QStringLiteral("Body1"), stored, QString(), QString(), QString()));
    ASSERT_TRUE(unsized);
    // The Size child is present but has no attributes, so both values must come from the text's
    // own limits and layout.
    EXPECT_EQ(unsized->width(), 120);
    EXPECT_DOUBLE_EQ(unsized->height(), unsized->heightForDrawingWidth(120));
}

TEST(TGText, CopyIsAPlainBody1WithTheSameTextAndFrame)
{
    auto typed = pinnedText(QStringLiteral("Copied"), 12);
    TGText text(nullptr, typed.get());
    text.setTextType(TGText::Heading);
    text.setFrame(QRectF(30, 40, 300, 90));
    // Set after the type, because choosing a type resets this flag.
    text.setReadOnly(true);
    text.setTextAlignment(TGText::CenterTextAlignment);
    text.setColor(QColor(0, 255, 0));
    const auto copy = text.copy();
    // The cast only looks at the object; the pointer above keeps owning it and has to outlive this
    // one.
    auto *copied = dynamic_cast<TGText *>(copy.get());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->typeOfText(), TGText::Body1);
    EXPECT_EQ(copied->string(), QStringLiteral("Copied"));
    EXPECT_EQ(copied->frame(), QRectF(30, 40, 300, 90));
    EXPECT_TRUE(copied->containsUserData());
    EXPECT_TRUE(copied->isReadOnly());
    EXPECT_EQ(copied->textAlignment(), TGText::LeftTextAlignment);
    // The object's colour property starts again at black, although the characters themselves keep
    // the green they were given.
    EXPECT_EQ(copied->color(), QColor(0, 0, 0));
    // The copy must have a document of its own, or editing one text would change the other.
    EXPECT_NE(copied->customText(), text.customText());
    EXPECT_EQ(copied->attributesOfFirstChar()->foreground().color(), QColor(0, 255, 0)); // the text's own colour
}

TEST(TGText, ColourAppliesToTheWholeText)
{
    auto typed = pinnedText(QStringLiteral("ab\ncd"), 12, QColor(1, 2, 3));
    TGText text(nullptr, typed.get());
    text.setColor(QColor(9, 8, 7));
    // Index 2 is the line end between the two paragraphs, so the colour must reach it as well as
    // the letters on both sides.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(text.attributesOfCharAtIndex(i)->foreground().color(), QColor(9, 8, 7));
    // A colour change is also recorded as a change to the style, which is a flag separate from the
    // text.
    EXPECT_TRUE(text.styleCompatibleAttributesHaveBeenModified());
}

TEST(TGText, ParagraphsAndBulletLists)
{
    // Empty paragraphs count, and so does the one after a final line end: "a\n\nb\n" gives "a", an
    // empty one, "b" and another empty one.
    const QList<QPair<QString, int>> paragraphs
        = { { QStringLiteral("one"), 1 }, { QStringLiteral("one\ntwo"), 2 }, { QStringLiteral("a\n\nb\n"), 4 } };
    for (const auto &[string, count] : paragraphs) {
        auto typed = pinnedText(string, 12);
        EXPECT_EQ(TGText(nullptr, typed.get()).numberOfParagraphs(), count) << string.toStdString();
    }
    const QList<QPair<QString, bool>> lists = {
        { QStringLiteral("1) one\n2) two"), true },
        { QStringLiteral(" h )x"), true },
        { QStringLiteral("I) Roman"), true },
        { QStringLiteral("9) nine"), false },
        { QStringLiteral("J) jay"), false },
        { QStringLiteral("1."), false },
        { QStringLiteral("1"), false },
        { QStringLiteral("ii) two"), false },
    };
    for (const auto &[string, looksLikeList] : lists) {
        auto typed = pinnedText(string, 12);
        EXPECT_EQ(TGText(nullptr, typed.get()).looksLikeBulletList(), looksLikeList) << string.toStdString();
    }
    // This text shows its placeholder, which has no such label, so the answer comes from the type
    // alone.
    TGText answerChoices;
    answerChoices.setTextType(TGText::AnswerChoices);
    EXPECT_TRUE(answerChoices.looksLikeBulletList());
}

TEST(TGText, SlideDispatchesTextElements)
{
    // The subtype is in lower case on purpose, and the element goes in through the slide, which
    // must pick the text class for it.
    const auto element = textElement(QStringLiteral("body1"), rtfOf(QStringLiteral("Dispatched")), QString());
    const auto object = TGSlide::screenObjectForElement(*element);
    auto *text = dynamic_cast<TGText *>(object.get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("Dispatched"));
}

namespace {

// A Text element of typed text with the given Link elements in its Links child.
std::unique_ptr<TGXMLElement> linkedTextElement(const QString &string, const QString &links)
{
    auto element = textElement(QStringLiteral("Body1"), rtfOf(string), QString());
    // The Links child lands at the end, after Shadow, although written elements have it before
    // Text. Reading must therefore find it by name and not by position.
    element->appendChild(TGTestXML::parsed(QStringLiteral("<Links>%1</Links>").arg(links)));
    return element;
}

// The link target marked on a character of the display text; null when it carries none.
QString hrefAt(const TGText &text, int index)
{
    // Links live in the display text as anchor formats. The result is null without an anchor,
    // which lets callers tell an unmarked character from an empty target.
    const QTextCharFormat format = formatAt(*text.customText(), index);
    return format.isAnchor() ? format.anchorHref() : QString();
}

} // namespace

TEST(TGText, LinksAreReadMarkedAndWrittenBack)
{
    // The expected paths are built from this machine's media directory, since links to files are
    // resolved there.
    const QString media = TGMediaManager::localMediaDirectory();
    const auto element = linkedTextElement(QStringLiteral("Visit the notes now"),
        QStringLiteral("<Link Type=\"URL\" Reference=\"www.example.com\" Start=\"0\" Length=\"5\"/>"
                       "<Link Type=\"Document\" Reference=\"/Users/t/Library/Media/abc\" FriendlyName=\"Notes.pdf\" "
                       "Start=\"10\" Length=\"5\"/>"));
    const auto text = readText(*element);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->links().size(), 2);
    // The stored reference has no scheme, and http is put in front of it.
    EXPECT_EQ(text->links().at(0)->linkURL(), QUrl(QStringLiteral("http://www.example.com")));
    EXPECT_EQ(text->links().at(0)->linkRange(), (TGTextRange { 0, 5 }));
    // Of the stored path only the last part, "abc", is used: it is looked up in the local media
    // directory and takes its extension from the friendly name "Notes.pdf".
    EXPECT_EQ(text->links().at(1)->linkURL().toLocalFile(), media + QStringLiteral("/abc.pdf"));
    EXPECT_EQ(text->links().at(1)->linkRange(), (TGTextRange { 10, 5 }));
    EXPECT_EQ(text->linkFileNames(), QStringList { QStringLiteral("abc.pdf") });

    // The display text carries each link over its own characters only.
    EXPECT_EQ(hrefAt(*text, 0), QStringLiteral("http://www.example.com"));
    // "Visit" covers 0 to 4 and "notes" 10 to 14. The probes sit on the first and last linked
    // characters and on the ones just outside, where a range that is off by one would show.
    EXPECT_EQ(hrefAt(*text, 4), QStringLiteral("http://www.example.com"));
    EXPECT_TRUE(hrefAt(*text, 5).isNull());
    EXPECT_TRUE(hrefAt(*text, 9).isNull());
    EXPECT_EQ(QUrl(hrefAt(*text, 10)).toLocalFile(), media + QStringLiteral("/abc.pdf"));
    EXPECT_EQ(QUrl(hrefAt(*text, 14)).toLocalFile(), media + QStringLiteral("/abc.pdf"));
    EXPECT_TRUE(hrefAt(*text, 15).isNull());

    // Written back: the links in their own child, the stored text without marks.
    const auto written = text->screenObjectXMLElement();
    EXPECT_EQ(TGTestXML::childNames(*written),
        (QStringList { QStringLiteral("Rotation"), QStringLiteral("Position"), QStringLiteral("Size"),
            QStringLiteral("Links"), QStringLiteral("Text"), QStringLiteral("PlaceholderText"),
            QStringLiteral("LineLengths"), QStringLiteral("Shadow") }));
    const TGXMLElement *links = written->firstChildElementNamedRecursiveSearch(QStringLiteral("Links"), false);
    ASSERT_TRUE(links);
    // The search stays on direct children and keeps their order, so the elements can be matched
    // with the links by index.
    const QList<TGXMLElement *> linkElements = links->childElementsNamedRecursiveSearch(QStringLiteral("Link"), false);
    ASSERT_EQ(linkElements.size(), 2);
    EXPECT_EQ(linkElements.at(0)->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("URL"));
    EXPECT_EQ(linkElements.at(0)->stringValueOfAttributeForName(QStringLiteral("Reference")),
        QStringLiteral("http://www.example.com"));
    EXPECT_EQ(linkElements.at(1)->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("Document"));
    // The reference is written without the extension, the form it had when read. The second
    // reading below still arrives at "abc.pdf".
    EXPECT_EQ(
        linkElements.at(1)->stringValueOfAttributeForName(QStringLiteral("Reference")), media + QStringLiteral("/abc"));
    EXPECT_EQ(linkElements.at(1)->stringValueOfAttributeForName(QStringLiteral("Start")), QStringLiteral("10"));
    EXPECT_EQ(linkElements.at(1)->stringValueOfAttributeForName(QStringLiteral("Length")), QStringLiteral("5"));
    const QString storedText
        = written->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Text"), false);
    // An anchor in the document would normally be written as a HYPERLINK field. The marks must be
    // left out here, because the Links child already holds the links.
    EXPECT_FALSE(storedText.contains(QLatin1String("HYPERLINK"))) << storedText.toStdString();
    EXPECT_EQ(hrefAt(*text, 0), QStringLiteral("http://www.example.com")); // writing leaves the display text alone

    // And read once more: the same links over the same characters.
    const auto again = readText(*written);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->links().size(), 2);
    EXPECT_EQ(again->links().at(0)->linkURL(), text->links().at(0)->linkURL());
    EXPECT_EQ(again->links().at(1)->linkURL(), text->links().at(1)->linkURL());
    EXPECT_EQ(again->links().at(1)->linkRange(), (TGTextRange { 10, 5 }));
    EXPECT_EQ(again->string(), QStringLiteral("Visit the notes now"));
    EXPECT_EQ(QUrl(hrefAt(*again, 12)).toLocalFile(), media + QStringLiteral("/abc.pdf"));
}

TEST(TGText, LinksOfATextWithWrongCodePageMarksCoverTheirOwnCharacters)
{
    // "a\u00C2\u00A0b Notes": the stray "\u00C2" goes, and the link's range counts the text
    // without it ("Notes" starts at 4).
    const auto element = linkedTextElement(QStringLiteral("a\u00C2\u00A0b Notes"),
        QStringLiteral("<Link Type=\"URL\" Reference=\"www.example.com\" Start=\"4\" Length=\"5\"/>"));
    const auto text = readText(*element);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("a\u00A0b Notes"));
    // Index 3 is the space before "Notes". If the links were marked before the stray character
    // went, the mark would cover 4 to 8 of the longer text and end up at 3 to 7, so this check and
    // the last round of the loop would both fail.
    EXPECT_TRUE(hrefAt(*text, 3).isNull());
    for (int i = 4; i < 9; ++i)
        EXPECT_EQ(hrefAt(*text, i), QStringLiteral("http://www.example.com")) << i;
    ASSERT_EQ(text->links().size(), 1);
    EXPECT_EQ(text->links().at(0)->linkRange(), (TGTextRange { 4, 5 }));
}

TEST(TGText, RefusedLinksAreLoggedAndTheTextStillReads)
{
    TGLogCapture log;
    const auto element = linkedTextElement(QStringLiteral("Read the notes"),
        QStringLiteral("<Link Type=\"Document\" Reference=\"../..\" FriendlyName=\"n.pdf\" Start=\"0\" Length=\"4\"/>"
                       "<Link Type=\"URL\" Reference=\"  \" Start=\"5\" Length=\"3\"/>"
                       "<Link Type=\"URL\" Reference=\"x.org\" Start=\"9\" Length=\"5\"/>"));
    // The first two links are refused, one for a reference made of parent directories and one for
    // a blank address. That must cost neither the text nor the third link.
    const auto text = readText(*element);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("Read the notes"));
    // One message for each refused link; the messages are printed on failure to show which one is
    // missing or extra.
    EXPECT_EQ(log.messages().size(), 2) << log.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Refused a link to \"../..\"")));

    // Only the readable link is kept, marked and written.
    ASSERT_EQ(text->links().size(), 1);
    EXPECT_EQ(text->links().at(0)->linkURL(), QUrl(QStringLiteral("http://x.org")));
    EXPECT_TRUE(hrefAt(*text, 0).isNull());
    EXPECT_TRUE(hrefAt(*text, 5).isNull());
    EXPECT_EQ(hrefAt(*text, 9), QStringLiteral("http://x.org"));
    // The link that remains is an address and not a file, so there are no file names to report.
    EXPECT_TRUE(text->linkFileNames().isEmpty());
    const auto written = text->screenObjectXMLElement();
    const TGXMLElement *links = written->firstChildElementNamedRecursiveSearch(QStringLiteral("Links"), false);
    ASSERT_TRUE(links);
    EXPECT_EQ(links->childElementsNamedRecursiveSearch(QStringLiteral("Link"), false).size(), 1);
}

TEST(TGTextSegment, HoldsACopyOfItsRun)
{
    auto run = pinnedText(QStringLiteral("run"), 20, QColor(4, 5, 6));
    // The range says where the run lies in a larger text and is independent of the run's own
    // document, in which the characters start at 0.
    const TGTextSegment segment(*run, TGTextRange { 7, 3 });
    // A new cursor stands at the start, so this puts text before "run" in the source. The segment
    // must not see it.
    QTextCursor(run.get()).insertText(QStringLiteral("changed "));
    EXPECT_EQ(Toolbelt::plainString(*segment.textSegment()), QStringLiteral("run"));
    EXPECT_EQ(segment.index(), 7u);
    EXPECT_EQ(segment.length(), 3u);
    EXPECT_EQ(segment.range(), (TGTextRange { 7, 3 }));
    EXPECT_EQ(segment.foregroundColor(), QColor(4, 5, 6));
    EXPECT_DOUBLE_EQ(segment.attributes().fontPointSize(), 20);
}

// A text read with its line lengths is laid out while its width is fitted; what it stores again
// is the text as read, drawn first or not, superscripts (which laying out reformats) included.
TEST(TGText, StoresWhatItReadWhetherDrawnOrNot)
{
    const struct
    {
        const char *name;
        QString rtf;
    } cases[] = {
        { "plain",
            QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fnil Liberation Sans;}\\f0\\fs48 Which of these "
                           "fractions is the largest of them all?\\par}") },
        { "with a superscript",
            QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fnil Liberation Sans;}\\f0\\fs48 The area is 12 "
                           "m{\\super 2} or a little more\\par}") },
    };
    // The superscript row matters most here, as its size differs between the stored, read and
    // laid-out forms.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QTextDocument> typed = TGText::attributedStringFromRTFString(c.rtf);
        TGText original(nullptr, typed.get());
        original.setFrame(QRectF(100, 60, 420, 200));
        // This first element is the reference. Both readings start from it, so a value changed by
        // reading or drawing shows up as a difference.
        const auto stored = original.screenObjectXMLElement();
        for (const bool drawn : { false, true }) {
            // The text is read anew for each pass, so that the layout of one can't influence the
            // other.
            const auto read = readText(*stored);
            ASSERT_TRUE(read);
            if (drawn) {
                QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
                // The painter is declared after the image and is destroyed first, as Qt requires.
                // The pixels are not examined; drawing is done for its effect on the layout.
                QPainter painter(&image);
                // At a tenth of the size, the slide's width of 1600 units fits the 160 pixels of
                // the image.
                painter.scale(0.1, 0.1);
                read->drawWithControlKnobs(&painter, false);
            }
            // The complete XML is compared, so text, placeholder, frame and line lengths must all
            // come out as they were stored.
            EXPECT_EQ(read->screenObjectXMLElement()->XMLString(), stored->XMLString()) << (drawn ? "drawn" : "");
        }
    }
}
