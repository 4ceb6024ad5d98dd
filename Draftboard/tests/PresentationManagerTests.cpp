// The presentation manager: the posed questions it builds, the focus handler, the end of the
// list, the presenter remote's commands and leaving presentation mode.
#include "PresentationFixture.h"

#include "Quizbase/TGQuestionTypeDefines.h"
#include "Slidework/media/TGMovie.h"
#include "Slidework/slide/TGSlide.h"

#include <QUrl>

namespace {

using ManagerTest = PresentationTest;

// A movie that only remembers what it was asked to do.
class RecordingMovie : public TGMovie
{
public:
    // The log belongs to the caller and is written to through a raw pointer, so it has to outlive
    // the movie.
    RecordingMovie(QStringList *log, int number, bool active, bool paused)
        : TGMovie(QUrl::fromLocalFile(QStringLiteral("/movies/m%1.mov").arg(number)), QPointF())
        , m_log(log)
        , m_number(number)
        , m_active(active)
    {
        setPaused(paused);
    }
    // The answer is fixed at construction: play() and pause() only write to the log and never
    // change it. Whether a toggle comes out as "play" or "pause" therefore depends on how the
    // movie was made, not on earlier calls.
    bool isActive() const override { return m_active; }
    void play() override { *m_log << QStringLiteral("play %1").arg(m_number); }
    void pause() override { *m_log << QStringLiteral("pause %1").arg(m_number); }
    // Leaves no entry, so a stop would not show up in the log a test compares.
    void stop() override { }

private:
    QStringList *m_log;
    int m_number;
    bool m_active;
};

// A slide holding movies 1 to count; movie 1 plays, the others are stopped.
std::unique_ptr<TGSlide> slideWithMovies(int count, QStringList *log)
{
    auto slide = std::make_unique<TGSlide>();
    for (int number = 1; number <= count; ++number) {
        // Held as the base type because addObject() is handed the unique_ptr itself as an lvalue.
        // Movie 1 is made active and not paused, so toggling it logs "pause 1"; a higher number is
        // inactive and logs "play 2" and so on.
        std::unique_ptr<TGScreenObject> movie = std::make_unique<RecordingMovie>(log, number, number == 1, false);
        movie->setScreenObjectID(quint64(number));
        slide->addObject(movie);
    }
    return slide;
}

} // namespace

TEST_F(ManagerTest, ThePresentationHoldsEveryQuestionWithItsImage)
{
    TGActivityFileManager::removeWorkingCopy();
    const QString id = addLibraryActivity(QStringLiteral("Numbered"),
        questionXML(0, QStringLiteral("YesNo")) + questionXML(5, QStringLiteral("TrueFalse")), 4242);
    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(id)));
    // Loading numbered the question without an ID: give it 0 again, as an old document would.
    question(0)->setQuestionID(0);
    // The presentation is read from the service straight after this call, so it has to be built
    // before beginPresentation() returns.
    session().beginPresentation(RemoteSessionController::PresentationWithoutSetupKind);
    const TGPresentation *presented = remoteService().presentation.get();
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->testNumber(), 4242u);
    EXPECT_EQ(presented->activityName(), QStringLiteral("Numbered"));
    EXPECT_EQ(presented->activityID(), id);
    ASSERT_EQ(presented->numberOfPosedQuestions(), 2);
    EXPECT_NE(question(0)->questionID(), 0u) << "a question without an ID takes its posed question's";
    // Both sides must carry the same ID because the service is told what to pose by ID, as in
    // "poseQuestionWithID 1". A question left at 0 could not be matched to its posed counterpart.
    EXPECT_EQ(presented->posedQuestionAtIndex(0)->questionID(), question(0)->questionID());
    const TGPosedQuestion *second = presented->posedQuestionAtIndex(1);
    EXPECT_EQ(second->questionID(), 5u);
    EXPECT_EQ(second->questionType(), TGQuestionTypeDefines::TrueFalse);
    // The XML above is asked for with an ID and a type only, so the point value and the time limit
    // are not choices of this test.
    EXPECT_EQ(second->pointValue(), 1);
    EXPECT_EQ(second->timeLimit(), 20u);
    EXPECT_EQ(second->image().size(), QSize(512, 384));
}

