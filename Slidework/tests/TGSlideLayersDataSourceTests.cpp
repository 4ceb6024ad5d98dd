/*
 * Exercises the object that holds how a slide looks, aliased as Look: its defaults, its XML
 * reading and writing, its shadow rules, its text levels and its painting. The usual path is to
 * set up a fresh Look through setters or parsed XML and then compare getters, compact XML or
 * single canvas pixels. Round trips write an element from one look, read it into a second and
 * compare the two. Table rows pair an input with its outcome, and a trace or message names the row
 * that fails. The background image tests write files in and beside the directory that
 * TGMediaManager reports, so they share that place on disk.
 */
#include "Slidework/slide/TGSlideLayersDataSource.h"

#include "Medialib/TGMediaManager.h"
#include "Slidework/links/TGLinkImage.h"
#include "Slidework/media/TGMovie.h"
#include "Slidework/objects/TGEquation.h"
#include "Slidework/objects/TGImage.h"
#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGPen.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/text/TGBulletedText.h"
#include "Slidework/text/TGText.h"
#include "Slidework/text/TGTextNode.h"
#include "Testkit/TGTestSupport.h"
#include "Testkit/TGTestXML.h"
#include "Toolbelt/TGColorExtensions.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using Look = TGSlideLayersDataSource;

using TGTestXML::parsed;

// Gives the painting tests a known start: a pixel that is still white was either left alone or
// painted white.
QImage whiteCanvas(int width, int height)
{
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size has uninitialised pixels, so the fill must come before anything is
    // painted or read.
    canvas.fill(Qt::white);
    return canvas;
}

// Compares red, green and blue apart and ignores alpha, which leaves room for rounding in
// blending. The limit is inclusive: with the default of 3, 131 passes for an expected 128 and 132
// fails.
bool near(const QColor &actual, const QColor &expected, int tolerance = 3)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// The element that a style or slide hands the text-level reader: the writer's elements as children.
std::unique_ptr<TGXMLElement> textContainer(const Look &look)
{
    auto container = std::make_unique<TGXMLElement>(QStringLiteral("Text"));
    // The returned list is a temporary that lives as long as the loop, so its elements can be
    // moved out one by one. The container owns them afterwards, and the look itself stays const
    // throughout.
    for (auto &element : look.attributedTextElements())
        container->appendChild(std::move(element));
    return container;
}

} // namespace

// Pins the state of a look that nobody has touched. Other tests lean on these values when they
// expect a reset or a fallback, so a changed default shows up there too.
TEST(TGSlideLayersDataSourceTests, NewLookHasTheDefaults)
{
    const Look look;
    EXPECT_FALSE(look.shadow());
    EXPECT_TRUE(look.indexesOfObjectTypesWithShadow().isEmpty());
    EXPECT_FLOAT_EQ(look.lineWidth(), 1.0f);
    EXPECT_FALSE(look.hasBorder());
    EXPECT_EQ(look.foregroundColor(), QColor(Qt::black));
    // No fill is expressed as white with alpha 0, which is a valid colour, and not as an invalid
    // QColor.
    EXPECT_EQ(look.fillColor(), QColor::fromRgbF(1, 1, 1, 0));
    EXPECT_EQ(look.contentFilterColor(), QColor(Qt::white));
    EXPECT_FLOAT_EQ(look.contentFilterOpacity(), 0.05f);
    EXPECT_FLOAT_EQ(look.contentScaleFactor(), 100.0f);
    EXPECT_EQ(look.contentLayout(), 0);
    EXPECT_EQ(look.backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(look.backgroundImageMD5(), QStringLiteral(""));
    // In Qt a null string compares equal to an empty one, so the line above cannot tell them
    // apart. A look without a reference holds an empty string, while its image name is null.
    EXPECT_FALSE(look.backgroundImageMD5().isNull());
    EXPECT_TRUE(look.backgroundImageNameWithPathExtension(true).isNull());
    EXPECT_TRUE(look.backgroundImage().isNull());
    EXPECT_EQ(look.backgroundFilterColor(), QColor(Qt::black));
    EXPECT_FLOAT_EQ(look.backgroundFilterOpacity(), 0.0f);
    // Layout 2 is the one written as "Center".
    EXPECT_EQ(look.backgroundImageLayout(), 2);

    // The three default levels, in their fixed order, bold 72-point black.
    const QList<TGTextNode *> levels = look.attributedTextNodes();
    ASSERT_EQ(levels.size(), 3);
    const QString titles[] = { QStringLiteral("Heading"), QStringLiteral("Body"), QStringLiteral("AnswerChoices") };
    // The tags are not positions in the list: the third level has tag 5. They are not the numbers
    // of the text types either, which have a table of their own in TextTypesFindTheirLevels.
    const int tags[] = { 0, 2, 5 };
    // The sample text equals the title except for the third level, whose title has no space
    // because it also serves as an element name.
    const QString samples[] = { QStringLiteral("Heading"), QStringLiteral("Body"), QStringLiteral("Answer Choices") };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(titles[i].toStdString());
        EXPECT_EQ(levels[i]->title(), titles[i]);
        EXPECT_EQ(levels[i]->tag(), tags[i]);
        EXPECT_EQ(levels[i]->styleText()->toPlainText(), samples[i]);
        EXPECT_TRUE(levels[i]->isBold());
        EXPECT_DOUBLE_EQ(levels[i]->fontSize(), 72.0);
        EXPECT_EQ(levels[i]->color(), QColor(Qt::black));
        EXPECT_EQ(levels[i]->underlines(), 0);
        EXPECT_FALSE(levels[i]->fontName().isEmpty());
    }
    EXPECT_FALSE(levels[0]->usesBullets());
    EXPECT_FALSE(levels[1]->usesBullets());
    ASSERT_TRUE(levels[2]->usesBullets());
    // The bullet's own text is just the letter. The cap "." is kept apart from it and can be
    // changed on its own.
    EXPECT_EQ(levels[2]->bullet()->toPlainText(), QStringLiteral("A"));
    EXPECT_EQ(look.bulletType(), 11);
    EXPECT_EQ(look.stringForBulletType(), QStringLiteral("UppercaseAlpha"));
    EXPECT_EQ(look.bulletCap(), QStringLiteral("."));
}

// Covers the list of words that says which object types take the shadow, first written from the
// indexes and then read back from text.
TEST(TGSlideLayersDataSourceTests, ApplyToWordsBothWays)
{
    struct Written
    {
        QSet<int> indexes;
        QString words;
    };
    // A QSet has no order, so the words must come out by rising index: { 1, 4 } gives "Arrow,
    // Equation". Index 3 has no word, so on its own it writes an empty string, and among all five
    // it is skipped.
    const Written written[] = {
        { { 1, 4 }, QStringLiteral("Arrow, Equation") },
        { { 3 }, QStringLiteral("") },
        { {}, QStringLiteral("") },
        { { 0, 1, 2, 3, 4 }, QStringLiteral("Shape, Arrow, Image, Equation") },
    };
    for (const Written &row : written) {
        Look look;
        for (int index : row.indexes)
            look.applyShadowForObjectTypeWithIndex(true, index);
        EXPECT_EQ(look.stringForObjectTypesWithShadows(), row.words) << row.words.toStdString();
    }

    struct Read
    {
        QString words;
        QSet<int> indexes;
    };
    // Words are matched whole, without regard to case or to spaces, tabs and line breaks around
    // them. "Shapes" is therefore no match for Shape, and unknown words are passed over. An empty
    // or null string leaves an empty set.
    const Read read[] = {
        { QStringLiteral("shape , image"), { 0, 2 } },
        { QStringLiteral(" EQUATION,\nArrow\t"), { 1, 4 } },
        { QStringLiteral("Movie, Text, Shapes"), {} },
        { QStringLiteral(""), {} },
        { QString(), {} },
    };
    for (const Read &row : read) {
        Look look;
        look.applyShadowForObjectTypeWithIndex(true, 3); // reading replaces the set
        look.setShadowForObjectTypeIndexesFromString(row.words);
        EXPECT_EQ(look.indexesOfObjectTypesWithShadow(), row.indexes) << row.words.toStdString();
    }

    Look look;
    look.applyShadowForObjectTypeWithIndex(true, 2);
    look.applyShadowForObjectTypeWithIndex(false, 2);
    EXPECT_TRUE(look.indexesOfObjectTypesWithShadow().isEmpty());
}

