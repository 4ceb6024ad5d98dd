/*
 * Checks the handles around a selected object: where they stand, which one a point selects, and
 * how dragging one changes the object. Selecting an object gives it knobs, a point or list index
 * selects one of them, and a drag then alters the object's frame and rebuilds the knobs around it.
 * Knob numbers run clockwise from 0 at the top left to 7 at the middle of the left side, but the
 * list holds them in another order, so number and list index must be kept apart. Lines have one
 * knob at each end, and texts with user text only knobs 3 and 7.
 */
#include "Slidework/objects/TGControlKnobs.h"

#include "Slidework/objects/TGScreenObject.h"
#include "Slidework/text/TGText.h"

#include "TGTestScreenObjects.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Keeps the list order, which decides between overlapping knobs, so the comparisons check that
// order too.
QList<int> knobNumbers(const TGControlKnobs &knobs)
{
    QList<int> numbers;
    for (const TGControlKnob &knob : knobs.controlKnobs())
        numbers.append(knob.knobNumber);
    return numbers;
}

// Looks the knob up by number, not by list index. A missing number fails the test but does not
// stop it; the caller goes on with (0, 0).
QPointF knobCenter(const TGControlKnobs &knobs, int knobNumber)
{
    for (const TGControlKnob &knob : knobs.controlKnobs()) {
        if (knob.knobNumber == knobNumber)
            return knob.path.boundingRect().center();
    }
    ADD_FAILURE() << "no knob " << knobNumber;
    return {};
}

// Translates a knob number to its list index, which is what selection works with: in the order 6,
// 5, 4, 3, 2, 1, 0, 7, knob 4 is at index 2. Gives -1 when the number is not there.
int listPosition(const TGControlKnobs &knobs, int knobNumber)
{
    for (int i = 0; i < knobs.controlKnobs().size(); ++i) {
        if (knobs.controlKnobs().at(i).knobNumber == knobNumber)
            return i;
    }
    return -1;
}

// The frame is set before selecting so that the knobs are first built around it. The pointer stays
// in use across drags, but only while the object lives.
TGControlKnobs *selectedKnobs(TGScreenObject &object, const QRectF &frame)
{
    object.setFrame(frame);
    object.select();
    return object.controlKnobs();
}

TEST(TGControlKnobsTest, EightKnobsStandAroundTheFrameInListOrder)
{
    TGScreenObject object;
    TGControlKnobs *knobs = selectedKnobs(object, QRectF(0, 0, 100, 50));
    ASSERT_TRUE(knobs);
    EXPECT_EQ(knobs->controlTarget(), &object);
    EXPECT_EQ(knobNumbers(*knobs), QList<int>({ 6, 5, 4, 3, 2, 1, 0, 7 }));
    // Indexed by knob number: clockwise from the top left corner, with y growing downwards.
    const QPointF expected[8]
        = { { 0, 0 }, { 50, 0 }, { 100, 0 }, { 100, 25 }, { 100, 50 }, { 50, 50 }, { 0, 50 }, { 0, 25 } };
    for (int knob = 0; knob < 8; ++knob)
        EXPECT_EQ(knobCenter(*knobs, knob), expected[knob]) << "knob " << knob;
    for (const TGControlKnob &knob : knobs->controlKnobs())
        EXPECT_EQ(knob.path.boundingRect().size(), QSizeF(20, 20));
    EXPECT_FALSE(knobs->isAKnobSelected());
    EXPECT_EQ(knobs->indexOfSelectedKnob(), -1);
    // Empty until a resize; afterwards it holds the object's new frame.
    EXPECT_EQ(knobs->controlRect(), QRectF(0, 0, 0, 0));
}

