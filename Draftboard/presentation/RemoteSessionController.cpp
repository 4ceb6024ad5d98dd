/*
 * Runs a class session for the editor: it asks the remote service client for access, makes a
 * PresentationManager for the session and turns the client's callbacks into calls on that manager,
 * the question manager and the navigation panel. The usual path is the set-up,
 * presentationSetupDidCloseWithResult() with 0, beginPresentation(), then
 * sessionBeganSuccessfullyWasCancelled(), which records the session's settings. An ending runs
 * through the manager's exitPresentation(), which reports back in presentationHasConcluded().
 * Since that report can come while the manager is still running, an ended manager is set aside and
 * freed from the event loop. A local change of posing goes to the service and the UI, a change the
 * service reports goes to the UI alone.
 */
#include "Draftboard/presentation/RemoteSessionController.h"

#include "Draftboard/document/AppController.h"
#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/presentation/PresentationHost.h"
#include "Draftboard/presentation/PresentationManager.h"
#include "Draftboard/presentation/SlideNavigationController.h"
#include "Draftboard/presentation/remote/TGLocalRemoteServiceClient.h"
#include "Draftboard/presentation/remote/TGPosedQuestion.h"
#include "Draftboard/presentation/remote/TGPresentation.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGAnswer.h"
#include "Quizbase/TGQuestionText.h"
#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGXMLElement.h"

#include <QTimer>

namespace {

// The holder is a function static, so it is built on first use, whatever the order in which other
// static objects start. It stays null until sharedInstance() fills it.
std::unique_ptr<RemoteSessionController> &sharedController()
{
    static std::unique_ptr<RemoteSessionController> controller;
    return controller;
}

// Kept outside the controller so that it can be set before one exists and outlives
// resetSharedInstance().
RemoteSessionController::ClientFactory &clientFactory()
{
    static RemoteSessionController::ClientFactory factory;
    return factory;
}

// Only the ratio of the two, 4 to 3, is used: it gives the height of a slide image from its width.
constexpr int kSlideWidth = 1600;
constexpr int kSlideHeight = 1200;

} // namespace

RemoteSessionController &RemoteSessionController::sharedInstance()
{
    // The holder is filled after the constructor has returned. Code reached from the constructor
    // must not call sharedInstance(), as it would still find null and start a second controller.
    if (!sharedController())
        sharedController().reset(new RemoteSessionController);
    return *sharedController();
}

bool RemoteSessionController::hasSharedInstance()
{
    return sharedController() != nullptr;
}

void RemoteSessionController::resetSharedInstance()
{
    // unique_ptr clears its pointer before it deletes the object, so hasSharedInstance() already
    // answers false while the destructor runs.
    sharedController().reset();
}

void RemoteSessionController::setRemoteServiceClientFactory(ClientFactory factory)
{
    clientFactory() = std::move(factory);
}

RemoteSessionController::RemoteSessionController()
{
    if (clientFactory())
        m_remoteServiceClient = clientFactory()();
    // Also covers a factory that returned null. From here on there is a client, which is why most
    // methods use it without a test.
    if (!m_remoteServiceClient)
        m_remoteServiceClient = std::make_unique<TGLocalRemoteServiceClient>(
            AppController::applicationName(), AppController::applicationBundleID());
    m_remoteServiceClient->setDelegate(this);
}

RemoteSessionController::~RemoteSessionController()
{
    // The service is dismissed while the client can still report to a whole controller; the link
    // is cut next, before the presentations are destroyed.
    dispenseWithRemoteService();
    m_remoteServiceClient->setDelegate(nullptr);
    // The presentations go first: their clean-up talks to this controller.
    m_presentation.reset();
    // The timer started by retirePresentation() does not fire once this object is gone, so a
    // manager still waiting for it is freed here.
    m_retiredPresentation.reset();
}

