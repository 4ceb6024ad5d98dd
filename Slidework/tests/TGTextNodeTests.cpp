/*
 * Checks a tagged text node by building it from explicit character formats and reading back its
 * getters, the formats inside its documents and, for drawing, the painted pixels. The node holds a
 * sample text plus a separate bullet document, and the cases follow which changes reach one, the
 * other or both. Order matters for bullets: one has to be set before a bullet type can change its
 * text. The cases also fix what null, unknown and out-of-range input does, which is mostly to
 * leave the node as it was.
 */
#include "Slidework/text/TGTextNode.h"

#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGShadow.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The format is filled through a QFont, so family, size and the font's default weight and slant
// are stored explicitly in the run. Later checks for bold or italic therefore start from a known
// plain state.
QTextCharFormat plainAttributes(const QString &family, qreal size, const QColor &color = Qt::black)
{
    QTextCharFormat attributes;
    QFont font(family);
    font.setPointSizeF(size);
    attributes.setFont(font);
    attributes.setForeground(color);
    return attributes;
}

// The text goes in with one insertion and one format, so a text without line ends is a single run.
// The caller owns the document and has to keep it alive while cursors or nodes use it.
std::unique_ptr<QTextDocument> textWithAttributes(const QString &text, const QTextCharFormat &attributes)
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    cursor.insertText(text, attributes);
    return document;
}

// QTextCursor reports the format of the character before its position, so the cursor steps over
// the wanted character first. In "Bigsmall", position 4 moves to 5 and reads the "m"; without the
// step it would read the "s".
QTextCharFormat formatAt(QTextDocument *document, int position)
{
    QTextCursor cursor(document);
    cursor.setPosition(position);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return cursor.charFormat();
}

// The node starts without a bullet; a case that needs one calls setBullet itself. The sample text,
// tag 5 and size 36 are what later cases compare against.
TGTextNode bulletedNode()
{
    return TGTextNode(5, QStringLiteral("AnswerChoices"), QStringLiteral("Answer Choices"),
        plainAttributes(QStringLiteral("DejaVu Sans"), 36));
}

} // namespace

TEST(TGTextNodeTests, BulletNamesAndTypesMatchExactly)
{
    struct Row
    {
        QString name;
        int type;
        QString bulletText;
    };
    // Symbols take 0 to 6 and counters 10 to 14. A counter type shows its first item as the bullet
    // text, so DecimalNumber gives "1" and LowercaseRoman gives "i".
    const Row rows[] = {
        { QStringLiteral("RoundBullet"), 0, QStringLiteral("\u2022") },
        { QStringLiteral("DiamondBullet"), 1, QStringLiteral("\u2666") },
        { QStringLiteral("SquareBullet"), 2, QStringLiteral("\u25FC") },
        { QStringLiteral("HollowSquareBullet"), 3, QStringLiteral("\u2751") },
        { QStringLiteral("FourDiamondsBullet"), 4, QStringLiteral("\u2756") },
        { QStringLiteral("ArrowBullet"), 5, QStringLiteral("\u27A2") },
        { QStringLiteral("CheckBullet"), 6, QStringLiteral("\u2713") },
        { QStringLiteral("DecimalNumber"), 10, QStringLiteral("1") },
        { QStringLiteral("UppercaseAlpha"), 11, QStringLiteral("A") },
        { QStringLiteral("LowercaseAlpha"), 12, QStringLiteral("a") },
        { QStringLiteral("UppercaseRoman"), 13, QStringLiteral("I") },
        { QStringLiteral("LowercaseRoman"), 14, QStringLiteral("i") },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        // A fresh node for every row keeps the type and bullet of one row from hiding a failure in
        // the next.
        TGTextNode node = bulletedNode();
        // The bullet must exist first, because the type changes the text of an existing bullet. No
        // row expects "x", so a bullet left untouched fails the check.
        node.setBullet(QStringLiteral("x"));
        node.setBulletTypeForString(row.name);
        EXPECT_EQ(node.bulletType(), row.type);
        EXPECT_EQ(node.bullet()->toPlainText(), row.bulletText);
        EXPECT_EQ(node.stringForCurrentBulletType(), row.name);
    }

    // Unknown names, other cases and no name all give the round bullet; unnamed types have no
    // name and draw the four diamonds.
    for (const QString &name : { QStringLiteral("diamondbullet"), QStringLiteral("Star"), QString() })
        EXPECT_EQ(TGTextNode::bulletTypeForString(name), 0) << name.toStdString();
    TGTextNode node = bulletedNode();
    node.setBullet(QStringLiteral("x"));
    // 7 lies in the gap between CheckBullet at 6 and DecimalNumber at 10. The name comes back
    // null, while the text falls to the same character that type 4 draws.
    node.setBulletType(TGTextNode::BulletType(7));
    EXPECT_TRUE(node.stringForCurrentBulletType().isNull());
    EXPECT_EQ(node.bullet()->toPlainText(), QStringLiteral("\u2756"));
}