TEST(TGControlKnobsTest, KnobOffsetMovesKnobsOutAndGrowsTheDirtyRect)
{
    TGScreenObject object;
    TGControlKnobs *knobs = selectedKnobs(object, QRectF(0, 0, 100, 50));
    // Without offset every oval grows by 20: knob 0 spans -10..10, knob 4 spans 90..110 and 40..60.
    EXPECT_EQ(knobs->dirtyRect(), QRectF(-30, -30, 160, 110));

    // Corner knobs move out along both axes, side knobs only away from their side: knob 7 goes
    // from (0, 25) to (-6, 25).
    knobs->setKnobOffset(6);
    EXPECT_EQ(knobs->knobOffset(), 6);
    EXPECT_EQ(knobCenter(*knobs, 0), QPointF(-6, -6));
    EXPECT_EQ(knobCenter(*knobs, 2), QPointF(106, -6));
    EXPECT_EQ(knobCenter(*knobs, 4), QPointF(106, 56));
    EXPECT_EQ(knobCenter(*knobs, 7), QPointF(-6, 25));
    // Ovals span -16..116 by -16..66; each grows by 6 + 20.
    EXPECT_EQ(knobs->dirtyRect(), QRectF(-42, -42, 184, 134));
}

TEST(TGControlKnobsTest, OverlappingKnobsSelectTheEarlierInListOrder)
{
    TGScreenObject object;
    TGControlKnobs *knobs = selectedKnobs(object, QRectF(0, 0, 10, 10));
    // (2, 9) lies inside knobs 6, 5, 4, 0 and 7; knob 6 comes first.
    EXPECT_TRUE(knobs->selectKnobAtPoint(QPointF(2, 9)));
    // The index counts in list order, so 0 is knob 6 here, not knob 0.
    EXPECT_EQ(knobs->indexOfSelectedKnob(), 0);
    EXPECT_EQ(knobs->controlKnobs().at(0).knobNumber, 6);
    EXPECT_EQ(knobs->selectedKnobOrigin(), QPointF(0, 10));

    // A point that hits no knob also clears the earlier selection, which the drag below depends
    // on.
    EXPECT_FALSE(knobs->selectKnobAtPoint(QPointF(200, 200)));
    EXPECT_EQ(knobs->indexOfSelectedKnob(), -1);
    // Nothing selected: a drag changes nothing.
    knobs->moveKnobToPrevPosProportionately(QPointF(100, 100), QPointF(0, 0), true);
    EXPECT_EQ(object.frame(), QRectF(0, 0, 10, 10));
}

struct ResizeCase
{
    const char *name;
    QRectF frame;
    int knob;
    QPointF point;
    bool keep;
    QRectF expected;
    // Differs from the knob field when the drag crosses the opposite edge, because the selection
    // passes to the mirrored knob.
    int selectedAfter; // knob number selected afterwards
};

