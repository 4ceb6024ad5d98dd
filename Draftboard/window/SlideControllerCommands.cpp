// The integrated toolbar and the question and slide commands of the main window controller.
#include "Draftboard/document/SlideController.h"

#include "Draftboard/StandInJournal.h"
#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/AppController.h"
#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/presentation/RemoteSessionController.h"
#include "Draftboard/presentation/SlideNavigationController.h"
#include "Draftboard/window/EditorMenus.h"
#include "Draftboard/window/IntegratedToolbar.h"
#include "Draftboard/window/IntegratedWindow.h"
#include "Draftboard/window/QuestionListPane.h"
#include "Platform/TGModal.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"

#include <QColor>

namespace {

// The presentation kind of glass mode.
constexpr int GlassModePresentationType = 3;

} // namespace

void SlideController::setupIntegratedToolbar()
{
    m_toolbar = std::make_unique<IntegratedToolbar>(m_integratedWindow.get());
    m_toolbar->setItemHandler([this](SlideToolTag tag) { performToolbarItemAction(tag); });
    m_toolbar->setNewQuestionHandler([this](int type) { performNewQuestionAction(type); });
    m_toolbar->setAddQuestionButtonHandler([this] { addNewQuestion(); });
    m_toolbar->setCanvasControlHandler([this](int tag) { performCanvasControlAction(tag); });
}

void SlideController::updateToolbarItems()
{
    if (!m_toolbar)
        return;
    m_toolbar->setAllItemsEnabled(false);
    m_toolbar->setItemEnabled(SlideToolTag::Inspector, true);
    const TGActivity *activity = clientActivity();
    if (activity) {
        RemoteSessionController &remoteSession = RemoteSessionController::sharedInstance();
        const bool glassPresentation = remoteSession.isInPresentation()
            && remoteSession.remoteServiceClient().presentationType() == GlassModePresentationType
            && !QuestionManager::sharedInstance().startedInGlassMode();
        m_toolbar->setItemEnabled(SlideToolTag::NewQuestion, !glassPresentation);
        m_toolbar->setItemEnabled(SlideToolTag::Present, false);
        if (remoteSession.isPosing())
            m_toolbar->setItemImageAndToolTip(
                SlideToolTag::Present, QStringLiteral("pose stop24"), QStringLiteral("Suspend presentation."));
        else
            m_toolbar->setItemImageAndToolTip(SlideToolTag::Present, QStringLiteral("pose question"),
                remoteSession.isInPresentation() ? QStringLiteral("Resume presentation.")
                                                 : QStringLiteral("Present activity."));
        if (m_clientSlide) {
            const LocalQuestion *question = questionInFocus();
            m_toolbar->setAllItemsEnabled(true);
            m_toolbar->setItemEnabled(SlideToolTag::NewSlide, question != nullptr);
            m_toolbar->setItemEnabled(SlideToolTag::Present, question && question->questionType() != 0);
        }
    }
    if (m_editorMenu)
        m_editorMenu->updateItems(activity != nullptr, m_clientSlide != nullptr);
}

void SlideController::performToolbarItemAction(SlideToolTag tag)
{
    QuestionManager &manager = QuestionManager::sharedInstance();
    LocalQuestion *question = manager.questionInFocus();
    switch (tag) {
    case SlideToolTag::NewSlide:
        if (question)
            question->createAndInsertNewSlideWithFocus(true);
        break;
    case SlideToolTag::DuplicateSlideOrQuestion:
        if (!question)
            break;
        if (question->indexOfSlideElementInFocus() == 0)
            manager.addDuplicateOfQuestion(question);
        else
            question->addDuplicateOfSlideElementSetToHaveFocus(question->slideElementWithFocus(), true);
        break;
    case SlideToolTag::DuplicateQuestion:
        if (!question)
            break;
        m_slideEditor->deselectAll();
        manager.addDuplicateOfQuestion(question);
        break;
    case SlideToolTag::DuplicateSlide:
        if (question)
            question->addDuplicateOfSlideElementSetToHaveFocus(question->slideElementWithFocus(), true);
        break;
    case SlideToolTag::AddSlideAtEnd:
        if (!question)
            break;
        if (question->indexOfSlideElementInFocus() == 0)
            manager.addNewQuestion();
        else
            question->createAndAddSlideElementOfTypeSetToHaveFocus(
                LocalQuestion::slideTypeForSlideElement(question->slideElementWithFocus()), true);
        break;
    case SlideToolTag::DeleteSlideOrQuestion: {
        if (!question)
            break;
        const int index = question->indexOfSlideElementInFocus();
        // The first slide stands for the whole question, but the activity keeps one question.
        if (index == 0 && manager.numberOfQuestions() <= 1)
            break;
        const int questionIndex = manager.indexOfQuestion(question);
        question->removeSlideElementAtIndex(index);
        if (index == 0) {
            // The slide's removal has updated the slides tab already.
            manager.removeQuestionAtIndexWithNotification(questionIndex, false);
            m_questionList->rebuild();
            updateToolbarItems();
        }
        break;
    }
    case SlideToolTag::Present:
        if (isInPresentation()) {
            RemoteSessionController::sharedInstance().toggleIsPosing();
            updateToolbarItems();
        } else {
            showPresentationSetup();
        }
        break;
    case SlideToolTag::Inspector:
        m_slideEditor->showInspector();
        break;
    case SlideToolTag::NewQuestion:
    case SlideToolTag::Canvas:
        break;
    }
}