// The same object comes in once as an identity for delegate() and once per interface, with null
// for a callback it does not take. A null delegate drops all four interfaces whatever the other
// arguments hold, so the callbacks need to test just their own pointer.
void RemoteSessionController::setDelegate(void *delegate, RemoteSessionBeganDelegate *began,
    RemoteSessionInfoDelegate *info, RemoteSessionCommandDelegate *command, RemoteSessionTimerDelegate *timer)
{
    m_delegate = delegate;
    m_sessionBeganDelegate = delegate ? began : nullptr;
    m_sessionInfoDelegate = delegate ? info : nullptr;
    m_commandDelegate = delegate ? command : nullptr;
    m_timerDelegate = delegate ? timer : nullptr;
}

bool RemoteSessionController::notUsingTanagerRemotes() const
{
    if (!m_remoteServiceClient)
        return true;
    // Before the first session the teacher's own settings say whether the remotes are used.
    const TGPresentationSettings settings
        = m_presentationSettings ? *m_presentationSettings : TGPresentationSettings::fromDefaults();
    // True only if all three ways of answering are off. With the remotes off but TVR on the result
    // is false, so the presentation still counts as one with remotes and the pose buttons can be
    // enabled.
    return settings.notUsingTanagerRemotes() && !settings.isTVREnabled() && !settings.isCollaborationEnabled();
}

// Presentations.

bool RemoteSessionController::initPresentation()
{
    // Access is asked for before anything changes: on any answer but ClientStatusGranted the
    // current presentation stays as it is and the caller gets false.
    if (m_remoteServiceClient->applyForClientStatusWithRemoteServiceInExclusiveMode(false)
        != TanagerRemoteServiceClient::ClientStatusGranted)
        return false;
    retirePresentation();
    m_presentation = std::make_unique<PresentationManager>();
    // The delegate and the remotes flag are set before createPresentation() runs, so the manager
    // has both by the time its presentation is made and handed to the client.
    m_presentation->setDelegate(this);
    m_presentation->setPresentingWithRemotes(!notUsingTanagerRemotes());
    m_remoteServiceClient->addPresentation(m_presentation->createPresentation());
    return true;
}

// Kinds 2 and 3 make the manager, open the set-up and return; presenting follows when the set-up
// closes. For kind 2 the path is initPresentation(), the set-up, result 0, then a second call with
// kind 1, which finds the manager already there and calls present() on it. Other kinds present at
// once and make a manager if there is none.
void RemoteSessionController::beginPresentation(PresentationKind kind)
{
    if (kind == PresentationWithSetupKind || kind == GlassModePresentationKind) {
        if (initPresentation())
            showPresentationSetup(kind);
        return;
    }
    if (!m_presentation) {
        if (!initPresentation())
            return;
    } else if (m_remoteServiceClient->isSessionInProgress()) {
        // A session that is already running is not started again.
        return;
    }
    m_presentation->present();
}

void RemoteSessionController::showPresentationSetup(PresentationKind kind)
{
    showPresentationSetupIsUserAction(kind, false);
}

void RemoteSessionController::showPresentationSetupIsUserAction(PresentationKind kind, bool isUserAction)
{
    // Read when the set-up closes: abandoning a set-up the user opened neither deletes the
    // activity nor quits the application.
    m_userShowedPresentationSetup = isUserAction;
    QuestionManager &manager = QuestionManager::sharedInstance();
    const TGActivity *activity = manager.clientActivity();
    TGPresentationSettings settings = TGPresentationSettings::fromDefaults();
    // The activity's own settings are laid over the teacher's defaults. Without an activity, or
    // without such an element in it, the defaults stand.
    if (const TGXMLElement *riddlewood = activity ? activity->riddlewoodSettingsElement() : nullptr)
        settings.setRiddlewoodSettingsXML(riddlewood->XMLString());
    // Full screen follows the requested kind, while the presentation type follows how the
    // application was started, so the two can differ. Test number 0 stands for no activity.
    m_remoteServiceClient->showPresentationSetupFullScreen(kind == GlassModePresentationKind,
        manager.startedInGlassMode() ? TGPresentationSettings::SelfPacedPresentation
                                     : TGPresentationSettings::TeacherLedPresentation,
        TanagerRemoteServiceClient::PresentationSetupConfiguration, settings,
        { activity ? activity->testNumber() : 0u });
}