TEST(TGControlKnobsTest, ResizeByEveryKnobWithAndWithoutProportion)
{
    // The ratio is height by width. When it is kept, knobs 0, 2, 3 and 7 take the width from x,
    // and 1, 4, 5 and 6 take the height from y. "0 kept" has x = 80: width 300 - 80 = 220, height
    // 110, with the bottom right corner fixed at (300, 200), so the origin is (80, 90). Side knobs
    // spread the other dimension evenly about the middle, which puts "3 kept" at y = 95.
    const QRectF f(100, 100, 200, 100); // r = 0.5
    // Past the opposite edge the frame is turned over instead of getting a negative size: knob 3
    // at x = -30 gives x = -30, width 30 and knob 7. In "0 past the right edge" the width of 30.6
    // loses its fraction. A frame of zero width has no ratio, so the drag is free, and a size of
    // exactly zero does not switch knobs.
    const ResizeCase cases[] = {
        { "0 free", f, 0, { 90, 80 }, false, { 90, 80, 210, 120 }, 0 },
        { "1 free", f, 1, { 0, 80 }, false, { 100, 80, 200, 120 }, 1 },
        { "2 free", f, 2, { 320, 80 }, false, { 100, 80, 220, 120 }, 2 },
        { "3 free", f, 3, { 320, 0 }, false, { 100, 100, 220, 100 }, 3 },
        { "4 free", f, 4, { 320, 230 }, false, { 100, 100, 220, 130 }, 4 },
        { "5 free", f, 5, { 0, 230 }, false, { 100, 100, 200, 130 }, 5 },
        { "6 free", f, 6, { 90, 230 }, false, { 90, 100, 210, 130 }, 6 },
        { "7 free", f, 7, { 90, 0 }, false, { 90, 100, 210, 100 }, 7 },
        { "0 kept", f, 0, { 80, 0 }, true, { 80, 90, 220, 110 }, 0 },
        { "1 kept", f, 1, { 0, 90 }, true, { 90, 90, 220, 110 }, 1 },
        { "2 kept", f, 2, { 320, 0 }, true, { 100, 90, 220, 110 }, 2 },
        { "3 kept", f, 3, { 320, 0 }, true, { 100, 95, 220, 110 }, 3 },
        { "4 kept", f, 4, { 0, 210 }, true, { 100, 100, 220, 110 }, 4 },
        { "5 kept", f, 5, { 0, 210 }, true, { 90, 100, 220, 110 }, 5 },
        { "6 kept", f, 6, { 0, 210 }, true, { 80, 100, 220, 110 }, 6 },
        { "7 kept", f, 7, { 80, 0 }, true, { 80, 95, 220, 110 }, 7 },
        { "4 kept from the origin", { 0, 0, 100, 50 }, 4, { 200, 150 }, true, { 0, 0, 300, 150 }, 4 },
        { "3 on a 100 x 50", { 0, 0, 100, 50 }, 3, { 150, 25 }, false, { 0, 0, 150, 50 }, 3 },
        { "3 past the left edge", { 0, 0, 100, 50 }, 3, { -30, 25 }, false, { -30, 0, 30, 50 }, 7 },
        { "0 past the right edge", { 0, 0, 100, 50 }, 0, { 130.6, 10 }, false, { 100, 10, 30, 40 }, 2 },
        { "5 above the top", { 0, 0, 100, 50 }, 5, { 50, -20 }, false, { 0, -20, 100, 20 }, 1 },
        { "4 past both edges", { 0, 0, 100, 50 }, 4, { -10, -10 }, false, { -10, -10, 10, 10 }, 0 },
        { "0 on zero width ignores proportion", { 50, 50, 0, 40 }, 0, { 40, 40 }, true, { 40, 40, 10, 50 }, 0 },
        { "4 to zero size", { 0, 0, 100, 50 }, 4, { 0, 0 }, false, { 0, 0, 0, 0 }, 4 },
    };
    for (const ResizeCase &resize : cases) {
        TGScreenObject object;
        TGControlKnobs *knobs = selectedKnobs(object, resize.frame);
        // Selected by index instead of by point, so overlapping knobs on small frames cannot lead
        // to the wrong one.
        knobs->selectKnobAtIndex(listPosition(*knobs, resize.knob));
        knobs->alterControlRectWithPoint(resize.point, resize.keep);
        EXPECT_EQ(object.frame(), resize.expected) << resize.name;
        EXPECT_EQ(knobs->controlRect(), resize.expected) << resize.name;
        // Has to stop the test: without a selection the index is -1, and reading the list at it is
        // not allowed.
        ASSERT_TRUE(knobs->isAKnobSelected()) << resize.name;
        EXPECT_EQ(knobs->controlKnobs().at(knobs->indexOfSelectedKnob()).knobNumber, resize.selectedAfter)
            << resize.name;
        // The knobs were rebuilt around the new frame.
        EXPECT_EQ(knobCenter(*knobs, 4), resize.expected.bottomRight()) << resize.name;
    }
}

// Each drag passes the flag opposite to what happens. Corner knob 4 keeps the ratio despite false:
// y = 150 gives height 150 and width 300. Side knob 3 resizes freely despite true, and only x
// counts. alterControlRectWithPoint(), by contrast, follows its argument.
TEST(TGControlKnobsTest, DraggingDecidesProportionByTheKnobAlone)
{
    TGScreenObject corner;
    TGControlKnobs *knobs = selectedKnobs(corner, QRectF(0, 0, 100, 50));
    knobs->selectKnobAtPoint(QPointF(100, 50)); // knob 4
    knobs->moveKnobToPrevPosProportionately(QPointF(200, 150), QPointF(100, 50), false);
    EXPECT_EQ(corner.frame(), QRectF(0, 0, 300, 150));

    TGScreenObject edge;
    knobs = selectedKnobs(edge, QRectF(0, 0, 100, 50));
    knobs->selectKnobAtPoint(QPointF(100, 25)); // knob 3
    knobs->moveKnobToPrevPosProportionately(QPointF(150, 40), QPointF(100, 25), true);
    EXPECT_EQ(edge.frame(), QRectF(0, 0, 150, 50));
}