TEST_F(ManagerTest, EnteringPresentationModePosesTheFirstQuestion)
{
    open({ QStringLiteral("YesNo"), QStringLiteral("YesNo") });
    // Moves the focus away from the first question, so that index 0 after the start proves that
    // starting moved it back.
    manager().setFocusForQuestionAtIndex(1);
    startSession();
    EXPECT_EQ(remoteService().startedSettings.showTanagerToolbar(), true);
    EXPECT_EQ(manager().indexOfQuestionInFocus(), 0);
    EXPECT_TRUE(presentation()->isPosing());
    // The opened questions are known by the IDs 1 and 2 here, so the question at index 0 is posed
    // as ID 1. Comparing the whole list also shows that it was posed once, not twice.
    EXPECT_EQ(remoteService().callsNamed(QStringLiteral("poseQuestionWithID")),
        QStringList { QStringLiteral("poseQuestionWithID 1") });
    EXPECT_TRUE(remoteService().calls.contains(QStringLiteral("setSpontaneousQuestionAction 1")));
    EXPECT_TRUE(m_host.calls.contains(QStringLiteral("setInPresentionMode 1")));
    EXPECT_TRUE(m_host.calls.contains(QStringLiteral("setAllScreenObjectsLocked 1")));
    EXPECT_TRUE(SlideNavigationController::sharedInstance().isVisible());

    // A question made for posing before the presentation starts is the one presented first.
    session().endPresentation();
    manager().setFocusForQuestionAtIndex(1);
    // This flag makes the start keep the question in focus instead of going to index 0. It works
    // once: starting clears it, and a flag left set would make a later session begin at whatever
    // question had the focus.
    session().setPresentationNeedsToStartForPosing(true);
    startSession();
    EXPECT_EQ(manager().indexOfQuestionInFocus(), 1);
    EXPECT_FALSE(session().presentationNeedsToStartForPosing());

    // A self-paced session only takes the editor out of the way.
    session().endPresentation();
    setDefaults([](TGPresentationSettings &settings) {
        settings.setPresentationType(TGPresentationSettings::SelfPacedPresentation);
    });
    // The two sessions before this one filled the logs, and the check below compares the complete
    // host log.
    clearCalls();
    startSession();
    // An exact comparison: entering presentation mode or locking the screen objects would add
    // entries and fail here.
    EXPECT_EQ(m_host.calls, QStringList { QStringLiteral("hideWindow") });
}

// Each row prepares the second question, moves the focus to it during a running session and
// compares two separate results: whether the service was told to pose it, and whether the
// presentation counts as posing afterwards. The two can differ: in glass mode the question is
// posed but posing is off, while a spontaneous question is not posed again and posing stays on.
TEST_F(ManagerTest, TheFocusHandlerDecidesWhatIsPosed)
{
    const auto loaded = LocalQuestion::LoadedFromActivity;
    const auto created = LocalQuestion::CreatedInEditor;
    const struct
    {
        const char *name;
        int type;
        LocalQuestion::CreatedStatus status;
        // Becomes a count of 1 or 0 on the posed question. It stops an ordinary question from
        // being posed again, but not an information slide of the activity or attendance.
        bool posedBefore;
        bool glassMode;
        bool posingBefore;
        bool posedNow;
        bool posingAfter;
    } rows[] = {
        { "a question of the activity, first time", TGQuestionTypeDefines::YesNo, loaded, false, false, false, true,
            true },
        { "a question of the activity, in glass mode", TGQuestionTypeDefines::YesNo, loaded, false, true, false, true,
            false },
        { "a question of the activity posed before", TGQuestionTypeDefines::YesNo, loaded, true, false, true, false,
            false },
        { "a question made in the editor", TGQuestionTypeDefines::YesNo, created, false, false, false, false, false },
        { "a spontaneous question", TGQuestionTypeDefines::YesNo, LocalQuestion::CreatedForSpontaneousQuestion, false,
            false, true, false, true },
        { "an information slide of the activity, every time", TGQuestionTypeDefines::None, loaded, true, false, true,
            true, false },
        { "an information slide made in the editor", TGQuestionTypeDefines::None, created, false, false, false, false,
            false },
        { "attendance is posed again", TGQuestionTypeDefines::Attendance, loaded, true, false, false, true, true },
    };
    open({ QStringLiteral("YesNo"), QStringLiteral("YesNo") });
    for (const auto &row : rows) {
        // A new session for each row keeps the posing state of the row before out of this one. The
        // activity stays open throughout, so the type and status of the second question are
        // written again in every row.
        RemoteSessionController::resetSharedInstance();
        remoteService().clientStatus = TanagerRemoteServiceClient::ClientStatusGranted;
        startSession();
        LocalQuestion *target = question(1);
        target->setQuestionType(row.type);
        target->setCreatedStatus(row.status);
        // The posed question with ID 2 is the counterpart of question(1), the target of this row.
        remoteService().posedQuestionWithID(2)->setNumberOfTimesPosed(row.posedBefore ? 1 : 0);
        m_host.glassMode = row.glassMode;
        // Starting the session has just posed the first question, so posing would be on in every
        // row; this puts it to the state the row asks for.
        presentation()->setIsPosingUpdateUIOnly(row.posingBefore, PosingUpdate::UIOnly);
        // Cleared last, so that the calls made by starting the session and preparing the row are
        // not taken for the focus handler's.
        clearCalls();

        manager().setFocusForQuestion(target);
        EXPECT_EQ(remoteService().calls.contains(QStringLiteral("poseQuestionWithID 2")), row.posedNow) << row.name;
        EXPECT_EQ(presentation()->isPosing(), row.posingAfter) << row.name;
        // These three calls are expected in every row, whether or not the question is posed.
        EXPECT_TRUE(remoteService().calls.contains(QStringLiteral("resetPresentationUI"))) << row.name;
        EXPECT_TRUE(m_host.calls.contains(QStringLiteral("beginAutoPlayOfMoviesInList"))) << row.name;
        EXPECT_TRUE(m_host.calls.contains(QStringLiteral("showPresentationControls 1"))) << row.name;
        const QStringList locks = m_host.callsNamed(QStringLiteral("setAllScreenObjectsLocked"));
        // A row may pass without any lock call. If there are several, the last one decides, and it
        // must agree with posing: posing on gives "setAllScreenObjectsLocked 1", posing off gives
        // 0.
        if (!locks.isEmpty())
            EXPECT_EQ(locks.last(), QStringLiteral("setAllScreenObjectsLocked %1").arg(int(row.posingAfter)))
                << row.name;
    }
}

