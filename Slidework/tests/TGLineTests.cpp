/*
 * Tests TGLine and the dash style helpers of TGDrawingObject: names and numbers, stroke settings,
 * frame, XML form, copying and style application. Stroke settings are read from the line's path(),
 * while caps, anchors and dashes are also rendered on a white canvas and probed at single pixels.
 * For documents, a line is written with screenObjectXMLElement and read back through TGSlide, or
 * read from literal XML by TGLine itself. There is no fixture, and no state passes from one test
 * to another.
 */
#include "Slidework/objects/TGLine.h"

#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGXMLElement.h"

#include "TGDrawnTestSupport.h"

#include <QPainterPath>

#include <gtest/gtest.h>

using drawn::isColor;

namespace {

// Names are written in one spelling but read in any case. Unknown values in either direction fall
// back to solid instead of failing, so a damaged document still gives a drawable line.
TEST(TGLineTest, DashStyleNamesBothWays)
{
    const struct
    {
        TGDrawingObject::LineDashStyle number;
        const char *name;
    } styles[] = { { TGDrawingObject::SolidLineDashStyle, "Solid" }, { TGDrawingObject::DotLineDashStyle, "Dot" },
        { TGDrawingObject::DashLineDashStyle, "Dash" }, { TGDrawingObject::DashDotLineDashStyle, "DashDot" },
        { TGDrawingObject::DashDotDotLineDashStyle, "DashDotDot" } };
    for (const auto &style : styles) {
        EXPECT_EQ(TGDrawingObject::stringForLineDashStyle(style.number), QLatin1String(style.name));
        EXPECT_EQ(TGDrawingObject::lineDashStyleForString(QLatin1String(style.name)), style.number);
        EXPECT_EQ(TGDrawingObject::lineDashStyleForString(QString::fromLatin1(style.name).toUpper()), style.number);
    }
    // Numbers above and below the table are both tried, since a cast can put any integer into the
    // enum.
    EXPECT_EQ(TGDrawingObject::stringForLineDashStyle(TGDrawingObject::LineDashStyle(5)), QStringLiteral("Solid"));
    EXPECT_EQ(TGDrawingObject::stringForLineDashStyle(TGDrawingObject::LineDashStyle(-1)), QStringLiteral("Solid"));
    EXPECT_EQ(TGDrawingObject::lineDashStyleForString(QString()), 0);
    EXPECT_EQ(TGDrawingObject::lineDashStyleForString(QStringLiteral("Dotted")), 0);
}

// The path holds dash lengths in points, but QPen counts them in pen widths, so pen() divides by
// the line width. At width 4, the lengths 5, 2, 2, 5 become 1.25, 0.5, 0.5, 1.25.
TEST(TGLineTest, DashPatternsAreCountedInPenWidthsByThePen)
{
    TGLine line(Qt::black, 4.0f, QPointF(0, 0));
    line.setLineDashStyle(TGDrawingObject::DashDotLineDashStyle);
    EXPECT_EQ(line.path()->lineDash(), (QList<qreal> { 5, 2, 2, 5 }));
    EXPECT_EQ(line.path()->pen(Qt::black).dashPattern(), (QList<qreal> { 1.25, 0.5, 0.5, 1.25 }));

    // Numbers outside the table leave the pattern; solid clears it.
    line.setLineDashStyle(TGDrawingObject::LineDashStyle(9));
    // The number is kept as given although no pattern belongs to it, so number and pattern can
    // differ: the four DashDot lengths are still in place.
    EXPECT_EQ(line.lineDashStyle(), 9);
    EXPECT_EQ(line.path()->lineDash().size(), 4);
    line.setLineDashStyle(TGDrawingObject::SolidLineDashStyle);
    EXPECT_TRUE(line.path()->lineDash().isEmpty());
    EXPECT_EQ(line.path()->pen(Qt::black).style(), Qt::SolidLine);
}

// Reading accepts more names than writing produces. DiamondAnchor is read as the square anchor
// (2), while Triangle, Arrow and unknown or empty text become flat (0).
TEST(TGLineTest, CapNamesReadInAnyCaseWithTheOlderNames)
{
    const struct
    {
        const char *text;
        int style;
    } reads[] = { { "Flat", 0 }, { "square", 1 }, { "SQUAREANCHOR", 2 }, { "Round", 3 }, { "RoundAnchor", 4 },
        { "ArrowAnchor", 5 }, { "DiamondAnchor", 2 }, { "Triangle", 0 }, { "Arrow", 0 }, { "", 0 } };
    for (const auto &read : reads)
        EXPECT_EQ(TGLine::lineCapStyleForString(QLatin1String(read.text)), read.style) << read.text;
    EXPECT_EQ(TGLine::lineCapStyleForString(QString()), 0);

    const char *names[] = { "Flat", "Square", "SquareAnchor", "Round", "RoundAnchor", "ArrowAnchor" };
    // Style numbers run from 0 to 5 in the order of the names array. The table in the next test
    // uses the same numbers.
    for (int style = 0; style < 6; ++style)
        EXPECT_EQ(TGLine::stringForLineCapStyle(TGLine::LineCapStyle(style)), QLatin1String(names[style]));
    EXPECT_EQ(TGLine::stringForLineCapStyle(TGLine::LineCapStyle(6)), QStringLiteral("Flat"));
    EXPECT_EQ(TGLine::stringForLineCapStyle(TGLine::LineCapStyle(-3)), QStringLiteral("Flat"));
}

// The stroke has one cap style for both ends: the end cap's setting wins, anchors set none, and
// with anchors at both ends the previous drawing's setting stays.
TEST(TGLineTest, CapAndAnchorCombinationsGiveTheStrokeItsCapStyle)
{
    const struct
    {
        int start;
        int end;
        // Cap style planted in the path before drawing. It shows through in the result when both
        // ends are anchors.
        Qt::PenCapStyle previous;
        Qt::PenCapStyle expected;
    } rows[] = {
        { 3, 0, Qt::FlatCap, Qt::FlatCap }, // Round, Flat: butt at both ends
        { 0, 3, Qt::FlatCap, Qt::RoundCap }, // Flat, Round: round at both ends
        { 3, 5, Qt::FlatCap, Qt::RoundCap }, // Round, ArrowAnchor: round plus the arrow
        { 1, 4, Qt::FlatCap, Qt::SquareCap },
        { 2, 1, Qt::FlatCap, Qt::SquareCap },
        { 4, 2, Qt::FlatCap, Qt::FlatCap }, // anchors only: what the stroke had
        { 5, 5, Qt::RoundCap, Qt::RoundCap },
        { 2, 4, Qt::SquareCap, Qt::SquareCap },
        { 9, 4, Qt::RoundCap, Qt::FlatCap }, // unknown numbers are flat
        { 3, 7, Qt::RoundCap, Qt::FlatCap },
    };
    // An anchor at the end leaves the choice to the start: with 3 / 5 the arrow sets nothing, and
    // Round applies. An unknown number counts as flat and not as an anchor, so 3 / 7 ends up flat
    // although both the start and the earlier setting were round.
    for (const auto &row : rows) {
        TGLine line(Qt::black, 10.0f, QPointF(20, 20));
        line.setEndPoint(QPointF(80, 20));
        // A changed copy of the line's own path keeps the geometry while bringing in the earlier
        // cap style.
        TGBezierPath withPrevious = *line.path();
        withPrevious.setLineCapStyle(row.previous);
        line.setPath(&withPrevious);
        line.setAnchorStyleEndCapStyle(TGLine::LineCapStyle(row.start), TGLine::LineCapStyle(row.end));
        // Runs the drawing code without needing a canvas. It comes last so that the cap is read as
        // a drawing leaves it.
        line.dummyDraw();
        EXPECT_EQ(line.path()->lineCapStyle(), row.expected) << row.start << " / " << row.end;
    }
}

TEST(TGLineTest, CapsAndAnchorsAsDrawn)
{
    const QColor blue(0, 0, 255);
    // A 10-point line from (50, 50) to (150, 50).
    auto drawnLine = [&](TGLine::LineCapStyle start, TGLine::LineCapStyle end) {
        // At width 10 the stroke covers y 45 to 55, and a cap would reach 5 points past the ends,
        // to x 45 and 155. The probes at x 47 and 153 therefore tell a capped line from a flat
        // one.
        TGLine line(blue, 10.0f, QPointF(50, 50));
        line.setEndPoint(QPointF(150, 50));
        line.setAnchorStyleEndCapStyle(start, end);
        return drawn::rendered(line, QSize(200, 100));
    };

    // Round start, flat end: the end wins, so no cap reaches past either end.
    QImage image = drawnLine(TGLine::RoundLineCapStyle, TGLine::FlatLineCapStyle);
    EXPECT_TRUE(isColor(image, 100, 50, blue));
    EXPECT_TRUE(isColor(image, 47, 50, Qt::white)) << drawn::describe(image, 47, 50);
    EXPECT_TRUE(isColor(image, 153, 50, Qt::white));

    // Flat start, round end: round at both ends, rounded off at the corners.
    image = drawnLine(TGLine::FlatLineCapStyle, TGLine::RoundLineCapStyle);
    EXPECT_TRUE(isColor(image, 47, 50, blue)) << drawn::describe(image, 47, 50);
    EXPECT_TRUE(isColor(image, 153, 50, blue));
    // The pixel's centre is 3.5 across and 4.5 up from the start point, about 5.7 away. That is
    // outside a round cap of radius 5 but inside a square one.
    EXPECT_TRUE(isColor(image, 46, 45, Qt::white)) << drawn::describe(image, 46, 45);

    // A square anchor: a filled 30 x 30 square centred on the start point.
    image = drawnLine(TGLine::SquareAnchorLineCapStyle, TGLine::FlatLineCapStyle);
    // Centred on (50, 50), the square spans 35 to 65 both ways, so 36 and 63 are inside while 33
    // and 67 are outside.
    EXPECT_TRUE(isColor(image, 36, 36, blue)) << drawn::describe(image, 36, 36);
    EXPECT_TRUE(isColor(image, 63, 63, blue));
    EXPECT_TRUE(isColor(image, 33, 50, Qt::white));
    EXPECT_TRUE(isColor(image, 50, 67, Qt::white));

    // A round anchor: a circle of diameter 30; its bounding square's corners stay clear.
    image = drawnLine(TGLine::RoundAnchorLineCapStyle, TGLine::FlatLineCapStyle);
    EXPECT_TRUE(isColor(image, 37, 50, blue));
    // The corner pixel is about 17.7 from the centre, beyond the radius of 15, while (37, 50) is
    // 12.5 away and filled. A square anchor would fill both.
    EXPECT_TRUE(isColor(image, 37, 37, Qt::white)) << drawn::describe(image, 37, 37);

    // Round start with an arrow at the end: round cap at the start, the head past the end point
    // is widened by the stroke, pointing away from the start.
    image = drawnLine(TGLine::RoundLineCapStyle, TGLine::ArrowAnchorLineCapStyle);
    EXPECT_TRUE(isColor(image, 47, 50, blue));
    // A cap would end at x 155, so blue at 156 has to come from the head. The same goes for (140,
    // 58), which is 8 below the axis where the stroke reaches only 5. At (120, 60), well behind
    // the head, the canvas is still white.
    EXPECT_TRUE(isColor(image, 156, 50, blue)) << drawn::describe(image, 156, 50);
    EXPECT_TRUE(isColor(image, 140, 58, blue)) << drawn::describe(image, 140, 58);
    EXPECT_TRUE(isColor(image, 120, 60, Qt::white));
}

// The tip lies on the first point, and the second gives the direction the head points away from.
// The base is 8 units behind the tip and 4 to either side: 100 - 8 = 92, with y at -4 and 4.
TEST(TGLineTest, ArrowHeadGeometry)
{
    QPainterPath head = TGLine::arrowHeadFromToReverseArrowHead(QPointF(100, 0), QPointF(0, 0), false);
    // Fatal, because the elements are read by index below. More than three are allowed, as closing
    // the outline may add some.
    ASSERT_GE(head.elementCount(), 3);
    EXPECT_EQ(QPointF(head.elementAt(0)), QPointF(100, 0));
    EXPECT_NEAR(head.elementAt(1).x, 92, 1e-9);
    EXPECT_NEAR(head.elementAt(1).y, -4, 1e-9);
    EXPECT_NEAR(head.elementAt(2).x, 92, 1e-9);
    EXPECT_NEAR(head.elementAt(2).y, 4, 1e-9);

    // Reversed, it points back along the line; its size does not depend on anything else.
    head = TGLine::arrowHeadFromToReverseArrowHead(QPointF(100, 0), QPointF(0, 0), true);
    // Reversing puts the base on the other side of the same tip: 100 + 8 = 108.
    EXPECT_NEAR(head.elementAt(1).x, 108, 1e-9);
    EXPECT_NEAR(head.elementAt(2).x, 108, 1e-9);
    // This segment is 290 long instead of 100, and vertical, yet the head still measures 8 x 8.
    const QRectF bounds
        = TGLine::arrowHeadFromToReverseArrowHead(QPointF(10, 10), QPointF(10, 300), false).boundingRect();
    EXPECT_NEAR(bounds.width(), 8, 1e-9);
    EXPECT_NEAR(bounds.height(), 8, 1e-9);
    EXPECT_NEAR(bounds.top(), 10, 1e-9); // tip on top, pointing away from (10, 300)
}

// Checks the conversion to pen widths on the canvas. If the lengths went to the pen unconverted,
// each dash would be 5 x 2 = 10 points long, and the first gap probe, at x 17, would be black.
TEST(TGLineTest, DashedStrokeFollowsThePatternInPoints)
{
    const QColor black(0, 0, 0);
    TGLine line(black, 2.0f, QPointF(10, 20));
    line.setEndPoint(QPointF(190, 20));
    line.setLineDashStyle(TGDrawingObject::DashLineDashStyle); // 5 painted, 5 blank
    const QImage image = drawn::rendered(line, QSize(200, 40));
    for (int dash = 0; dash < 5; ++dash) {
        // Dashes start every 10 points from x 10. Offset 2 lies inside the painted half and offset
        // 7 inside the blank half, both clear of the softened edges.
        const int x = 10 + dash * 10;
        EXPECT_TRUE(isColor(image, x + 2, 20, black)) << x;
        EXPECT_TRUE(isColor(image, x + 7, 20, Qt::white)) << x;
    }
}

// The frame is the bounding box of the two points and leaves out the pen width: a new line of
// width 6 has an empty frame, since its end point starts out equal to its start point.
TEST(TGLineTest, FrameIsTheSegmentsBoundsAndFollowsTheEndPoints)
{
    TGLine line(Qt::red, 6.0f, QPointF(30, 40));
    EXPECT_EQ(line.title(), QStringLiteral("Line"));
    EXPECT_EQ(line.endPoint(), QPointF(30, 40));
    EXPECT_EQ(line.frame(), QRectF(30, 40, 0, 0));
    EXPECT_EQ(line.size(), QSizeF(0, 0));
    EXPECT_EQ(line.fillColor(), QColor(Qt::red)); // the fill follows the colour
    // Setting a fill of its own has no effect on a line: the fill still reports the line's colour.
    line.setFillColor(Qt::green);
    EXPECT_EQ(line.fillColor(), QColor(Qt::red));

    // Before any drawing: a line read or moved by its knobs is hit where it now lies.
    line.setStartPointAndEndPoint(QPointF(100, 50), QPointF(20, 50));
    // The start point lies to the right of the end point, so the frame must be put in order: x 20,
    // width 80.
    EXPECT_EQ(line.frame(), QRectF(20, 50, 80, 0));
    // A QRectF without height contains no point, so the hit area needs widening: 49.5 is within
    // one unit of y 50, and 52 is not.
    EXPECT_TRUE(line.containsPoint(QPointF(60, 49.5))); // a flat line is hit one unit around
    EXPECT_FALSE(line.containsPoint(QPointF(60, 52)));
    // Moves the start point alone. The end stays at (20, 50), so the line becomes vertical and 40
    // long.
    line.setOrigin(QPointF(20, 10));
    EXPECT_EQ(line.frame(), QRectF(20, 10, 0, 40));
    EXPECT_DOUBLE_EQ(line.distanceBetweenEndPoints(), 40);
    line.dummyDraw();
    // Drawing must not change the frame, for instance by adding the stroke width to it.
    EXPECT_EQ(line.frame(), QRectF(20, 10, 0, 40));
}

TEST(TGLineTest, LineElementInOrderAndBack)
{
    TGLine line(QColor(255, 0, 0, 128), 2.5f, QPointF(10.7, 20.2));
    // End points are cut toward zero when written, not rounded down: 110.9 becomes 110 and -5.5
    // becomes -5.
    line.setEndPoint(QPointF(110.9, -5.5));
    line.setLineDashStyle(TGDrawingObject::DashDotDotLineDashStyle);
    line.setAnchorStyleEndCapStyle(TGLine::RoundAnchorLineCapStyle, TGLine::ArrowAnchorLineCapStyle);
    line.setShadow(TGShadow(QSizeF(3, -3), 2, QColor(0, 0, 0, 100)));
    // Comes after the look has been set, so that the element is written with StyleModified as
    // False and the check on reading below means something.
    line.setStyleCompatibleAttributesHaveBeenModified(false);
    line.setAngleOfRotation(30);

    const std::unique_ptr<TGXMLElement> element = line.screenObjectXMLElement();
    EXPECT_EQ(element->name(), QStringLiteral("ScreenObject"));
    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("Line"));
    EXPECT_EQ(drawn::childNames(*element),
        (QStringList { "StyleModified", "Color", "LineWidth", "Vector", "DashStyle", "StartCap", "EndCap", "Shadow" }));
    EXPECT_EQ(drawn::childText(*element, "StyleModified"), QStringLiteral("False"));
    // Alpha comes first in the hex digits: 128 is 80, then FF for red and zeros for green and
    // blue.
    EXPECT_EQ(drawn::childText(*element, "Color"), QStringLiteral("80FF0000"));
    EXPECT_EQ(drawn::childText(*element, "LineWidth"), QStringLiteral("2.500000"));
    EXPECT_EQ(drawn::attributeOf(*element, "Vector", "X1"), QStringLiteral("10"));
    EXPECT_EQ(drawn::attributeOf(*element, "Vector", "Y1"), QStringLiteral("20"));
    EXPECT_EQ(drawn::attributeOf(*element, "Vector", "X2"), QStringLiteral("110"));
    EXPECT_EQ(drawn::attributeOf(*element, "Vector", "Y2"), QStringLiteral("-5"));
    EXPECT_EQ(drawn::childText(*element, "DashStyle"), QStringLiteral("DashDotDot"));
    EXPECT_EQ(drawn::childText(*element, "StartCap"), QStringLiteral("RoundAnchor"));
    EXPECT_EQ(drawn::childText(*element, "EndCap"), QStringLiteral("ArrowAnchor"));