TEST(TGControlKnobsTest, LineKnobsMoveTheirEndsByTheMouseMovement)
{
    TGTestLine line(QPointF(10, 10), QPointF(110, 60));
    line.select();
    TGControlKnobs *knobs = line.controlKnobs();
    ASSERT_TRUE(knobs);
    EXPECT_EQ(knobNumbers(*knobs), QList<int>({ 0, 1 }));
    EXPECT_EQ(knobs->controlKnobs().at(0).controlPoint, QPointF(10, 10));
    EXPECT_EQ(knobs->controlKnobs().at(1).controlPoint, QPointF(110, 60));

    // The mouse went down off-centre on the start knob; only its movement counts.
    ASSERT_TRUE(knobs->selectKnobAtPoint(QPointF(14, 8)));
    EXPECT_EQ(knobs->indexOfSelectedKnob(), 0);
    // The movement is (10, 5), so the start goes from (10, 10) to (20, 15). Placing it at the
    // mouse would give (24, 13) and make the line jump.
    knobs->moveKnobToPrevPosProportionately(QPointF(24, 13), QPointF(14, 8), false);
    EXPECT_EQ(line.origin(), QPointF(20, 15));
    EXPECT_EQ(line.endPoint(), QPointF(110, 60));
    // One drag step rebuilds the line's shape once.
    EXPECT_EQ(line.reconstructCount, 1);

    ASSERT_TRUE(knobs->selectKnobAtPoint(QPointF(110, 60)));
    knobs->moveKnobToPrevPosProportionately(QPointF(120, 50), QPointF(110, 60), true);
    EXPECT_EQ(line.endPoint(), QPointF(120, 50));
    EXPECT_EQ(line.origin(), QPointF(20, 15));

    // An offset never puts a line's knobs around a frame.
    knobs->setKnobOffset(10);
    EXPECT_EQ(knobNumbers(*knobs), QList<int>({ 0, 1 }));
    knobs->repositionControlKnobs();
    // The knobs stand exactly on the ends after repositioning; the offset of 10 is not added to
    // them.
    EXPECT_EQ(knobs->controlKnobs().at(0).controlPoint, QPointF(20, 15));
    EXPECT_EQ(knobs->controlKnobs().at(1).controlPoint, QPointF(120, 50));
}

TEST(TGControlKnobsTest, KnobsAreDrawnAsGreyOvals)
{
    TGScreenObject object;
    TGControlKnobs *knobs = selectedKnobs(object, QRectF(50, 50, 100, 100));
    QImage image(220, 220, QImage::Format_ARGB32_Premultiplied);
    // Starts transparent, so that any alpha found afterwards comes from the knobs. The image
    // leaves room for the ovals, which reach from 40 to 160.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    knobs->draw(&painter);
    painter.end();
    const QColor center = image.pixelColor(100, 50); // knob 1
    EXPECT_GT(center.alpha(), 100);
    EXPECT_NEAR(center.red(), center.blue(), 2); // grey
    EXPECT_EQ(qAlpha(image.pixel(100, 100)), 0); // the middle of the frame stays clear
    // Knob 1 ends at y = 60, so this point lies between it and the middle. Together with the check
    // above it rules out a filled frame.
    EXPECT_EQ(qAlpha(image.pixel(100, 75)), 0);
}

