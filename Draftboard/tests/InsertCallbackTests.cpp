// The editor's answers to its objects: reported changes and requests to edit an equation.
#include "CanvasEditFixture.h"
#include "Draftboard/canvas/CanvasTools.h"
#include "Draftboard/insert/EditorObjectCallbacks.h"
#include "Slidework/objects/TGEquation.h"
#include "Slidework/text/TGText.h"

#include <QImage>

namespace {

class InsertCallbackTest : public CanvasEditFixture
{
protected:
    // Writes an equation to XML and reads it back, so the tests get one made the way a stored
    // equation is. The first one is gone on return, and the caller owns the second.
    static std::unique_ptr<TGEquation> equationWithData(const QByteArray &mathData)
    {
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(Qt::black);
        TGEquation made(mathData, image, QPointF(10, 10));
        std::unique_ptr<TGXMLElement> element = made.screenObjectXMLElement();
        return TGEquation::instanceForXMLElement(*element);
    }
};

} // namespace

TEST_F(InsertCallbackTest, EveryReportedChangeDrawsTheThumbnailAgainAndAnEndedTextMarksTheSlide)
{
    openSlideWithThreeObjects();
    EditorObjectCallbacks callbacks(editor());
    TGText text;
    struct Case
    {
        const char *name;
        TGScreenObject *object;
        TGScreenObjectChange code;
        bool modifies;
    };
    const Case cases[] = {
        { "a poster is ready", slideController().clientSlide()->objectAtIndex(0),
            TGScreenObjectPosterImageIsReadyChange, false },
        { "a text's editing ended", &text, TGScreenObjectTextEditingDidEndChange, true },
    };
    for (const Case &testCase : cases) {
        // Both flags are cleared for each row, so whatever is set afterwards comes from this one
        // callback.
        slideController().setSlideHasBeenModified(false);
        editor().setThumbnailNeedsUpdate(false);
        callbacks.screenObjectDidChange(testCase.object, testCase.code);
        EXPECT_EQ(slideController().slideHasBeenModified(), testCase.modifies) << testCase.name;
        // Made stale and drawn again at once (the select tool is on).
        EXPECT_FALSE(editor().thumbnailNeedsUpdate()) << testCase.name;
        // With the pen as the tool the redrawing is put off, so the flag set by the change stays
        // visible. This also shows that the change did mark the thumbnail, which the check with
        // the select tool can't tell.
        editor().performToolActionWithTag(int(CanvasTools::EditingTool::Pen));
        callbacks.screenObjectDidChange(testCase.object, testCase.code);
        EXPECT_TRUE(editor().thumbnailNeedsUpdate()) << testCase.name << ", pen";
        // The next row expects an immediate redraw, which needs the select tool back.
        editor().performToolActionWithTag(int(CanvasTools::EditingTool::Select));
    }
}

TEST_F(InsertCallbackTest, AnEquationFormularyDidNotMakeGetsAnAlertInsteadOfAnEditor)
{
    openSlideWithThreeObjects();
    EditorObjectCallbacks callbacks(editor());
    const std::unique_ptr<TGEquation> mathML
        = equationWithData(QByteArrayLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>"));
    ASSERT_TRUE(mathML);
    ASSERT_FALSE(mathML->compatibleWithFormulary());
    // Earlier requests are dropped so that the count of one below stands for this alert alone. The
    // answer is queued before the call because the alert is answered while the callback runs.
    TGModal::clearPresentedRequests();
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    callbacks.equationRequestsEditing(mathML.get());
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    EXPECT_EQ(TGModal::presentedRequests().first().message,
        QStringLiteral("This equation cannot be edited because it is not compatible with Formulary."));
}