// Works on the kind alone, without real objects. ObjectsTakeTheShadowByTheirClass repeats the
// rules with an instance of each class.
TEST(TGSlideLayersDataSourceTests, ShadowGoesToTheKindsThatTakeIt)
{
    using Kind = Look::ShadowObjectKind;
    Look look;
    EXPECT_FALSE(look.shadowForObjectKind(Kind::Text)); // no shadow at all
    const TGShadow shadow(QSizeF(4, -4), 3, Qt::black);
    look.setShadow(shadow);
    look.applyShadowForObjectTypeWithIndex(true, Look::ImageObjectTypeIndex);
    look.applyShadowForObjectTypeWithIndex(true, Look::MovieObjectTypeIndex);

    struct Row
    {
        Kind kind;
        bool takesShadow;
    };
    // The indexes for image and movie are on. Text needs no index, just a shadow in the look, and
    // Other gets none even though a shadow is there.
    const Row rows[] = {
        { Kind::Shape, false },
        { Kind::Line, false },
        { Kind::Image, true },
        { Kind::Movie, true },
        { Kind::Equation, true }, // an equation is an image
        { Kind::Text, true },
        { Kind::Other, false },
    };
    for (const Row &row : rows)
        EXPECT_EQ(look.shadowForObjectKind(row.kind).has_value(), row.takesShadow) << int(row.kind);

    // With the image index gone the equation has nothing left that gives it the shadow. The step
    // after shows that the link runs one way: the equation index serves equations but not plain
    // images.
    look.applyShadowForObjectTypeWithIndex(false, Look::ImageObjectTypeIndex);
    EXPECT_FALSE(look.shadowForObjectKind(Kind::Equation));
    look.applyShadowForObjectTypeWithIndex(true, Look::EquationObjectTypeIndex);
    EXPECT_EQ(look.shadowForObjectKind(Kind::Equation), shadow);
    EXPECT_FALSE(look.shadowForObjectKind(Kind::Image));
}

// Goes through concrete objects to check that the look finds the kind from the class. Subclasses
// matter here: an equation counts as an image too, while a pen or a link icon must not inherit the
// shadow of its relatives.
TEST(TGSlideLayersDataSourceTests, ObjectsTakeTheShadowByTheirClass)
{
    const TGShadow shadow(QSizeF(2, -5), 6, QColor(10, 20, 30, 200));
    using Indexes = QSet<int>;
    // The predicate computes the expected answer from the indexes that are on, so one row serves
    // for all the sets. The row owns its object through a unique_ptr and cannot be copied, which
    // is why the loops take rows by reference.
    struct Row
    {
        const char *kind;
        std::unique_ptr<TGScreenObject> object;
        std::function<bool(const Indexes &)> takesShadow;
    };
    Row rows[] = {
        { "shape", std::make_unique<TGShape>(TGShape::RectangleShapeType, QPointF(), 2.0f, Qt::black, QColor()),
            [](const Indexes &set) { return set.contains(Look::ShapeObjectTypeIndex); } },
        { "line", std::make_unique<TGLine>(Qt::black, 2.0f, QPointF()),
            [](const Indexes &set) { return set.contains(Look::LineObjectTypeIndex); } },
        { "image", std::make_unique<TGImage>(),
            [](const Indexes &set) { return set.contains(Look::ImageObjectTypeIndex); } },
        // An equation is an image too: either index gives it the shadow.
        { "equation", std::make_unique<TGEquation>(QByteArray(), QImage(), QPointF()),
            [](const Indexes &set) {
                return set.contains(Look::ImageObjectTypeIndex) || set.contains(Look::EquationObjectTypeIndex);
            } },
        { "movie", TGMovie::movieForPath(QStringLiteral("/media/clip.mov")),
            [](const Indexes &set) { return set.contains(Look::MovieObjectTypeIndex); } },
        { "text", std::make_unique<TGText>(), [](const Indexes &) { return true; } },
        { "bulleted text", std::make_unique<TGBulletedText>(), [](const Indexes &) { return true; } },
        // Kinds of the same families that never take the look's shadow.
        { "pen", std::make_unique<TGPen>(Qt::black, 2.0f, QPointF()), [](const Indexes &) { return false; } },
        { "link icon", std::make_unique<TGLinkImage>(), [](const Indexes &) { return false; } },
    };
    // None, each index alone, and all five: 7 sets with 9 objects make 63 combinations.
    const Indexes sets[] = { {}, { 0 }, { 1 }, { 2 }, { 3 }, { 4 }, { 0, 1, 2, 3, 4 } };

    for (const Indexes &set : sets) {
        Look look;
        look.setShadow(shadow);
        std::string indexes;
        // Counts upwards instead of walking the set, because a QSet has no fixed order and the
        // trace text should read the same on each run.
        for (int index = 0; index <= Look::EquationObjectTypeIndex; ++index) {
            if (set.contains(index)) {
                look.applyShadowForObjectTypeWithIndex(true, index);
                indexes += std::to_string(index) + ' ';
            }
        }
        for (Row &row : rows) {
            SCOPED_TRACE(std::string(row.kind) + " with indexes " + indexes);
            // Both branches must share a type: wrapping the shadow in an optional lets nullopt
            // convert to it.
            const std::optional<TGShadow> expected = row.takesShadow(set) ? std::optional(shadow) : std::nullopt;
            EXPECT_EQ(look.shadowForObject(row.object.get()), expected);

            // Setting replaces whatever shadow the object had, also by none.
            row.object->setShadow(TGShadow(QSizeF(9, 9), 1, Qt::red));
            // The red shadow given just before differs from the look's. A call that left the
            // object alone would therefore be noticed, also in the rows where the result should be
            // no shadow.
            look.setShadowForObject(row.object.get());
            EXPECT_EQ(row.object->shadow(), expected);
        }
    }

    // A look without a shadow gives none, even to texts; a null object gets none.
    Look plain;
    // The index is switched on so that the missing shadow is the one reason left for getting none.
    plain.applyShadowForObjectTypeWithIndex(true, Look::ShapeObjectTypeIndex);
    for (Row &row : rows)
        EXPECT_FALSE(plain.shadowForObject(row.object.get())) << row.kind;
    Look look;
    look.setShadow(shadow);
    EXPECT_FALSE(look.shadowForObject(nullptr));
    // There is nothing to compare here: the call has to return without touching the null pointer.
    look.setShadowForObject(nullptr);
}

