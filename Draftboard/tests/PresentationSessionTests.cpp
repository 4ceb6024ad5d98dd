// The remote session: presentation requests, the set-up's answers, the client's callbacks and
// spontaneous questions.
#include "PresentationFixture.h"

#include "Draftboard/presentation/UtilityControlManager.h"
#include "Draftboard/presentation/remote/TGLocalRemoteServiceClient.h"
#include "Draftboard/presentation/remote/TGPresentationSetupDialog.h"
#include "Quizbase/TGAnswer.h"
#include "Quizbase/TGQuestionText.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Widgetry/TGPopUpButton.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QMenu>

#include <algorithm>
#include <functional>

namespace {

using SessionTest = PresentationTest;

// Flattens the menu into plain strings in menu order, with "-" for a separator, so that a test can
// compare a stretch of it with one QStringList.
QStringList utilityMenuTitles()
{
    QStringList titles;
    UtilityControl *control = SlideNavigationController::sharedInstance().utilityControl();
    for (const QAction *item : control->menu()->actions())
        titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return titles;
}

} // namespace

// Each row states the complete call log of one request, so an extra call or a changed order fails
// as well as a missing one. The rows show two gates: a status other than 2 stops the request right
// after applyForClientStatus, and a request without set-up for an existing presentation skips the
// application altogether.
TEST_F(SessionTest, PresentationRequestsByKindAndClientStatus)
{
    open({ QStringLiteral("YesNo"), QStringLiteral("YesNo") });
    const struct
    {
        const char *name;
        // What the service answers to the request under test. Of the values tried here, 0, 1 and 3
        // lead to nothing and 2 lets the request go on.
        int status;
        bool existing;
        // Matters where a presentation already exists: for the kind without set-up, true leads to
        // no calls and false to a single startPresentation.
        bool inProgress;
        RemoteSessionController::PresentationKind kind;
        // True when the request must replace or create the manager. An existing presentation that
        // is merely started or left alone has false here.
        bool newManager;
        QStringList calls;
    } rows[] = {
        { "no client status: nothing for 1", 0, false, false, RemoteSessionController::PresentationWithoutSetupKind,
            false, { QStringLiteral("applyForClientStatus 0") } },
        { "no client status: nothing for 2", 1, false, false, RemoteSessionController::PresentationWithSetupKind, false,
            { QStringLiteral("applyForClientStatus 0") } },
        { "no client status: nothing for 3", 3, false, false, RemoteSessionController::GlassModePresentationKind, false,
            { QStringLiteral("applyForClientStatus 0") } },
        { "1 without a presentation presents at once", 2, false, false,
            RemoteSessionController::PresentationWithoutSetupKind, true,
            { QStringLiteral("applyForClientStatus 0"), QStringLiteral("addPresentation 2"),
                QStringLiteral("startPresentation") } },
        { "1 during a session does nothing", 2, true, true, RemoteSessionController::PresentationWithoutSetupKind,
            false, {} },
        { "1 with a presentation not yet in session presents it", 2, true, false,
            RemoteSessionController::PresentationWithoutSetupKind, false, { QStringLiteral("startPresentation") } },
        { "2 makes a new manager and a set-up in a window", 2, true, true,
            RemoteSessionController::PresentationWithSetupKind, true,
            { QStringLiteral("applyForClientStatus 0"), QStringLiteral("addPresentation 2"),
                QStringLiteral("showPresentationSetup 0 0 32 7001") } },
        { "3 makes a new manager and a full-screen set-up", 2, true, true,
            RemoteSessionController::GlassModePresentationKind, true,
            { QStringLiteral("applyForClientStatus 0"), QStringLiteral("addPresentation 2"),
                QStringLiteral("showPresentationSetup 1 0 32 7001") } },
    };
    for (const auto &row : rows) {
        RemoteSessionController::resetSharedInstance();
        // Status is granted first so that the existing presentation can be made whatever the row's
        // own status is. The row's value takes over just before the request.
        remoteService().clientStatus = TanagerRemoteServiceClient::ClientStatusGranted;
        if (row.existing)
            session().beginPresentation(RemoteSessionController::PresentationWithoutSetupKind);
        // Null when the row has no existing presentation. Comparing against it afterwards tells a
        // new manager from the one that was already there.
        const PresentationManager *before = presentation();
        remoteService().clientStatus = row.status;
        remoteService().sessionInProgress = row.inProgress;
        // Drops the calls made while setting up the existing presentation, so that the comparison
        // below sees the tested request alone.
        remoteService().calls.clear();
        session().beginPresentation(row.kind);
        EXPECT_EQ(remoteService().calls, row.calls) << row.name;
        EXPECT_EQ(presentation() != nullptr, row.newManager || row.existing) << row.name;
        EXPECT_EQ(presentation() && presentation() != before, row.newManager) << row.name;
    }
}