// Result 0 means go on and present; any other value means the set-up was abandoned, and the
// prepared manager is dropped.
void RemoteSessionController::presentationSetupDidCloseWithResult(int result)
{
    QuestionManager &manager = QuestionManager::sharedInstance();
    PresentationHost &host = PresentationHost::shared();
    if (result != 0) {
        // Both tests below need the flag, so it is copied before it is cleared for the next
        // set-up.
        const bool userShowed = m_userShowedPresentationSetup;
        m_userShowedPresentationSetup = false;
        retirePresentation();
        // Only an activity made empty for this glass-mode session goes: a library activity
        // presented in glass mode stays in the library.
        if (manager.startedInGlassMode() && !userShowed && manager.createdEmptyClientActivity()) {
            manager.deleteClientActivity();
            manager.setCreatedEmptyClientActivity(false);
        }
        if (m_closeAppWhenFinished && !userShowed)
            host.terminate();
        return;
    }
    host.activateIgnoringOtherApps();
    const QString chosen = m_remoteServiceClient->presentationSettings().riddlewoodSettingsXML();
    TGActivity *activity = manager.clientActivity();
    if (!chosen.isEmpty() && activity) {
        QString error;
        std::unique_ptr<TGXMLElement> element = TGXMLElement::elementWithXMLString(chosen, &error);
        const TGXMLElement *current = activity->riddlewoodSettingsElement();
        // The chosen text is parsed first and both sides are compared as XMLString() writes them,
        // so the activity is saved only if its settings differ. Text that gives no element changes
        // nothing.
        if (element && (!current || current->XMLString() != element->XMLString())) {
            activity->setRiddlewoodSettingsElement(std::move(element));
            manager.saveAndCommit();
        }
    }
    // Uses the manager prepared by initPresentation(), or makes one now if the set-up was opened
    // directly by showPresentationSetupIsUserAction().
    beginPresentation(PresentationWithoutSetupKind);
    // Comes after beginPresentation() because the thumbnail needs the manager. That call can be
    // refused access and leave none, hence the test of m_presentation.
    if (host.isInGlassMode()
        && m_remoteServiceClient->presentationType() != TGPresentationSettings::SelfPacedPresentation) {
        host.enterGlassModeWithScreenCapture(true);
        if (m_presentation)
            m_presentation->updatePresentationThumbnailForSlideInFocus();
    }
}

void RemoteSessionController::sessionBeganSuccessfullyWasCancelled(bool success, SessionCancellation)
{
    if (!success) {
        stopPresentation();
        return;
    }
    if (!m_sessionBeganDelegate)
        return;
    m_userShowedPresentationSetup = false;
    const TGPresentationSettings settings = m_remoteServiceClient->presentationSettings();
    // Settings and configuration are stored before the delegate is told, so it can already read
    // the new session's values from this controller. Without a delegate for this callback the
    // method has returned above and nothing is recorded.
    m_presentationSettings = settings;
    m_presentationConfiguration = settings.sessionSettings();
    m_sessionBeganDelegate->requestedSessionBeganSuccessfully();
    // Templates stay off the slide during the session; presentationHasConcluded() turns them on
    // again.
    if (TGSlide *slide = PresentationHost::shared().clientSlide())
        slide->setCanDrawTemplates(false);
}

