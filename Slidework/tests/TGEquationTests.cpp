/*
 * Checks equation objects through their public interface: math bytes and a picture go in through
 * the constructor or an XML element, and a frame, a plain image, a tinted image and a new XML
 * element come out. Round trips write an equation, read the element back and compare the results.
 * Each test builds its own objects, so the tests share no state and can run in any order. Where an
 * image is compared pixel by pixel, the size must be set before the picture is handed in, because
 * the picture is stretched to the current frame.
 */
#include "Slidework/objects/TGEquation.h"

#include "Slidework/objects/TGScreenObjectDelegate.h"
#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGXMLElement.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include "TGMediaTestSupport.h"

namespace {

using TGMediaTest::mediaFile;
using TGMediaTest::parsed;
using TGMediaTest::pngData;
using TGMediaTest::solidImage;

// Takes ints so that values above 127, such as 0xff, can stand in a brace list without a narrowing
// error; the cast keeps their low eight bits. Zero bytes are kept as well, since each value is
// appended on its own and nothing ends at a zero.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray data;
    for (int value : values)
        data.append(static_cast<char>(value));
    return data;
}

// The children are pasted in as markup, so a caller with text that holds "<" or "&" has to escape
// it first. An empty string gives an equation element with no children at all.
std::unique_ptr<TGEquation> readEquation(const QString &children)
{
    return TGEquation::instanceForXMLElement(
        *parsed(QStringLiteral("<ScreenObject Type=\"Equation\">%1</ScreenObject>").arg(children)));
}

// Keeps the pointer from each request without owning it, so a test can check which equation asked
// as well as how often.
class EditingDelegate : public TGEquationEditingDelegate
{
public:
    void equationRequestsEditing(TGEquation *equation) override { requests.append(equation); }
    QList<TGEquation *> requests;
};

TEST(TGEquationTest, ANewEquationIsItsPictureStretchedOverAMargin)
{
    // The two colours let the checks below tell the left end of the picture from the right end.
    const QImage picture = solidImage(QSize(100, 40), Qt::red, Qt::blue);
    TGEquation equation(bytes({ 5, 1, 0 }), picture, QPointF(10, 20));
    // Each side gains 200: 100 + 200 = 300 wide and 40 + 200 = 240 high, with the given point as
    // the top left corner.
    EXPECT_EQ(equation.frame(), QRectF(10, 20, 300, 240));
    EXPECT_EQ(equation.image().size(), QSize(300, 240));
    // Points 20 from either end already show the picture's colours. A 100 wide picture centred in
    // 300 would only cover x from 100 to 200, so this proves that it is stretched over the whole
    // frame.
    EXPECT_EQ(equation.image().pixelColor(20, 120), QColor(Qt::red));
    EXPECT_EQ(equation.image().pixelColor(280, 120), QColor(Qt::blue));
    EXPECT_EQ(equation.mathData(), bytes({ 5, 1, 0 }));
    EXPECT_TRUE(equation.compatibleWithFormulary());
    EXPECT_EQ(equation.inspectorPropertiesClassName(), QStringLiteral("TGEquationProperties"));
    EXPECT_TRUE(equation.mediaFileNames().isEmpty());
    EXPECT_TRUE(equation.mediaFileNamesCountedBySlide().isEmpty());
    EXPECT_FALSE(equation.carriesHyperLink());

    // An edit keeps the frame and re-tints the new picture.
    equation.setColor(QColor(0, 255, 0));
    // The new picture is only 10 x 10, yet it covers the middle of the frame at (150, 120), so it
    // is stretched to the existing 300 x 240. The tint is looked for in shownImage(), and black
    // turns into the colour set above without setting it again.
    equation.updateEquationMathData(solidImage(QSize(10, 10), Qt::black), bytes({ 1, 0, 0 }));
    EXPECT_EQ(equation.frame(), QRectF(10, 20, 300, 240));
    EXPECT_EQ(equation.shownImage().pixelColor(150, 120), QColor(Qt::green));
    EXPECT_EQ(equation.mathData(), bytes({ 1, 0, 0 }));

    // Made from a document: a blank 200 x 200 picture until read.
    TGEquation blank { QByteArray(), QImage(), QPointF() };
    // The same margin rule with a picture of no size: 0 + 200 on each side.
    EXPECT_EQ(blank.size(), QSizeF(200, 200));
    // An alpha of 0 means the blank picture is transparent and not filled with some colour.
    EXPECT_EQ(blank.image().pixelColor(100, 100).alpha(), 0);
}