// Line widths are whole numbers in text form, both when written and when read, although the look
// holds a float.
TEST(TGSlideLayersDataSourceTests, LineWidthTruncates)
{
    Look look;
    look.setLineWidth(2.7f);
    EXPECT_EQ(look.lineWidthString(), QStringLiteral("2"));
    // The negative value shows that the cut goes towards zero: rounding down would give -3, and
    // rounding to the nearest would also give -3.
    look.setLineWidth(-2.7f);
    EXPECT_EQ(look.lineWidthString(), QStringLiteral("-2"));

    struct Row
    {
        QString text;
        float expected;
    };
    // Text that is blank or null counts as no value and leaves the width alone. Text that is there
    // but is no number counts as 0, and "3.9" is cut to 3.
    const Row rows[] = {
        { QStringLiteral("3.9"), 3.0f },
        { QStringLiteral(" 12 "), 12.0f },
        { QStringLiteral(""), 5.0f }, // blank: unchanged
        { QStringLiteral(" \n"), 5.0f }, // blank: unchanged
        { QString(), 5.0f }, // none: unchanged
        { QStringLiteral("wide"), 0.0f },
    };
    for (const Row &row : rows) {
        // Set again for each row, and to a value that no row produces, so that "unchanged" cannot
        // be mistaken for 0 or for a leftover of the row before.
        look.setLineWidth(5.0f);
        look.setLineWidthFromString(row.text);
        EXPECT_FLOAT_EQ(look.lineWidth(), row.expected) << row.text.toStdString();
    }

    auto shapes = parsed(QStringLiteral("<Shapes><Width/></Shapes>"));
    look.setLineWidth(5.0f);
    // The empty Width follows the rule for blank text and keeps 5. Absent colours are treated
    // differently: they are set back to their defaults instead of being kept.
    look.setShapesForElement(shapes.get());
    EXPECT_FLOAT_EQ(look.lineWidth(), 5.0f);
    EXPECT_EQ(look.foregroundColor(), QColor(Qt::black)); // missing: black
    EXPECT_EQ(look.fillColor(), QColor::fromRgbF(1, 1, 1, 0)); // missing: clear white
}

// Writes the shape settings, checks the order of the children and reads them into a second look.
TEST(TGSlideLayersDataSourceTests, ShapesRoundTrip)
{
    Look look;
    look.setLineWidth(7.6f);
    look.setForegroundColor(QColor(10, 20, 30));
    look.setFillColor(QColor(40, 50, 60, 70));
    const auto element = look.shapesElement();
    EXPECT_EQ(element->name(), QStringLiteral("Shapes"));
    const QList<TGXMLElement *> children = element->childElements();
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(children[0]->name(), QStringLiteral("Width"));
    EXPECT_EQ(children[0]->stringValue(), QStringLiteral("7"));
    EXPECT_EQ(children[1]->name(), QStringLiteral("BorderColor"));
    EXPECT_EQ(children[2]->name(), QStringLiteral("Color"));

    Look read;
    read.setShapesForElement(element.get());
    // The fraction is lost on writing: 7.6 becomes "7", so the second look holds 7 and not the 7.6
    // that the first still has.
    EXPECT_FLOAT_EQ(read.lineWidth(), 7.0f);
    EXPECT_EQ(read.foregroundColor(), QColor(10, 20, 30));
    // The alpha of 70 has to survive as well, so the colour text must carry four channels.
    EXPECT_EQ(read.fillColor(), QColor(40, 50, 60, 70));

    // An invalid QColor is a request for the default, not a value to be stored. The getters can
    // therefore be relied on to give a usable colour after it.
    look.setForegroundColor(QColor());
    look.setFillColor(QColor());
    EXPECT_EQ(look.foregroundColor(), QColor(Qt::black));
    EXPECT_EQ(look.fillColor(), QColor::fromRgbF(1, 1, 1, 0));
}

// The reference names the stored picture and the file name supplies its extension. The first half
// checks how the two are joined, the second how long a held image lasts.
TEST(TGSlideLayersDataSourceTests, BackgroundReferencesJoinTheirExtension)
{
    struct Row
    {
        QString reference;
        QString fileName; // null: none
        QString withExtension;
    };
    // The extension is taken over as it is written, so "photo.JPG" gives "abc.JPG". Without an
    // extension no lone dot is added, and an empty reference stays empty even when the file name
    // has one.
    const Row rows[] = {
        { QStringLiteral("abc"), QStringLiteral("photo.JPG"), QStringLiteral("abc.JPG") },
        { QStringLiteral("abc"), QString(), QStringLiteral("abc") },
        { QStringLiteral("abc"), QStringLiteral("photo"), QStringLiteral("abc") },
        { QStringLiteral("abc"), QStringLiteral("  "), QStringLiteral("abc") },
        { QStringLiteral(""), QStringLiteral("photo.png"), QStringLiteral("") },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE((row.reference + QLatin1Char('|') + row.fileName).toStdString());
        Look look;
        look.setBackgroundImageMD5(row.reference);
        // A null second argument means that the extension, if there is one, is part of the first.
        look.setBackgroundImageNameWithPathExtension(row.fileName, QString());
        EXPECT_EQ(look.backgroundImageMD5WithPathExtension(true), row.withExtension);
        EXPECT_EQ(look.backgroundImageMD5WithPathExtension(false), row.reference);
    }

    Look look;
    // The setter takes an extension off the reference. Kept in place, it would be doubled when the
    // reference and the file's extension are joined.
    look.setBackgroundImageMD5(QStringLiteral("abc.png"));
    EXPECT_EQ(look.backgroundImageMD5(), QStringLiteral("abc"));
    look.setBackgroundImageNameWithPathExtension(QStringLiteral("photo"), QStringLiteral("png"));
    EXPECT_EQ(look.backgroundImageNameWithPathExtension(true), QStringLiteral("photo.png"));
    EXPECT_EQ(look.backgroundImageNameWithPathExtension(false), QStringLiteral("photo"));

    // A held image stays while the reference changes, and goes with a blank reference.
    look.setBackgroundImage(whiteCanvas(2, 2));
    look.setBackgroundImageMD5(QStringLiteral("def"));
    EXPECT_FALSE(look.backgroundImage().isNull());
    // A reference of nothing but white space counts as blank and is stored as the empty string.
    look.setBackgroundImageMD5(QStringLiteral(" \n"));
    EXPECT_EQ(look.backgroundImageMD5(), QStringLiteral(""));
    EXPECT_TRUE(look.backgroundImage().isNull());

    // Gives the reference, the layout and the image values that differ from the defaults, so that
    // the reset has something to undo.
    look.setBackgroundImageMD5(QStringLiteral("abc"));
    look.setBackgroundImageLayout(3);
    look.setBackgroundImage(whiteCanvas(2, 2));
    look.resetBackground();
    EXPECT_EQ(look.backgroundImageMD5(), QStringLiteral(""));
    EXPECT_TRUE(look.backgroundImageNameWithPathExtension(true).isNull());
    EXPECT_TRUE(look.backgroundImage().isNull());
    // The reset goes back to 2, as in a new look. Reading an element without an Image gives 4
    // instead, see BackgroundWithoutImageOrFilter.
    EXPECT_EQ(look.backgroundImageLayout(), 2);
}

// Content and background image have separate layout numbers and words, and they fall back
// differently when a word is unknown.
TEST(TGSlideLayersDataSourceTests, LayoutWordsBothWays)
{
    struct ContentRead
    {
        QString word;
        int expected;
    };
    const ContentRead contentReads[] = {
        { QStringLiteral("Bottom-Center"), 1 },
        { QStringLiteral("bottom-right"), 2 },
        { QStringLiteral("CENTER"), 0 },
        { QStringLiteral("Top-Left"), 7 }, // unknown: unchanged
        { QString(), 0 },
    };
    for (const ContentRead &row : contentReads) {
        Look look;
        // No word stands for 7, so a result of 7 proves that the unknown word changed nothing. A
        // null word does change it, to 0.
        look.setContentLayout(7);
        look.setContentLayoutFromString(row.word);
        EXPECT_EQ(look.contentLayout(), row.expected) << row.word.toStdString();
    }
    // A number without a word of its own, such as 9, is written as "Center".
    const std::pair<int, QString> contentWrites[] = {
        { 0, QStringLiteral("Center") },
        { 1, QStringLiteral("Bottom-Center") },
        { 2, QStringLiteral("Bottom-Right") },
        { 9, QStringLiteral("Center") },
    };
    for (const auto &[layout, word] : contentWrites) {
        Look look;
        look.setContentLayout(layout);
        EXPECT_EQ(look.contentLayoutString(), word) << layout;
    }

    // For background images an unknown or null word means Stretch and replaces the layout, where
    // the content layout would keep its old value.
    const std::pair<QString, int> imageReads[] = {
        { QStringLiteral("Stretch"), 4 },
        { QStringLiteral("sTrEtCh"), 4 },
        { QStringLiteral("Fill"), 4 },
        { QString(), 4 },
        { QStringLiteral("center"), 2 },
        { QStringLiteral("TILE"), 3 },
    };
    for (const auto &[word, layout] : imageReads) {
        Look look;
        look.setBackgroundImageLayoutFromString(word);
        EXPECT_EQ(look.backgroundImageLayout(), layout) << word.toStdString();
    }
    // Writing falls back to "Center" although reading falls back to Stretch. A layout of 0 is thus
    // written as "Center" and would be read as 2.
    const std::pair<int, QString> imageWrites[] = {
        { 2, QStringLiteral("Center") },
        { 0, QStringLiteral("Center") },
        { 3, QStringLiteral("Tile") },
        { 4, QStringLiteral("Stretch") },
    };
    for (const auto &[layout, word] : imageWrites) {
        Look look;
        look.setBackgroundImageLayout(layout);
        EXPECT_EQ(look.backgroundImageLayoutString(), word) << layout;
    }
}

