/*
 * Puts a finished equation onto the slide it was requested for. currentTarget() notes the shown
 * slide and the selected equation by ID; placeEquation() later checks both against what is shown
 * by then, changes that equation or inserts a new one, and redraws and records the slide. IDs are
 * kept instead of pointers because either object may be gone in the meantime.
 */
#include "Draftboard/equations/EquationPlacement.h"

#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/equations/EquationAppController.h"
#include "Slidework/objects/TGEquation.h"
#include "Slidework/slide/TGSlide.h"

#include <memory>

namespace EquationPlacement {

std::optional<EquationTarget> currentTarget()
{
    SlideController *controller = SlideController::existingInstance();
    TGSlide *slide = controller ? controller->clientSlide() : nullptr;
    if (!slide)
        return std::nullopt;
    TGEquation *equation = EquationAppController::selectedEquation();
    // An equation ID of 0 means none was selected, and placeEquation() then inserts a new one.
    return EquationTarget { slide->thumbnailID(), equation ? equation->screenObjectID() : 0 };
}

// Returns the ID of the changed or inserted equation, or 0 when nothing was placed.
quint64 placeEquation(const EquationTarget &target, const QImage &image, const QByteArray &mathData)
{
    SlideController *controller = SlideController::existingInstance();
    SlideEditor *editor = controller ? controller->slideEditor() : nullptr;
    TGSlide *slide = controller ? controller->clientSlide() : nullptr;
    // The equation belongs to the slide it was asked for; another slide shown meanwhile is left alone.
    if (!editor || !slide || slide->thumbnailID() != target.thumbnailID) {
        qCWarning(lcDraftboard) << "An equation arrived for a slide that is no longer shown; it was not added.";
        return 0;
    }
    quint64 placed = target.equationID;
    if (placed) {
        auto *equation = dynamic_cast<TGEquation *>(slide->objectForID(target.equationID));
        if (!equation) {
            qCWarning(lcDraftboard) << "The equation being edited is gone; the edit was not applied.";
            return 0;
        }
        // Taken before the change, because the second function below puts these values back. Both
        // functions are handed the object, so neither keeps a pointer to it.
        const QImage previousImage = equation->image();
        const QByteArray previousData = equation->mathData();
        editor->changeScreenObject(
            target.equationID, QStringLiteral("Equation"),
            [image, mathData](
                TGScreenObject &object) { static_cast<TGEquation &>(object).updateEquationMathData(image, mathData); },
            [previousImage, previousData](TGScreenObject &object) {
                static_cast<TGEquation &>(object).updateEquationMathData(previousImage, previousData);
            });
    } else {
        auto equation = std::make_unique<TGEquation>(mathData, image, QPointF(10, 10));
        placed = editor->insertScreenObject(std::move(equation), QStringLiteral("Equation"));
    }
    editor->drawContentsOfCurrentSlide();
    editor->updateThumbnailInFocus();
    controller->setSlideHasBeenModified(true);
    // Always records even if the modified flag was not accepted, as happens while canSetModified()
    // is false. RecordOnly writes the working copy and leaves the commit to a later save.
    controller->recordActivityAndCommitIfNeeded(
        SlideController::RecordMode::RecordOnly, SlideController::ModifiedCheck::Always);
    return placed;
}

} // namespace EquationPlacement