TEST(TGTextNodeTests, BulletTypeMakesNoBulletOnALevelWithoutOne)
{
    TGTextNode node = bulletedNode();
    // The type is remembered even though there is nothing to show it on; bullet() stays a null
    // pointer.
    node.setBulletType(TGTextNode::LowercaseAlpha);
    EXPECT_EQ(node.bulletType(), 12);
    EXPECT_FALSE(node.usesBullets());
    EXPECT_EQ(node.bullet(), nullptr);

    node.setBullet(QStringLiteral("?"));
    // The node was already given this type before it had a bullet. Setting the same value again
    // still has to turn "?" into "a", so the setter can't return early on an unchanged type.
    node.setBulletType(TGTextNode::LowercaseAlpha);
    // An assertion that stops the case, since the next line dereferences bullet(), which is null
    // without a bullet.
    ASSERT_TRUE(node.usesBullets());
    EXPECT_EQ(node.bullet()->toPlainText(), QStringLiteral("a"));

    // A null string takes the bullet away rather than leaving an empty one.
    node.setBullet(QString());
    EXPECT_FALSE(node.usesBullets());
}

// The style is a comma-separated list: spaces around a word and its case don't matter, and unknown
// words are dropped. Printing uses the fixed order bold, italic, underline, with "Regular" when
// none is set.
TEST(TGTextNodeTests, FontStyleStringsParseAndPrint)
{
    struct Row
    {
        QString style;
        bool bold;
        bool italic;
        int underlines;
        QString printed;
    };
    // The first row shows the order being normalised: " italic ,  BOLD " prints as "Bold, Italic".
    // "Heavy, Oblique" holds no known word, so it clears all three traits, as null and empty
    // strings do.
    const Row rows[] = {
        { QStringLiteral(" italic ,  BOLD "), true, true, 0, QStringLiteral("Bold, Italic") },
        { QStringLiteral("Underline"), false, false, 1, QStringLiteral("Underline") },
        { QStringLiteral("Bold,Italic,Underline"), true, true, 1, QStringLiteral("Bold, Italic, Underline") },
        { QStringLiteral("Regular"), false, false, 0, QStringLiteral("Regular") },
        { QStringLiteral("Heavy, Oblique"), false, false, 0, QStringLiteral("Regular") },
        { QString(), false, false, 0, QStringLiteral("Regular") },
        { QStringLiteral(""), false, false, 0, QStringLiteral("Regular") },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.style.toStdString());
        TGTextNode node(1, QStringLiteral("Sample"), plainAttributes(QStringLiteral("DejaVu Sans"), 24));
        node.setBoldItalicUnderlines(true, true, 1); // parsing replaces what was there
        node.setFontStyleWithString(row.style);
        EXPECT_EQ(node.isBold(), row.bold);
        EXPECT_EQ(node.isItalic(), row.italic);
        EXPECT_EQ(node.underlines(), row.underlines);
        EXPECT_EQ(node.fontStyleString(), row.printed);
        // Parsing a style must touch the traits alone, so size and family are compared with what
        // the node was built with.
        EXPECT_DOUBLE_EQ(node.fontSize(), 24.0);
        EXPECT_EQ(node.fontName(), QStringLiteral("DejaVu Sans"));
        // One set of attributes for the whole sample.
        EXPECT_EQ(formatAt(node.styleText(), 5).font().bold(), row.bold);
    }
}