    // Through the slide's dispatcher, as a document is read.
    const std::unique_ptr<TGScreenObject> object = TGSlide::screenObjectForElement(*element);
    auto *read = dynamic_cast<TGLine *>(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->origin(), QPointF(10, 20));
    EXPECT_EQ(read->endPoint(), QPointF(110, -5));
    // The end point lies above the start, so the top is -5 and the height 20 - (-5) = 25.
    EXPECT_EQ(read->frame(), QRectF(10, -5, 100, 25));
    EXPECT_FLOAT_EQ(read->lineWidth(), 2.5f);
    EXPECT_EQ(read->color(), QColor(255, 0, 0, 128));
    EXPECT_EQ(read->lineDashStyle(), TGDrawingObject::DashDotDotLineDashStyle);
    // Reading must set the pattern on the path as well as the style number, since the two are
    // stored separately.
    EXPECT_EQ(read->path()->lineDash(),
        TGDrawingObject::dashPatternForLineDashStyle(TGDrawingObject::DashDotDotLineDashStyle));
    EXPECT_EQ(read->anchorCapStyle(), TGLine::RoundAnchorLineCapStyle);
    EXPECT_EQ(read->endCapStyle(), TGLine::ArrowAnchorLineCapStyle);
    EXPECT_EQ(read->shadow(), line.shadow());
    EXPECT_EQ(read->angleOfRotation(), 0); // lines write no rotation
    // Reading the colour marks the look as set by hand, whatever the element says.
    EXPECT_TRUE(read->styleCompatibleAttributesHaveBeenModified());
}