// Checks where notUsingTanagerRemotes() gets its answer: from the stored defaults until a session
// has begun, and from that session's settings afterwards. The second half sets the two sources to
// opposite values to show which one wins.
TEST_F(SessionTest, TheFirstPresentationFollowsTheTeachersRemoteSettings)
{
    open({ QStringLiteral("YesNo") });
    // Without remotes in the settings there is no session to start: presentation mode at once.
    setDefaults([](TGPresentationSettings &settings) { settings.setNotUsingTanagerRemotes(true); });
    // No session has begun yet, so the defaults set just above decide.
    EXPECT_TRUE(session().notUsingTanagerRemotes());
    session().beginPresentation(RemoteSessionController::PresentationWithoutSetupKind);
    ASSERT_TRUE(presentation());
    EXPECT_FALSE(presentation()->presentingWithRemotes());
    EXPECT_TRUE(remoteService().callsNamed(QStringLiteral("startPresentation")).isEmpty());
    EXPECT_TRUE(m_host.calls.contains(QStringLiteral("setInPresentionMode 1")));
    EXPECT_FALSE(presentation()->isPosing());

    // Later presentations follow the settings of the last session that began.
    session().endPresentation();
    // These become the last session's settings once startSession() has run, so they must be in
    // place before it.
    TGPresentationSettings used;
    used.setNotUsingTanagerRemotes(false);
    remoteService().settings = used;
    setDefaults([](TGPresentationSettings &settings) { settings.setNotUsingTanagerRemotes(false); });
    startSession();
    EXPECT_TRUE(presentation()->presentingWithRemotes());
    // The defaults now say true while the session began with false. The expected false can
    // therefore only come from the session.
    setDefaults([](TGPresentationSettings &settings) { settings.setNotUsingTanagerRemotes(true); });
    EXPECT_FALSE(session().notUsingTanagerRemotes()) << "the last session's settings, not today's defaults";
}

// A set-up the user opened closes without further effect, even with every other flag set, as the
// first row shows. For a launch-time set-up, quitting depends on closeApp. The activity goes in
// the row where it was both started in glass mode and created empty, and it stays when
// createdEmpty is false.
TEST_F(SessionTest, CancellingTheSetUp)
{
    const struct
    {
        const char *name;
        bool userAction;
        bool closeApp;
        bool glassSession;
        bool createdEmpty;
        bool terminated;
        bool activityDeleted;
    } rows[] = {
        { "the user's own set-up only closes", true, true, true, true, false, false },
        { "a launch-time set-up quits the editor", false, true, false, false, true, false },
        { "a launch-time set-up without quitting stays", false, false, false, false, false, false },
        { "the empty glass-mode activity goes", false, true, true, true, true, true },
        { "a library activity presented in glass mode stays", false, true, true, false, true, false },
    };
    for (const auto &row : rows) {
        // A row may delete its activity from disk, so each one starts from a full reset and opens
        // a new activity. The host and the client status are set again before anything uses them.
        resetSharedState();
        PresentationHost::setSharedForTesting(&m_host);
        remoteService().clientStatus = TanagerRemoteServiceClient::ClientStatusGranted;
        m_host.calls.clear();
        open({ QStringLiteral("YesNo") });
        // Both flags belong to the activity manager rather than the session, so they are set after
        // open() and before the set-up is cancelled.
        manager().setStartedInGlassMode(row.glassSession);
        manager().setCreatedEmptyClientActivity(row.createdEmpty);
        session().setCloseAppWhenFinished(row.closeApp);
        session().beginPresentation(RemoteSessionController::PresentationWithSetupKind);
        // Shows the set-up a second time to state who asked for it. That flag decides between
        // merely closing and the launch-time clean-up.
        session().showPresentationSetupIsUserAction(RemoteSessionController::PresentationWithSetupKind, row.userAction);
        ASSERT_TRUE(presentation()) << row.name;
        // Result 1 is the cancelled set-up; the acceptance test below passes 0.
        session().presentationSetupDidCloseWithResult(1);
        EXPECT_FALSE(presentation()) << row.name;
        EXPECT_FALSE(session().userShowedPresentationSetup()) << row.name;
        EXPECT_EQ(m_host.calls.contains(QStringLiteral("terminate")), row.terminated) << row.name;
        // The activity's folder is the evidence for deletion: it is looked up on disk instead of
        // asking the manager, whose state could change without the files going.
        const QString directory = QDir(TGActivityFileManager::activitiesDirectory()).filePath(m_activityID);
        EXPECT_EQ(!QDir(directory).exists(), row.activityDeleted) << row.name;
        // The flag has to fall together with the folder, or it would go on describing an activity
        // that is gone.
        if (row.activityDeleted)
            EXPECT_FALSE(manager().createdEmptyClientActivity()) << row.name;
    }
}