// Starts without a set-up and without applying to the service. The new manager is also made the
// session delegate, so requestedSessionBeganSuccessfully() reaches it directly if it implements
// that interface.
void RemoteSessionController::beginNewPresentationImmediately()
{
    retirePresentation();
    m_presentation = std::make_unique<PresentationManager>();
    setDelegate(m_presentation.get());
    m_presentation->setDelegate(this);
    m_presentationConfiguration = m_remoteServiceClient->presentationSettings().sessionSettings();
    if (m_sessionBeganDelegate)
        m_sessionBeganDelegate->requestedSessionBeganSuccessfully();
    SlideNavigationController::sharedInstance().updateControlsForPresentation();
    PresentationHost &host = PresentationHost::shared();
    host.updateToolbarItems();
    if (TGSlide *slide = host.clientSlide())
        slide->setCanDrawTemplates(false);
}

void RemoteSessionController::sendRequestToEndSession()
{
    // Set before the call, so that a client reporting the end at once already finds it in
    // remoteServiceSessionDidEnd().
    m_requestedEndSession = true;
    m_remoteServiceClient->endSessionKeepAlive(false);
}

void RemoteSessionController::stopPresentation()
{
    if (m_presentation)
        m_presentation->exitPresentation();
}

void RemoteSessionController::endPresentation()
{
    if (!m_presentation)
        return;
    sendRequestToEndSession();
    // exitPresentation() ends in presentationHasConcluded(), which quits the application if this
    // flag is set. It is held at false for the length of the call and then put back: a value of
    // true survives, but this ending does not quit.
    const bool closeAppWhenFinished = m_closeAppWhenFinished;
    m_closeAppWhenFinished = false;
    stopPresentation();
    m_closeAppWhenFinished = closeAppWhenFinished;
}

void RemoteSessionController::dispenseWithRemoteService()
{
    if (m_remoteServiceClient)
        m_remoteServiceClient->dispenseWithRemoteService();
}

void RemoteSessionController::presentationHasConcluded()
{
    dispenseWithRemoteService();
    // From here m_presentation is null and isPosing() is false, so the toolbar and the panel
    // refreshed below show the state without a presentation.
    retirePresentation();
    PresentationHost &host = PresentationHost::shared();
    if (m_closeAppWhenFinished) {
        host.terminate();
        return;
    }
    host.updateToolbarItems();
    if (TGSlide *slide = host.clientSlide())
        slide->setCanDrawTemplates(true);
    SlideNavigationController::sharedInstance().updateControlsForPresentation();
}

void RemoteSessionController::retirePresentation()
{
    if (!m_presentation)
        return;
    // The manager may be inside its own exitPresentation: it is freed once that call is over.
    m_retiredPresentation = std::move(m_presentation);
    // A delay of 0 runs the lambda on the next turn of the event loop. If that turn is a nested
    // loop inside exitPresentation(), isExiting() keeps the manager alive; it then goes when
    // another retired manager takes its place, or with the controller.
    QTimer::singleShot(0, this, [this] {
        if (m_retiredPresentation && !m_retiredPresentation->isExiting())
            m_retiredPresentation.reset();
    });
}

// Posing.

bool RemoteSessionController::isPosing() const
{
    // Without a presentation the answer is false, so callers need no test of their own.
    return m_presentation && m_presentation->isPosing();
}

void RemoteSessionController::stopPosing()
{
    stopPosingByUpdatingUIOnly(false);
}

void RemoteSessionController::resumePosing()
{
    resumePosingByUpdatingUIOnly(false);
}

// With uiOnly false the service is told as well. True is for changes the service itself reported,
// which must not be sent back to it.
void RemoteSessionController::stopPosingByUpdatingUIOnly(bool uiOnly)
{
    if (!m_presentation)
        return;
    m_presentation->setIsPosingUpdateUIOnly(false, uiOnly ? PosingUpdate::UIOnly : PosingUpdate::ServiceAndUI);
    SlideNavigationController &navigation = SlideNavigationController::sharedInstance();
    navigation.updateControlsForPresentationAndShowNavigationPanel(!uiOnly);
    // Needed here because the update above opens the panel only while posing, and posing has just
    // stopped. Resuming has no such line, as the update does it there.
    if (!uiOnly)
        navigation.showNavigationPanel();
    PresentationHost::shared().updateToolbarItems();
}