// Pins the exact text of the Background element and then reads it into a second look.
TEST(TGSlideLayersDataSourceTests, BackgroundRoundTrip)
{
    Look look;
    look.setHasBorder(true);
    look.setBackgroundColor(QColor(200, 100, 50));
    look.setBackgroundFilterColorOpacity(QColor(0, 0, 255), 0.25f);
    look.setBackgroundImageMD5(QStringLiteral("0123abcd"));
    look.setBackgroundImageNameWithPathExtension(QStringLiteral("sunset"), QStringLiteral("jpg"));
    look.setBackgroundImageLayout(3);

    const auto element = look.backgroundElement();
    // The whole string is compared, so the order of children and attributes counts too. Colours
    // are hexadecimal with alpha first: 200, 100, 50 is C8, 64, 32 behind an FF. Opacity has six
    // decimals.
    EXPECT_EQ(element->compactXMLString(),
        QStringLiteral("<Background Border=\"True\"><Color>FFC86432</Color>"
                       "<Filter Color=\"FF0000FF\" Opacity=\"0.250000\"/>"
                       "<Image Name=\"sunset\" FileExtension=\"jpg\" Reference=\"0123abcd\" Layout=\"Tile\"/>"
                       "</Background>"));

    Look read;
    read.setBackgroundImage(whiteCanvas(2, 2)); // a cached image is dropped by reading
    read.setBackgroundDataForElement(element.get());
    EXPECT_TRUE(read.hasBorder());
    EXPECT_EQ(read.backgroundColor(), QColor(200, 100, 50));
    EXPECT_EQ(read.backgroundFilterColor(), QColor(0, 0, 255));
    EXPECT_FLOAT_EQ(read.backgroundFilterOpacity(), 0.25f);
    EXPECT_EQ(read.backgroundImageMD5(), QStringLiteral("0123abcd"));
    EXPECT_EQ(read.backgroundImageNameWithPathExtension(true), QStringLiteral("sunset.jpg"));
    EXPECT_EQ(read.backgroundImageLayout(), 3);
    // The getter looks in the media directory when no image is held. The null result thus needs
    // both that the old image was dropped and that no file there bears this reference.
    EXPECT_TRUE(read.backgroundImage().isNull());
    // Writing again and comparing the text covers whatever the single getters above leave out.
    EXPECT_EQ(read.backgroundElement()->compactXMLString(), element->compactXMLString());

    read.setBackgroundDataForElement(nullptr); // nothing changes
    EXPECT_TRUE(read.hasBorder());
}

// Checks what each absent part turns into, starting from a look where those parts are set. Absent
// parts are reset, not kept.
TEST(TGSlideLayersDataSourceTests, BackgroundWithoutImageOrFilter)
{
    Look look;
    look.setBackgroundImageMD5(QStringLiteral("abc"));
    look.setBackgroundImageNameWithPathExtension(QStringLiteral("photo"), QStringLiteral("png"));
    look.setBackgroundImageLayout(3);
    look.setBackgroundFilterColorOpacity(Qt::red, 0.5f);

    auto bare = parsed(QStringLiteral("<Background Border=\"yes\"/>"));
    look.setBackgroundDataForElement(bare.get());
    // The test for the border ignores case but knows a single word, so "yes" leaves it off. The
    // Apply flags of the text levels do accept "yes".
    EXPECT_FALSE(look.hasBorder()); // only "True" turns it on
    EXPECT_EQ(look.backgroundImageMD5(), QStringLiteral(""));
    EXPECT_TRUE(look.backgroundImageNameWithPathExtension(true).isNull());
    // Without an Image child there is no layout word, and a missing word reads as Stretch.
    EXPECT_EQ(look.backgroundImageLayout(), 4);
    EXPECT_EQ(look.backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(look.backgroundFilterColor(), QColor(Qt::black));
    EXPECT_FLOAT_EQ(look.backgroundFilterOpacity(), 0.0f);
    // An empty reference also leaves the Image child out when writing, so a look without a picture
    // stays without one after a round trip.
    EXPECT_EQ(look.backgroundElement()->firstChildElementNamedRecursiveSearch(QStringLiteral("Image"), false), nullptr);

    // The older name of the filter, and a border written in another case.
    auto older = parsed(QStringLiteral("<Background Border=\"true\"><Color>junk</Color>"
                                       "<BackgroundFilter Color=\"FF00FF00\" Opacity=\"0.75\"/></Background>"));
    look.setBackgroundDataForElement(older.get());
    EXPECT_TRUE(look.hasBorder());
    // Text that is no colour is treated like an absent Color and gives white.
    EXPECT_EQ(look.backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(look.backgroundFilterColor(), QColor(Qt::green));
    EXPECT_FLOAT_EQ(look.backgroundFilterOpacity(), 0.75f);
}

// Uses one reading look throughout, so each step starts from what the step before left behind.
TEST(TGSlideLayersDataSourceTests, ContentAreaRoundTripAndMissingParts)
{
    Look look;
    look.setContentScaleFactor(62.5f);
    look.setContentLayout(2);
    look.setContentFilterColorOpacity(QColor(1, 2, 3), 0.4f);
    const auto element = look.contentElement();
    // Here the Filter has Opacity before Color, the reverse of the Filter inside Background. The
    // comparison is by text, so the order matters.
    EXPECT_EQ(element->compactXMLString(),
        QStringLiteral("<ContentArea Percentage=\"62.500000\" Layout=\"Bottom-Right\">"
                       "<Filter Opacity=\"0.400000\" Color=\"FF010203\"/></ContentArea>"));
    Look read;
    read.setContentDataForElement(element.get());
    EXPECT_FLOAT_EQ(read.contentScaleFactor(), 62.5f);
    EXPECT_EQ(read.contentLayout(), 2);
    EXPECT_EQ(read.contentFilterColor(), QColor(1, 2, 3));
    EXPECT_FLOAT_EQ(read.contentFilterOpacity(), 0.4f);

    // No Filter: light grey at 0.05, not the white of a new look. No Percentage: 100. No Layout: 0.
    auto bare = parsed(QStringLiteral("<Content/>"));
    // The element is called Content here and ContentArea above. The reader takes both, as it is
    // handed the element itself.
    read.setContentDataForElement(bare.get());
    EXPECT_FLOAT_EQ(read.contentScaleFactor(), 100.0f);
    EXPECT_EQ(read.contentLayout(), 0);
    // Two thirds of 255 is 170, and the tolerance of 1 allows for turning the fraction into a
    // whole channel value.
    EXPECT_TRUE(near(read.contentFilterColor(), QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3), 1));
    EXPECT_FLOAT_EQ(read.contentFilterOpacity(), 0.05f);

    // A Filter without Color gives light grey at 0.05 whatever its opacity; without Opacity 0.05.
    auto noColor = parsed(QStringLiteral("<ContentArea Layout=\"Sideways\"><Filter Opacity=\"0.9\"/></ContentArea>"));
    // The read before left the layout at 0, which is also the default. Starting from 1 makes it
    // visible that the unknown word "Sideways" keeps the old value.
    read.setContentLayout(1);
    read.setContentDataForElement(noColor.get());
    EXPECT_EQ(read.contentLayout(), 1);
    EXPECT_FLOAT_EQ(read.contentFilterOpacity(), 0.05f);
    auto noOpacity = parsed(QStringLiteral("<ContentArea><Filter Color=\"FFFF0000\"/></ContentArea>"));
    read.setContentDataForElement(noOpacity.get());
    EXPECT_EQ(read.contentFilterColor(), QColor(Qt::red));
    EXPECT_FLOAT_EQ(read.contentFilterOpacity(), 0.05f);
}

TEST(TGSlideLayersDataSourceTests, ShadowElementRoundTrip)
{
    Look look;
    // A look without a shadow has no element for it at all, which is what a reader later takes as
    // "no shadow".
    EXPECT_EQ(look.shadowElement(), nullptr);

    const TGShadow shadow(QSizeF(5, -6), 4, QColor(0, 0, 0, 128));
    look.setShadow(shadow);
    look.applyShadowForObjectTypeWithIndex(true, 0);
    look.applyShadowForObjectTypeWithIndex(true, 4);
    const auto element = look.shadowElement();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->name(), QStringLiteral("Shadow"));
    // The object types travel inside the shadow element, as a child with the same words that
    // ApplyToWordsBothWays checks. Without a shadow they are therefore not written.
    EXPECT_EQ(element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("ApplyTo"), false),
        QStringLiteral("Shape, Equation"));

    Look read;
    read.setShadowForElement(element.get());
    EXPECT_EQ(read.shadow(), shadow);
    // The extra parentheses are needed: the preprocessor does not see braces as grouping and would
    // take the comma between 0 and 4 as the start of another macro argument.
    EXPECT_EQ(read.indexesOfObjectTypesWithShadow(), (QSet<int> { 0, 4 }));

    // No element: no shadow, and the kinds stay as they were.
    read.setShadowForElement(nullptr);
    EXPECT_FALSE(read.shadow());
    EXPECT_EQ(read.indexesOfObjectTypesWithShadow(), (QSet<int> { 0, 4 }));
}