// Accepting starts the presentation in every row, but the activity is written only when the chosen
// settings can be read and differ from the stored ones. With Level 2 stored, choosing Level 5
// leads to a save, while Level 2 again, a null string or broken XML leaves the library as it was.
TEST_F(SessionTest, AcceptingTheSetUpSavesChangedGameSettingsOnly)
{
    const QString stored = QStringLiteral("<RiddlewoodSettings Level=\"2\"/>");
    const struct
    {
        const char *name;
        QString chosen;
        bool saved;
    } rows[] = {
        { "changed settings are saved", QStringLiteral("<RiddlewoodSettings Level=\"5\"/>"), true },
        { "the same settings are not saved again", stored, false },
        { "no settings change nothing", QString(), false },
        { "unreadable settings change nothing", QStringLiteral("<Riddlewood"), false },
    };
    for (const auto &row : rows) {
        resetSharedState();
        PresentationHost::setSharedForTesting(&m_host);
        remoteService().clientStatus = TanagerRemoteServiceClient::ClientStatusGranted;
        open({ QStringLiteral("YesNo") });
        // Puts Level 2 into the library as the baseline. It must be committed before the title
        // changes, or the file could not show whether a later save took place.
        manager().clientActivity()->setRiddlewoodSettingsElement(TGXMLElement::elementWithXMLString(stored));
        ASSERT_TRUE(manager().saveAndCommit());
        // A title changed in memory only reaches the library when the activity is saved.
        manager().clientActivity()->setTitle(QStringLiteral("Renamed"));
        session().beginPresentation(RemoteSessionController::PresentationWithSetupKind);
        // The set-up must open with the activity's present settings. The expected text goes
        // through the parser and XMLString() as well, so differences in formatting from the
        // literal do not count.
        EXPECT_EQ(remoteService().setupSettings.riddlewoodSettingsXML(),
            TGXMLElement::elementWithXMLString(stored)->XMLString())
            << row.name;
        // Plays the part of the user's choice: the session reads the service's settings when the
        // set-up is accepted.
        remoteService().settings.setRiddlewoodSettingsXML(row.chosen);
        remoteService().calls.clear();
        session().presentationSetupDidCloseWithResult(0);

        EXPECT_TRUE(m_host.calls.contains(QStringLiteral("activateIgnoringOtherApps"))) << row.name;
        // Exactly one start, also in the rows whose settings are missing or unreadable: bad game
        // settings must not keep the presentation from starting.
        EXPECT_EQ(remoteService().callsNamed(QStringLiteral("startPresentation")).size(), 1) << row.name;
        const std::unique_ptr<TGXMLDocument> library = libraryDocument(m_activityID);
        ASSERT_TRUE(library) << row.name;
        // The title is the witness for the save. "Renamed" means the activity in memory was
        // written, and "Presented" means the file is still the one committed above.
        EXPECT_EQ(library->rootElement()->stringValueOfAttributeForName(QStringLiteral("Name")),
            row.saved ? QStringLiteral("Renamed") : QStringLiteral("Presented"))
            << row.name;
        // The element belongs to the document held by library, which must stay alive as long as
        // settings is used.
        const TGXMLElement *settings = library->rootElement()->firstChildElementNamedRecursiveSearch(
            QStringLiteral("RiddlewoodSettings"), false);
        // Present in every row: an empty or unreadable choice must not remove the stored element
        // either.
        ASSERT_TRUE(settings) << row.name;
        EXPECT_EQ(settings->stringValueOfAttributeForName(QStringLiteral("Level")),
            row.saved ? QStringLiteral("5") : QStringLiteral("2"))
            << row.name;
    }
}

