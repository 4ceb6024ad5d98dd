// The presentation manager's navigation through questions and slides, and the end of a
// presentation.
#include "Draftboard/presentation/PresentationManager.h"

#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/presentation/PresentationHost.h"
#include "Draftboard/presentation/remote/TGPosedQuestion.h"
#include "Platform/TGModal.h"

#include <QTimer>

namespace {

// The buttons of the end-of-list prompt, in the order shown.
enum class EndOfListButton : int { Review = 0, FinishPresentation = 1 };

bool randomizedOrder()
{
    return TGPresentationSettings::fromDefaults().randomizeQuestionOrder();
}

} // namespace

void PresentationManager::presentPreviousQuestion()
{
    // The client's consent is asked for going back as well; a refusal leaves the focus where it
    // is.
    if (m_presentingWithRemotes && !client().requestPresentNextQuestion())
        return;
    if (randomizedOrder()) {
        // In random order -1 means that no question was presented, which brings up the end-of-list
        // prompt. In fixed order, going back from index 0 does nothing.
        if (client().presentPreviousQuestion() == -1)
            promptToRestartFinishedPresentation();
        return;
    }
    QuestionManager &manager = QuestionManager::sharedInstance();
    if (manager.indexOfQuestionInFocus() > 0)
        manager.setFocusToPreviousQuestion();
}

void PresentationManager::presentNextQuestion()
{
    if (randomizedOrder()) {
        if (client().presentNextQuestion() == -1)
            promptToRestartFinishedPresentation();
        return;
    }
    // In fixed order the client's consent is asked inside presentQuestionAtIndex(), so it is not
    // asked here.
    presentQuestionAtIndex(QuestionManager::sharedInstance().nextQuestionIndex());
}

void PresentationManager::presentQuestionAtIndex(int index)
{
    QuestionManager &manager = QuestionManager::sharedInstance();
    if (m_presentingWithRemotes && manager.questionTypeOfQuestionInFocus() != 0
        && !client().requestPresentNextQuestion())
        return;
    // With nothing in focus there is no question to repose, so this raises the flag and locks the
    // objects before the focus handler reads the flag.
    if (!manager.questionInFocus())
        setIsPosing(true);
    const bool game = client().isGame();
    // A game started in glass mode makes its questions as it goes: one of type 0 is added, and the
    // index passed in is replaced because the list has just changed.
    if (manager.startedInGlassMode() && game && manager.questionInFocus()) {
        manager.createAndAddQuestionOfType(0);
        PresentationHost::shared().enterGlassModeWithScreenCapture(false);
        index = manager.nextQuestionIndex();
    }
    // The end of the list shows itself by the focus not moving: if the same question is in focus
    // afterwards, the prompt appears. Asking for the question already in focus has the same
    // effect.
    const LocalQuestion *before = manager.questionInFocus();
    manager.setFocusForQuestion(manager.questionAtIndex(index));
    if (!randomizedOrder() && !game && manager.questionInFocus() == before)
        promptToRestartFinishedPresentation();
}

void PresentationManager::presentQuestionNumber(int number)
{
    // Question numbers count from 1, so number 3 is index 2.
    presentQuestionAtIndex(number - 1);
}

void PresentationManager::presentPreviousSlide()
{
    LocalQuestion *question = QuestionManager::sharedInstance().questionInFocus();
    if (!question)
        return;
    const int index = question->indexOfSlideElementInFocus();
    // At slide 0 nothing happens; going back does not cross into the previous question.
    if (index > 0 && index != QuestionManager::NotFoundIndex)
        question->setFocusToSlideElementAtIndex(index - 1);
}

void PresentationManager::presentNextSlideAndGotoNextQuestionIfAtEnd(bool goOn)
{
    LocalQuestion *question = QuestionManager::sharedInstance().questionInFocus();
    // The index is compared as a signed number: no slide in focus is never "below the last".
    const qint64 index = question ? question->indexOfSlideElementInFocus() : QuestionManager::NotFoundIndex;
    // With three slides, index 1 is below 2 and moves to slide 2. There the test fails, and goOn
    // decides between the next question and staying.
    if (question && index < qint64(question->numberOfSlides()) - 1)
        question->setFocusToSlideElementAtIndex(int(index + 1));
    else if (goOn)
        presentNextQuestion();
}

