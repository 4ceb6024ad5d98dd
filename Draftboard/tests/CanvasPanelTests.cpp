// The line-width and shadow panels over the canvas: what they show of the selection, and each
// change one undoable edit per object, with a refresh changing nothing.

#include "CanvasToolFixture.h"

#include "Draftboard/canvas/CanvasTools.h"
#include "Draftboard/panels/LineWidthController.h"
#include "Draftboard/panels/ShadowController.h"
#include "Slidework/objects/TGDrawingObject.h"

namespace {

using CanvasTools::EditingTool;

// Opens the shared line-width and shadow panels through the editor's tool action and checks what
// their changes do to the slide. Both tests take the same path: select some of the three objects,
// keep the slide's XML, open the panel by its tool tag, set one value, then undo until the kept
// XML returns. The panels are shared controllers that would carry over into the next test, so the
// teardown releases them before the base fixture does its own.
class CanvasPanelTest : public CanvasToolFixture
{
protected:
    void TearDown() override
    {
        LineWidthController::releaseSharedController();
        ShadowController::releaseSharedController();
        CanvasToolFixture::TearDown();
    }
    // The cast to a reference throws std::bad_cast when the object is of another kind, so a
    // changed slide fails the test here.
    float lineWidthOf(int index) { return dynamic_cast<TGDrawingObject &>(*slide().objectAtIndex(index)).lineWidth(); }
};

TEST_F(CanvasPanelTest, TheLineWidthPanelShowsTheSelectionsWidthAndSetsEachObjectAsOneEdit)
{
    openSlideWithThreeObjects();
    slide().objectAtIndex(0)->select();
    slide().objectAtIndex(1)->select();
    const QString before = slideXML();

    editor().performToolActionWithTag(int(EditingTool::LineWidth));
    LineWidthController *panel = LineWidthController::sharedController();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->lineWidth(), 2) << "the first selected object's width";
    LineWidthController::refresh();
    EXPECT_EQ(slideXML().toStdString(), before.toStdString()) << "a refresh never edits";
    EXPECT_FALSE(undo().canUndo());

    panel->setLineWidth(9);
    EXPECT_EQ(lineWidthOf(0), 9);
    EXPECT_EQ(lineWidthOf(1), 9);
    EXPECT_EQ(lineWidthOf(2), 4) << "not selected";
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Line Width"));
    EXPECT_TRUE(slideController().slideHasBeenModified());
    // One undo for each of the two selected objects.
    undo().undo();
    undo().undo();
    EXPECT_EQ(slideXML().toStdString(), before.toStdString());
}

TEST_F(CanvasPanelTest, TheShadowPanelGivesTheSelectionItsShadowAndARefreshLeavesUnshadowedObjectsAlone)
{
    openSlideWithThreeObjects();
    slide().objectAtIndex(0)->select();
    slide().objectAtIndex(2)->select();
    const QString before = slideXML();

    editor().performToolActionWithTag(int(EditingTool::Shadow));
    ShadowController *panel = ShadowController::sharedController();
    ASSERT_TRUE(panel);
    EXPECT_EQ(slideXML().toStdString(), before.toStdString()) << "showing the panel gives nobody a black shadow";
    EXPECT_FALSE(undo().canUndo());

    panel->setBlurRadius(6);
    ASSERT_TRUE(slide().objectAtIndex(0)->shadow());
    EXPECT_EQ(slide().objectAtIndex(0)->shadow()->shadowBlurRadius(), 6);
    ASSERT_TRUE(slide().objectAtIndex(2)->shadow());
    EXPECT_FALSE(slide().objectAtIndex(1)->shadow()) << "not selected";
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Shadow"));
    // Undoes however many entries the change left, so the check rests on the restored XML and not
    // on a count.
    while (undo().canUndo())
        undo().undo();
    EXPECT_EQ(slideXML().toStdString(), before.toStdString());
}

} // namespace