// One table for what the service may call on the session. The activity is opened once and shared
// by all rows, while session and presentation are new for each, so a row may not count on slide
// positions left by an earlier one.
TEST_F(SessionTest, TheClientsCallbacks)
{
    open({ QStringLiteral("YesNo"), QStringLiteral("YesNo"), QStringLiteral("YesNo") });
    using Check = std::function<void(const char *)>;
    const struct
    {
        const char *name;
        int focusBefore;
        // The posing state forced just before the callback. It may differ from what startSession()
        // leaves, and several callbacks act differently on it.
        bool posingBefore;
        // Takes the session as its argument because each row gets a new one; a reference captured
        // when the table is built would be stale after the first reset.
        std::function<void(RemoteSessionController &)> callback;
        Check check;
    } rows[] = {
        { "next question", 0, true, [](auto &s) { s.remoteServiceClientGotoNextQuestion(); },
            [this](const char *name) { EXPECT_EQ(manager().indexOfQuestionInFocus(), 1) << name; } },
        { "previous question", 1, true, [](auto &s) { s.remoteServiceClientGotoPreviousQuestion(); },
            [this](const char *name) { EXPECT_EQ(manager().indexOfQuestionInFocus(), 0) << name; } },
        { "question number, 1-based", 0, true, [](auto &s) { s.remoteServiceClientGotoQuestionNumber(3); },
            [this](const char *name) { EXPECT_EQ(manager().indexOfQuestionInFocus(), 2) << name; } },
        { "next slide within the question", 1, true, [](auto &s) { s.remoteServiceClientGotoNextSlide(); },
            [this](const char *name) {
                EXPECT_EQ(manager().indexOfQuestionInFocus(), 1) << name;
                // Question 1 has a second slide to move to, whereas question 0 is already at its
                // last slide. That is why the next two rows use focus 0 to tell "next slide",
                // which stays, from "next item", which goes on to question 1.
                EXPECT_EQ(question(1)->indexOfSlideElementInFocus(), 1) << name;
            } },
        { "next slide at the last slide stays", 0, true, [](auto &s) { s.remoteServiceClientGotoNextSlide(); },
            [this](const char *name) { EXPECT_EQ(manager().indexOfQuestionInFocus(), 0) << name; } },
        { "next item at the last slide goes on", 0, true, [](auto &s) { s.remoteServiceClientGotoNextItem(); },
            [this](const char *name) { EXPECT_EQ(manager().indexOfQuestionInFocus(), 1) << name; } },
        { "previous slide", 1, true,
            [this](auto &s) {
                // Sets the starting slide itself, so that going back from 1 to 0 does not depend
                // on the rows before.
                question(1)->setFocusToSlideElementAtIndex(1);
                s.remoteServiceClientGotoPreviousSlide();
            },
            [this](const char *name) { EXPECT_EQ(question(1)->indexOfSlideElementInFocus(), 0) << name; } },
        { "stop question", 0, true, [](auto &s) { s.remoteServiceClientStopQuestion(); },
            [this](const char *name) {
                EXPECT_FALSE(session().isPosing()) << name;
                // Stopping from the client's side must tell the service, unlike the row further
                // down where the service itself reports that it stopped.
                EXPECT_EQ(remoteService().calls, QStringList { QStringLiteral("suspendRemoteInput") }) << name;
            } },
        { "the service started posing by itself", 0, false, [](auto &s) { s.remoteServiceDidStartPosing(); },
            [this](const char *name) {
                EXPECT_TRUE(session().isPosing()) << name;
                // The service already knows that it is posing, so the session just follows its
                // state. A call back would pose the question again.
                EXPECT_TRUE(remoteService().calls.isEmpty()) << name;
            } },
        { "the service stopped posing by itself", 0, true, [](auto &s) { s.remoteServiceDidStopPosing(); },
            [this](const char *name) {
                EXPECT_FALSE(session().isPosing()) << name;
                EXPECT_TRUE(remoteService().calls.isEmpty()) << name;
            } },
        { "seconds added while not posing pose again", 0, false,
            [](auto &s) { s.remoteServiceDidAddSecondsToTimer(10); },
            [this](const char *name) {
                EXPECT_TRUE(session().isPosing()) << name;
                // The question at index 0 has ID 1. A stopped question is taken up again with the
                // same ID rather than posed as a new one.
                EXPECT_EQ(remoteService().calls, QStringList { QStringLiteral("reposeQuestionWithID 1") }) << name;
            } },
        { "seconds added while posing change nothing", 0, true,
            [](auto &s) { s.remoteServiceDidAddSecondsToTimer(10); },
            [this](const char *name) { EXPECT_TRUE(remoteService().calls.isEmpty()) << name; } },
        { "repose the current question", 0, true, [](auto &s) { s.remoteServiceClientReposeCurrentQuestion(); },
            [this](const char *name) {
                // The order counts: input for the running question is suspended first, and then
                // the same question is posed again.
                EXPECT_EQ(remoteService().calls,
                    (QStringList { QStringLiteral("suspendRemoteInput"), QStringLiteral("reposeQuestionWithID 1") }))
                    << name;
            } },
        { "timer expired before the last question", 0, true, [](auto &s) { s.remoteServiceQuestionTimerDidExpire(); },
            [this](const char *name) { EXPECT_FALSE(session().isPosing()) << name; } },
        { "session information shows in the utility menu", 0, true,
            [](auto &s) {
                s.remoteServiceSessionInfoDidChange({ { QStringLiteral("TGTVRSessionKeyKey"), QStringLiteral("KEY") },
                    { QStringLiteral("TGSessionIDKey"), 42 } });
            },
            [](const char *name) {
                // Takes the three entries from position 1, leaving the first menu item out of the
                // comparison. The host session comes before the session key although the map above
                // names them the other way round.
                EXPECT_EQ(utilityMenuTitles().mid(1, 3),
                    (QStringList { QStringLiteral("Host Session 42"), QStringLiteral("TVR Session Key: KEY"),
                        QStringLiteral("-") }))
                    << name;
            } },
        { "a command that is not the editor's goes to the service", 0, true,
            [](auto &s) { EXPECT_TRUE(s.remoteServiceShouldHandleInstructorRemoteCommand(QStringLiteral("5"))); },
            [](const char *) {} },
        { "is in presentation", 0, true, [](auto &s) { EXPECT_TRUE(s.remoteServiceClientIsInPresentation()); },
            [](const char *) {} },
        { "the finished game asks to review or finish", 0, true,
            [](auto &s) {
                // The question is asked inside the callback, so its answer has to be queued before
                // the call.
                TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
                s.remoteServiceDidFinishGame();
            },
            [this](const char *name) {
                EXPECT_EQ(alertTitles(), QStringList { QStringLiteral("Last Slide in Presentation") }) << name;
                EXPECT_EQ(remoteService().calls, QStringList { QStringLiteral("hideResponseGraph") }) << name;
                // The first button keeps the presentation open; the end of the game alone does not
                // close it.
                EXPECT_TRUE(presentation()) << name;
            } },
        { "a session ended by the service stops the presentation", 0, true,
            [](auto &s) { s.remoteServiceSessionDidEnd(); },
            [this](const char *name) {
                EXPECT_FALSE(presentation()) << name;
                // Nobody asked for this end, so the session takes the presentation down. The next
                // test covers an end that was requested.
                EXPECT_FALSE(session().requestedEndSession()) << name;
            } },
    };
    for (const auto &row : rows) {
        RemoteSessionController::resetSharedInstance();
        remoteService().clientStatus = TanagerRemoteServiceClient::ClientStatusGranted;
        startSession();
        manager().setFocusForQuestionAtIndex(row.focusBefore);
        // Corrects the flag only when startSession() left it different from what the row needs.
        // This and the focus change come before clearCalls(), so whatever they send to the service
        // is not counted as the callback's.
        if (session().isPosing() != row.posingBefore)
            presentation()->setIsPosingUpdateUIOnly(row.posingBefore, PosingUpdate::UIOnly);
        clearCalls();
        // Alerts are kept apart from the service's calls and need their own clearing, or
        // alertTitles() could report one from an earlier row.
        TGModal::clearPresentedRequests();
        row.callback(session());
        row.check(row.name);
    }
}