// Missing parts get defaults instead of making the read fail: no Vector puts both points at (0,
// 0), no Color gives black, and no LineWidth gives 0.
TEST(TGLineTest, ReadingOlderNamesAndMissingParts)
{
    auto element = drawn::parsed(QStringLiteral("<ScreenObject Type=\"Line\"><StyleModified>False</StyleModified>"
                                                "<StartCap>DiamondAnchor</StartCap><EndCap>Triangle</EndCap>"
                                                "<DashStyle>bogus</DashStyle></ScreenObject>"));
    const std::unique_ptr<TGLine> line = TGLine::instanceForXMLElement(*element);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->anchorCapStyle(), TGLine::SquareAnchorLineCapStyle);
    EXPECT_EQ(line->endCapStyle(), TGLine::FlatLineCapStyle);
    EXPECT_EQ(line->lineDashStyle(), 0);
    EXPECT_EQ(line->origin(), QPointF(0, 0));
    EXPECT_EQ(line->endPoint(), QPointF(0, 0));
    EXPECT_EQ(line->color(), QColor(Qt::black));
    EXPECT_FALSE(line->shadow().has_value());
    // The flag is raised after reading although the element says False and has no Color.
    EXPECT_TRUE(line->styleCompatibleAttributesHaveBeenModified());

    // Older names are not carried along: saving replaces them with the current name of the style
    // they were read as, and an unknown dash style becomes Solid.
    const std::unique_ptr<TGXMLElement> written = line->screenObjectXMLElement();
    EXPECT_EQ(drawn::childText(*written, "StartCap"), QStringLiteral("SquareAnchor"));
    EXPECT_EQ(drawn::childText(*written, "EndCap"), QStringLiteral("Flat"));
    EXPECT_EQ(drawn::childText(*written, "DashStyle"), QStringLiteral("Solid"));
    EXPECT_EQ(drawn::childText(*written, "LineWidth"), QStringLiteral("0.000000"));
}

