// The canvas editor's tools under the mouse: what each gesture makes, selects, moves or resizes,
// the one undo entry per gesture and its exact undo and redo, the gesture that ends off the
// canvas, strokes, choosing tools and their cursors, locked links, the double click, and a
// picture of the window after drawing with the tools.
#include "CanvasToolFixture.h"

#include "Draftboard/canvas/CanvasTools.h"
#include "Draftboard/presets/LineToolCustomization.h"
#include "Draftboard/presets/ToolPresets.h"
#include "Draftboard/tools/EditingTools.h"
#include "Platform/TGModal.h"
#include "Slidework/links/TGLinkOpener.h"
#include "Slidework/links/TGTextLink.h"
#include "Slidework/objects/TGImage.h"
#include "Slidework/objects/TGPen.h"
#include "Slidework/objects/TGSymbol.h"
#include "Slidework/text/TGText.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QTextDocument>
#include <QUrl>
#include <typeindex>

#include <algorithm>
#include <functional>
#include <typeindex>
#include <typeinfo>

namespace {

using CanvasTools::EditingTool;
using Check = std::function<void(TGScreenObject &)>;
using Arrange = std::function<void(SlideEditor &, TGSlide &)>;

// Points pass through the view's pixels, and documents store whole numbers.
constexpr double kTolerance = 1.0;

// Plays mouse gestures on the canvas in slide coordinates and checks the object, selection, undo
// entry and slide XML that come of them. The larger tests are tables: a row chooses a tool or
// arranges a selection, gives the points of its gesture and states the outcome, for drawn objects
// through a check built by the helpers below. The slide opens with three objects at indexes 0 to
// 2, so the first object drawn is looked for at index 3. Undo is judged by comparing the slide's
// XML with a copy taken before the gesture.
void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), kTolerance);
    EXPECT_NEAR(actual.y(), expected.y(), kTolerance);
    EXPECT_NEAR(actual.width(), expected.width(), kTolerance);
    EXPECT_NEAR(actual.height(), expected.height(), kTolerance);
}

// EXPECT_NEAR does not end the function, so a failure reports both coordinates.
void expectPoint(const QPointF &actual, const QPointF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), kTolerance);
    EXPECT_NEAR(actual.y(), expected.y(), kTolerance);
}

// Returns a check to be run later on the drawn object. The points are captured by value, since the
// arguments are temporaries of the table row and are gone by the time the check runs.
Check lineFromTo(const QPointF &start, const QPointF &end)
{
    return [start, end](TGScreenObject &made) {
        // Ends only this lambda when the kind is wrong, and so keeps the end points of another
        // kind of object from being compared.
        ASSERT_TRUE(dynamic_cast<TGLine *>(&made));
        expectPoint(made.origin(), start);
        expectPoint(made.endPoint(), end);
    };
}

// The shape type and line width are checked along with the frame, because the rows choose the tool
// without naming a preset and so get the first one.
Check shapeWithFrame(const QRectF &frame)
{
    return [frame](TGScreenObject &made) {
        const auto *shape = dynamic_cast<TGShape *>(&made);
        ASSERT_TRUE(shape);
        // The first built-in shape: an ellipse outlined in black, 2 wide, not filled.
        EXPECT_EQ(shape->shapeType(), TGShape::EllipseShapeType);
        EXPECT_EQ(shape->lineWidth(), 2.0f);
        expectRect(made.frame(), frame);
    };
}

// The height is not a fixed number: it is the larger of the text's minimum height and the height
// it needs at the given width. The text must also still count as untouched by the user.
Check textAtWithWidth(const QPointF &origin, qreal width)
{
    return [origin, width](TGScreenObject &made) {
        auto *text = dynamic_cast<TGText *>(&made);
        ASSERT_TRUE(text);
        expectPoint(made.origin(), origin);
        EXPECT_NEAR(made.width(), width, kTolerance);
        EXPECT_NEAR(made.height(), std::max(text->minSize().height(), text->heightForDrawingWidth(width)), 1.0);
        EXPECT_FALSE(text->containsUserData());
    };
}