// Several text types share a level, and some have none. The mapping is by type and not by tag:
// type 5 finds Heading, although 5 is the tag of AnswerChoices.
TEST(TGSlideLayersDataSourceTests, TextTypesFindTheirLevels)
{
    const Look look;
    const std::pair<int, const char *> rows[] = {
        { 0, "Heading" },
        { 1, nullptr },
        { 2, "Body" },
        { 3, "Body" },
        { 4, "AnswerChoices" },
        { 5, "Heading" },
        { 6, "Body" },
        { 7, "Body" },
        { 8, nullptr },
        { -1, nullptr },
    };
    for (const auto &[type, title] : rows) {
        // The cast lets numbers at and beyond the ends through, such as -1 and 8, and these must
        // give null instead of some level.
        const TGTextNode *level = look.attributedTextNodeForTemplateTextType(TGTextTypes::TextType(type));
        if (!title) {
            EXPECT_EQ(level, nullptr) << type;
            // A type without a level has nothing to dereference, so the row ends here.
            continue;
        }
        ASSERT_NE(level, nullptr) << type;
        EXPECT_EQ(level->title(), QString::fromLatin1(title)) << type;
    }
}

// Changes the heading and the bullet, checks the written elements and reads them into a second
// look. The level pointers belong to the look and are just borrowed here.
TEST(TGSlideLayersDataSourceTests, TextLevelsRoundTrip)
{
    Look look;
    TGTextNode *heading = look.attributedTextNodeWithTitle(QStringLiteral("Heading"));
    heading->setFontName(QStringLiteral("Liberation Serif"));
    // Not bold, italic, one underline: the Style element lists just what is on, so it reads
    // "Italic, Underline".
    heading->setBoldItalicUnderlines(false, true, 1);
    heading->setColor(QColor(10, 20, 30));
    heading->setAccentColor(QColor(200, 0, 0));
    // Swaps the two colour flags so that the output shows one "False" and one "True". A flag that
    // is off does not stop the colour from being written or read.
    heading->applyToStyleAttributeIndex(false, TGTextNode::ColorAttributeIndex);
    heading->applyToStyleAttributeIndex(true, TGTextNode::AccentColorAttributeIndex);
    look.setBulletType(TGBulletTypes::UppercaseRoman);
    look.setBulletCap(QStringLiteral(")"));

    const auto elements = look.attributedTextElements();
    // One Bullet element comes first, followed by the three levels in their fixed order.
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[0]->compactXMLString(), QStringLiteral("<Bullet Type=\"UppercaseRoman\" Cap=\")\"/>"));
    EXPECT_EQ(elements[1]->name(), QStringLiteral("Heading"));
    EXPECT_EQ(elements[2]->name(), QStringLiteral("Body"));
    EXPECT_EQ(elements[3]->name(), QStringLiteral("AnswerChoices"));
    EXPECT_EQ(elements[1]->compactXMLString(),
        QStringLiteral("<Heading><Family Apply=\"True\">Liberation Serif</Family>"
                       "<Style Apply=\"True\">Italic, Underline</Style>"
                       "<Color Apply=\"False\">FF0A141E</Color>"
                       "<AccentColor Apply=\"True\">FFC80000</AccentColor></Heading>"));

    auto container = textContainer(look);
    const TGShadow shadow(QSizeF(2, -2), 1, Qt::gray);
    // The levels' elements do not include their shadow, so it is added to the container by hand.
    // The reader hands it to each of the levels.
    container->createAndAddChildNamedWithAttributes(QStringLiteral("Shadow"), Toolbelt::shadowAttributes(shadow));

    Look read;
    read.setAttributedTextNodesForElement(container.get());
    const TGTextNode *readHeading = read.attributedTextNodeWithTitle(QStringLiteral("Heading"));
    EXPECT_EQ(readHeading->fontName(), QStringLiteral("Liberation Serif"));
    EXPECT_FALSE(readHeading->isBold());
    EXPECT_TRUE(readHeading->isItalic());
    EXPECT_EQ(readHeading->underlines(), 1);
    EXPECT_EQ(readHeading->color(), QColor(10, 20, 30));
    EXPECT_EQ(readHeading->accentColor(), QColor(200, 0, 0));
    // The flags are kept as indexes: 0 for the family, 1 for the style, 2 for the colour and 3 for
    // the accent colour. Index 2 is missing because Color was written with Apply="False".
    EXPECT_EQ(readHeading->appliedStyleAttributes(), (QSet<int> { 0, 1, 3 }));
    // 13 is the number of UppercaseRoman. The bullet is rebuilt from the type, so the level that
    // showed "A" by default now shows "I".
    EXPECT_EQ(read.bulletType(), 13);
    EXPECT_EQ(read.bulletCap(), QStringLiteral(")"));
    EXPECT_EQ(read.attributedTextNodeWithTitle(QStringLiteral("AnswerChoices"))->bullet()->toPlainText(),
        QStringLiteral("I"));
    for (const TGTextNode *level : read.attributedTextNodes())
        EXPECT_EQ(level->shadow(), shadow) << level->title().toStdString();
    EXPECT_EQ(read.textNodeShadow(), shadow);

    // Writing what was read gives the same elements.
    const auto again = read.attributedTextElements();
    for (size_t i = 0; i < elements.size(); ++i)
        EXPECT_EQ(again[i]->compactXMLString(), elements[i]->compactXMLString()) << i;

    // Without a Shadow child the levels lose theirs.
    read.setAttributedTextNodesForElement(textContainer(read).get());
    EXPECT_FALSE(read.textNodeShadow());
    // A null element has to be accepted without a crash.
    read.setAttributedTextNodesForElement(nullptr);
}

