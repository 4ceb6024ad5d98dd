#include "Draftboard/insert/EditorObjectCallbacks.h"

#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/AppController.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/insert/CanvasInsertion.h"
#include "Draftboard/presentation/SlideNavigationController.h"
#include "Platform/TGModal.h"
#include "Slidework/text/TGText.h"

namespace {

SlideController *windowController()
{
    return SlideController::hasSharedInstance() ? SlideController::sharedInstance() : nullptr;
}

} // namespace

EditorObjectCallbacks::EditorObjectCallbacks(SlideEditor &editor)
    : m_editor(editor)
{
}

TGActivity *EditorObjectCallbacks::activeActivity()
{
    SlideController *controller = windowController();
    return controller ? controller->clientActivity() : nullptr;
}

void EditorObjectCallbacks::screenObjectDidChange(TGScreenObject *object, TGScreenObjectChange code)
{
    SlideController *controller = windowController();
    if (code == TGScreenObjectTextEditingDidEndChange && dynamic_cast<TGText *>(object) && controller) {
        LocalQuestion *question = QuestionManager::sharedInstance().questionInFocus();
        constexpr bool showTextControls = false;
        if (controller->isFullScreen()) {
            SlideNavigationController &navigation = SlideNavigationController::sharedInstance();
            navigation.applyTextControlsToControlBox(showTextControls);
            navigation.applyQuestionSetupToControlBoxForQuestion(question);
        } else {
            controller->applyTextControlsToControlBox(showTextControls);
            controller->applyQuestionSetupToControlBoxForQuestion(question);
        }
        controller->setSlideHasBeenModified(true);
    }
    m_editor.setThumbnailNeedsUpdate(true);
    m_editor.updateThumbnailInFocus();
    if (controller)
        controller->recordActivityAndCommitIfNeeded(
            SlideController::RecordMode::RecordOnly, SlideController::ModifiedCheck::OnlyIfModified);
}

void EditorObjectCallbacks::equationRequestsEditing(TGEquation *equation)
{
    if (!equation)
        return;
    if (equation->compatibleWithFormulary()) {
        CanvasInsertion(m_editor).openFormulary();
        return;
    }
    TGModal::runAlert(AppController::applicationName(),
        QStringLiteral("This equation cannot be edited because it is not compatible with Formulary."),
        { QStringLiteral("OK") }, TGModalAlertStyle::Informational);
}

QString EditorObjectCallbacks::categoryTextForCurrentSlideSetOrActivity()
{
    return m_dynamicTexts.categoryTextForCurrentSlideSetOrActivity();
}

QString EditorObjectCallbacks::standardsTextForLocation(const QString &location)
{
    return m_dynamicTexts.standardsTextForLocation(location);
}