// requestedEndSession() separates two meanings of the same callback. When it is set, the end is
// the answer to our request and the presentation stays; when it is not, the service ended by
// itself and the presentation goes.
TEST_F(SessionTest, TheSessionsEndAnsweringOurRequestIsOnlyAcknowledged)
{
    open({ QStringLiteral("YesNo") });
    startSession();
    session().sendRequestToEndSession();
    EXPECT_TRUE(session().requestedEndSession());
    session().remoteServiceSessionDidEnd();
    EXPECT_TRUE(presentation());
    // The flag is used up by one answer, so a later end counts as the service's own again.
    EXPECT_FALSE(session().requestedEndSession());
}

// Ending a presentation and quitting are separate steps: the quit flag survives endPresentation()
// unchanged, and nothing here acts on it.
TEST_F(SessionTest, EndingAPresentationKeepsTheEditorAndItsQuitFlag)
{
    open({ QStringLiteral("YesNo") });
    startSession();
    session().setCloseAppWhenFinished(true);
    session().endPresentation();
    EXPECT_FALSE(presentation());
    EXPECT_TRUE(session().closeAppWhenFinished());
    EXPECT_FALSE(m_host.calls.contains(QStringLiteral("terminate")));
    EXPECT_EQ(remoteService().callsNamed(QStringLiteral("endSessionKeepAlive")).size(), 2)
        << "asked once by endPresentation and once by the manager's exit";
    EXPECT_TRUE(remoteService().calls.contains(QStringLiteral("dispenseWithRemoteService")));

    // Without a presentation there is nothing to end.
    remoteService().calls.clear();
    session().endPresentation();
    EXPECT_TRUE(remoteService().calls.isEmpty());
}