void RemoteSessionController::resumePosingByUpdatingUIOnly(bool uiOnly)
{
    if (!m_presentation)
        return;
    m_presentation->setIsPosingUpdateUIOnly(true, uiOnly ? PosingUpdate::UIOnly : PosingUpdate::ServiceAndUI);
    SlideNavigationController::sharedInstance().updateControlsForPresentationAndShowNavigationPanel(!uiOnly);
    PresentationHost::shared().updateToolbarItems();
}

void RemoteSessionController::toggleIsPosing()
{
    if (!m_presentation)
        return;
    if (isPosing())
        stopPosing();
    else
        resumePosing();
}

void RemoteSessionController::suspendRemotes()
{
    m_remoteServiceClient->suspendRemoteInput();
}

void RemoteSessionController::toggleResponseGraph()
{
    m_remoteServiceClient->toggleResponseGraph();
}

void RemoteSessionController::hideResponseGraph()
{
    m_remoteServiceClient->hideResponseGraph();
}

// The client's other callbacks.

void RemoteSessionController::remoteServiceSessionInfoDidChange(const QVariantMap &info)
{
    if (m_sessionInfoDelegate)
        m_sessionInfoDelegate->sessionInfoDidUpdate(info);
}

void RemoteSessionController::remoteServiceSessionDidEnd()
{
    // An end asked for through sendRequestToEndSession() does not stop the presentation from here;
    // an end the service reports by itself does. The flag covers one report and is then cleared.
    if (!m_requestedEndSession)
        stopPresentation();
    m_requestedEndSession = false;
}

bool RemoteSessionController::remoteServiceShouldHandleInstructorRemoteCommand(const QString &command)
{
    return m_commandDelegate ? m_commandDelegate->presenterRemoteSentCommand(command) : true;
}

// Fills in a question asked on the spot and poses it. A focused question that has not been posed
// yet is rewritten in place; one already posed is kept, and a new question takes the text and
// answer.
void RemoteSessionController::remoteServiceClientPoseNewSpontaneousQuestion(const TGSpontaneousQuestion &question)
{
    QuestionManager &manager = QuestionManager::sharedInstance();
    PresentationHost &host = PresentationHost::shared();
    const int presentationType = m_remoteServiceClient->presentationType();
    const bool glassSession = manager.startedInGlassMode();
    if (m_presentation && presentationType == TGPresentationSettings::GlassModePresentation && !glassSession)
        return;
    // Posing ends before the focus can move to another question. This holds even if the method
    // then returns for want of a focused question.
    if (isPosing())
        stopPosing();
    LocalQuestion *focused = manager.questionInFocus();
    if (!focused)
        return;
    const TGPosedQuestion *posed = m_remoteServiceClient->posedQuestionWithID(focused->questionID());
    const TGSlide *slide = host.clientSlide();
    // A question of type 0 that has slides, while the canvas shows no slide or one without
    // content. It is reused even if it was posed before.
    const bool blankInformationSlide
        = focused->questionType() == 0 && focused->numberOfSlides() > 0 && (!slide || slide->count() == 0);

    LocalQuestion *target = focused;
    // With a focused question posed once, the count is 1 and a new target is made. With a count of
    // 0, or no posed record at all, the target stays the focused question.
    if (posed && posed->numberOfTimesPosed() != 0 && !blankInformationSlide) {
        if (glassSession && question.questionType == TGPresentationSettings::GlassModePresentation)
            return;
        // Glass mode starts from an empty question of the requested type; otherwise the focused
        // question is duplicated, so its slide content stays in view.
        target = host.isInGlassMode()
            ? manager.createAndAddQuestionOfTypeWithAnswerSetToFocus(question.questionType, nullptr, false)
            : manager.addDuplicateOfQuestionSetToFocus(focused, false);
        if (!target)
            return;
        target->setCreatedStatus(LocalQuestion::CreatedForSpontaneousQuestion);
    }
    target->setQuestionType(question.questionType);
    // The incoming question is const and belongs to the caller, so the target gets its own copy of
    // the answer. No answer clears the old one.
    target->setAnswer(question.answer ? question.answer->copy() : nullptr);
    auto text = std::make_unique<TGQuestionText>();
    text->setText(question.questionText);
    target->setQuestionText(std::move(text));
    // Type, answer and text are final at this point, so the presentation takes over the finished
    // question. A new target needs an entry inserted, a reused one has its entry updated, and both
    // happen before the focus moves and posing resumes.
    if (m_presentation) {
        if (target != focused)
            m_presentation->insertPosedQuestionForQuestion(target);
        else
            m_presentation->updatePosedQuestionForQuestion(target);
    }
    manager.setFocusForQuestionAllowRefocus(target, true);
    resumePosing();
    SlideNavigationController::sharedInstance().updateControlsForPresentation();
    m_presentationNeedsToStartForPosing = true;
    host.setSlideHasBeenModified(true);
}