TEST_F(ManagerTest, TheEndOfTheList)
{
    const struct
    {
        const char *name;
        bool randomized;
        bool game;
        // What the client answers when asked for the next question in a randomised presentation;
        // an empty list means it has none left.
        QList<int> clientAnswers;
        bool prompted;
    } rows[] = {
        { "in order: the last question prompts", false, false, {}, true },
        { "a game decides for itself", false, true, {}, false },
        { "randomised: the client moves on", true, false, { 1 }, false },
        { "randomised: past the end prompts", true, false, {}, true },
    };
    for (const auto &row : rows) {
        // The rows differ in settings read when a session starts, so everything shared is reset
        // and the test host is put back before the activity is opened again.
        resetSharedState();
        PresentationHost::setSharedForTesting(&m_host);
        remoteService().clientStatus = TanagerRemoteServiceClient::ClientStatusGranted;
        open({ QStringLiteral("YesNo"), QStringLiteral("YesNo") });
        setDefaults([&row](TGPresentationSettings &settings) { settings.setRandomizeQuestionOrder(row.randomized); });
        // A randomised presentation starts by asking the client for its first question.
        remoteService().nextAnswers = { 1 };
        startSession();
        remoteService().game = row.game;
        // Replaced only after the start, which needs an answer of its own for the first question.
        // From here on the answers are for presentNextQuestion().
        remoteService().nextAnswers = row.clientAnswers;
        // Index 1 is the last of the two questions, so the next step in fixed order runs past the
        // end.
        manager().setFocusForQuestionAtIndex(1);
        TGModal::clearPresentedRequests();
        // Queued before the call because the prompt is already answered when presentNextQuestion()
        // returns. Button 0 is "Review", the first of the two titles checked below.
        TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
        presentation()->presentNextQuestion();
        EXPECT_EQ(!TGModal::presentedRequests().isEmpty(), row.prompted) << row.name;
        if (row.prompted) {
            const TGModalRequest prompt = TGModal::presentedRequests().first();
            EXPECT_EQ(prompt.title, QStringLiteral("Last Slide in Presentation")) << row.name;
            EXPECT_EQ(
                prompt.buttons, (QStringList { QStringLiteral("Review"), QStringLiteral("Finish Presentation") }));
            EXPECT_EQ(prompt.message,
                QStringLiteral("You may review this presentation or end it now. Note that results will be saved when "
                               "you decide to end this session (which can be now or after reviewing). What would you "
                               "like to do?"));
            EXPECT_EQ(manager().indexOfQuestionInFocus(), 0) << "Review starts over: " << row.name;
            EXPECT_TRUE(presentation()) << row.name;
        }
        // A row without a prompt leaves its queued answer unused, and the next prompt would take
        // it.
        TGModal::clearQueuedAnswers();
    }

    // "Finish Presentation" ends it; without saved results the note is left out.
    setDefaults([](TGPresentationSettings &settings) {
        // The session of the last row is still running and was a randomised one, so the order is
        // put back to fixed before its end is reached again.
        settings.setRandomizeQuestionOrder(false);
        settings.setResultsType(TGPresentationSettings::NoResults);
    });
    remoteService().game = false;
    manager().setFocusForQuestionAtIndex(1);
    TGModal::clearPresentedRequests();
    // Button 1 is "Finish Presentation".
    TGModal::queueAnswer(TGModalAnswer::buttonAt(1));
    presentation()->presentNextQuestion();
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    EXPECT_EQ(TGModal::presentedRequests().first().message,
        QStringLiteral("You may review this presentation or end it now. What would you like to do?"));
    EXPECT_FALSE(presentation());

    // A session started in glass mode never asks.
    startSession();
    manager().setStartedInGlassMode(true);
    TGModal::clearPresentedRequests();
    // No answer is queued here: the call has to return true without presenting a request.
    EXPECT_TRUE(presentation()->promptToRestartFinishedPresentation());
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
}