TEST(TGTextNodeTests, FontStyleIsAddedToEveryRunOfAText)
{
    // Two runs of different sizes and families: the style adds traits and keeps both.
    auto text = textWithAttributes(QStringLiteral("Big"), plainAttributes(QStringLiteral("DejaVu Sans"), 40));
    QTextCursor cursor(text.get());
    // The second run goes in at the end, so "Big" keeps positions 0 to 2 and "small" takes 3 to 7.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("small"), plainAttributes(QStringLiteral("Liberation Serif"), 12));

    TGTextNode plain(0, QStringLiteral("Plain"), plainAttributes(QStringLiteral("DejaVu Sans"), 24));
    // A node without traits adds none to the text, so both runs stay plain before the styled node
    // is applied to the same document.
    plain.applyFontStyleToTextStorage(text.get());
    EXPECT_FALSE(formatAt(text.get(), 0).font().bold());
    EXPECT_FALSE(formatAt(text.get(), 4).font().italic());

    TGTextNode styled(0, QStringLiteral("Styled"), plainAttributes(QStringLiteral("DejaVu Sans"), 24));
    styled.setBoldItalicUnderlines(true, true, 1);
    styled.applyFontStyleToTextStorage(text.get());
    // Position 0 lies in "Big" and 4 in "small", one probe for each run.
    for (int position : { 0, 4 }) {
        const QTextCharFormat format = formatAt(text.get(), position);
        EXPECT_TRUE(format.font().bold()) << position;
        EXPECT_TRUE(format.font().italic()) << position;
        EXPECT_EQ(format.underlineStyle(), QTextCharFormat::SingleUnderline) << position;
    }
    // The node's own size is 24. Finding 40 and 12 shows that its size and family are not carried
    // over with the traits.
    EXPECT_DOUBLE_EQ(formatAt(text.get(), 0).fontPointSize(), 40.0);
    EXPECT_DOUBLE_EQ(formatAt(text.get(), 4).fontPointSize(), 12.0);
    EXPECT_EQ(formatAt(text.get(), 4).font().family(), QStringLiteral("Liberation Serif"));

    // A null document has to be tolerated; the case passes if the call returns.
    styled.applyFontStyleToTextStorage(nullptr);
}

