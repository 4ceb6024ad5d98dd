// Applying a style from the style browser to the focused slide, the focused question or the
// whole activity.

#include "Draftboard/styles/StyleLayoutController.h"

#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/tree/SlideTreeDataSource.h"
#include "Draftboard/tree/SlideTreePanes.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityThumbnail.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/slide/TGSlideRenderer.h"
#include "Slidework/styles/TGStyle.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGProgressDialog.h"

#include <QImage>
#include <QSizeF>

namespace {

const QString StyleElementName = QStringLiteral("Style");
// From this many slides on, restyling shows its progress.
constexpr qsizetype ProgressDialogThreshold = 11;

// Takes out at most one Style element, the first that the search finds at any depth beneath the
// slide. A slide without one is left as it is.
void removeFirstStyleChild(TGXMLElement *slideElement)
{
    if (TGXMLElement *style = slideElement->firstChildElementNamedRecursiveSearch(StyleElementName, false))
        style->detach();
}

} // namespace

// Activity and question scope are passed on to the routine that restyles many slides, where no
// list means the activity and a list of one means the question. Slide scope is handled here,
// because only there does the slide keep a Style element of its own.
void StyleLayoutController::applyStyleViaSlideController(StyleApplicationScope scope)
{
    const std::shared_ptr<TGStyle> style = selectedStyle();
    if (!style || !QuestionManager::hasSharedInstance())
        return;
    QuestionManager &manager = QuestionManager::sharedInstance();
    TGActivity *activity = manager.clientActivity();
    LocalQuestion *question = manager.questionInFocus();
    switch (scope) {
    case StyleApplicationScope::Activity:
        if (activity)
            updateThumbnailsForQuestionsInActivityToReflectStyle(std::nullopt, activity, style);
        return;
    case StyleApplicationScope::Question:
        if (activity && question)
            updateThumbnailsForQuestionsInActivityToReflectStyle(QList<LocalQuestion *> { question }, activity, style);
        return;
    case StyleApplicationScope::Slide:
        break;
    }
    TGXMLElement *slideElement = question ? question->slideElementWithFocus() : nullptr;
    if (!slideElement)
        return;
    // The old Style goes before the new one is added, so applying a second style replaces the
    // first instead of leaving two elements in the slide.
    removeFirstStyleChild(slideElement);
    slideElement->createAndAddChildNamedWithStringValue(StyleElementName, style->identifier());
    // Without a slide controller only the stored element changes. With one, the canvas takes the
    // style before its thumbnail is drawn, so the thumbnail shows the new look.
    if (SlideController *controller = SlideController::existingInstance()) {
        controller->slideEditor()->applyStyle(style);
        controller->slideEditor()->updateThumbnailInFocus();
    }
}

void StyleLayoutController::updateThumbnailsForQuestionsInActivityToReflectStyle(
    const std::optional<QList<LocalQuestion *>> &questions, TGActivity *activity, const std::shared_ptr<TGStyle> &style)
{
    if (!activity || !style || !QuestionManager::hasSharedInstance())
        return;
    // The canvas slide goes first, and is recorded with its edits, so that its stored element
    // is restyled below from what the user sees.
    refreshThumbnailsWithStyle(style);

    // A missing list and an empty one differ: no value restyles the activity's questions, while an
    // empty list is question scope with no slides to render.
    const bool activityScope = !questions.has_value();
    const QList<LocalQuestion *> restyled = activityScope ? QuestionManager::sharedInstance().questions() : *questions;
    // Set before the loop, which reads the activity's identifier to decide what the questions get.
    if (activityScope)
        activity->setStyleID(style->identifier());
    QList<TGXMLElement *> workList;
    for (LocalQuestion *question : restyled) {
        // The elements are gathered for all questions first, so the total is known for the
        // dialog's threshold and maximum before rendering starts.
        workList += question->slideElements();
        // Setting the question's identifier also drops its slides' own Style children.
        question->setStyleID(activityScope && !activity->styleID().isNull() ? QString() : style->identifier());
    }

    TGProgressDialog &dialog = TGProgressDialog::sharedInstance();
    // Ten slides run without the dialog, eleven open it.
    const bool showsProgress = workList.size() >= ProgressDialogThreshold;
    if (showsProgress) {
        dialog.setValue(0);
        dialog.setMaximum(double(workList.size()));
        dialog.setIndeterminate(false);
        dialog.startAnimation();
        dialog.openWithTitle(QStringLiteral("Applying Style To %1")
                                 .arg(activityScope ? QStringLiteral("Activity") : QStringLiteral("Current Question")));
    }
    SlideController *controller = SlideController::existingInstance();
    SlideTreeDataSource *trees = controller ? controller->slideTreeDataSource() : nullptr;
    for (qsizetype index = 0; index < workList.size(); ++index) {
        TGXMLElement *slideElement = workList[index];
        if (showsProgress) {
            dialog.setMessage(QStringLiteral("Applying style to slide %1 of %2.").arg(index + 1).arg(workList.size()));
            // Counted before the slide is worked on, so slides skipped below still move the bar
            // and it reaches its maximum on the last one.
            dialog.incrementBy(1);
            dialog.displayBar();
        }
        // Done before the element is read into a slide below, and also for slides that then get no
        // thumbnail.
        removeFirstStyleChild(slideElement);
        const QString thumbnailID = LocalQuestion::thumbnailIDForSlideElement(slideElement);
        TGSlide slide;
        // Without a thumbnail identifier there is nothing to store an image under. Skipping costs
        // the slide only its new thumbnail, as the style identifiers were already set above.
        if (thumbnailID.isNull() || !slide.implementSlideElement(slideElement))
            continue;
        slide.applyStyle(style.get());
        // Rendered with the applied style's own layout and scale.
        const TGSlideLayersDataSource *look = slide.slideDataSource();
        const QImage image = TGSlideRenderer::newThumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
            &slide, QSizeF(1600, 1200), look->contentLayout(), look->contentScaleFactor());
        if (image.isNull())
            continue;
        // The image is stored for the activity even when no slide trees exist; the trees get it
        // only while a controller does.
        TGActivityFileManager::saveThumbnailForActivity(TGActivityThumbnail(thumbnailID, 0, image), *activity);
        if (trees)
            trees->setThumbnailImageForID(thumbnailID, image);
    }
    dialog.closeDialog();

    if (controller) {
        // Marked as modified before recording, and the panes refresh last, when the loop has
        // handed the trees their new images.
        controller->setSlideHasBeenModified(true);
        controller->recordActivityAndCommitIfNeeded(
            SlideController::RecordMode::RecordOnly, SlideController::ModifiedCheck::Always);
        if (SlideTreePanes *panes = controller->slideTreePanes())
            panes->refreshThumbnails();
    }
}

// Leaves without effect when there is no controller; the caller then restyles the stored elements
// as they are. Recording comes last, so it follows both the style change and the new thumbnail.
void StyleLayoutController::refreshThumbnailsWithStyle(const std::shared_ptr<TGStyle> &style)
{
    SlideController *controller = SlideController::existingInstance();
    if (!controller)
        return;
    // The slide follows its question or the activity: it is stored without a Style of its own.
    controller->slideEditor()->applyStyle(style, SlideEditor::StyleBinding::FollowsQuestionOrActivity);
    controller->slideEditor()->updateThumbnailInFocus();
    controller->recordActivityAndCommitIfNeeded(
        SlideController::RecordMode::RecordOnly, SlideController::ModifiedCheck::Always);
}