TEST_F(ManagerTest, TheLastQuestionsTimerPromptsAfterTwoSeconds)
{
    open({ QStringLiteral("YesNo") });
    startSession();
    // The prompt comes later, from the event loop, so its answer has to be waiting before the
    // timer expires.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    // Reports the expiry directly instead of letting the question's time run out. Posing stops at
    // once; only the prompt is delayed.
    session().remoteServiceQuestionTimerDidExpire();
    EXPECT_FALSE(presentation()->isPosing());
    // Checks both sides of the delay: nothing may have appeared after 1.5 seconds, and the wait
    // below allows up to 2 more, so a prompt due at 2 seconds has about 1.5 seconds to spare.
    QTest::qWait(1500);
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([] { return !TGModal::presentedRequests().isEmpty(); }, 2000));
    EXPECT_EQ(alertTitles(), QStringList { QStringLiteral("Last Slide in Presentation") });
}

TEST_F(ManagerTest, PresenterRemoteCommands)
{
    const struct
    {
        const char *name;
        // Whether an "8" was sent before the command, leaving the shift pending.
        bool shifted;
        QString command;
        int movies;
        // What the handler returns: true leaves the command to the service, false means it was
        // dealt with here, even when all it did was wait for a number.
        bool answer;
        QStringList toggled;
    } rows[] = {
        { "8 with one movie toggles it", false, QStringLiteral("8"), 1, false, { QStringLiteral("pause 1") } },
        { "8 with two movies waits for a number", false, QStringLiteral("8"), 2, false, {} },
        { "8 with no movie waits too", false, QStringLiteral("8"), 0, false, {} },
        { "anything else unshifted is the service's", false, QStringLiteral("3"), 2, true, {} },
        { "8 2 toggles the second movie", true, QStringLiteral("2"), 2, false, { QStringLiteral("play 2") } },
        { "8 1 pauses the playing first movie", true, QStringLiteral("1"), 2, false, { QStringLiteral("pause 1") } },
        { "8 3 with two movies is the service's", true, QStringLiteral("3"), 2, true, {} },
        { "8 7 is never a movie", true, QStringLiteral("7"), 2, true, {} },
        { "8 then a word is the service's", true, QStringLiteral("next"), 2, true, {} },
    };
    open({ QStringLiteral("YesNo"), QStringLiteral("YesNo") });
    startSession();
    for (const auto &row : rows) {
        // Declared before the slide so that it is destroyed after the movies that write to it.
        QStringList log;
        // The pending shift is static and would otherwise carry over from one row to the next.
        PresentationManager::resetPresenterRemoteShift();
        std::unique_ptr<TGSlide> empty = std::make_unique<TGSlide>();
        if (row.shifted) {
            // The leading "8" is sent over a slide without movies, because with exactly one movie
            // it would toggle that movie and leave no shift pending.
            m_host.slide = empty.get();
            ASSERT_FALSE(session().remoteServiceShouldHandleInstructorRemoteCommand(QStringLiteral("8")));
            ASSERT_TRUE(PresentationManager::presenterRemoteShiftIsPending());
        }
        std::unique_ptr<TGSlide> slide = slideWithMovies(row.movies, &log);
        m_host.slide = slide.get();
        EXPECT_EQ(session().remoteServiceShouldHandleInstructorRemoteCommand(row.command), row.answer) << row.name;
        EXPECT_EQ(log, row.toggled) << row.name;
        // Only a first "8" with no movie or with several leaves the shift pending. In the shifted
        // rows the second command uses it up, even where it goes to the service, as with 8 7.
        const bool waits = !row.shifted && row.command == QLatin1String("8") && row.movies != 1;
        EXPECT_EQ(PresentationManager::presenterRemoteShiftIsPending(), waits) << row.name;
        // The host keeps a plain pointer, and the slide is destroyed at the end of this pass.
        m_host.slide = nullptr;
    }

    // 8 8: the next question never posed.
    PresentationManager::resetPresenterRemoteShift();
    ASSERT_EQ(manager().indexOfQuestionInFocus(), 0);
    // There is no slide at all now, and the first "8" still waits. The second one completes the
    // command and moves the focus from index 0 to 1.
    EXPECT_FALSE(session().remoteServiceShouldHandleInstructorRemoteCommand(QStringLiteral("8")));
    EXPECT_FALSE(session().remoteServiceShouldHandleInstructorRemoteCommand(QStringLiteral("8")));
    EXPECT_EQ(manager().indexOfQuestionInFocus(), 1);
    EXPECT_FALSE(PresentationManager::presenterRemoteShiftIsPending());
}