TEST(TGEquationTest, MathDataIsWrittenAsItsDataDescription)
{
    // Bytes become lower-case hex in groups of four with one space between groups. Nine bytes give
    // groups of 4, 4 and 1, and exactly four bytes leave no space before the closing bracket.
    const struct
    {
        QByteArray data;
        const char *text;
    } cases[] = {
        { bytes({ 0x05, 0x01, 0x00, 0x0a, 0x0b }), "<0501000a 0b>" },
        { bytes({ 0x05, 0x01, 0x00, 0x0a }), "<0501000a>" },
        { bytes({ 0xff, 0x00, 0x10, 0xab, 0xcd, 0xef, 0x01, 0x02, 0x03 }), "<ff0010ab cdef0102 03>" },
        { QByteArray(), "<>" },
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(TGEquation::dataDescriptionForData(testCase.data), QString::fromUtf8(testCase.text));

    TGEquation equation(bytes({ 0x05, 0x01, 0x00, 0x0a, 0x0b }), solidImage(QSize(4, 4), Qt::red), QPointF());
    const std::unique_ptr<TGXMLElement> element = equation.screenObjectXMLElement();
    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("Equation"));
    const QList<TGXMLElement *> children = element->childElements();
    // first() and last() need a list with at least one element, so an empty one has to end the
    // test here.
    ASSERT_FALSE(children.isEmpty());
    // The order of the children is part of what is checked: Rotation leads and Data closes the
    // element.
    EXPECT_EQ(children.first()->name(), QStringLiteral("Rotation"));
    EXPECT_EQ(children.last()->name(), QStringLiteral("Data"));
    EXPECT_EQ(children.last()->stringValue(), QStringLiteral("<0501000a 0b>"));

    // Goes through the slide's general reader, which returns the base type, so the cast shows that
    // an equation was made. The base pointer keeps the ownership and equationBack only borrows it.
    const std::unique_ptr<TGScreenObject> back = TGSlide::screenObjectForElement(*element);
    auto *equationBack = dynamic_cast<TGEquation *>(back.get());
    ASSERT_TRUE(equationBack);
    EXPECT_EQ(equationBack->mathData(), equation.mathData());
    EXPECT_TRUE(equationBack->compatibleWithFormulary());
}

TEST(TGEquationTest, DataTextsAreParsedAndRepaired)
{
    const QByteArray mathML = QByteArrayLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>");
    // Two nibbles written as whole bytes are packed into one: 00 05 00 01 00 00 00 00 becomes 05
    // 01 00 00. White space and the case of the digits don't matter, and a digit without a partner
    // is dropped, so "0501000" gives the three bytes 05 01 00 and "a" gives none.
    const struct
    {
        const char *name;
        QString text;
        QByteArray data;
        bool mathML;
    } cases[] = {
        { "MTEF header", QStringLiteral("<0501000a 0b>"), bytes({ 5, 1, 0, 10, 11 }), false },
        { "nibbles written as bytes", QStringLiteral("<00050001 00000000>"), bytes({ 5, 1, 0, 0 }), false },
        { "upper case, line breaks", QStringLiteral(" <0501 00\n0A> "), bytes({ 5, 1, 0, 10 }), false },
        { "no brackets", QStringLiteral("05010000"), bytes({ 5, 1, 0, 0 }), false },
        { "empty description", QStringLiteral("<>"), QByteArray(), false },
        { "one digit", QStringLiteral("<a>"), QByteArray(), false },
        { "lone last digit", QStringLiteral("<0501000>"), bytes({ 5, 1, 0 }), false },
        // Repair packs until the header matches; a byte alone becomes 0 within two rounds.
        { "no header at all", QStringLiteral("<ff>"), bytes({ 0 }), false },
        { "packed down to one byte", QStringLiteral("<0f0f0000 0000>"), bytes({ 0 }), false },
        // Anything that isn't hex is kept as it stands.
        { "MathML text", QString::fromUtf8(mathML), mathML, true },
        { "MathML as hex", TGEquation::dataDescriptionForData(mathML), mathML, true },
        { "other text", QStringLiteral("<not hex>"), QByteArrayLiteral("<not hex>"), false },
    };
    for (const auto &testCase : cases) {
        // Starts as the opposite of the expected answer, so a parser that never writes the flag
        // fails the check in every row.
        bool isMathML = !testCase.mathML;
        EXPECT_EQ(TGEquation::mathDataForDataText(testCase.text, &isMathML), testCase.data) << testCase.name;
        EXPECT_EQ(isMathML, testCase.mathML) << testCase.name;

        // The same text also goes through a whole element. It is escaped because the brackets and
        // the MathML tags would otherwise be parsed as child markup instead of the text of Data.
        const std::unique_ptr<TGEquation> equation
            = readEquation(QStringLiteral("<Data>%1</Data>").arg(testCase.text.toHtmlEscaped()));
        ASSERT_TRUE(equation) << testCase.name;
        EXPECT_EQ(equation->mathData(), testCase.data) << testCase.name;
        // Only data recognised as MathML makes an equation incompatible here; other text that
        // isn't hex still counts as compatible.
        EXPECT_EQ(equation->compatibleWithFormulary(), !testCase.mathML) << testCase.name;
    }
    // No bytes stay no bytes, unlike the lone 0xff above, which ends as a single zero byte.
    EXPECT_EQ(TGEquation::repairedMathData(QByteArray()), QByteArray());
}