// Checks how the Apply attribute is read and what happens to values that are not in the XML.
TEST(TGSlideLayersDataSourceTests, ApplyFlagsAndMissingChildren)
{
    struct Row
    {
        QString colorChild;
        bool colorApplied;
    };
    // Without an Apply attribute the value applies. With one, "yes" and "true" in either case
    // switch it on and other words switch it off.
    const Row rows[] = {
        { QStringLiteral("<Color>FF00FF00</Color>"), true },
        { QStringLiteral("<Color Apply=\"False\">FF00FF00</Color>"), false },
        { QStringLiteral("<Color Apply=\"no\">FF00FF00</Color>"), false },
        { QStringLiteral("<Color Apply=\"YES\">FF00FF00</Color>"), true },
        { QStringLiteral("<Color Apply=\"true\">FF00FF00</Color>"), true },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.colorChild.toStdString());
        Look look;
        auto container = parsed(QStringLiteral("<Text><Body><Family>DejaVu Serif</Family><Style>Bold</Style>%1"
                                               "<AccentColor>FF0000FF</AccentColor></Body></Text>")
                                    .arg(row.colorChild));
        look.setAttributedTextNodesForElement(container.get());
        const TGTextNode *body = look.attributedTextNodeWithTitle(QStringLiteral("Body"));
        // Family, Style and AccentColor come without an Apply attribute, so their flags 0, 1 and 3
        // are on in each row. Just the colour's flag, 2, depends on the row.
        QSet<int> expected { 0, 1, 3 };
        if (row.colorApplied)
            expected.insert(2);
        EXPECT_EQ(body->appliedStyleAttributes(), expected);
        EXPECT_EQ(body->color(), QColor(Qt::green)); // the value is read either way
        EXPECT_EQ(body->accentColor(), QColor(Qt::blue));
        EXPECT_EQ(body->fontName(), QStringLiteral("DejaVu Serif"));
    }

    // Levels without an element keep their settings.
    Look look;
    TGTextNode *heading = look.attributedTextNodeWithTitle(QStringLiteral("Heading"));
    heading->setColor(Qt::red);
    // Adds index 3 to the flags that are on by default. The full set expected below shows that
    // reading a container without a Heading took none of them away.
    heading->applyToStyleAttributeIndex(true, TGTextNode::AccentColorAttributeIndex);
    auto container = parsed(QStringLiteral("<Text><Body/></Text>"));
    TGLogCapture log;
    look.setAttributedTextNodesForElement(container.get());
    EXPECT_EQ(heading->color(), QColor(Qt::red));
    EXPECT_EQ(heading->appliedStyleAttributes(), (QSet<int> { 0, 1, 2, 3 }));
    // An empty Body element: nothing to apply from but all four flags set, colours kept or black.
    const TGTextNode *body = look.attributedTextNodeWithTitle(QStringLiteral("Body"));
    EXPECT_EQ(body->appliedStyleAttributes(), (QSet<int> { 0, 1, 2, 3 }));
    EXPECT_EQ(body->color(), QColor(Qt::black));
    // A level starts out bold, so this is a real change: an element without a Style reads as a
    // plain style, unlike the colour.
    EXPECT_FALSE(body->isBold());
}

// Type and cap are written in that order, and a missing one ends the writing. The second half
// reads such a short element.
TEST(TGSlideLayersDataSourceTests, BulletElementStopsAtTheFirstMissingValue)
{
    // No level uses bullets: a bare Bullet element, bullet type 11.
    Look look;
    // An empty list counts as setting the levels. The defaults do not come back on the next use,
    // as the single element below shows.
    look.setAttributedTextNodes({});
    EXPECT_EQ(look.bulletType(), 11);
    // The number falls back to 11 but the word is null, and the word decides whether a Type is
    // written.
    EXPECT_TRUE(look.stringForBulletType().isNull());
    auto elements = look.attributedTextElements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0]->compactXMLString(), QStringLiteral("<Bullet/>"));
    EXPECT_FALSE(look.textNodeShadow());

    Look noBullets;
    // A null bullet turns the bullets of the level off. As it was the one default level that had
    // them, the look now has no bullet to describe, although its levels are still there.
    noBullets.attributedTextNodeWithTitle(QStringLiteral("AnswerChoices"))->setBullet(QString());
    EXPECT_EQ(noBullets.attributedTextElements()[0]->compactXMLString(), QStringLiteral("<Bullet/>"));

    // A type without a cap writes the type only.
    Look noCap;
    // A null cap means that there is none, and the Cap attribute is then left out instead of being
    // written empty.
    noCap.setBulletCap(QString());
    EXPECT_EQ(
        noCap.attributedTextElements()[0]->compactXMLString(), QStringLiteral("<Bullet Type=\"UppercaseAlpha\"/>"));

    // Reading a bare Bullet gives the bulleted levels the round bullet and no cap.
    Look read;
    auto bare = parsed(QStringLiteral("<Text><Bullet/></Text>"));
    read.setAttributedTextNodesForElement(bare.get());
    // A Bullet element without a Type reads as type 0. That differs from the 11 reported when no
    // level uses bullets at all.
    EXPECT_EQ(read.bulletType(), 0);
    EXPECT_EQ(read.stringForBulletType(), QStringLiteral("RoundBullet"));
    EXPECT_TRUE(read.bulletCap().isNull());
    EXPECT_EQ(read.attributedTextNodeWithTitle(QStringLiteral("AnswerChoices"))->bullet()->toPlainText(),
        QStringLiteral("\u2022"));
    // Reading a Bullet changes the levels that already use bullets and does not turn bullets on
    // elsewhere.
    EXPECT_FALSE(read.attributedTextNodeWithTitle(QStringLiteral("Heading"))->usesBullets());
}

// Whatever order the levels arrive in, Heading, Body and AnswerChoices lead, and titles outside
// those three follow by alphabet.
TEST(TGSlideLayersDataSourceTests, TextLevelsKeepTheirFixedOrder)
{
    Look look;
    std::vector<std::unique_ptr<TGTextNode>> levels;
    // The order is mixed on purpose: Zeta comes first and Heading last, and Alpha and Zeta are in
    // reverse.
    for (const QString &title : { QStringLiteral("Zeta"), QStringLiteral("AnswerChoices"), QStringLiteral("Alpha"),
             QStringLiteral("Body"), QStringLiteral("Heading") }) {
        levels.push_back(std::make_unique<TGTextNode>(0, title, title, QTextCharFormat()));
    }
    // The index refers to the local list before it is handed over. Afterwards the look owns the
    // levels and has put them in its own order.
    levels[0]->setShadow(TGShadow(QSizeF(1, 1), 0, Qt::red)); // Zeta
    look.setAttributedTextNodes(std::move(levels));
    QStringList titles;
    for (const TGTextNode *level : look.attributedTextNodes())
        titles << level->title();
    EXPECT_EQ(titles,
        (QStringList { QStringLiteral("Heading"), QStringLiteral("Body"), QStringLiteral("AnswerChoices"),
            QStringLiteral("Alpha"), QStringLiteral("Zeta") }));
    EXPECT_FALSE(look.textNodeShadow()); // the Heading's, not Zeta's

    // Titles are unique: adding a second Body replaces the first, so the count stays at 5 and the
    // tag becomes 9.
    look.addAttributedTextNode(
        std::make_unique<TGTextNode>(9, QStringLiteral("Body"), QStringLiteral("New body"), QTextCharFormat()));
    EXPECT_EQ(look.attributedTextNodes().size(), 5);
    EXPECT_EQ(look.attributedTextNodeWithTitle(QStringLiteral("Body"))->tag(), 9);
    EXPECT_EQ(look.attributedTextNodeWithTitle(QStringLiteral("Missing")), nullptr);

    // Throws away the levels that were there, Alpha and Zeta included, and goes back to the three
    // defaults with their cap.
    look.createDefaultAttributedTextNodes();
    EXPECT_EQ(look.attributedTextNodes().size(), 3);
    EXPECT_EQ(look.bulletCap(), QStringLiteral("."));
}

