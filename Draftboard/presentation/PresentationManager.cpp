/*
 * Starts a presentation and runs it while questions come into focus. present() goes straight on
 * without remotes, or asks for a session and waits for requestedSessionBeganSuccessfully(); both
 * ways lead to continueToPresentation(), which registers the notification handlers and then sets
 * the first focus. From there focus changes drive the work: questionWasSetToFocus() makes sure the
 * client knows the question, restarts the media and decides whether it is posed. m_isPosing ties
 * these steps together and also decides whether the screen objects are locked.
 */
#include "Draftboard/presentation/PresentationManager.h"

#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/presentation/PresentationHost.h"
#include "Draftboard/presentation/SlideNavigationController.h"
#include "Draftboard/presentation/remote/TGPosedQuestion.h"
#include "Draftboard/presentation/remote/TGPresentation.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGQuestionText.h"
#include "Slidework/media/TGDynamicFlashObject.h"
#include "Slidework/media/TGMovie.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideRenderer.h"
#include "Toolbelt/TGXMLElement.h"

namespace {

// The static belongs to the process, not to a manager, so a shift left pending by one presentation
// stays set until the next key uses it up or it is reset.
bool &presenterRemoteShift()
{
    static bool pending = false;
    return pending;
}

void toggleMovie(TGMovie *movie)
{
    if (!movie->isActive() || movie->isPaused())
        movie->play();
    else
        movie->pause();
}

} // namespace

PresentationManager::PresentationManager() = default;

PresentationManager::~PresentationManager()
{
    // The registered observers hold a bare pointer to this manager, so they have to be removed
    // before it goes.
    cleanup();
    // The existence test comes first so that the destructor does not ask for a controller that is
    // not there. The delegate is cleared just when it is this manager, so another one that has
    // taken over stays registered.
    if (RemoteSessionController::hasSharedInstance() && remoteSession().delegate() == this)
        remoteSession().clearDelegate();
}

TanagerRemoteServiceClient &PresentationManager::client() const
{
    return remoteSession().remoteServiceClient();
}

RemoteSessionController &PresentationManager::remoteSession() const
{
    return RemoteSessionController::sharedInstance();
}

QVariantMap PresentationManager::presentationConfiguration() const
{
    return remoteSession().presentationConfiguration();
}

bool PresentationManager::presenterRemoteShiftIsPending()
{
    return presenterRemoteShift();
}

void PresentationManager::resetPresenterRemoteShift()
{
    presenterRemoteShift() = false;
}

// The lambda captures this without owning it; the token kept here is what lets cleanup() remove
// the observer in time.
void PresentationManager::observe(
    const QString &name, const void *sender, void (PresentationManager::*handler)(const TGNotification &))
{
    m_observerTokens << TGNotificationCenter::defaultCenter().addObserver(
        name, sender, [this, handler](const TGNotification &notification) { (this->*handler)(notification); });
}

// Starting.

void PresentationManager::present()
{
    // Without remotes there is no session to wait for. With them, this method ends after sending
    // the request, and the presentation goes on in requestedSessionBeganSuccessfully().
    if (!m_presentingWithRemotes) {
        continueToPresentation();
        return;
    }
    if (m_isPosing)
        return;
    // Set before the request goes out, so that this manager is in place to receive the answer.
    remoteSession().setDelegate(this);
    TGPresentationSettings settings = TGPresentationSettings::fromDefaults();
    settings.setShowTanagerToolbar(true);
    client().startPresentationWithPresentationSettings(settings);
}

void PresentationManager::requestedSessionBeganSuccessfully()
{
    // For a list in fixed order continueToPresentation() raises m_isPosing, so a second notice of
    // success does not start the presentation over.
    if (!m_isPosing)
        continueToPresentation();
}