// The copy gets an identity of its own but the same look. Pattern and style number are checked
// separately: the path shows the first, the written DashStyle the second.
TEST(TGLineTest, CopyKeepsDashStyleAndShadow)
{
    TGLine line(Qt::blue, 3.0f, QPointF(5, 5));
    line.setEndPoint(QPointF(50, 60));
    line.setLineDashStyle(TGDrawingObject::DotLineDashStyle);
    line.setAnchorStyleEndCapStyle(TGLine::SquareLineCapStyle, TGLine::ArrowAnchorLineCapStyle);
    line.setShadow(TGShadow(QSizeF(2, 2), 1, QColor(0, 0, 0, 60)));

    const std::unique_ptr<TGScreenObject> object = line.copy();
    auto *copy = dynamic_cast<TGLine *>(object.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->screenObjectID(), line.screenObjectID());
    EXPECT_EQ(copy->origin(), QPointF(5, 5));
    EXPECT_EQ(copy->endPoint(), QPointF(50, 60));
    EXPECT_EQ(copy->frame(), line.frame());
    EXPECT_FLOAT_EQ(copy->lineWidth(), 3.0f);
    EXPECT_EQ(copy->anchorCapStyle(), TGLine::SquareLineCapStyle);
    EXPECT_EQ(copy->endCapStyle(), TGLine::ArrowAnchorLineCapStyle);
    EXPECT_EQ(copy->path()->lineDash(), line.path()->lineDash());
    EXPECT_EQ(drawn::childText(*copy->screenObjectXMLElement(), "DashStyle"), QStringLiteral("Dot"));
    EXPECT_EQ(copy->shadow(), line.shadow());
}