// The default levels come into being on first use; whatever that first use is, it finds them (or,
// for a setter of all levels, replaces them), as if they had been there from the start.
TEST(TGSlideLayersDataSourceTests, TheFirstUseOfTheLevelsFindsTheDefaults)
{
    const TGShadow red(QSizeF(2, -2), 1, Qt::red);
    // Each case is one way to touch the levels for the first time, with the titles that must be
    // there afterwards.
    const struct
    {
        const char *firstUse;
        std::function<void(Look &)> use;
        QStringList titles;
    } cases[] = {
        { "a shadow for all", [&red](Look &look) { look.setShadowForAttributedTextNodes(red); },
            { "Heading", "Body", "AnswerChoices" } },
        { "one level more",
            [](Look &look) {
                // The defaults have to exist before the new level goes in. Otherwise "Extra" would
                // be the sole level and the look would lose its heading and body.
                look.addAttributedTextNode(
                    std::make_unique<TGTextNode>(7, QStringLiteral("Extra"), QStringLiteral("x"), QTextCharFormat()));
            },
            { "Heading", "Body", "AnswerChoices", "Extra" } },
        { "new levels",
            [](Look &look) {
                // Replacing is the exception: the defaults must not be mixed in, neither before
                // nor after the call.
                std::vector<std::unique_ptr<TGTextNode>> levels;
                levels.push_back(
                    std::make_unique<TGTextNode>(7, QStringLiteral("Extra"), QStringLiteral("x"), QTextCharFormat()));
                look.setAttributedTextNodes(std::move(levels));
            },
            { "Extra" } },
        { "a cap", [](Look &look) { look.setBulletCap(QStringLiteral(")")); }, { "Heading", "Body", "AnswerChoices" } },
        { "writing them", [](Look &look) { look.attributedTextElements(); }, { "Heading", "Body", "AnswerChoices" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.firstUse);
        Look look;
        // No getter may run on this look before this call, because it would create the defaults
        // itself and hide a use that fails to.
        c.use(look);
        QStringList titles;
        for (const TGTextNode *level : look.attributedTextNodes())
            titles << level->title();
        EXPECT_EQ(titles, c.titles);
    }

    // Shows that the change itself also arrives: the shadow is found on the defaults just created,
    // and their cap is untouched.
    Look shadowed;
    shadowed.setShadowForAttributedTextNodes(red);
    EXPECT_EQ(shadowed.textNodeShadow(), red);
    EXPECT_EQ(shadowed.bulletCap(), QStringLiteral("."));
    Look capped;
    capped.setBulletCap(QStringLiteral(")"));
    EXPECT_EQ(capped.bulletCap(), QStringLiteral(")"));
}

// Follows an image from a file on disk through the first request to the moment it is dropped.
TEST(TGSlideLayersDataSourceTests, BackgroundImageLoadsFromTheMediaLibraryOnDemand)
{
    const QString mediaDirectory = TGMediaManager::localMediaDirectory();
    // mkpath also succeeds when the directory is already there, so the test can run repeatedly.
    ASSERT_TRUE(QDir().mkpath(mediaDirectory));
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // The stored file is named by the reference, with the extension of the image name: "feedface"
    // and "png". The name "sky" plays no part in finding it.
    ASSERT_TRUE(picture.save(QDir(mediaDirectory).filePath(QStringLiteral("feedface.png"))));

    Look look;
    look.setBackgroundImageMD5(QStringLiteral("feedface"));
    look.setBackgroundImageNameWithPathExtension(QStringLiteral("sky"), QStringLiteral("png"));
    // Nothing is loaded by the setters. This request is what reads the file.
    const QImage loaded = look.backgroundImage();
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.size(), QSize(8, 6));
    EXPECT_EQ(loaded.pixelColor(0, 0), QColor(Qt::blue));

    // The loaded image is held: it outlives the file until a reader drops it.
    ASSERT_TRUE(QFile::remove(QDir(mediaDirectory).filePath(QStringLiteral("feedface.png"))));
    EXPECT_FALSE(look.backgroundImage().isNull());
    // The element written by the look is read straight back, which changes no setting but drops
    // the held image. With the file gone the next request finds nothing.
    look.setBackgroundDataForElement(look.backgroundElement().get());
    EXPECT_TRUE(look.backgroundImage().isNull());
}

// A reference that is not a plain file name must not lead to a file. The test checks this at the
// getter, in the log, in the written XML and on the canvas.
TEST(TGSlideLayersDataSourceTests, HostileBackgroundReferenceDrawsNoImage)
{
    // A file beside the media folder that a crafted reference would reach.
    const QString mediaDirectory = TGMediaManager::localMediaDirectory();
    ASSERT_TRUE(QDir().mkpath(mediaDirectory));
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // The file really exists where "../secret" with the extension "png" would lead. A null image
    // for that reference is therefore a refusal and not a file that could not be found.
    ASSERT_TRUE(picture.save(QDir(mediaDirectory).filePath(QStringLiteral("../secret.png"))));

    // One reference steps up a directory, one is an absolute path, one uses a backslash and one
    // starts with a dot.
    const QString references[] = {
        QStringLiteral("../secret"),
        QStringLiteral("/etc/passwd"),
        QStringLiteral("..\\secret"),
        QStringLiteral(".hidden"),
    };
    for (const QString &reference : references) {
        SCOPED_TRACE(reference.toStdString());
        auto element = parsed(QStringLiteral("<Background><Image Name=\"x\" FileExtension=\"png\" Reference=\"%1\" "
                                             "Layout=\"Stretch\"/></Background>")
                                  .arg(reference));
        Look look;
        look.setBackgroundDataForElement(element.get());
        // Set up after the element has been read, so the messages counted below come from the
        // requests for the image.
        TGLogCapture log;
        EXPECT_TRUE(look.backgroundImage().isNull());
        EXPECT_TRUE(log.contains(QStringLiteral("is not a plain file name")))
            << log.messages().join('\n').toStdString();
        // Logged once, not at every redraw; and the reference itself is kept for writing back.
        look.backgroundImage();
        EXPECT_EQ(log.count(QStringLiteral("is not a plain file name")), 1);
        // Compared with the reference the look holds, not with the row's text, because the setter
        // may take an extension off.
        EXPECT_EQ(look.backgroundElement()
                      ->firstChildElementNamedRecursiveSearch(QStringLiteral("Image"), false)
                      ->stringValueOfAttributeForName(QStringLiteral("Reference")),
            look.backgroundImageMD5());

        QImage canvas = whiteCanvas(40, 30);
        QPainter painter(&canvas);
        look.drawBackgroundLayerOntoCanvas(&painter, QRectF(0, 0, 40, 30));
        painter.end();
        // Layout Stretch would put the red picture over the centre. White is the background
        // colour, which an element without a Color gives.
        EXPECT_EQ(canvas.pixelColor(20, 15), QColor(Qt::white));
    }
}