// exitPresentation() detaches the manager from the session at once but leaves the object alive
// until events are processed, because the call is still running inside it.
TEST_F(SessionTest, TheManagerOutlivesItsOwnExit)
{
    open({ QStringLiteral("YesNo") });
    startSession();
    PresentationManager *manager = presentation();
    manager->exitPresentation();
    EXPECT_FALSE(presentation());
    // Still there for the rest of the call that ended it; freed from the event loop.
    EXPECT_FALSE(manager->isExiting());
    // The raw pointer must not be used from here on.
    QCoreApplication::processEvents();
    EXPECT_EQ(session().delegate(), nullptr);
}

// A positive width asks for a scaled image in the 4:3 shape, so 640 gives 640 * 3 / 4 = 480 for
// the height. Width 0 has no scale to work from and takes the image of the slide in focus instead.
TEST_F(SessionTest, TheCurrentSlidesImageForTheService)
{
    open({ QStringLiteral("YesNo") });
    session().remoteServiceClientCurrentSlideImageWithWidth(640);
    session().remoteServiceClientCurrentSlideImageWithWidth(0);
    EXPECT_EQ(m_host.calls,
        (QStringList { QStringLiteral("thumbnailImageWithScaleThumbnailSize 640 x 480"),
            QStringLiteral("thumbnailImageFromSlideInFocus 0") }));
}