void PresentationManager::continueToPresentation()
{
    const TGPresentationSettings defaults = TGPresentationSettings::fromDefaults();
    const bool randomized = defaults.randomizeQuestionOrder();
    const bool game = client().isGame();
    PresentationHost &host = PresentationHost::shared();
    // A self-paced presentation leaves here, before the observers are registered and before the
    // editor enters presentation mode.
    if (defaults.presentationType() == TGPresentationSettings::SelfPacedPresentation) {
        host.hideWindow();
        return;
    }
    client().setSpontaneousQuestionAction(true);
    // The first question is posed as soon as it gets focus.
    if (!game && !randomized && m_presentingWithRemotes)
        m_isPosing = true;
    // Presenting again without a session must not hear every notice twice.
    for (const auto token : m_observerTokens)
        TGNotificationCenter::defaultCenter().removeObserver(token);
    m_observerTokens.clear();
    // The observers must be in place before the focus changes below, because it is the focus
    // notification that makes questionWasSetToFocus() insert and pose the first question.
    observe(TGQuestionWasSetToFocusNotification, nullptr, &PresentationManager::questionWasSetToFocus);
    observe(TGQuestionPropertiesDidChangeNotification, nullptr, &PresentationManager::questionPropertiesDidChange);
    observe(TGAnswerDidChangeNotification, nullptr, &PresentationManager::answerDidChange);
    host.setInPresentionMode(true);
    SlideNavigationController::sharedInstance().showNavigationPanel();

    QuestionManager &manager = QuestionManager::sharedInstance();
    // Read before the focus is cleared on the next line, since a session that has to start for
    // posing returns to this question instead of the first.
    const int remembered = manager.indexOfQuestionInFocus();
    manager.setFocusForQuestion(nullptr);
    if (!randomized && !game) {
        if (m_presentingWithRemotes && remoteSession().presentationNeedsToStartForPosing()) {
            manager.setFocusForQuestionAtIndex(remembered);
            // The request is used up here, so the next start begins at the first question unless
            // it is raised again.
            remoteSession().setPresentationNeedsToStartForPosing(false);
        } else {
            manager.setFocusToFirstQuestion();
        }
    }
    // In random order the client chooses the question, so no focus is set above. A game gets
    // neither a first focus nor a next question here.
    if (randomized && !game)
        presentNextQuestion();
    host.activateIgnoringOtherApps();
}

// The service's model.

std::unique_ptr<TGPresentation> PresentationManager::createPresentation()
{
    QuestionManager &manager = QuestionManager::sharedInstance();
    const TGActivity *activity = manager.clientActivity();
    // Without an activity the presentation gets number 0 and empty texts, but the questions are
    // still added.
    auto presentation = activity
        ? std::make_unique<TGPresentation>(activity->testNumber(), activity->title(), activity->activityID())
        : std::make_unique<TGPresentation>(0, QString(), QString());
    for (LocalQuestion *question : manager.questions()) {
        std::unique_ptr<TGPosedQuestion> posed = newPosedQuestionForQuestion(question);
        // A question without an ID takes over the one of its posed question, so that later lookups
        // by questionID() find the pair. This has to happen before the posed question is moved
        // into the presentation.
        if (question->questionID() == 0)
            question->setQuestionID(posed->questionID());
        presentation->addPosedQuestion(std::move(posed));
    }
    return presentation;
}

// The focused question is drawn from the slide in the main window, any other from its primary
// slide element. If the window has no slide, the focused question falls back to its element as
// well. A null question, or one without a primary element, gives a null image.
QImage PresentationManager::questionImageForQuestion(LocalQuestion *question)
{
    const QSizeF size(QuestionImageWidth, QuestionImageHeight);
    if (question && question == QuestionManager::sharedInstance().questionInFocus()) {
        if (TGSlide *slide = PresentationHost::shared().clientSlide())
            return TGSlideRenderer::thumbnailImageDerivedFromSlideScaleThumbnailSize(slide, size);
    }
    const TGXMLElement *first = question ? question->primarySlideElement() : nullptr;
    return first ? TGSlideRenderer::thumbnailImageForSlideElementScaleThumbnailSize(first, size) : QImage();
}

// The question must not be null; the insert and update methods test for that before calling.
// Missing question text or standards become empty strings.
std::unique_ptr<TGPosedQuestion> PresentationManager::newPosedQuestionForQuestion(LocalQuestion *question)
{
    const TGXMLElement *standards = question->standardsElement();
    return std::make_unique<TGPosedQuestion>(question->questionID(), question->questionType(), QString(),
        question->answer(), question->questionText() ? question->questionText()->text() : QString(), question->points(),
        question->timeLimit(), standards ? standards->XMLString() : QString(), QString(),
        questionImageForQuestion(question));
}

void PresentationManager::insertPosedQuestionForQuestion(LocalQuestion *question)
{
    if (!question)
        return;
    // The client's list takes the question at its index in the activity, so that both lists keep
    // the same order.
    const int index = QuestionManager::sharedInstance().indexOfQuestion(question);
    client().addQuestionAtIndex(newPosedQuestionForQuestion(question), index);
}