// The modified flag decides whether a slide's look may change a line. It is raised on a new line,
// so the first call changes nothing until the flag is lowered.
TEST(TGLineTest, StyleApplicationSparesLinesSetByHand)
{
    TGSlideLayersDataSource look;
    look.setForegroundColor(QColor(0, 128, 0));
    look.setLineWidth(7.0f);
    look.setShadow(TGShadow(QSizeF(4, -4), 3, QColor(0, 0, 0, 90)));
    // Setting a shadow is not the whole setup: it is also turned on for the line object type.
    look.applyShadowForObjectTypeWithIndex(true, TGSlideLayersDataSource::LineObjectTypeIndex);

    TGLine line(Qt::red, 2.0f, QPointF(0, 0));
    line.applyStyleAttributesUsingDataSource(&look); // set by hand: untouched
    EXPECT_EQ(line.color(), QColor(Qt::red));
    EXPECT_FLOAT_EQ(line.lineWidth(), 2.0f);

    line.setStyleCompatibleAttributesHaveBeenModified(false);
    // A null data source is accepted and changes nothing. The flag stays lowered, as the next call
    // still takes effect.
    line.applyStyleAttributesUsingDataSource(nullptr);
    EXPECT_EQ(line.color(), QColor(Qt::red));
    line.applyStyleAttributesUsingDataSource(&look);
    EXPECT_EQ(line.color(), QColor(0, 128, 0));
    EXPECT_EQ(line.fillColor(), QColor(0, 128, 0));
    EXPECT_FLOAT_EQ(line.lineWidth(), 7.0f);
    EXPECT_EQ(line.shadow(), look.shadow());
    // Applying a look raises the flag again, so a further look would be ignored until the flag is
    // lowered once more.
    EXPECT_TRUE(line.styleCompatibleAttributesHaveBeenModified());
}

} // namespace