TEST(TGTextNodeTests, FontNameChangesSampleAndBulletOrLogsAnUnknownFamily)
{
    TGTextNode node = bulletedNode();
    node.setBullet(QStringLiteral("A"));
    // Bold is set before the family changes, so the check below can tell a changed family from a
    // font replaced as a whole.
    node.setBoldItalicUnderlines(true, false, 0);

    node.setFontName(QStringLiteral("Liberation Serif"));
    EXPECT_EQ(node.fontName(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(formatAt(node.styleText(), 3).font().family(), QStringLiteral("Liberation Serif"));
    // bullet() hands out a const document while the cursor in formatAt needs a mutable one. The
    // cast is harmless here because the helper just reads.
    EXPECT_EQ(
        formatAt(const_cast<QTextDocument *>(node.bullet()), 0).font().family(), QStringLiteral("Liberation Serif"));
    EXPECT_DOUBLE_EQ(node.fontSize(), 36.0);
    EXPECT_TRUE(node.isBold());

    TGLogCapture log;
    // An unknown family leaves the previous one in place, and the refusal shows up as a log
    // message.
    node.setFontName(QStringLiteral("No Such Family 42"));
    EXPECT_EQ(node.fontName(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(
        log.contains(QStringLiteral("The font \"No Such Family 42\" was not found! Using default font instead.")));

    // Unlike the family, the size is not passed on to the bullet: the sample goes to 18 while the
    // bullet stays at 36.
    node.setFontSize(18);
    EXPECT_DOUBLE_EQ(node.fontSize(), 18.0);
    EXPECT_EQ(node.fontName(), QStringLiteral("Liberation Serif"));
    EXPECT_DOUBLE_EQ(formatAt(const_cast<QTextDocument *>(node.bullet()), 0).fontPointSize(), 36.0);
}

// The node keeps a set of the style attributes that count as applied. The getters ending in
// IfApplied give a null string or an invalid colour for an attribute outside that set, while
// accentColor() still answers black.
TEST(TGTextNodeTests, NewLevelAppliesFamilyStyleAndColourButNotAccent)
{
    TGTextNode node(0, QStringLiteral("Sample"), plainAttributes(QStringLiteral("DejaVu Sans"), 20, Qt::red));
    EXPECT_EQ(node.appliedStyleAttributes(), (QSet<int> { 0, 1, 2 }));
    EXPECT_EQ(node.fontNameIfApplied(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(node.isFontStyleApplied());
    EXPECT_EQ(node.colorIfApplied(), QColor(Qt::red));
    EXPECT_FALSE(node.accentColorIfApplied().isValid());
    EXPECT_EQ(node.accentColor(), QColor(Qt::black));
    // The inset is a default and is not derived from the font size, which happens to be 20 here:
    // the copy case below finds the same -20 on a 36-point node.
    EXPECT_DOUBLE_EQ(node.selectionRectInset(), -20.0);

    node.applyToStyleAttributeIndex(false, TGTextNode::FontFamilyAttributeIndex);
    node.applyToStyleAttributeIndex(true, TGTextNode::AccentColorAttributeIndex);
    EXPECT_TRUE(node.fontNameIfApplied().isNull());
    EXPECT_EQ(node.accentColorIfApplied(), QColor(Qt::black));
    // Resetting empties the set; it does not bring back the three indexes a new node starts with.
    node.resetAppliedStyleAttributeIndexes();
    EXPECT_TRUE(node.appliedStyleAttributes().isEmpty());
}

TEST(TGTextNodeTests, ColoursReachSampleAndBullet)
{
    TGTextNode node = bulletedNode();
    node.setBullet(QStringLiteral("A"));
    // Alpha comes first in the string: 80 is 128, 00 and 00 are red and green, FF is blue 255.
    // QColor takes the same alpha as its last argument.
    node.setColorFromARBGString(QStringLiteral("800000FF"));
    const QColor halfBlue(0, 0, 255, 128);
    EXPECT_EQ(node.color(), halfBlue);
    EXPECT_EQ(node.colorARGBString(), QStringLiteral("800000FF"));
    EXPECT_NEAR(node.opacityLevel(), 128 / 255.0, 1e-6);
    EXPECT_EQ(formatAt(const_cast<QTextDocument *>(node.bullet()), 0).foreground().color(), halfBlue);

    // Nothing, or text that is no colour, leaves the colour alone.
    node.setColorFromARBGString(QString());
    node.setColorFromARBGString(QStringLiteral("not a colour"));
    node.setColor(QColor());
    EXPECT_EQ(node.color(), halfBlue);

    node.setAccentColorFromARGBString(QStringLiteral("FFFF0000"));
    EXPECT_EQ(node.accentColor(), QColor(Qt::red));
    // The accent colour treats a null string differently from the text colour: it falls back to
    // opaque black instead of keeping the red set before.
    node.setAccentColorFromARGBString(QString());
    EXPECT_EQ(node.accentColor(), QColor(Qt::black));
    EXPECT_EQ(node.accentColorARGBString(), QStringLiteral("FF000000"));
}

TEST(TGTextNodeTests, InsertingClampsTheIndex)
{
    struct Row
    {
        QString text;
        int index;
        QString expected;
    };
    // The index is held between 0 and the length minus one. For "abcde" both 5 and 99 become 4,
    // which puts the X before the "e"; -3 becomes 0, and an empty text takes the X at 0. Adding
    // after the last character is the job of appendStyleTextWithAttString.
    const Row rows[] = {
        { QStringLiteral("abcde"), 99, QStringLiteral("abcdXe") },
        { QStringLiteral("abcde"), 5, QStringLiteral("abcdXe") },
        { QStringLiteral("abcde"), -3, QStringLiteral("Xabcde") },
        { QStringLiteral("abcde"), 2, QStringLiteral("abXcde") },
        { QStringLiteral(""), 4, QStringLiteral("X") },
    };
    // One document serves all rows and the append below, so inserting must leave its source
    // unchanged.
    const auto insertion = textWithAttributes(QStringLiteral("X"), plainAttributes(QStringLiteral("DejaVu Sans"), 10));
    for (const Row &row : rows) {
        TGTextNode node(0, row.text, plainAttributes(QStringLiteral("DejaVu Sans"), 10));
        node.insertAttStringAtIndex(insertion.get(), row.index);
        // A null insertion changes nothing, so the expected text holds just one X.
        node.insertAttStringAtIndex(nullptr, 0);
        EXPECT_EQ(node.styleText()->toPlainText(), row.expected) << row.index;
    }

    TGTextNode node(0, QStringLiteral("ab"), plainAttributes(QStringLiteral("DejaVu Sans"), 10));
    node.appendStyleTextWithAttString(insertion.get());
    node.appendStyleTextWithAttString(nullptr);
    EXPECT_EQ(node.styleText()->toPlainText(), QStringLiteral("abX"));
    // The line end is added to a separate document; the check after it makes sure the node's own
    // sample did not gain one.
    const auto withEnd = node.styleTextWithEndOfLine();
    EXPECT_EQ(withEnd->toPlainText(), QStringLiteral("abX\n"));
    EXPECT_EQ(node.styleText()->toPlainText(), QStringLiteral("abX"));

    // A null text leaves an empty document rather than a null pointer, so styleText() can still be
    // dereferenced. The size is then exactly zero, although an empty QTextDocument lays out one
    // blank line.
    node.setStyleText(nullptr);
    EXPECT_TRUE(node.styleText()->isEmpty());
    EXPECT_EQ(node.size(), QSizeF(0, 0));
}

TEST(TGTextNodeTests, FrameWithBulletReachesLeftByThirtyPercentOfX)
{
    TGTextNode node = bulletedNode();
    // The bullet's reach is a share of x, so x must not be zero for the case to mean anything.
    node.setOrigin(QPointF(100, 40));
    const QRectF frame = node.frame();
    EXPECT_EQ(frame.topLeft(), QPointF(100, 40));
    EXPECT_GT(frame.width(), 0);
    EXPECT_GT(frame.height(), 0);
    EXPECT_EQ(node.frameWithBullet(), frame); // no bullet yet

    node.setBullet(QStringLiteral("A"));
    // With x at 100 the reach is 30: the left edge moves to 70 and the width grows by 30, so the
    // right edge, the top and the height stay where they were.
    EXPECT_EQ(node.frameWithBullet(), QRectF(70, 40, frame.width() + 30, frame.height()));
}

TEST(TGTextNodeTests, SizeIsInSlideUnits)
{
    TGTextNode big(0, QStringLiteral("Heading"), plainAttributes(QStringLiteral("DejaVu Sans"), 72));
    TGTextNode small(0, QStringLiteral("Heading"), plainAttributes(QStringLiteral("DejaVu Sans"), 36));
    // A 72-point line is about 72 units high whatever the screen's resolution.
    EXPECT_GT(big.size().height(), 72 * 0.9);
    // The two limits are 64.8 and 108 units. They leave room for the font's own line spacing,
    // while a layout at 96 dots per inch would already start from 96 units for the 72-point size.
    EXPECT_LT(big.size().height(), 72 * 1.5);
    // Doubling the point size doubles the width; the tolerance allows for rounding of glyph
    // widths.
    EXPECT_NEAR(big.size().width() / small.size().width(), 2.0, 0.1);
    EXPECT_EQ(big.bounds(), QRectF(QPointF(), big.size()));
}

TEST(TGTextNodeTests, CopyKeepsSampleShadowAndBulletOnly)
{
    TGTextNode node = bulletedNode();
    node.setBullet(QStringLiteral("A"));
    node.setBulletType(TGTextNode::UppercaseRoman);
    node.setBulletCap(QStringLiteral(")"));
    node.setShadow(TGShadow(QSizeF(3, -3), 2, Qt::blue));
    // From here on the node gets values that differ from the defaults, so that anything copied by
    // mistake shows up in the checks below.
    node.setAccentColor(Qt::red);
    node.resetAppliedStyleAttributeIndexes();
    node.setSelectionRectInset(4);
    node.setOrigin(QPointF(9, 9));

    const auto copy = node.copy();
    EXPECT_EQ(copy->tag(), 5);
    EXPECT_EQ(copy->styleText()->toPlainText(), QStringLiteral("Answer Choices"));
    EXPECT_EQ(copy->fontName(), node.fontName());
    EXPECT_EQ(copy->shadow(), node.shadow());
    EXPECT_EQ(copy->bulletType(), 13);
    EXPECT_EQ(copy->bullet()->toPlainText(), QStringLiteral("I"));
    EXPECT_EQ(copy->bulletCap(), QStringLiteral(")"));
    EXPECT_TRUE(copy->title().isNull());
    EXPECT_EQ(copy->accentColor(), QColor(Qt::black));
    // The source's set was emptied, yet the copy has the three indexes of a new node: the applied
    // set is not carried over.
    EXPECT_EQ(copy->appliedStyleAttributes(), (QSet<int> { 0, 1, 2 }));
    EXPECT_DOUBLE_EQ(copy->selectionRectInset(), -20.0);
    EXPECT_EQ(copy->origin(), QPointF());

    // The copy owns its own text.
    copy->styleText()->setPlainText(QStringLiteral("changed"));
    EXPECT_EQ(node.styleText()->toPlainText(), QStringLiteral("Answer Choices"));
}

TEST(TGTextNodeTests, DrawsTheSampleAtItsOriginWithItsShadow)
{
    // Large capital Ms have broad strokes, which gives enough fully red pixels to count.
    TGTextNode node(0, QStringLiteral("MMMM"), plainAttributes(QStringLiteral("DejaVu Sans"), 40, Qt::red));
    node.setOrigin(QPointF(20, 10));
    node.setBullet(QStringLiteral("A")); // the bullet is not drawn

    QImage canvas(300, 120, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    node.draw(&painter);
    // Painting has to end before the pixels are read, and before a second painter opens on the
    // same image.
    painter.end();

    const QRect frame = node.frame().toAlignedRect();
    int red = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const QColor pixel = canvas.pixelColor(x, y);
            // The limits take in solid red and leave out smoothed edge pixels, where white mixed
            // in raises the green value.
            if (pixel.red() > 200 && pixel.green() < 60) {
                ++red;
                // One pixel of slack allows for smoothing at the border of the frame.
                EXPECT_TRUE(frame.adjusted(-1, -1, 1, 1).contains(x, y)) << x << "," << y;
            }
        }
    }
    // The count keeps a blank canvas from passing, since the loop above would find nothing to
    // object to.
    EXPECT_GT(red, 100);
    EXPECT_EQ(canvas.pixelColor(10, 100), QColor(Qt::white)); // left of the text, where no bullet is drawn

    // With a shadow moved 30 units right and 30 down (y up in documents), dark pixels appear
    // beyond the sample's own frame.
    node.setShadow(TGShadow(QSizeF(30, -30), 0, QColor(0, 0, 255)));
    // Clearing the canvas removes the first drawing, so the count below sees just this one.
    canvas.fill(Qt::white);
    QPainter shadowPainter(&canvas);
    node.draw(&shadowPainter);
    shadowPainter.end();
    int shadowOutsideFrame = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const QColor pixel = canvas.pixelColor(x, y);
            // White and solid red pixels both fail the limit on red, which leaves the blue of the
            // shadow. Those inside the sample's frame are skipped, as they wouldn't prove the
            // offset.
            if (pixel.blue() > 150 && pixel.red() < 100 && !frame.contains(x, y))
                ++shadowOutsideFrame;
        }
    }
    EXPECT_GT(shadowOutsideFrame, 20);
}