// The search starts at the top of the list, not at the focus, so a question skipped earlier is
// found first. Questions the client does not know are passed over, and if none is left the
// end-of-list prompt appears.
void PresentationManager::presentNextUnposedQuestion()
{
    QuestionManager &manager = QuestionManager::sharedInstance();
    for (LocalQuestion *question : manager.questions()) {
        const TGPosedQuestion *posed = client().posedQuestionWithID(question->questionID());
        if (posed && posed->numberOfTimesPosed() == 0) {
            manager.setFocusForQuestion(question);
            return;
        }
    }
    promptToRestartFinishedPresentation();
}

void PresentationManager::executeInstructorPoseCommand()
{
    if (QuestionManager::sharedInstance().questionTypeOfQuestionInFocus() == 0)
        return;
    // Stopping first means the command need not know whether the question is already open.
    remoteSession().stopPosing();
    remoteSession().resumePosing();
}

// The end.

void PresentationManager::questionTimerDidExpire()
{
    if (m_presentingWithRemotes)
        remoteSession().stopPosing();
    // Passing this as the context makes Qt drop the pending call if the manager is destroyed
    // during the delay.
    if (QuestionManager::sharedInstance().isLastQuestionInFocus())
        QTimer::singleShot(PromptAfterTimerDelay, this, [this] { promptToRestartFinishedPresentation(); });
}

bool PresentationManager::askToReviewOrFinish()
{
    // The note begins with its own space, so an empty one leaves no gap in the sentence it is
    // inserted into.
    const QString note = TGPresentationSettings::fromDefaults().resultsType() != TGPresentationSettings::NoResults
        ? QStringLiteral(" Note that results will be saved when you decide to end this session (which can be now or "
                         "after reviewing).")
        : QString();
    const int answer = TGModal::runAlert(QStringLiteral("Last Slide in Presentation"),
        QStringLiteral("You may review this presentation or end it now.%1 What would you like to do?").arg(note),
        { QStringLiteral("Review"), QStringLiteral("Finish Presentation") }, TGModalAlertStyle::Informational);
    // Dismissing the prompt ends nothing.
    return EndOfListButton(answer) != EndOfListButton::FinishPresentation;
}

// Returns true while the presentation goes on and false once it has been ended. One started in
// glass mode is never asked and counts as going on.
bool PresentationManager::promptToRestartFinishedPresentation()
{
    QuestionManager &manager = QuestionManager::sharedInstance();
    if (manager.startedInGlassMode())
        return true;
    client().resetPresentationUI();
    if (askToReviewOrFinish()) {
        manager.setFocusToFirstQuestion();
        return true;
    }
    exitPresentation();
    return false;
}

bool PresentationManager::promptToRestartFinishedGlassModeGame()
{
    remoteSession().hideResponseGraph();
    // Unlike the prompt for a list, choosing to review leaves the focus alone.
    if (askToReviewOrFinish())
        return true;
    exitPresentation();
    return false;
}

void PresentationManager::exitPresentation()
{
    if (m_exiting)
        return;
    // Blocks a second call while the steps below run, and is what isExiting() reports, so that the
    // manager is not freed during presentationHasConcluded(): members are still used after that
    // call.
    m_exiting = true;
    RemoteSessionController &session = remoteSession();
    PresentationHost &host = PresentationHost::shared();
    // A self-paced presentation hid the editor; it comes back unless the editor is closing.
    if (!session.closeAppWhenFinished()
        && TGPresentationSettings::fromDefaults().presentationType() == TGPresentationSettings::SelfPacedPresentation)
        host.showWindow();
    // This works on the slide in focus, so it has to run before the focus is cleared below.
    presentationDidEnd();
    // Removing the observers before clearing the focus keeps questionWasSetToFocus() from running
    // for that last change.
    cleanup();
    QuestionManager::sharedInstance().setFocusForQuestion(nullptr);
    host.setInPresentionMode(false);
    session.sendRequestToEndSession();
    host.showPresentationControls(false);
    host.setAllScreenObjectsLocked(false);
    if (m_delegate)
        m_delegate->presentationHasConcluded();
    if (session.delegate() == this)
        session.clearDelegate();
    m_exiting = false;
}

void PresentationManager::presentationDidEnd()
{
    PresentationHost::shared().updateThumbnailInFocusAndRecordActivityIfUsingPenTool();
}

// Runs from exitPresentation() and again from the destructor. By then the tokens are gone, so the
// second run just asks the host to stop the media once more.
void PresentationManager::cleanup()
{
    for (const auto token : m_observerTokens)
        TGNotificationCenter::defaultCenter().removeObserver(token);
    m_observerTokens.clear();
    stopObservingQuestionFocus();
    stopMedia();
}