// Every row starts with two YesNo questions and the first in focus. If that one has not been posed
// it is changed in place, leaving two questions and focus 0. If it has, a question is added after
// it, giving three and focus 1. The last two rows are ignored and leave everything as it was.
TEST_F(SessionTest, SpontaneousQuestions)
{
    const struct
    {
        const char *name;
        bool posedBefore;
        bool glassMode;
        bool startedInGlassMode;
        int presentationType;
        int spontaneousType;
        int questionsAfter;
        int focusedAfter;
        int focusedType;
        // Tells a changed question from an added one: conversion in place keeps
        // LoadedFromActivity, while an added question carries CreatedForSpontaneousQuestion.
        LocalQuestion::CreatedStatus focusedStatus;
        // The call by which the service must learn of the question. A null string marks a row in
        // which the request is ignored.
        QString posedCall;
    } rows[] = {
        { "never posed: converted in place", false, false, false, 0, TGQuestionTypeDefines::TrueFalse, 2, 0,
            TGQuestionTypeDefines::TrueFalse, LocalQuestion::LoadedFromActivity,
            QStringLiteral("updatePosedQuestion 1") },
        { "posed: a duplicate after it", true, false, false, 0, TGQuestionTypeDefines::TrueFalse, 3, 1,
            TGQuestionTypeDefines::TrueFalse, LocalQuestion::CreatedForSpontaneousQuestion,
            QStringLiteral("addQuestionAtIndex") },
        { "posed in glass mode: a new question of its type", true, true, true, 0, TGQuestionTypeDefines::Numeric, 3, 1,
            TGQuestionTypeDefines::Numeric, LocalQuestion::CreatedForSpontaneousQuestion,
            QStringLiteral("addQuestionAtIndex") },
        { "a type-3 presentation outside glass mode ignores it", true, false, false, 3,
            TGQuestionTypeDefines::TrueFalse, 2, 0, TGQuestionTypeDefines::YesNo, LocalQuestion::LoadedFromActivity,
            QString() },
        { "type 3 asked in a glass-mode session after posing is ignored", true, true, true, 0, 3, 2, 0,
            TGQuestionTypeDefines::YesNo, LocalQuestion::LoadedFromActivity, QString() },
    };
    for (const auto &row : rows) {
        resetSharedState();
        PresentationHost::setSharedForTesting(&m_host);
        remoteService().clientStatus = TanagerRemoteServiceClient::ClientStatusGranted;
        open({ QStringLiteral("YesNo"), QStringLiteral("YesNo") });
        startSession();
        manager().setStartedInGlassMode(row.startedInGlassMode);
        m_host.glassMode = row.glassMode;
        // Set after startSession(), so the request is judged by the service's settings at the
        // moment it arrives.
        remoteService().settings.setPresentationType(TGPresentationSettings::PresentationType(row.presentationType));
        manager().setFocusToFirstQuestion();
        // Overrides the count directly, since starting the session may itself have posed the
        // question. This count decides between converting and adding.
        remoteService().posedQuestionWithID(1)->setNumberOfTimesPosed(row.posedBefore ? 1 : 0);
        clearCalls();

        TGSpontaneousQuestion asked;
        asked.questionType = row.spontaneousType;
        asked.questionText = QStringLiteral("How many moons?");
        session().remoteServiceClientPoseNewSpontaneousQuestion(asked);

        EXPECT_EQ(manager().numberOfQuestions(), row.questionsAfter) << row.name;
        ASSERT_TRUE(manager().questionInFocus()) << row.name;
        EXPECT_EQ(manager().indexOfQuestionInFocus(), row.focusedAfter) << row.name;
        const LocalQuestion *focused = manager().questionInFocus();
        EXPECT_EQ(focused->questionType(), row.focusedType) << row.name;
        EXPECT_EQ(focused->createdStatus(), row.focusedStatus) << row.name;
        // An ignored request must not mark the slide as modified either. The checks on text and
        // posing below apply to accepted requests alone.
        if (row.posedCall.isNull()) {
            EXPECT_FALSE(m_host.calls.contains(QStringLiteral("setSlideHasBeenModified 1"))) << row.name;
            continue;
        }
        EXPECT_EQ(focused->questionText()->text(), QStringLiteral("How many moons?")) << row.name;
        EXPECT_FALSE(remoteService().callsNamed(row.posedCall).isEmpty()) << row.name;
        EXPECT_TRUE(session().isPosing()) << row.name;
        EXPECT_TRUE(session().presentationNeedsToStartForPosing()) << row.name;
        EXPECT_TRUE(m_host.calls.contains(QStringLiteral("setSlideHasBeenModified 1"))) << row.name;
    }
}