TEST(TGEquationTest, MathMLStaysMathMLThroughADocument)
{
    const QString mathML = QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mn>2</mn></math>");
    const std::unique_ptr<TGEquation> equation
        = readEquation(QStringLiteral("<Data>%1</Data>").arg(mathML.toHtmlEscaped()));
    EXPECT_FALSE(equation->compatibleWithFormulary());
    const std::unique_ptr<TGXMLElement> element = equation->screenObjectXMLElement();
    // MathML is written as its own text and not as a hex description, so it can be compared with
    // the source directly.
    EXPECT_EQ(element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Data"), false), mathML);
    // Through the document's text, too.
    const std::unique_ptr<TGEquation> again = TGEquation::instanceForXMLElement(*parsed(element->XMLString()));
    // The comparison is made on UTF-8 bytes, the form in which the equation holds text that it
    // didn't decode from hex.
    EXPECT_EQ(again->mathData(), mathML.toUtf8());
    EXPECT_FALSE(again->compatibleWithFormulary());

    // A double click still asks the editor, which decides what to do with it.
    EditingDelegate delegate;
    again->setDelegate(&delegate);
    again->performDoubleClickAction();
    // Comparing the whole list checks two things at once: there was exactly one request, and it
    // came from this equation.
    EXPECT_EQ(delegate.requests, QList<TGEquation *> { again.get() });
}

TEST(TGEquationTest, EquationsWithoutDataAreCompatibleAndDelegatesAreAskedOnlyWhenTheyListen)
{
    const std::unique_ptr<TGEquation> equation = readEquation(QString());
    ASSERT_TRUE(equation);
    EXPECT_TRUE(equation->mathData().isEmpty());
    EXPECT_TRUE(equation->compatibleWithFormulary());
    // No data reads back as empty text, not as the "<>" that dataDescriptionForData gives for an
    // empty array.
    EXPECT_EQ(equation->screenObjectXMLElement()->stringValueOfFirstChildElementNamedRecursiveSearch(
                  QStringLiteral("Data"), false),
        QStringLiteral(""));

    equation->performDoubleClickAction(); // no delegate: nothing
    // A valid delegate of the general kind that lacks the editing interface. The equation has to
    // notice this when it is double clicked and do nothing.
    class Deaf : public TGScreenObjectDelegate
    {
    } deaf;
    equation->setDelegate(&deaf);
    equation->performDoubleClickAction();
    EditingDelegate delegate;
    equation->setDelegate(&delegate);
    equation->performDoubleClickAction();
    // Of the three double clicks, only the last one met a delegate that takes editing requests.
    EXPECT_EQ(delegate.requests.size(), 1);
}

TEST(TGEquationTest, PicturesRoundTripInlineUpsideDownOrFromTheMediaFolder)
{
    const QImage picture = solidImage(QSize(20, 10), Qt::red);
    // Rows 0 to 4 stay red and rows 5 to 9 turn blue. A picture of one colour would look the same
    // after a flip and prove nothing.
    QImage topAndBottom = picture;
    for (int x = 0; x < 20; ++x)
        for (int y = 5; y < 10; ++y)
            topAndBottom.setPixelColor(x, y, Qt::blue);

    // The constructor makes a 220 x 210 frame out of the 20 x 10 picture. Setting the size and
    // then handing the picture in again brings the image back to 20 x 10, so the pixel positions
    // below match the source.
    TGEquation equation(bytes({ 5, 1, 0 }), topAndBottom, QPointF(0, 0));
    equation.setSize(QSizeF(20, 10));
    equation.updateEquationMathData(topAndBottom, bytes({ 5, 1, 0 }));
    const std::unique_ptr<TGXMLElement> element = equation.screenObjectXMLElement();
    const TGXMLElement *imageChild = element->firstChildElementNamedRecursiveSearch(QStringLiteral("Image"), false);
    ASSERT_TRUE(imageChild);
    // Stored upside down.
    const QImage stored = Toolbelt::imageForBase64EncodedString(imageChild->stringValue());
    // Row 1 of the stored picture is row 8 of the original, since 9 - 1 = 8, and so it is blue.
    EXPECT_EQ(stored.pixelColor(2, 1), QColor(Qt::blue));
    const std::unique_ptr<TGEquation> back = TGEquation::instanceForXMLElement(*element);
    EXPECT_EQ(back->frame(), QRectF(0, 0, 20, 10));
    // Reading turns the rows once more, which puts red back on top.
    EXPECT_EQ(back->image().pixelColor(2, 1), QColor(Qt::red));
    EXPECT_EQ(back->image().pixelColor(2, 8), QColor(Qt::blue));

    // From a media file (read as stored, rows turned).
    const QString path = mediaFile(pngData(topAndBottom), QStringLiteral("png"));
    // Reference holds the file's name without its extension, which is passed in an attribute of
    // its own.
    const std::unique_ptr<TGEquation> fromFile = readEquation(
        QStringLiteral("<Size Width=\"20\" Height=\"10\"/><Image Name=\"Eq\" FileExtension=\"png\" Reference=\"%1\"/>")
            .arg(QFileInfo(path).completeBaseName()));
    EXPECT_EQ(fromFile->title(), QStringLiteral("Eq"));
    // The file has red on top, but the same turn is applied on reading, so row 1 shows blue.
    EXPECT_EQ(fromFile->image().pixelColor(2, 1), QColor(Qt::blue));
    const std::unique_ptr<TGXMLElement> fileElement = fromFile->screenObjectXMLElement();
    const TGXMLElement *fileChild = fileElement->firstChildElementNamedRecursiveSearch(QStringLiteral("Image"), false);
    ASSERT_TRUE(fileChild);
    // A picture that came from a media file is not copied into the document as inline text.
    EXPECT_TRUE(fileChild->stringValue().isEmpty());
}

TEST(TGEquationTest, TheImageIsNamedOnlyByATitleWithText)
{
    // A null title and an empty one are separate rows because Qt tells them apart, while the
    // written element must not.
    const struct
    {
        QString title;
        bool named;
    } rows[] = { { QString(), false }, { QStringLiteral(""), false }, { QStringLiteral("Eq"), true } };
    for (const auto &row : rows) {
        TGEquation equation(bytes({ 5, 1, 0 }), solidImage(QSize(4, 4), Qt::red), QPointF(0, 0));
        equation.setTitle(row.title);
        const std::unique_ptr<TGXMLElement> element = equation.screenObjectXMLElement();
        const TGXMLElement *image = element->firstChildElementNamedRecursiveSearch(QStringLiteral("Image"), false);
        ASSERT_TRUE(image);
        // The message prints whether the title was null, which tells the two unnamed rows apart
        // when one fails.
        EXPECT_EQ(image->hasAttribute(QStringLiteral("Name")), row.named) << row.title.isNull();
        if (row.named) {
            EXPECT_EQ(image->stringValueOfAttributeForName(QStringLiteral("Name")), row.title);
        }
    }
    // Read with an empty Name, written without one.
    const std::unique_ptr<TGEquation> read = readEquation(QStringLiteral("<Image Name=\"\" Reference=\"\"/>"));
    ASSERT_TRUE(read);
    const std::unique_ptr<TGXMLElement> element = read->screenObjectXMLElement();
    EXPECT_FALSE(element->firstChildElementNamedRecursiveSearch(QStringLiteral("Image"), false)
                     ->hasAttribute(QStringLiteral("Name")));
}

TEST(TGEquationTest, CopiesKeepTheFrameAndTheData)
{
    TGEquation equation(bytes({ 5, 1, 0, 0 }), solidImage(QSize(100, 40), Qt::red), QPointF(7, 8));
    equation.setTitle(QStringLiteral("Eq"));
    equation.setColor(QColor(0, 0, 255));
    const std::unique_ptr<TGScreenObject> object = equation.copy();
    auto *copy = dynamic_cast<TGEquation *>(object.get());
    ASSERT_TRUE(copy);
    // The frame is already 300 x 240 here. A copy that added the margin again would come out at
    // 500 x 440.
    EXPECT_EQ(copy->frame(), equation.frame());
    EXPECT_EQ(copy->image().size(), equation.image().size());
    EXPECT_EQ(copy->mathData(), equation.mathData());
    // The source picture is red, so blue here shows that the colour was copied and is applied to
    // the copy's own image.
    EXPECT_EQ(copy->shownImage().pixelColor(50, 50), QColor(Qt::blue));
    // Comparing the written XML also covers what has no check of its own above, such as the title.
    EXPECT_EQ(copy->screenObjectXMLElement()->XMLString(), equation.screenObjectXMLElement()->XMLString());
}

} // namespace