class CanvasToolTest : public CanvasToolFixture
{
protected:
    void SetUp() override
    {
        CanvasToolFixture::SetUp();
        openSlideWithThreeObjects();
    }
    void TearDown() override
    {
        // The opener set by the link test refers to a local list of that test, so it must not stay
        // installed after the test ends.
        TGLinkOpener::setURLOpener({});
        CanvasToolFixture::TearDown();
    }
    // Looked up anew at each call, so it stays right after the slide is opened again. It relies on
    // nothing having changed the object order.
    TGScreenObject &rectangleObject() { return *slide().objectAtIndex(0); }
};

} // namespace

// Each row draws on a freshly opened slide, then undoes and redoes the one entry it made.
TEST_F(CanvasToolTest, EachDrawingGestureMakesOneObjectWithTheToolsSizesAndOneEntry)
{
    // Null stands for no menu item, so the tool is chosen without a particular preset.
    const auto setLine = [](SlideEditor &editor) { editor.setLine(nullptr); };
    const auto setShapes = [](SlideEditor &editor) { editor.setShapesAndSymbols(nullptr); };
    const auto setText = [](SlideEditor &editor) { editor.setText(nullptr); };
    // A clicked line reaches 150 to each side of the release: 800 gives 650 to 950. The drag from
    // 800, 600 to 810, 605 is about 11 long, under 20, so the line is centred on 810 and runs from
    // 660 to 960. A clicked shape is centred in the same way: 800 - 128 = 672 and 600 - 128 = 472.
    // At 60 x 10 one side reaches 50, so the drag counts. With Command, 200 x 60 becomes 60 x 60.
    const struct
    {
        const char *name;
        std::function<void(SlideEditor &)> chooseTool;
        // The arrays behind these lists live as long as the table because the rows are plain
        // aggregates. If the struct were given a constructor, they would be gone before the loop
        // reads them.
        std::initializer_list<QPointF> points;
        Qt::KeyboardModifiers modifiers;
        QString actionName;
        // For texts the width comes from the click: at x = 200 it is 1600 - 400 = 1200. At x =
        // 1200 the sum would be -800, so the default width of 540 holds. A dragged text takes the
        // distance instead: 1000 - 100 = 900.
        Check check;
    } rows[] = {
        { "line: a click gives 300 across the release", setLine, { { 800, 600 } }, Qt::NoModifier,
            QStringLiteral("Line"), lineFromTo({ 650, 600 }, { 950, 600 }) },
        { "line: a drag shorter than 20 counts as a click", setLine, { { 800, 600 }, { 805, 610 }, { 810, 605 } },
            Qt::NoModifier, QStringLiteral("Line"), lineFromTo({ 660, 605 }, { 960, 605 }) },
        { "line: a long drag is the line", setLine, { { 100, 100 }, { 300, 250 }, { 500, 400 } }, Qt::NoModifier,
            QStringLiteral("Line"), lineFromTo({ 100, 100 }, { 500, 400 }) },
        { "shape: a click gives 256 x 256 centred", setShapes, { { 800, 600 } }, Qt::NoModifier,
            QStringLiteral("Shape"), shapeWithFrame({ 672, 472, 256, 256 }) },
        { "shape: under 50 both ways counts as a click", setShapes, { { 300, 300 }, { 340, 340 } }, Qt::NoModifier,
            QStringLiteral("Shape"), shapeWithFrame({ 212, 212, 256, 256 }) },
        { "shape: 60 x 10 stays 60 x 10", setShapes, { { 300, 300 }, { 330, 305 }, { 360, 310 } }, Qt::NoModifier,
            QStringLiteral("Shape"), shapeWithFrame({ 300, 300, 60, 10 }) },
        { "shape: Command makes a square of the smaller side", setShapes, { { 300, 300 }, { 400, 340 }, { 500, 360 } },
            Qt::ControlModifier, QStringLiteral("Shape"), shapeWithFrame({ 300, 300, 60, 60 }) },
        { "shape: dragged up and to the left", setShapes, { { 500, 500 }, { 400, 420 } }, Qt::NoModifier,
            QStringLiteral("Shape"), shapeWithFrame({ 400, 420, 100, 80 }) },
        { "text: a click at x is 1600 - 2x wide", setText, { { 200, 100 } }, Qt::NoModifier, QStringLiteral("Text"),
            textAtWithWidth({ 200, 100 }, 1200) },
        { "text: never narrower than its default width", setText, { { 1200, 100 } }, Qt::NoModifier,
            QStringLiteral("Text"), textAtWithWidth({ 1200, 100 }, 540) },
        { "text: a dragged frame gives its width", setText, { { 100, 100 }, { 300, 200 }, { 1000, 200 } },
            Qt::NoModifier, QStringLiteral("Text"), textAtWithWidth({ 100, 100 }, 900) },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Without a fresh slide the objects of earlier rows would add up and the new one would not
        // be at index 3.
        openSlideWithThreeObjects();
        const QString before = slideXML();
        row.chooseTool(editor());
        gesture(row.points, row.modifiers);

        // An ASSERT, since the lines below use the object at index 3.
        ASSERT_EQ(slide().count(), 4);
        TGScreenObject *made = slide().objectAtIndex(3);
        row.check(*made);
        // Kind, origin and style flag are copied out now, because the pointer cannot be relied on
        // once the undo has taken the object off the slide.
        const std::type_index madeKind(typeid(*made));
        const QPointF madeOrigin = made->origin();
        const bool madeRestyled = made->styleCompatibleAttributesHaveBeenModified();
        EXPECT_EQ(undo().undoActionName(), row.actionName);
        EXPECT_TRUE(slideController().slideHasBeenModified());
        // Drawing one object hands control back to the Select tool, which is why each row has to
        // choose its tool again.
        EXPECT_EQ(editor().currentEditingTool(), int(EditingTool::Select));
        undo().undo();
        EXPECT_EQ(slideXML().toStdString(), before.toStdString());
        // Redone, the object comes back where and as it was made.
        undo().redo();
        ASSERT_EQ(slide().count(), 4);
        // Fetched again from the slide, as the redo may have put a different instance there.
        const TGScreenObject *redone = slide().objectAtIndex(3);
        EXPECT_EQ(std::type_index(typeid(*redone)), madeKind);
        expectPoint(redone->origin(), madeOrigin);
        EXPECT_EQ(redone->styleCompatibleAttributesHaveBeenModified(), madeRestyled);
    }
}