void SlideController::performNewQuestionAction(int questionType)
{
    createNewQuestionOfType(questionType);
}

void SlideController::createNewQuestionOfType(int questionType)
{
    if (questionType == 0 && isInPresentation()) {
        RemoteSessionController::sharedInstance().stopPosing();
        updateToolbarItems();
    }
    if (clientActivity())
        QuestionManager::sharedInstance().createAndAddQuestionOfType(questionType);
}

void SlideController::addNewQuestion()
{
    addNewQuestionOfType(0);
}

void SlideController::addNewQuestionOfType(int questionType)
{
    if (!clientActivity())
        return;
    RemoteSessionController &remoteSession = RemoteSessionController::sharedInstance();
    if (m_isInGlassMode) {
        // What the navigation panel does for its own new-question button.
        remoteSession.stopPosing();
        createNewQuestionOfType(questionType);
        return;
    }
    remoteSession.stopPosing();
    if (LocalQuestion *question = QuestionManager::sharedInstance().addNewQuestion())
        question->setQuestionType(questionType);
    if (isFullScreen())
        SlideNavigationController::sharedInstance().showWithMaximumControlsOffsetForMenuBar(
            SlideNavigationController::Controls::Maximum, SlideNavigationController::MenuBarOffset::None);
    remoteSession.stopPosing();
}

void SlideController::addNewSlide()
{
    if (LocalQuestion *question = questionInFocus())
        question->createAndInsertNewSlideWithFocus(true);
}

void SlideController::performCanvasControlAction(int tag)
{
    if (tag >= int(CanvasControlTag::FirstQuickStyle)) {
        // The quick styles come with the style library.
        StandInJournal::record(QStringLiteral("CanvasToolManager::pickedStyleForTag %1").arg(tag));
        updateContentView();
        return;
    }
    switch (CanvasControlTag(tag)) {
    case CanvasControlTag::ToggleFullScreen:
        toggleFullScreen();
        break;
    case CanvasControlTag::StylePicker:
        StandInJournal::record(QStringLiteral("StylePicker::showStylePicker"));
        break;
    case CanvasControlTag::GlassMode:
        if (!m_isInGlassMode) {
            enterGlassModeWithScreenCapture(false);
            break;
        }
        if (isFullScreen())
            recaptureGlassBackground();
        else
            enterFullScreenWithScreenCapture();
        recordActivityAndCommitIfNeeded(RecordMode::RecordOnly, ModifiedCheck::OnlyIfModified);
        break;
    case CanvasControlTag::ResetBackground:
        if (m_clientSlide && !m_clientSlide->slideDataSource()->backgroundImageMD5().isEmpty())
            setSlideHasBeenModified(true);
        m_slideLayerController->deleteBackgroundImage();
        m_slideEditor->setBackgroundColor(Qt::white);
        recordActivityAndCommitIfNeeded(RecordMode::RecordOnly, ModifiedCheck::OnlyIfModified);
        break;
    case CanvasControlTag::FirstQuickStyle:
        break;
    }
}

void SlideController::showAboutDialog()
{
    TGModal::runAlert(QStringLiteral("About ") + AppController::applicationName(),
        QStringLiteral("%1 %2\nThe activity editor of the Tanager classroom response suite.")
            .arg(AppController::applicationName(), AppController::applicationVersion()),
        {}, TGModalAlertStyle::Informational);
}