void PresentationManager::updatePosedQuestionForQuestion(LocalQuestion *question)
{
    if (question)
        client().updatePosedQuestion(newPosedQuestionForQuestion(question));
}

void PresentationManager::updatePresentationThumbnailForSlideInFocus()
{
    QuestionManager &manager = QuestionManager::sharedInstance();
    LocalQuestion *question = manager.questionInFocus();
    if (!question)
        return;
    // Slide 0 supplies the image inside the posed question, so the whole posed question is rebuilt
    // for it. A later slide is sent as an answer slide under its own index, and with no slide in
    // focus nothing is sent.
    const int slideIndex = question->indexOfSlideElementInFocus();
    if (slideIndex == 0)
        updatePosedQuestionForQuestion(question);
    else if (slideIndex != QuestionManager::NotFoundIndex)
        client().updateTVRImageWithAnswerSlideAtIndex(slideIndex);
}

// Posing.

void PresentationManager::setIsPosing(bool isPosing)
{
    setIsPosingUpdateUIOnly(isPosing, PosingUpdate::ServiceAndUI);
}

// The service is called just when the state really changes: false to true reposes the focused
// question, true to false suspends the remotes. Setting the same value again merely repeats the
// flag and the lock.
void PresentationManager::setIsPosingUpdateUIOnly(bool isPosing, PosingUpdate update)
{
    PresentationHost &host = PresentationHost::shared();
    if (isPosing && !m_isPosing) {
        // The order matters: the capture becomes the background, the thumbnail is then made from
        // it, and the question is reposed after that with the new image. Both steps also run for a
        // change that is UIOnly.
        if (host.isInGlassMode()) {
            host.captureScreenAndUseAsBackground();
            updatePresentationThumbnailForSlideInFocus();
        }
        if (update == PosingUpdate::ServiceAndUI) {
            if (const LocalQuestion *question = QuestionManager::sharedInstance().questionInFocus())
                client().reposeQuestionWithID(question->questionID());
        }
    } else if (!isPosing && m_isPosing && update == PosingUpdate::ServiceAndUI) {
        remoteSession().suspendRemotes();
    }
    m_isPosing = isPosing;
    host.setAllScreenObjectsLocked(isPosing);
}

// Notification handlers.

void PresentationManager::stopObservingQuestionFocus()
{
    // Zero means that no observer is registered, so a second call does nothing.
    if (m_lostFocusToken != 0)
        TGNotificationCenter::defaultCenter().removeObserver(m_lostFocusToken);
    m_lostFocusToken = 0;
}

void PresentationManager::questionWasSetToFocus(const TGNotification &notification)
{
    PresentationHost &host = PresentationHost::shared();
    // The media of the slide being left stop first, also when the focus is merely being cleared.
    stopMedia();
    LocalQuestion *question = notification.userInfo.value(TGQuestionKey).value<LocalQuestion *>();
    if (!question) {
        host.setAllScreenObjectsLocked(m_isPosing);
        return;
    }
    // This observer is tied to one question and replaced at each focus change, which is why its
    // token is kept apart from m_observerTokens. The old one goes first, or its token would be
    // overwritten and could no longer be removed.
    stopObservingQuestionFocus();
    m_lostFocusToken = TGNotificationCenter::defaultCenter().addObserver(TGSlideElementWillLoseFocusNotification,
        question, [this](const TGNotification &lost) { questionLostFocus(lost); });

    // A question added during the presentation may be unknown to the client, so it is inserted and
    // looked up again. The result can still be null, hence the tests of posed further down.
    TGPosedQuestion *posed = client().posedQuestionWithID(question->questionID());
    if (!posed) {
        insertPosedQuestionForQuestion(question);
        posed = client().posedQuestionWithID(question->questionID());
    }
    // Noted before the presentation UI is reset, so that a grid that was open can be shown again
    // for the new question.
    const bool gridWasVisible = client().answerGridIsVisible();
    client().resetPresentationUI();
    startMedia();
    playFlashObjects();
    host.showPresentationControls(true);

    const int type = question->questionType();
    const bool cameWithActivity = question->createdStatus() == LocalQuestion::LoadedFromActivity;
    const bool posedBefore = posed && posed->numberOfTimesPosed() != 0;
    SlideNavigationController &navigation = SlideNavigationController::sharedInstance();
    // A question of type 0, or one posed before, is not opened for answers: posing stops and the
    // controls are updated. AttendanceQuestionType is the exception: with a count of 1 it still
    // passes this branch and is posed again below if it came with the activity.
    if ((type == 0 || posedBefore) && type != AttendanceQuestionType) {
        if (m_isPosing)
            remoteSession().stopPosing();
        if (type == 0 && cameWithActivity && posed)
            client().poseQuestionWithID(posed->questionID());
        navigation.updateControlsForPresentation();
        return;
    }
    if (cameWithActivity && posed)
        client().poseQuestionWithID(posed->questionID());
    if (m_presentingWithRemotes) {
        // In glass mode, or for a question that did not come with the activity, the flag keeps the
        // value it had.
        if (!host.isInGlassMode() && cameWithActivity)
            m_isPosing = true;
        navigation.updateControlsForPresentation();
        if (gridWasVisible)
            client().showAnswerResponseGrid();
    }
    // Comes last because m_isPosing may have been raised just above.
    host.setAllScreenObjectsLocked(m_isPosing);
}