TEST_F(ManagerTest, LeavingPresentationModeInOrder)
{
    const struct
    {
        const char *name;
        TGPresentationSettings::PresentationType type;
        bool closeApp;
        // The complete host log in order. A self-paced session adds "showWindow" at the front;
        // closing the application drops that again and ends with "terminate" in place of
        // "updateToolbarItems".
        QStringList calls;
    } rows[] = {
        { "a teacher-led presentation", TGPresentationSettings::TeacherLedPresentation, false,
            { QStringLiteral("updateThumbnailInFocusAndRecordActivityIfUsingPenTool"), QStringLiteral("cancelAutoPlay"),
                QStringLiteral("stopAllMovies"), QStringLiteral("setInPresentionMode 0"),
                QStringLiteral("showPresentationControls 0"), QStringLiteral("setAllScreenObjectsLocked 0"),
                QStringLiteral("updateToolbarItems") } },
        { "a self-paced one brings the editor back", TGPresentationSettings::SelfPacedPresentation, false,
            { QStringLiteral("showWindow"), QStringLiteral("updateThumbnailInFocusAndRecordActivityIfUsingPenTool"),
                QStringLiteral("cancelAutoPlay"), QStringLiteral("stopAllMovies"),
                QStringLiteral("setInPresentionMode 0"), QStringLiteral("showPresentationControls 0"),
                QStringLiteral("setAllScreenObjectsLocked 0"), QStringLiteral("updateToolbarItems") } },
        { "unless the editor is closing", TGPresentationSettings::SelfPacedPresentation, true,
            { QStringLiteral("updateThumbnailInFocusAndRecordActivityIfUsingPenTool"), QStringLiteral("cancelAutoPlay"),
                QStringLiteral("stopAllMovies"), QStringLiteral("setInPresentionMode 0"),
                QStringLiteral("showPresentationControls 0"), QStringLiteral("setAllScreenObjectsLocked 0"),
                QStringLiteral("terminate") } },
    };
    open({ QStringLiteral("YesNo") });
    for (const auto &row : rows) {
        RemoteSessionController::resetSharedInstance();
        remoteService().clientStatus = TanagerRemoteServiceClient::ClientStatusGranted;
        // Every row starts teacher-led and gets its own type only after the start, so the
        // differences below come from the type in force on leaving. A self-paced start would
        // merely have hidden the window.
        setDefaults([](TGPresentationSettings &settings) {
            settings.setPresentationType(TGPresentationSettings::TeacherLedPresentation);
        });
        startSession();
        setDefaults([&row](TGPresentationSettings &settings) { settings.setPresentationType(row.type); });
        session().setCloseAppWhenFinished(row.closeApp);
        clearCalls();
        presentation()->exitPresentation();
        EXPECT_EQ(m_host.calls, row.calls) << row.name;
        // The service sees the same two calls in every row: the session is ended first and the
        // service is given up after that.
        EXPECT_EQ(remoteService().calls,
            (QStringList { QStringLiteral("endSessionKeepAlive 0"), QStringLiteral("dispenseWithRemoteService") }))
            << row.name;
        EXPECT_EQ(manager().questionInFocus(), nullptr) << row.name;
        EXPECT_FALSE(presentation()) << row.name;
    }
}