// Paints the same area with changing settings and samples single pixels. The sample points are
// chosen to fall clearly in the frame, the picture or the bare background.
TEST(TGSlideLayersDataSourceTests, BackgroundLayerDrawsColourImageFilterAndFrame)
{
    Look look;
    look.setBackgroundColor(QColor(0, 200, 0));

    QImage canvas = whiteCanvas(100, 80);
    QPainter painter(&canvas);
    look.drawBackgroundLayerOntoCanvas(&painter, QRectF(0, 0, 100, 80));
    // Painting is ended before pixels are read, and the same painter is started anew on the canvas
    // for the next round.
    painter.end();
    EXPECT_EQ(canvas.pixelColor(50, 40), QColor(0, 200, 0));
    EXPECT_TRUE(near(canvas.pixelColor(1, 40), QColor(128, 128, 128))) << canvas.pixelColor(1, 40).name().toStdString();
    EXPECT_TRUE(near(canvas.pixelColor(50, 79), QColor(128, 128, 128)));
    // The frame's line is centred on the edge, so 2.5 of its 5 units lie inside: pixel 1 is grey
    // and pixel 4 already has the background colour.
    EXPECT_EQ(canvas.pixelColor(4, 40), QColor(0, 200, 0)); // the frame is 5 wide, half of it inside

    // A picture centred at its own size, darkened by half through a black filter.
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    look.setBackgroundImage(picture);
    look.setBackgroundImageLayout(2);
    look.setBackgroundFilterColorOpacity(QColor(0, 0, 0, 10), 0.5f); // the colour's own alpha is replaced
    // Red occurs in none of the expected results, so a spot that the layer failed to paint would
    // stand out.
    canvas.fill(Qt::red);
    painter.begin(&canvas);
    look.drawBackgroundLayerOntoCanvas(&painter, QRectF(0, 0, 100, 80));
    painter.end();
    // Centred in 100 by 80, the 20 by 10 picture covers x from 40 to 59 and y from 35 to 44. This
    // point lies inside it, where white under half black gives about 128.
    EXPECT_TRUE(near(canvas.pixelColor(50, 40), QColor(128, 128, 128))); // picture under the filter
    // Left of the picture, so the background's green of 200 is halved to 100. The filter covers
    // the whole area and not just the picture.
    EXPECT_TRUE(near(canvas.pixelColor(30, 40), QColor(0, 100, 0))); // background under the filter
    EXPECT_TRUE(near(canvas.pixelColor(50, 32), QColor(0, 100, 0))); // above the centred picture

    // Stretched, the picture covers everything inside the frame.
    look.setBackgroundImageLayout(4);
    // An opacity of 0 takes the filter away, so the colours that follow can be compared exactly.
    look.setBackgroundFilterColorOpacity(QColor(), 0.0f);
    painter.begin(&canvas);
    look.drawBackgroundLayerOntoCanvas(&painter, QRectF(0, 0, 100, 80));
    painter.end();
    // Both points lay outside the picture when it was centred, so white here comes from
    // stretching.
    EXPECT_EQ(canvas.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(90, 70), QColor(Qt::white));

    // Tiled from the top left: a two-colour tile repeats.
    QImage tile(10, 10, QImage::Format_ARGB32);
    tile.fill(Qt::blue);
    QPainter tilePainter(&tile);
    // The left five columns are yellow and the right five stay blue, which makes the start of each
    // repeat recognisable.
    tilePainter.fillRect(QRect(0, 0, 5, 10), Qt::yellow);
    tilePainter.end();
    look.setBackgroundImage(tile);
    look.setBackgroundImageLayout(3);
    painter.begin(&canvas);
    look.drawBackgroundLayerOntoCanvas(&painter, QRectF(0, 0, 100, 80));
    painter.end();
    // The tile is 10 wide, so the remainder of x decides: 12 and 42 leave 2, which is yellow, and
    // 17 and 47 leave 7, which is blue. The later points show that the pattern still lines up
    // several tiles on.
    EXPECT_EQ(canvas.pixelColor(12, 12), QColor(Qt::yellow));
    EXPECT_EQ(canvas.pixelColor(17, 12), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(42, 52), QColor(Qt::yellow));
    EXPECT_EQ(canvas.pixelColor(47, 52), QColor(Qt::blue));

    // A null painter has to be accepted: the call just returns.
    look.drawBackgroundLayerOntoCanvas(nullptr, QRectF(0, 0, 100, 80));
}

// Without a picture, a colour and its filter give the pixels of painting the one over the other,
// whatever the colours (an opaque colour and its filter are filled as one).
TEST(TGSlideLayersDataSourceTests, ColourUnderItsFilterIsThePaintedPair)
{
    const struct
    {
        // The translucent row lets the white canvas show through, so both images have to start
        // from the same white.
        QColor background;
        QColor filter;
        float opacity;
    } cases[] = {
        { QColor(30, 80, 160), Qt::white, 0.15f }, { QColor(250, 246, 232), QColor(20, 0, 90), 0.37f },
        { QColor(12, 200, 7), Qt::black, 1.0f },
        { QColor(200, 100, 50, 128), Qt::white, 0.3f }, // a translucent colour: painted in two
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.background.name(QColor::HexArgb).toStdString());
        Look look;
        look.setBackgroundColor(c.background);
        look.setBackgroundFilterColorOpacity(c.filter, c.opacity);
        QImage drawn = whiteCanvas(40, 30);
        // The reference picture is painted by hand in two fills, colour first and filter on top,
        // and carries no frame.
        QImage painted = whiteCanvas(40, 30);
        QPainter painter(&drawn);
        look.drawBackgroundLayerOntoCanvas(&painter, QRectF(0, 0, 40, 30));
        painter.end();
        painter.begin(&painted);
        painter.fillRect(QRectF(0, 0, 40, 30), c.background);
        // The row is const, so the alpha is set on a copy. The opacity replaces the colour's own
        // alpha, as the look does with its filter.
        QColor filter = c.filter;
        filter.setAlphaF(c.opacity);
        painter.fillRect(QRectF(0, 0, 40, 30), filter);
        painter.end();
        // The pixels must be equal, without the tolerance of near. Both points keep clear of the
        // edges, because the look also draws its frame there and the hand-painted image has none.
        EXPECT_EQ(drawn.pixel(20, 15), painted.pixel(20, 15));
        EXPECT_EQ(drawn.pixel(5, 25), painted.pixel(5, 25));
    }
}

// Draws the same border first with the switch off, then on, and ends with how the switch is
// written.
TEST(TGSlideLayersDataSourceTests, ContentBorderIsDashedAndOnlyWhenSwitchedOn)
{
    Look look;
    QImage canvas = whiteCanvas(400, 300);
    QPainter painter(&canvas);
    look.drawContentBorder(&painter, QRectF(20, 20, 360, 260));
    painter.end();
    // The point lies on the top edge of the rectangle, where a line would pass if the border were
    // drawn.
    EXPECT_EQ(canvas.pixelColor(200, 20), QColor(Qt::white));

    look.setHasBorder(true);
    EXPECT_TRUE(look.hasBorder());
    painter.begin(&canvas);
    look.drawContentBorder(&painter, QRectF(20, 20, 360, 260));
    painter.end();

    // Along the top edge: light grey at half alpha on the dashes, white in the gaps; every run
    // of each is about 50 and 40 units long.
    const QColor dash = canvas.pixelColor(45, 20);
    // Grey of 170 at half alpha over white 255 comes to about 212.
    EXPECT_TRUE(near(dash, QColor(212, 212, 212), 4)) << dash.name().toStdString();
    // Counts changes of colour, not pixels: white to grey starts a dash and grey to white starts a
    // gap. White before the first dash is not counted as a gap.
    int dashes = 0;
    int gaps = 0;
    bool inDash = false;
    for (int x = 20; x < 380; ++x) {
        // Anything that is not pure white counts as dash, so the soft ends of a dash belong to it
        // and do not split a run.
        const bool isDash = canvas.pixelColor(x, 20) != QColor(Qt::white);
        if (isDash && !inDash)
            ++dashes;
        if (!isDash && inDash)
            ++gaps;
        inDash = isDash;
    }
    // The edge is 360 long and a dash with its gap takes about 90, which makes about four of each.
    // Asking for three leaves room for runs cut off at the corners.
    EXPECT_GE(dashes, 3);
    EXPECT_GE(gaps, 3);
    EXPECT_EQ(canvas.pixelColor(200, 150), QColor(Qt::white)); // the inside is not filled

    look.setHasBorder(false);
    EXPECT_FALSE(look.hasBorder());
    const auto element = look.backgroundElement();
    // A border that is off is written out as "False" and not left out.
    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Border")), QStringLiteral("False"));
}