// The arrangement runs before the gesture, so a row can start with nothing, the rectangle or
// everything selected.
TEST_F(CanvasToolTest, TheSelectToolSelectsMovesAndResizesWithOneUndoableEntryPerGesture)
{
    const Arrange nothing = [](SlideEditor &, TGSlide &) {};
    const Arrange selectRectangle = [](SlideEditor &, TGSlide &slide) { slide.objectAtIndex(0)->select(); };
    const Arrange selectAll = [](SlideEditor &editor, TGSlide &) { editor.selectAll(); };
    const struct
    {
        const char *name;
        Arrange arrange;
        std::initializer_list<QPointF> points;
        // Turned into object IDs after the gesture and compared as a list, so the order counts as
        // well as the members.
        QList<int> selected; // indexes
        QString actionName; // null: no entry
        // A move shifts the frame by the distance from the first point to the last: 300, 250 to
        // 360, 280 is 60, 30, which takes 100, 100 to 160, 130. The knob at 500, 250 is the middle
        // of the right side, as 100 + 400 = 500, and dragging it 100 to the right widens 400 to
        // 500 and leaves the origin alone.
        QRectF rectangleFrame;
    } rows[] = {
        { "a click selects the object alone", nothing, { { 300, 250 } }, { 0 }, QString(), { 100, 100, 400, 300 } },
        { "a click on empty canvas deselects", selectAll, { { 1400, 1100 } }, {}, QString(), { 100, 100, 400, 300 } },
        { "a rubber band selects what it meets", nothing, { { 50, 50 }, { 700, 500 }, { 1000, 700 } }, { 0, 1 },
            QString(), { 100, 100, 400, 300 } },
        { "a click on one of a selection keeps the selection", selectAll, { { 300, 250 } }, { 0, 1, 2 }, QString(),
            { 100, 100, 400, 300 } },
        { "a click on a knob keeps that object alone", selectAll, { { 500, 250 } }, { 0 }, QString(),
            { 100, 100, 400, 300 } },
        { "a short drag moves the object", nothing, { { 300, 250 }, { 330, 260 }, { 360, 280 } }, { 0 },
            QStringLiteral("Move"), { 160, 130, 400, 300 } },
        { "a drag of a selection moves all of it", selectAll, { { 300, 250 }, { 310, 250 }, { 340, 290 } }, { 0, 1, 2 },
            QStringLiteral("Move"), { 140, 140, 400, 300 } },
        { "a side knob resizes", selectRectangle, { { 500, 250 }, { 550, 250 }, { 600, 250 } }, { 0 },
            QStringLiteral("Resize"), { 100, 100, 500, 300 } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        openSlideWithThreeObjects();
        row.arrange(editor(), slide());
        // Taken after the arrangement, so that the gesture alone lies between this copy and the
        // comparison.
        const QString before = slideXML();
        gesture(row.points);

        QList<quint64> expected;
        for (const int index : row.selected)
            expected << idAt(slide(), index);
        EXPECT_EQ(selectedIDs(), expected);
        expectRect(rectangleObject().frame(), row.rectangleFrame);
        EXPECT_FALSE(editor().screenObjectsMoving());
        // Only a gesture that changed the slide marks it modified, once, on its release.
        EXPECT_EQ(slideController().slideHasBeenModified(), !row.actionName.isNull());
        // Rows that only select must leave no entry and an unchanged slide, and they have nothing
        // to undo or redo.
        if (row.actionName.isNull()) {
            EXPECT_FALSE(undo().canUndo());
            EXPECT_EQ(slideXML().toStdString(), before.toStdString());
            continue;
        }
        EXPECT_EQ(undo().undoActionName(), row.actionName);
        // The redo must give back exactly this slide, not just a frame within the tolerance.
        const QString after = slideXML();
        undo().undo();
        EXPECT_EQ(slideXML().toStdString(), before.toStdString());
        EXPECT_EQ(undo().redoActionName(), row.actionName);
        undo().redo();
        EXPECT_EQ(slideXML().toStdString(), after.toStdString());
    }
}

TEST_F(CanvasToolTest, AReleaseOffTheCanvasEndsTheMoveWithItsEntry)
{
    // Dragged off the canvas under another object: the gesture is judged by what was dragged.
    const QString before = slideXML();
    // Sent one by one because gesture() always drags to the point where it releases, and here the
    // release has to be elsewhere.
    press({ 300, 250 });
    drag({ 1000, 900 });
    // Checked in the middle of the drag, so that the same flag being false after the release shows
    // that the move was really ended.
    EXPECT_TRUE(editor().screenObjectsMoving());
    drag({ 1900, 1500 });
    release({ 2100, 1700 });

    EXPECT_FALSE(editor().screenObjectsMoving());
    // The frame follows the last drag, not the release: 1900 - 300 = 1600 and 1500 - 250 = 1250
    // are added to 100, 100. The release at 2100, 1700 moves nothing further.
    expectRect(rectangleObject().frame(), { 1700, 1350, 400, 300 });
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Move"));
    undo().undo();
    EXPECT_EQ(slideXML().toStdString(), before.toStdString());
}

// Unlike a line, shape or text, a stroke leaves its tool chosen so that the next one can follow.
TEST_F(CanvasToolTest, PenAndHighlighterStrokesStayTheToolAndAreUndoneAsTheirName)
{
    const struct
    {
        const char *name;
        EditingTool tool;
        QColor color;
        float lineWidth;
        QString actionName;
    } rows[] = {
        { "pen", EditingTool::Pen, QColor::fromRgbF(0, 0, 0), 2, QStringLiteral("Pen") },
        { "highlighter", EditingTool::Highlighter, QColor::fromRgbF(1, 1, 0, 0.5f), 80, QStringLiteral("Highlight") },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        openSlideWithThreeObjects();
        const QString before = slideXML();
        editor().performToolActionWithTag(int(row.tool));
        gesture({ { 100, 900 }, { 150, 950 }, { 250, 1000 }, { 400, 1050 } });

        ASSERT_EQ(slide().count(), 4);
        auto *pen = dynamic_cast<TGPen *>(slide().objectAtIndex(3));
        ASSERT_TRUE(pen);
        // Compared as 8-bit values, so that the fractional alpha of the highlighter is rounded
        // alike on both sides.
        EXPECT_EQ(pen->color().rgba(), row.color.rgba());
        // The stroke's picture holds the path grown by the line width on every side.
        EXPECT_NEAR(pen->height(), 150 + 2 * row.lineWidth, 2);
        EXPECT_FALSE(pen->pathImage().isNull());
        EXPECT_EQ(editor().currentEditingTool(), int(row.tool));
        EXPECT_EQ(undo().undoActionName(), row.actionName);
        undo().undo();
        EXPECT_EQ(slideXML().toStdString(), before.toStdString());
    }
}

// The rows run one after another on the same editor, so each choice also has to replace the tool
// and cursor the row before it left. A tag that is no tool, such as 42, ends at the pointer, 100.
TEST_F(CanvasToolTest, ChoosingAToolByTagSetsTheToolAndItsCursor)
{
    const struct
    {
        int tag;
        int tool;
        Qt::CursorShape cursor;
    } rows[] = {
        { 101, 101, Qt::CrossCursor },
        { 102, 102, Qt::BitmapCursor },
        { 100, 100, Qt::ArrowCursor },
        { 103, 103, Qt::CrossCursor },
        { 110, 110, Qt::BitmapCursor },
        // Shapes and symbols are chosen from their menu; the button alone leaves the pointer.
        { 104, 100, Qt::ArrowCursor },
        { 107, 107, Qt::ArrowCursor },
        { 105, 100, Qt::ArrowCursor },
        { 42, 100, Qt::ArrowCursor },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        // The equation tool tells that no equation application is installed here.
        if (row.tag == int(EditingTool::Equation))
            TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
        // Any answer to a message has to be queued before this call, as the message comes up while
        // the tool is being chosen.
        editor().performToolActionWithTag(row.tag);
        EXPECT_EQ(editor().currentEditingTool(), row.tool);
        EXPECT_EQ(view()->cursor().shape(), row.cursor);
        // BitmapCursor says only that the cursor is a picture, so its hot spot is checked too.
        if (row.cursor == Qt::BitmapCursor)
            EXPECT_EQ(view()->cursor().hotSpot(), QPoint(3, 23));
    }
    // A tool that only opens a panel makes nothing on the canvas and gives the pointer back.
    editor().performToolActionWithTag(111);
    // The point is on bare canvas, so neither drawing nor selecting an object could explain the
    // result.
    click({ 1300, 1000 });
    EXPECT_EQ(slide().count(), 3);
    EXPECT_EQ(editor().currentEditingTool(), 100);
}

TEST_F(CanvasToolTest, AUsersLinePresetChosenInItsMenuPicksTheToolAndDrawsTheNextLine)
{
    LineToolCustomization &lines = ToolPresets::sharedInstance().lineToolCustomization();
    // The tag is kept because it is the link between the new preset and its item in the tool's
    // menu.
    const int tag = lines
                        .createAndAddLineWithColorLineWidthAnchorStyleEndCapStyle(
                            Qt::red, 17, TGLine::FlatLineCapStyle, TGLine::ArrowAnchorLineCapStyle)
                        ->tag();
    // Has the menu take in the new preset, which must happen before the item is looked up.
    lines.notifyOfMenuUpdate();
    EditingTools *tools = slideController().editingTools();
    ASSERT_TRUE(tools);
    QAction *item = Widgetry::itemWithTag(tools->linesPopUp()->menu(), tag);
    ASSERT_TRUE(item) << "the preset is in the line tool's menu";

    // Triggering the item takes the same way as a choice by the user, so the tool and the preset
    // are both set by it.
    item->trigger();
    EXPECT_EQ(editor().currentEditingTool(), int(EditingTool::Line));
    gesture({ { 100, 100 }, { 300, 250 }, { 500, 400 } });
    auto *line = dynamic_cast<TGLine *>(slide().objectAtIndex(3));
    ASSERT_TRUE(line);
    // The width, colour and end cap come from the preset, which shows that the drawn line took its
    // look from there and not from the default.
    EXPECT_EQ(line->lineWidth(), 17);
    EXPECT_EQ(line->color().rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(line->endCapStyle(), TGLine::ArrowAnchorLineCapStyle);
}

TEST_F(CanvasToolTest, AChosenPresetShowsInItsPopUpAndGivesTheNextObjectItsLook)
{
    EditingTools *tools = slideController().editingTools();
    ASSERT_TRUE(tools);
    // A small menu with tags 0 to 3 takes the place of the pop-up's own, so that there is a known
    // item to be shown as selected.
    auto menu = std::make_unique<QMenu>();
    for (int tag = 0; tag < 4; ++tag)
        Widgetry::setTag(menu->addAction(QStringLiteral("Preset %1").arg(tag)), tag);
    tools->textStylesPopUp()->setMenu(std::move(menu));
    // This action is not in the menu. It shares only its tag with the item there, and the tag is
    // what picks the preset and the item shown.
    QAction chosen;
    Widgetry::setTag(&chosen, 2);

    editor().setText(&chosen);
    EXPECT_EQ(tools->textStylesPopUp()->selectedTag(), 2);
    click({ 200, 1000 });
    // Index 3 is the first object drawn, and the symbol drawn later in this test follows at index
    // 4.
    auto *text = dynamic_cast<TGText *>(slide().objectAtIndex(3));
    ASSERT_TRUE(text);
    // The third built-in text preset: brown.
    EXPECT_EQ(text->placeholderAttributes().foreground().color().rgb(), QColor::fromRgbF(0.6f, 0.4f, 0.2f).rgb());

    // Presets from 100 on are symbols; a click gives one of the default size.
    auto shapes = std::make_unique<QMenu>();
    // From this tag on, the shapes menu means symbols, so the same setter yields a TGSymbol here
    // and not a TGShape.
    Widgetry::setTag(shapes->addAction(QStringLiteral("Circle")), CanvasTools::FirstSymbolSampleTag);
    tools->shapesAndSymbolsPopUp()->setMenu(std::move(shapes));
    Widgetry::setTag(&chosen, CanvasTools::FirstSymbolSampleTag);
    editor().setShapesAndSymbols(&chosen);
    click({ 800, 600 });
    ASSERT_EQ(slide().count(), 5);
    EXPECT_TRUE(dynamic_cast<TGSymbol *>(slide().objectAtIndex(4)));
    // 256 x 256 centred on the click, the same size and place as a clicked shape: 800 - 128 = 672
    // and 600 - 128 = 472.
    expectRect(slide().objectAtIndex(4)->frame(), { 672, 472, 256, 256 });
    // Symbols share the action name of shapes.
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Shape"));
}

TEST_F(CanvasToolTest, OneClickOnALockedLinkOpensOnlyWebMailAndLibraryLinks)
{
    QList<QUrl> opened;
    // Records the address in place of opening it, and returns true to report success, so that the
    // test starts no browser or mail program.
    TGLinkOpener::setURLOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    QImage picture(100, 80, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    auto image = std::make_unique<TGImage>(picture, QPointF(1000, 100));
    image->setLink(TGLink(QUrl(QStringLiteral("https://example.org/map"))));
    image->setLocked(true);
    addDirectly(slide(), std::move(image));
    // Adds a locked text whose first five characters, "Visit", carry the link. The origin keeps
    // the texts apart, so each click meets one object.
    const auto addLinkedText = [this](const QPointF &origin, const QString &url) {
        QTextDocument words(QStringLiteral("Visit us"));
        auto text = std::make_unique<TGText>(view(), &words);
        text->setOrigin(origin);
        text->setSize(QSizeF(400, 100));
        text->addlinkWithURLLinkRange(QUrl(url), TGTextRange { 0, 5 });
        text->setLocked(true);
        addDirectly(slide(), std::move(text));
    };
    addLinkedText({ 1000, 400 }, QStringLiteral("mailto:office@example.org"));
    // A link to a local file, which the click below must not pass on to the opener.
    addLinkedText({ 1000, 700 }, QStringLiteral("file:///bin/sh"));

    click({ 1050, 140 });
    click({ 1100, 450 });
    click({ 1100, 750 });
    // Comparing the whole list checks the order of the two allowed links and also that the third
    // click added nothing.
    EXPECT_EQ(opened,
        (QList<QUrl> {
            QUrl(QStringLiteral("https://example.org/map")), QUrl(QStringLiteral("mailto:office@example.org")) }));
    // The clicked objects are locked, so following a link neither selects them nor leaves an undo
    // entry.
    EXPECT_TRUE(slide().selectedObjects().isEmpty());
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(CanvasToolTest, DoubleClickingATextOpensItsEditorAndKeepsTheModifiedFlag)
{
    QTextDocument words(QStringLiteral("Photosynthesis"));
    auto text = std::make_unique<TGText>(view(), &words);
    text->setOrigin(QPointF(700, 900));
    text->setSize(QSizeF(600, 120));
    addDirectly(slide(), std::move(text));
    // Set before the double click, because a flag that was false to begin with could not show that
    // opening the editor keeps it.
    slideController().setSlideHasBeenModified(true);

    // Sends the double click and its release alone, without the press and release that come before
    // them when a user does it.
    send(QEvent::MouseButtonDblClick, { 800, 950 }, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    release({ 800, 950 });

    EXPECT_TRUE(slide().textObjectInEditMode());
    EXPECT_TRUE(slideController().slideHasBeenModified());
}

TEST_F(CanvasToolTest, APictureOfTheWindowAfterDrawingALineAShapeAndAText)
{
    // The tool is chosen again before each gesture, because it goes back to Select after one
    // object.
    editor().setLine(nullptr);
    // The line runs straight from the first point to the last, so the lower point between them
    // leaves it level at 1000. The pixel check below relies on that.
    gesture({ { 150, 1000 }, { 700, 1100 }, { 1450, 1000 } });
    editor().setShapesAndSymbols(nullptr);
    gesture({ { 1000, 500 }, { 1200, 650 }, { 1400, 800 } });
    editor().setText(nullptr);
    click({ 300, 40 });
    // The three objects of the slide and the three drawn here.
    ASSERT_EQ(slide().count(), 6);

    QMainWindow *window = slideController().integratedWindow();
    window->resize(1280, 860);
    // Lets the new window size reach the canvas before it is grabbed and before its transform is
    // read, so that both belong to the same layout.
    QCoreApplication::processEvents();
    const QImage canvas = view()->grab().toImage();
    ASSERT_FALSE(canvas.isNull());
    // The new line is drawn in black where it ends.
    const QPoint onLine = view()->transform().map(QPointF(1440, 1000)).toPoint();
    int darkest = 255;
    // The scaled line may fall a pixel or two beside the mapped point, so the darkest of five
    // pixels in a column is taken. qGray runs from 0 for black to 255 for white.
    for (int dy = -2; dy <= 2; ++dy)
        darkest = std::min(darkest, qGray(canvas.pixel(onLine + QPoint(0, dy))));
    EXPECT_LT(darkest, 100);

    const QImage picture = window->grab().toImage();
    // The environment variable decides the folder when it is set, otherwise the one built into the
    // test is used.
    const QString output = qEnvironmentVariable("TG_TEST_OUTPUT_DIR", QStringLiteral(TG_DRAFTBOARD_TEST_OUTPUT));
    ASSERT_TRUE(QDir().mkpath(output));
    // The picture is only saved, not compared with another, so a change in the window's looks does
    // not fail the test.
    ASSERT_TRUE(picture.save(QDir(output).filePath(QStringLiteral("canvas-tools.png"))));
}