void PresentationManager::questionLostFocus(const TGNotification &)
{
    if (TGSlide *slide = PresentationHost::shared().clientSlide())
        slide->hidePresentationControls();
    stopObservingQuestionFocus();
}

void PresentationManager::questionPropertiesDidChange(const TGNotification &notification)
{
    // The sender is only compared by address with the known questions and never dereferenced, so a
    // notification from any other object is ignored.
    for (LocalQuestion *question : QuestionManager::sharedInstance().questions()) {
        if (question == notification.object) {
            updatePosedQuestionForQuestion(question);
            return;
        }
    }
}

void PresentationManager::answerDidChange(const TGNotification &)
{
    // The edited answer is taken to be the focused question's; with no focus the null question is
    // ignored by the callee.
    updatePosedQuestionForQuestion(QuestionManager::sharedInstance().questionInFocus());
}

// Media.

void PresentationManager::startMedia()
{
    PresentationHost::shared().beginAutoPlayOfMoviesInList();
}

void PresentationManager::stopMedia()
{
    PresentationHost &host = PresentationHost::shared();
    host.cancelAutoPlay();
    host.stopAllMovies();
}

void PresentationManager::playFlashObjects()
{
    const TGSlide *slide = PresentationHost::shared().clientSlide();
    if (!slide)
        return;
    for (TGDynamicFlashObject *flash : slide->objectsThatAreKindOfClassOnlyIfSelected<TGDynamicFlashObject>(false)) {
        flash->play();
        flash->setKeepPlaying(true);
        flash->startAnimation();
    }
}

// From the remote session.

void PresentationManager::sessionInfoDidUpdate(const QVariantMap &info)
{
    // A missing key is passed on as an empty string and a missing session ID as 0.
    const QVariant key = info.value(QStringLiteral("TGTVRSessionKeyKey"));
    SlideNavigationController::sharedInstance().updateTVRSessionKey(
        key.isValid() ? key.toString() : QString(), info.value(QStringLiteral("TGSessionIDKey")).toULongLong());
}

// Key "8" works as a prefix. On a slide with exactly one movie it toggles that movie at once; with
// none or several it arms the shift, and the next key decides: "8" goes to the next unposed
// question, "3" toggles the third movie. The result is false for a key that was acted on here and
// true for the others.
bool PresentationManager::presenterRemoteSentCommand(const QString &command)
{
    const TGSlide *slide = PresentationHost::shared().clientSlide();
    const QList<TGMovie *> movies
        = slide ? slide->objectsThatAreKindOfClassOnlyIfSelected<TGMovie>(false) : QList<TGMovie *>();
    if (!presenterRemoteShift()) {
        if (command != QLatin1String("8"))
            return true;
        if (movies.size() == 1)
            toggleMovie(movies.first());
        else
            presenterRemoteShift() = true;
        return false;
    }
    // The shift lasts for one key. It is cleared before the key is examined, so a key without a
    // meaning here uses it up too.
    presenterRemoteShift() = false;
    if (command == QLatin1String("8")) {
        presentNextUnposedQuestion();
        return false;
    }
    bool isNumber = false;
    const int number = command.toInt(&isNumber);
    // The size test rejects forms such as "03", which toInt() would accept. With three movies "3"
    // toggles index 2, while "4" falls through and returns true.
    if (command.size() == 1 && isNumber && number >= 1 && number <= 6 && number <= movies.size()) {
        toggleMovie(movies.at(number - 1));
        return false;
    }
    return true;
}

void PresentationManager::showAnswerResponseGrid()
{
    client().showAnswerResponseGrid();
}