// Runs the session against the local service client and its real dialog instead of the recording
// service. Several answers arrive through the event loop, so the test waits for states instead of
// checking them right after the call.
TEST_F(SessionTest, ThisMachinesServiceKeepsTheSetUpsChoice)
{
    open({ QStringLiteral("YesNo"), QStringLiteral("YesNo"), QStringLiteral("YesNo") });
    // The factory is used when a session is created, so it must be set before the reset. The
    // session() call that follows then builds the local client.
    RemoteSessionController::setRemoteServiceClientFactory([] {
        return std::make_unique<TGLocalRemoteServiceClient>(QStringLiteral("Draftboard"), QStringLiteral("test"));
    });
    RemoteSessionController::resetSharedInstance();
    // The cast holds because the factory above makes this very type. The client belongs to the
    // session, so the reference is good until the next reset.
    auto &local = static_cast<TGLocalRemoteServiceClient &>(session().remoteServiceClient());
    EXPECT_EQ(local.applyForClientStatusWithRemoteServiceInExclusiveMode(false),
        TanagerRemoteServiceClient::ClientStatusGranted);

    // Cancelled: nothing kept, nothing presented.
    session().showPresentationSetupIsUserAction(RemoteSessionController::PresentationWithSetupKind, true);
    ASSERT_TRUE(local.presentationSetupDialog());
    local.presentationSetupDialog()->reject();
    // Lets the pending events of the closed dialog run before checking that it is gone.
    QCoreApplication::processEvents();
    EXPECT_FALSE(local.presentationSetupDialog());
    EXPECT_TRUE(TGUserDefaults::standardUserDefaults().dictionaryForKey(TGPresentationSettings::DefaultsKey).isEmpty());
    EXPECT_FALSE(presentation());

    // Accepted: the choice is the next set-up's, and the session begins through the event loop.
    session().showPresentationSetupIsUserAction(RemoteSessionController::PresentationWithSetupKind, true);
    ASSERT_TRUE(local.presentationSetupDialog());
    // Changes one choice so that there is something to recognise in the defaults after accepting.
    local.presentationSetupDialog()->randomizeCheckBox()->setChecked(true);
    local.presentationSetupDialog()->accept();
    EXPECT_FALSE(local.isSessionInProgress());
    ASSERT_TRUE(QTest::qWaitFor([&] { return local.isSessionInProgress() && presentation(); }, 3000));
    EXPECT_TRUE(TGPresentationSettings::fromDefaults().randomizeQuestionOrder());
    // The settings can arrive later than the start of the session, so they are awaited separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session().presentationSettings().has_value(); }, 3000));

    // In random order every question comes once; past the end the answer is -1.
    QList<int> numbers { manager().indexOfQuestionInFocus() + 1 };
    numbers << local.presentNextQuestion() << local.presentNextQuestion();
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(local.presentNextQuestion(), -1);

    // Posing counts; ending the session is answered through the event loop too.
    const quint32 id = manager().questionInFocus()->questionID();
    // Compared with the count before, as presenting the question may already have raised it.
    const int posed = local.posedQuestionWithID(id)->numberOfTimesPosed();
    local.poseQuestionWithID(id);
    EXPECT_EQ(local.posedQuestionWithID(id)->numberOfTimesPosed(), posed + 1);
    session().endPresentation();
    // The service's session is over at once, but the request stays open until the answer comes
    // through the event loop and clears it.
    EXPECT_FALSE(local.isSessionInProgress());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session().requestedEndSession(); }, 3000));
}
