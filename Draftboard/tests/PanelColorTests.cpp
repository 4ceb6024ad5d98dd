// The colour panel and the colour pickers: picked colours reach the selected objects, their fill
// or the background through the canvas editor's edits, and the pickers show the named lists.
#include "CanvasEditFixture.h"

#include "Draftboard/panels/ColorLists.h"
#include "Draftboard/panels/ColorPanel.h"
#include "Draftboard/panels/ColorPicker.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QMimeData>
#include <QTreeView>

namespace {

// The colour panel is one shared instance, so it is released on both sides of each test. Otherwise
// the target and bindings of one test would carry over into the next.
class PanelColorTest : public CanvasEditFixture
{
protected:
    void SetUp() override
    {
        CanvasEditFixture::SetUp();
        ColorPanel::releaseSharedInstance();
    }
    void TearDown() override
    {
        ColorPanel::releaseSharedInstance();
        CanvasEditFixture::TearDown();
    }
    // Looked up on each call rather than kept, so it is the controller's current slide; a slide
    // has to be open before it is used.
    TGSlide &slide() { return *slideController().clientSlide(); }
    // Undoes every step, answering their names from the latest.
    QStringList undoAll()
    {
        QStringList names;
        while (undo().canUndo()) {
            // The name is read before the undo, because afterwards it belongs to the step before.
            names << undo().undoActionName();
            undo().undo();
        }
        return names;
    }
    // A pick in the chooser; it is applied when the event loop runs.
    static void pick(const QColor &color)
    {
        ColorPanel::sharedInstance().colorDialog()->setCurrentColor(color);
        QCoreApplication::processEvents();
    }
};

TEST_F(PanelColorTest, fillOnThreeObjectsIsThreeColorStepsAndBecomesTheLooksFill)
{
    openSlideWithThreeObjects();
    slide().selectAllObjects();
    const QList<QColor> colorsBefore { slide().objectAtIndex(0)->color(), slide().objectAtIndex(1)->color(),
        slide().objectAtIndex(2)->color() };
    ColorPanel &panel = ColorPanel::sharedInstance();
    // The target is chosen before the panel is shown, so that showing it binds the chooser to the
    // fill and not to the default drawing colour.
    panel.selectColorTarget(ColorPanel::ColorTarget::FillColor);
    panel.showColorPanel();
    EXPECT_EQ(panel.panelWindow()->windowTitle(), QStringLiteral("Fill Color"));

    pick(QColor(Qt::blue));
    // The rectangle and the ellipse take the fill; the line has none, but keeps its colour too.
    for (int index = 0; index < 3; ++index) {
        // Index 2 is the line, so the fill is checked for the first two objects only.
        if (index < 2) {
            EXPECT_EQ(slide().objectAtIndex(index)->fillColor(), QColor(Qt::blue)) << index;
        }
        EXPECT_EQ(slide().objectAtIndex(index)->color(), colorsBefore.at(index)) << index;
    }
    // The look takes the picked fill as well as the objects.
    EXPECT_EQ(slide().slideDataSource()->fillColor(), QColor(Qt::blue));
    EXPECT_TRUE(slideController().slideHasBeenModified());
    // Exactly three steps, one for each selected object: the change to the look's fill adds no
    // step of its own name.
    EXPECT_EQ(undoAll(), QStringList(3, QStringLiteral("Color")));
    EXPECT_EQ(slide().objectAtIndex(1)->fillColor(), QColor(Qt::yellow));
}

TEST_F(PanelColorTest, drawingColorKeepsEachObjectsFill)
{
    openSlideWithThreeObjects();
    slide().selectAllObjects();
    // No target is chosen here, so this also pins that a new panel starts on the drawing colour.
    ColorPanel::sharedInstance().showColorPanel();
    pick(QColor(Qt::green));
    EXPECT_EQ(slide().objectAtIndex(1)->color(), QColor(Qt::green));
    EXPECT_EQ(slide().objectAtIndex(1)->fillColor(), QColor(Qt::yellow));
    EXPECT_EQ(slide().slideDataSource()->foregroundColor(), QColor(Qt::green));
}

TEST_F(PanelColorTest, backgroundColorWithNothingSelectedIsOneUndoableStep)
{
    openSlideWithThreeObjects();
    const QColor before = slide().slideDataSource()->backgroundColor();
    ColorPanel &panel = ColorPanel::sharedInstance();
    panel.selectColorTarget(ColorPanel::ColorTarget::BackgroundColor);
    panel.showColorPanel();
    pick(QColor(Qt::cyan));
    EXPECT_EQ(slide().slideDataSource()->backgroundColor(), QColor(Qt::cyan));
    EXPECT_TRUE(slideController().slideHasBeenModified());
    // The list must match as a whole, so a second step of any name would fail the test.
    EXPECT_EQ(undoAll(), QStringList { QStringLiteral("Background Color") });
    EXPECT_EQ(slide().slideDataSource()->backgroundColor(), before);
}

TEST_F(PanelColorTest, detachedControlsApplyNothing)
{
    openSlideWithThreeObjects();
    slide().selectAllObjects();
    // The whole slide is compared as XML, so a change to any saved property is noticed, not just a
    // colour.
    const QString before = slideXML();
    ColorPanel &panel = ColorPanel::sharedInstance();
    panel.showColorPanel();
    panel.removeColorControls();
    pick(QColor(Qt::magenta));
    EXPECT_EQ(slideXML(), before);
    EXPECT_FALSE(undo().canUndo());
    EXPECT_FALSE(slideController().slideHasBeenModified());

    // Attached again, the next binding applies the colours once more.
    panel.addColorControls();
    // Attaching is followed by showing the panel again, since it is the binding that connects the
    // chooser to the slide.
    panel.showColorPanel();
    pick(QColor(Qt::darkRed));
    EXPECT_EQ(slide().objectAtIndex(0)->color(), QColor(Qt::darkRed));
}

TEST_F(PanelColorTest, bindingShowsTheTargetsColourWithoutApplyingIt)
{
    openSlideWithThreeObjects();
    slide().selectAllObjects();
    // Set directly on the data source, past the editor, so it leaves no undo step. The checks at
    // the end then speak for the binding alone.
    slide().slideDataSource()->setBackgroundColor(QColor(Qt::darkBlue));
    ColorPanel &panel = ColorPanel::sharedInstance();
    panel.showColorPanel();
    // The matrix is clicked: the chooser is bound to the background and shows its colour.
    panel.colorControlMatrix()->button(2)->click();
    // Button 2 of the matrix is the background, the same number that colorTargetForTag() maps to
    // BackgroundColor.
    EXPECT_EQ(panel.colorTarget(), ColorPanel::ColorTarget::BackgroundColor);
    EXPECT_EQ(panel.colorDialog()->currentColor(), QColor(Qt::darkBlue));
    EXPECT_EQ(panel.panelWindow()->windowTitle(), QStringLiteral("Background Color"));
    EXPECT_FALSE(undo().canUndo());
    EXPECT_FALSE(slideController().slideHasBeenModified());
}

TEST_F(PanelColorTest, targetTagsOutsideTheMatrixMeanTheDrawingColour)
{
    EXPECT_EQ(ColorPanel::colorTargetForTag(1), ColorPanel::ColorTarget::FillColor);
    EXPECT_EQ(ColorPanel::colorTargetForTag(2), ColorPanel::ColorTarget::BackgroundColor);
    // 0 is the drawing colour's own place, 3 is one past the last tag, and -1 is what a
    // QButtonGroup answers when no button is checked.
    for (int tag : { 0, 3, -1 })
        EXPECT_EQ(ColorPanel::colorTargetForTag(tag), ColorPanel::ColorTarget::DrawingColor) << tag;
}

TEST_F(PanelColorTest, pickerListsReplaceRowsAndRowsDragOutAsColours)
{
    int clicks = 0;
    ColorPicker picker(TGTargetAction(&clicks, [&clicks](QObject *) { ++clicks; }));
    const QStringList lists = ColorLists::availableColorListNames();
    // The test switches to the list at index 1 below, so it can't go on with fewer than two.
    ASSERT_GE(lists.size(), 2);
    ASSERT_EQ(picker.colorListPopUp()->count(), lists.size());
    ColorTreeDataSource &rows = *picker.colorTreeDataSource();
    EXPECT_EQ(rows.rowCount(), ColorLists::keysOfColorListNamed(lists.first()).size());

    picker.colorListPopUp()->setCurrentIndex(1);
    const QStringList keys = ColorLists::keysOfColorListNamed(lists.at(1));
    // The count equals the second list's own size, so the first list's rows were replaced and not
    // added to.
    ASSERT_EQ(rows.rowCount(), keys.size());
    for (int row = 0; row < keys.size(); ++row) {
        EXPECT_EQ(rows.nodeAtRow(row)->title(), keys.at(row));
        EXPECT_EQ(rows.nodeAtRow(row)->colorListName(), lists.at(1));
        EXPECT_TRUE(rows.nodeAtRow(row)->color().isValid()) << keys.at(row).toStdString();
    }
    EXPECT_EQ(rows.data(rows.index(0), Qt::ToolTipRole).toString(), keys.first());

    // mimeData() returns a new object that the caller owns. The row used here and below is 2, so
    // the second list needs at least three colours.
    const std::unique_ptr<QMimeData> dragged(rows.mimeData({ rows.index(2) }));
    ASSERT_TRUE(dragged);
    // This is the format under which QMimeData stores colour data, so other Qt drop targets can
    // read it through colorData().
    EXPECT_TRUE(dragged->hasFormat(QStringLiteral("application/x-color")));
    EXPECT_EQ(dragged->colorData().value<QColor>(), rows.nodeAtRow(2)->color());

    // Until a row is current the picker answers an invalid colour, which callers can tell from a
    // real one with isValid().
    EXPECT_FALSE(picker.selectedColor().isValid());
    picker.colorOutline()->setCurrentIndex(rows.index(2));
    // Setting the current index doesn't emit clicked(), so the signal is sent by hand. The count
    // of 1 below shows that the selection alone didn't run the action.
    Q_EMIT picker.colorOutline()->clicked(rows.index(2));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(picker.selectedColor(), rows.nodeAtRow(2)->color());
}

} // namespace