// Made from a typed document, unlike the default text, so that it counts as holding user text.
// That is what reduces the knobs to 3 and 7.
std::unique_ptr<TGText> textWithUserText(const QRectF &frame)
{
    QTextDocument typed;
    typed.setPlainText(QStringLiteral("Which planet is closest to the sun?"));
    auto text = std::make_unique<TGText>(nullptr, &typed);
    text->setFrame(frame);
    return text;
}

TEST(TGControlKnobsTest, TextWithUserTextGetsSideKnobsAndFollowsItsText)
{
    std::unique_ptr<TGText> placeholder = std::make_unique<TGText>();
    placeholder->setFrame(QRectF(0, 0, 300, 60));
    placeholder->select();
    EXPECT_EQ(knobNumbers(*placeholder->controlKnobs()), QList<int>({ 6, 5, 4, 3, 2, 1, 0, 7 }));

    const QRectF frame(100, 100, 300, 60);
    // Takes the height from the text's own measurement, at least 40, so the expected frames hold
    // whatever fonts are installed.
    auto fitted = [](const TGText &text, qreal x, qreal y, qreal width) {
        return QRectF(x, y, width, qMax<qreal>(40, text.heightForDrawingWidth(width)));
    };

    // Narrowing from the left edge below the minimum width keeps the minimum and the origin.
    std::unique_ptr<TGText> text = textWithUserText(frame);
    text->select();
    TGControlKnobs *knobs = text->controlKnobs();
    ASSERT_TRUE(text->containsUserData());
    EXPECT_EQ(knobNumbers(*knobs), QList<int>({ 3, 7 }));
    ASSERT_TRUE(knobs->selectKnobAtPoint(QPointF(100, 130))); // knob 7
    // The left edge at 350 would leave a width of 400 - 350 = 50. The width stops at 120, and x
    // stays at 100 instead of moving to 280 to keep the right edge.
    knobs->moveKnobToPrevPosProportionately(QPointF(350, 130), QPointF(100, 130), true);
    EXPECT_EQ(text->frame(), fitted(*text, 100, 100, 120));
    EXPECT_EQ(knobNumbers(*knobs), QList<int>({ 3, 7 }));
    EXPECT_EQ(knobs->controlKnobs().at(knobs->indexOfSelectedKnob()).knobNumber, 7);

    // Widening by the right knob keeps the origin; the height follows the text at that width.
    text = textWithUserText(frame);
    text->select();
    knobs = text->controlKnobs();
    ASSERT_TRUE(knobs->selectKnobAtPoint(QPointF(400, 130))); // knob 3
    // Width is 900 - 100 = 800; the y of 40 has no effect, because the height follows the text.
    knobs->moveKnobToPrevPosProportionately(QPointF(900, 40), QPointF(400, 130), false);
    EXPECT_EQ(text->frame(), fitted(*text, 100, 100, 800));

    // The right knob dragged to the left of the text's origin changes nothing.
    const QRectF before = text->frame();
    knobs->moveKnobToPrevPosProportionately(QPointF(50, 130), QPointF(900, 130), false);
    EXPECT_EQ(text->frame(), before);
    // Unlike a plain object, a text is not turned over, so the selection does not pass to knob 7.
    EXPECT_EQ(knobs->controlKnobs().at(knobs->indexOfSelectedKnob()).knobNumber, 3);
}

TEST(TGControlKnobsTest, KnobRecordsAreMadeFromPathsAndNumbers)
{
    QPainterPath path;
    path.addEllipse(QRectF(0, 0, 20, 20));
    const QList<TGControlKnob> knobs = TGControlKnobs::knobsForControlRectUsingPaths({ { path, 3 } });
    ASSERT_EQ(knobs.size(), 1);
    EXPECT_EQ(knobs.first().knobNumber, 3);
    EXPECT_EQ(knobs.first().path.boundingRect(), QRectF(0, 0, 20, 20));

    // Without a target there is nothing to stand around: the list is empty, and the rectangle and
    // origin come back as zeros.
    TGControlKnobs empty(nullptr);
    EXPECT_TRUE(empty.controlKnobs().isEmpty());
    EXPECT_EQ(empty.dirtyRect(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(empty.selectedKnobOrigin(), QPointF(0, 0));
}

} // namespace