void RemoteSessionController::remoteServiceClientReposeCurrentQuestion()
{
    if (m_presentation)
        m_presentation->executeInstructorPoseCommand();
}

// Extra time for a question that has stopped opens it again. The number of seconds is not needed
// for that.
void RemoteSessionController::remoteServiceDidAddSecondsToTimer(int)
{
    if (!isPosing())
        resumePosing();
}

void RemoteSessionController::remoteServiceClientStopQuestion()
{
    stopPosing();
}

void RemoteSessionController::remoteServiceQuestionTimerDidExpire()
{
    if (m_timerDelegate)
        m_timerDelegate->questionTimerDidExpire();
}

// The service is already posing, so only the UI follows; remoteServiceDidStopPosing() is the
// counterpart.
void RemoteSessionController::remoteServiceDidStartPosing()
{
    resumePosingByUpdatingUIOnly(true);
}

void RemoteSessionController::remoteServiceDidStopPosing()
{
    stopPosingByUpdatingUIOnly(true);
}

void RemoteSessionController::remoteServiceClientGotoPreviousQuestion()
{
    if (m_presentation)
        m_presentation->presentPreviousQuestion();
}

void RemoteSessionController::remoteServiceClientGotoNextQuestion()
{
    if (m_presentation)
        m_presentation->presentNextQuestion();
}

void RemoteSessionController::remoteServiceClientGotoPreviousSlide()
{
    if (m_presentation)
        m_presentation->presentPreviousSlide();
}

void RemoteSessionController::remoteServiceClientGotoNextSlide()
{
    if (m_presentation)
        m_presentation->presentNextSlideAndGotoNextQuestionIfAtEnd(false);
}

// Passes true where remoteServiceClientGotoNextSlide() passes false: at the last slide this one
// goes on to the next question.
void RemoteSessionController::remoteServiceClientGotoNextItem()
{
    if (m_presentation)
        m_presentation->presentNextSlideAndGotoNextQuestionIfAtEnd(true);
}

void RemoteSessionController::remoteServiceClientGotoQuestionNumber(int number)
{
    if (m_presentation)
        m_presentation->presentQuestionNumber(number);
}

void RemoteSessionController::remoteServiceDidFinishGame()
{
    if (m_presentation)
        m_presentation->promptToRestartFinishedGlassModeGame();
}

QImage RemoteSessionController::remoteServiceClientCurrentSlideImageWithWidth(int width)
{
    PresentationHost &host = PresentationHost::shared();
    if (width == 0)
        return host.thumbnailImageFromSlideInFocus(false);
    // Keeps the slide's proportions: a width of 400 gives 400 * 1200 / 1600 = 300. The float
    // conversion keeps fractions, so a width of 5 gives 3.75. A width of 0 has been answered above
    // with the host's own thumbnail.
    const float height = float(width) * float(kSlideHeight) / float(kSlideWidth);
    return host.thumbnailImageFromSlideInFocusWithScaleThumbnailSize(QSizeF(width, height));
}
