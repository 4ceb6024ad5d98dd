// The activity being edited: opening through working copies, the leftover copy, the untitled
// activity, saving, and the requests of Archivist and Keystone over the bus.
#include "DraftboardFixture.h"

#include "Draftboard/canvas/SlideEditor.h"
#include "Platform/TGUndoManager.h"
#include "Quizbase/TGQuestionTypeDefines.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

// The tests compare this with the title of the alert shown when an edited working copy is left
// over. They answer that alert by button index: 0 is Save, 1 is Resume and 2 is Discard.
const QString UnsavedActivity = QStringLiteral("Unsaved Activity");

// How the run after a crash meets the working copy left behind.
enum class LeftoverStart { Plain, WithDocument };

// Gives a test its own AppController and turns quitting into a counter, so terminate() and fatal
// alerts can be driven without ending the test process.
class ActivityDocumentTest : public DraftboardTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the controller is built, and TearDown() goes in
        // reverse. The controller therefore exists only between the base fixture's set-up and
        // tear-down.
        DraftboardTest::SetUp();
        m_app = std::make_unique<AppController>();
        // The handler captures the fixture itself. That holds because TearDown() destroys m_app,
        // and the handler with it, while the fixture is still alive.
        m_app->setQuitHandler([this] { ++m_quits; });
    }
    void TearDown() override
    {
        m_app.reset();
        DraftboardTest::TearDown();
    }
    // An edit of the open activity that only the working copy holds.
    void edit()
    {
        // The new question is always a TrueFalse one added to what is open, so an activity loaded
        // with one question has two afterwards. Tests rely on that count. A failing ASSERT here
        // returns from edit() only, and the calling test runs on.
        manager().setFocusToFirstQuestion();
        manager().createAndAddQuestionOfType(TGQuestionTypeDefines::TrueFalse);
        ASSERT_TRUE(slideController().slideHasBeenModified());
    }
    // Picks out the requests of one kind, since adding, renaming and deleting activities arrive
    // under the same notification name and differ only in the request key. The list covers
    // whatever the peer has heard so far, in order, so tests that loop must compare with an
    // earlier count or take last().
    QList<TGDistributedNotification> archivistRequests(PeerApplication &archivist, const QString &request)
    {
        QList<TGDistributedNotification> matching;
        for (const auto &n : archivist.heard(TGArchivistAppRequestNotification)) {
            if (n.userInfo.value(TGArchivistAppRequestKey).toString() == request)
                matching << n;
        }
        return matching;
    }

    // Held by pointer so that TearDown() can destroy it at a chosen moment, before the base
    // fixture is torn down.
    std::unique_ptr<AppController> m_app;
    int m_quits = 0;
};

} // namespace

TEST_F(ActivityDocumentTest, AnActivityWithoutQuestionsGetsOneQuietInformationQuestion)
{
    const QString activityID = addLibraryActivity(QStringLiteral("Empty"));
    // The recorder has to exist before the load to hear what the load posts. It also listens for
    // the two creation notifications, so finding only the focus notification below proves that the
    // added question was created quietly.
    NotificationRecorder recorder(
        { TGActivitySetToFocusNotification, TGQuestionWasCreatedNotification, TGSlideElementsWereCreatedNotification });
    TGActivity *activity = manager().clientActivityLoadedAtPath(pathOf(activityID));
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->activityID(), activityID);
    EXPECT_EQ(activity->title(), QStringLiteral("Empty"));
    ASSERT_EQ(manager().numberOfQuestions(), 1);
    const LocalQuestion *question = manager().firstQuestion();
    EXPECT_EQ(question->questionType(), TGQuestionTypeDefines::None);
    EXPECT_EQ(question->questionID(), 1u) << "the largest ID read was 0";
    EXPECT_EQ(manager().lastQuestionID(), 1u);
    ASSERT_EQ(question->numberOfSlides(), 1);
    EXPECT_EQ(question->primarySlideElement()->stringValueOfAttributeForName(QStringLiteral("Type")),
        QStringLiteral("Information"));
    EXPECT_FALSE(question->isInFocus());
    ASSERT_EQ(recorder.names(), QStringList { TGActivitySetToFocusNotification });
    EXPECT_EQ(recorder.notifications().first().userInfo.value(TGActivityKey).value<TGActivity *>(), activity);
    EXPECT_FALSE(slideController().slideHasBeenModified());
    EXPECT_FALSE(manager().createdEmptyClientActivity());
}

TEST_F(ActivityDocumentTest, SaveWritesOneQuestionsElementIntoTheWorkingCopyAndCommitFillsTheLibrary)
{
    const QString activityID = addLibraryActivity(QStringLiteral("Saved"), questionXML(1, QStringLiteral("YesNo")));
    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
    edit();
    // Saving twice is the point: a second save that appended its Questions element instead of
    // replacing the first one would leave two of them in the copy, and the count of 1 below would
    // fail.
    ASSERT_TRUE(manager().save());
    ASSERT_TRUE(manager().save());
    const std::unique_ptr<TGXMLDocument> copy = TGActivityFileManager::workingCopyActivityDocument();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->rootElement()->childElementsNamedRecursiveSearch(QStringLiteral("Questions"), false).size(), 1);
    EXPECT_EQ(questionCount(copy.get()), 2);
    EXPECT_EQ(questionCount(libraryDocument(activityID).get()), 1) << "nothing reaches the library before a commit";

    // The manager's save() above stops at the working copy, whereas the slide controller's save()
    // also commits to the library and clears the modified flag. The library goes from 1 question
    // to 2 only here.
    slideController().save();
    EXPECT_EQ(questionCount(libraryDocument(activityID).get()), 2);
    EXPECT_FALSE(slideController().slideHasBeenModified());
}

TEST_F(ActivityDocumentTest, LeftoverWorkingCopyAnswers)
{
    const QString firstID = addLibraryActivity(QStringLiteral("First"), questionXML(1, QStringLiteral("YesNo")), 77);
    const QString secondID = addLibraryActivity(QStringLiteral("Second"), questionXML(1, QStringLiteral("None")));
    // First starts with 1 question in the library and gets a second by edit(). Save commits both
    // (2) and goes on to Second. Resume drops the request for Second, so First stays open, still
    // modified, with 1 in the library. Discard leaves that 1 and opens Second.
    const struct
    {
        const char *name;
        int button;
        const char *openAfter;
        int firstQuestionsInLibrary;
        bool modifiedAfter;
    } rows[] = {
        { "Save", 0, "Second", 2, false },
        { "Resume", 1, "First", 1, true },
        { "Discard", 2, "Second", 1, false },
    };
    for (const auto &row : rows) {
        resetSharedState();
        // The Resume row ends with First's edit still in the working copy. Left there, it would be
        // offered at this row's first load and use up an answer meant for the second.
        TGActivityFileManager::removeWorkingCopy();
        // Put the library back as it was.
        std::unique_ptr<TGXMLDocument> original = libraryDocument(firstID);
        // The Save row has put two questions into the library. The old Questions element must go
        // before the fresh one is appended, or the document would hold both and the counts would
        // be off.
        original->rootElement()->removeChildElementsNamedRecursively(QStringLiteral("Questions"), false);
        original->rootElement()->appendChild(TGXMLElement::elementWithXMLString(
            QStringLiteral("<Questions>") + questionXML(1, QStringLiteral("YesNo")) + QStringLiteral("</Questions>")));
        ASSERT_TRUE(TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*original, QString()));

        ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(firstID)));
        edit();
        // Cleared after the first load and the edit, so the count of exactly one alert below
        // concerns only the opening of Second.
        TGModal::clearPresentedRequests();
        // Answers are queued ahead of the call that needs them, because the alert is raised and
        // answered inside clientActivityLoadedAtPath(), before it returns.
        TGModal::queueAnswer(TGModalAnswer::buttonAt(row.button));
        // The result is the activity that ends up open, which need not be the one asked for: with
        // Resume it is First, although the path names Second.
        const TGActivity *open = manager().clientActivityLoadedAtPath(pathOf(secondID));
        ASSERT_TRUE(open) << row.name;
        EXPECT_EQ(open->title(), QString::fromLatin1(row.openAfter)) << row.name;
        ASSERT_EQ(TGModal::presentedRequests().size(), 1) << row.name;
        const TGModalRequest alert = TGModal::presentedRequests().first();
        EXPECT_EQ(alert.title, UnsavedActivity);
        EXPECT_EQ(alert.message,
            QStringLiteral("The activity \"First\" (test number 77) was edited, but not properly saved. You may "
                           "choose to save it, resume editing it, or discard the changes that were made."));
        EXPECT_EQ(alert.buttons,
            (QStringList { QStringLiteral("Save"), QStringLiteral("Resume"), QStringLiteral("Discard") }));
        EXPECT_EQ(alert.alertStyle, TGModalAlertStyle::Informational);
        EXPECT_EQ(questionCount(libraryDocument(firstID).get()), row.firstQuestionsInLibrary) << row.name;
        EXPECT_EQ(slideController().slideHasBeenModified(), row.modifiedAfter) << row.name;
        if (QString::fromLatin1(row.name) == QLatin1String("Resume")) {
            EXPECT_EQ(manager().numberOfQuestions(), 2) << "the unsaved edit is still there";
        }
    }
}

TEST_F(ActivityDocumentTest, ALeftoverFromAnEarlierRunIsOfferedBeforeAnythingReplacesIt)
{
    // An earlier run crashed with an edit in its working copy.
    const QString crashedID = addLibraryActivity(QStringLiteral("Crashed"), questionXML(1, QStringLiteral("YesNo")));
    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(crashedID)));
    edit();
    // save() puts the edit into the working copy on disk, and the reset that follows drops the
    // state in memory without quitting. What is left is what a crashed run leaves.
    ASSERT_TRUE(manager().save());
    resetSharedState();

    // The untitled activity of a plain start would replace the copy: the user is asked first.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(1)); // Resume
    manager().createEmptyClientActivityIfNeeded();
    ASSERT_TRUE(manager().clientActivity());
    EXPECT_EQ(manager().clientActivity()->activityID(), crashedID);
    EXPECT_EQ(manager().numberOfQuestions(), 2);
    // The resumed activity came from the library, so it must not count as an untouched untitled
    // one. If it did, opening another activity would remove it from the library.
    EXPECT_FALSE(manager().createdEmptyClientActivity());
    EXPECT_TRUE(slideController().slideHasBeenModified());
    EXPECT_EQ(alertTitles(), QStringList { UnsavedActivity });

    // Quitting now asks to save; cancelling keeps everything.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(2));
    // The button index belongs to another alert here: in the question asked on quitting, 2
    // cancels, while in the leftover alert it discards. Cancelling makes terminate() return false,
    // and the quit handler is not called.
    EXPECT_FALSE(m_app->terminate());
    EXPECT_EQ(m_quits, 0);
    EXPECT_EQ(questionCount(TGActivityFileManager::workingCopyActivityDocument().get()), 2);
}

TEST_F(ActivityDocumentTest, AnUntouchedUntitledActivityGivesWayToTheOneOpened)
{
    PeerApplication archivist(QStringLiteral("archivist-untitled"), TGArchivistBundleIdentifier);
    // The peer must listen before the untitled activity is made, or it would miss the request to
    // add that activity to its tree.
    archivist.listen(TGArchivistAppRequestNotification);
    manager().createEmptyClientActivity();
    ASSERT_TRUE(manager().createdEmptyClientActivity());
    // The ID is kept now because opening the other activity replaces the client activity, and the
    // checks on the removed library entry and on the deletion request still need it.
    const QString untitledID = manager().clientActivity()->activityID();
    EXPECT_EQ(manager().clientActivity()->title(), QStringLiteral("untitled"));
    EXPECT_FALSE(pathOf(untitledID).isNull()) << "the untitled activity is in the library";
    ASSERT_TRUE(archivist.waitFor(TGArchivistAppRequestNotification));
    EXPECT_EQ(
        archivistRequests(archivist, TGAddActivityNodeRequest).first().userInfo.value(TGActivityNodeIDKey).toString(),
        untitledID);

    const QString otherID = addLibraryActivity(QStringLiteral("Other"), questionXML(1, QStringLiteral("YesNo")));
    // The untitled activity has had no edit, so there is nothing to ask about. Opening another one
    // removes its library entry and tells Archivist to delete its node under the ID noted above.
    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(otherID)));
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty()) << "no alert";
    EXPECT_TRUE(pathOf(untitledID).isNull());
    EXPECT_FALSE(manager().createdEmptyClientActivity());
    // The request to add the untitled activity was the first one heard, so the deletion is the
    // second. Both come over the bus, which is why the test waits instead of looking at once.
    ASSERT_TRUE(archivist.waitFor(TGArchivistAppRequestNotification, 2));
    const auto deletions = archivistRequests(archivist, TGDeleteActivityRequest);
    ASSERT_EQ(deletions.size(), 1);
    EXPECT_EQ(deletions.first().userInfo.value(TGActivityNodeIDKey).toString(), untitledID);
    EXPECT_TRUE(deletions.first().object.isNull());
}

TEST_F(ActivityDocumentTest, AFailedOpenLeavesTheOpenActivityWhole)
{
    manager().createEmptyClientActivity();
    const QString untitledID = manager().clientActivity()->activityID();
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("Broken.axl"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Neither element is closed, so the text is not well-formed XML. The file exists and can be
    // read, which separates this case from the missing file tried next.
    file.write("<Activity ID=\"X\"><Questions>"); // cut short
    file.close();

    // Both failures must be noticed before anything of the open activity is given up. A successful
    // open would delete the untouched untitled activity and take over the working copy; after
    // these two, its library entry, its flag and its copy are checked to be as before.
    EXPECT_EQ(manager().clientActivityLoadedAtPath(broken), nullptr);
    EXPECT_EQ(manager().clientActivityLoadedAtPath(dir.filePath(QStringLiteral("missing.axl"))), nullptr);
    ASSERT_TRUE(manager().clientActivity());
    EXPECT_EQ(manager().clientActivity()->activityID(), untitledID);
    EXPECT_TRUE(manager().createdEmptyClientActivity());
    EXPECT_FALSE(pathOf(untitledID).isNull()) << "its library entry is still there";
    EXPECT_EQ(TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy(), untitledID);
}

TEST_F(ActivityDocumentTest, OpenActivityFocusesTheRequestedQuestionAfterADelay)
{
    PeerApplication archivist(QStringLiteral("archivist-open"), TGArchivistBundleIdentifier);
    // Open requests are accepted by who sends them, so without its bus name the peer would be
    // ignored and the waits below would run out. Asserting it here shows the real cause.
    ASSERT_TRUE(archivist.ownsName());
    // The IDs 4 and 9 differ from the positions 0 and 1, so a lookup by index instead of by
    // question ID would show up in the focused ID.
    const QString activityID = addLibraryActivity(QStringLiteral("Requested"),
        questionXML(4, QStringLiteral("None")) + questionXML(9, QStringLiteral("TrueFalse")));
    // Called for its effect only: the manager has to exist before the request is posted, or nobody
    // would be there to receive it.
    manager();

    // Only 9 names an existing question. 12345 is a valid ID without a question, an invalid
    // QVariant means that the key is left out, and -1 does not fit an unsigned 32-bit ID. In those
    // three cases the focus goes to the first question, whose ID is 4.
    const struct
    {
        const char *name;
        QVariant groupID;
        quint32 focusedID;
    } rows[] = {
        { "a matching groupID", 9u, 9 },
        { "a groupID that matches nothing", 12345, 4 },
        { "no groupID", QVariant(), 4 },
        { "a groupID out of range", qlonglong(-1), 4 },
    };
    for (const auto &row : rows) {
        QVariantMap userInfo { { TGOpenActivityActivityIDKey, activityID }, { TGOpenActivityPresentKey, false },
            { TGOpenActivityStartInGlassModeKey, false }, { TGOpenActivitySetFocusToFirstQuestionKey, true } };
        // The key is left out altogether rather than sent with an empty value, so this row tests a
        // request that doesn't mention a group.
        if (row.groupID.isValid())
            userInfo.insert(TGOpenActivityGroupIDKey, row.groupID);
        slideController().setSlideHasBeenModified(false);
        // The rows reopen the same activity. A focus left by the row before would fail the "not
        // yet" check and end the wait for the new focus at once with the old question.
        manager().setFocusForQuestion(nullptr);
        ASSERT_TRUE(
            archivist.center().postNotificationName(TGOpenActivityNotification, TGArchivistBundleIdentifier, userInfo));
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager().clientActivity() != nullptr; }, 5000)) << row.name;
        EXPECT_EQ(manager().clientActivity()->activityID(), activityID);
        EXPECT_EQ(manager().questionInFocus(), nullptr) << "not yet: " << row.name;
        // The focus is set some time after the load, so it is awaited separately, with a limit
        // generous enough for the delay. Setting it is no edit, and the modified flag must still
        // be off afterwards.
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager().questionInFocus() != nullptr; }, 4000)) << row.name;
        EXPECT_EQ(manager().questionInFocus()->questionID(), row.focusedID) << row.name;
        EXPECT_FALSE(slideController().slideHasBeenModified());
    }
    EXPECT_TRUE(remoteService().calls.isEmpty()) << "nothing was presented";
}

TEST_F(ActivityDocumentTest, OpenActivityToPresentInGlassModeEntersGlassModeFirstAndFocusesNothing)
{
    PeerApplication archivist(QStringLiteral("archivist-present"), TGArchivistBundleIdentifier);
    const QString activityID
        = addLibraryActivity(QStringLiteral("Presented"), questionXML(1, QStringLiteral("TrueFalse")));
    manager();
    // Without a granted status the editor would still enter glass mode but not show the
    // presentation setup, as the test of the glass-mode request below shows.
    remoteService().clientStatus = TanagerRemoteServiceClient::ClientStatusGranted;
    // The group ID 1 matches the activity's only question. The focus must stay empty all the same,
    // because a request to present takes precedence over the one to focus.
    ASSERT_TRUE(archivist.center().postNotificationName(TGOpenActivityNotification, TGArchivistBundleIdentifier,
        { { TGOpenActivityActivityIDKey, activityID }, { TGOpenActivityPresentKey, true },
            { TGOpenActivityStartInGlassModeKey, true }, { TGOpenActivityGroupIDKey, 1 } }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !remoteService().calls.isEmpty(); }, 5000));
    // Glass mode took the window off the screen and shows the navigation panel; the set-up of a
    // glass-mode session fills the screen.
    EXPECT_FALSE(slideController().integratedWindow()->isVisible());
    EXPECT_TRUE(SlideNavigationController::sharedInstance().isVisible());
    EXPECT_TRUE(RemoteSessionController::sharedInstance().closeAppWhenFinished());
    // The order matters as well as the calls: the client status is applied for, then the
    // presentation is added, then its setup is shown. The last value in the setup call is the
    // activity's own test number.
    EXPECT_EQ(remoteService().calls,
        (QStringList { QStringLiteral("applyForClientStatus 0"), QStringLiteral("addPresentation 1"),
            QStringLiteral("showPresentationSetup 1 2 32 %1").arg(manager().clientActivity()->testNumber()) }));
    EXPECT_TRUE(manager().startedInGlassMode());
    EXPECT_TRUE(slideController().isInGlassMode());
    // That something doesn't happen can only be checked after giving it time. The wait lets a
    // focus scheduled by mistake take effect before the check.
    QTest::qWait(1700);
    EXPECT_EQ(manager().questionInFocus(), nullptr) << "no focus is scheduled for a presentation";
}

TEST_F(ActivityDocumentTest, RequestsFromTheWrongSenderOrForNoLibraryActivityAreRefused)
{
    // This peer has no bundle identifier, so its two notifications are well formed but come from
    // the wrong sender. The first even names an activity that exists, so the sender is the only
    // ground for refusing it.
    PeerApplication impostor(QStringLiteral("impostor"), QString());
    PeerApplication archivist(QStringLiteral("archivist-refused"), TGArchivistBundleIdentifier);
    const QString activityID
        = addLibraryActivity(QStringLiteral("Guarded"), questionXML(1, QStringLiteral("TrueFalse")));
    manager();
    TGLogCapture log;

    impostor.center().postNotificationName(
        TGOpenActivityNotification, TGArchivistBundleIdentifier, { { TGOpenActivityActivityIDKey, activityID } });
    impostor.center().postNotificationName(TGEnterGlassModeNotification, TGKeystoneBundleIdentifier);
    // An activity ID serves as a folder name inside the library. A path that climbs out, a name
    // with a leading dot and an empty one are therefore refused before any look-up, even from the
    // right sender.
    for (const QString &bad : { QStringLiteral("../Activities"), QStringLiteral(".hidden"), QString() })
        archivist.center().postNotificationName(
            TGOpenActivityNotification, TGArchivistBundleIdentifier, { { TGOpenActivityActivityIDKey, bad } });
    // A refusal changes nothing that could be awaited except the log. Three unusable IDs give
    // three messages of the first kind, and the impostor's two notifications give two of the
    // second. Once these are in, the checks below that nothing opened, asked or quit are
    // meaningful.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return log.count(QStringLiteral("can't name an activity")) == 3
                && log.count(QStringLiteral("Ignored the notification")) == 2;
        },
        5000));
    EXPECT_EQ(manager().clientActivity(), nullptr);
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
    EXPECT_EQ(m_quits, 0);

    // A well-formed ID the library doesn't hold: the editor can't go on with the request.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    // This ID passes the check on names and fails only when the library is searched. Unlike the
    // refused requests, it ends in an alert and, once that is answered, in exactly one quit.
    archivist.center().postNotificationName(TGOpenActivityNotification, TGArchivistBundleIdentifier,
        { { TGOpenActivityActivityIDKey, QStringLiteral("NOT-IN-LIBRARY") } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_quits == 1; }, 5000));
    ASSERT_FALSE(TGModal::presentedRequests().isEmpty());
    EXPECT_EQ(TGModal::presentedRequests().first().title, QStringLiteral("Draftboard"));
    EXPECT_EQ(TGModal::presentedRequests().first().message,
        QStringLiteral("The activity could not be loaded. Exiting Draftboard."));
}

TEST_F(ActivityDocumentTest, GlassModeRequestWithoutAnActivityStartsAnUntitledOne)
{
    PeerApplication keystone(QStringLiteral("keystone-glass"), TGKeystoneBundleIdentifier);
    PeerApplication archivist(QStringLiteral("archivist-glass"), TGArchivistBundleIdentifier);
    // Keystone asks for glass mode, but the news of the untitled activity made for it goes to
    // Archivist, so that peer must be listening before the request is posted.
    archivist.listen(TGArchivistAppRequestNotification);
    manager();
    TGLogCapture log;
    keystone.center().postNotificationName(TGEnterGlassModeNotification, TGKeystoneBundleIdentifier);
    // Glass mode is entered although no client status has been granted yet. Only the presentation
    // is held back, which the log message and the absence of a setup call confirm.
    ASSERT_TRUE(QTest::qWaitFor([&] { return slideController().isInGlassMode(); }, 5000));
    ASSERT_TRUE(manager().clientActivity());
    EXPECT_TRUE(manager().createdEmptyClientActivity());
    EXPECT_TRUE(manager().startedInGlassMode());
    EXPECT_EQ(manager().indexOfQuestionInFocus(), 0);
    EXPECT_TRUE(log.contains(
        QStringLiteral("Failed to get client status with remote service. Did not attempt to enter glass mode.")));
    EXPECT_TRUE(remoteService().callsNamed(QStringLiteral("showPresentationSetup")).isEmpty());
    ASSERT_TRUE(archivist.waitFor(TGArchivistAppRequestNotification));
    EXPECT_EQ(archivistRequests(archivist, TGAddActivityNodeRequest).size(), 1);

    // With client status granted the presentation starts in glass mode.
    remoteService().calls.clear();
    remoteService().clientStatus = TanagerRemoteServiceClient::ClientStatusGranted;
    keystone.center().postNotificationName(TGEnterGlassModeNotification, TGKeystoneBundleIdentifier);
    // Waits for the setup call by name, because other calls to the remote service, such as
    // applying for the status, may come before it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !remoteService().callsNamed(QStringLiteral("showPresentationSetup")).isEmpty(); }, 5000));
    EXPECT_TRUE(RemoteSessionController::sharedInstance().closeAppWhenFinished());
    EXPECT_EQ(remoteService().callsNamed(QStringLiteral("showPresentationSetup")),
        QStringList { QStringLiteral("showPresentationSetup 1 2 32 %1").arg(manager().clientActivity()->testNumber()) })
        << "glass mode is on already, so it is not entered again";
}

TEST_F(ActivityDocumentTest, RenamingTheUntitledActivity)
{
    PeerApplication archivist(QStringLiteral("archivist-rename"), TGArchivistBundleIdentifier);
    archivist.listen(TGArchivistAppRequestNotification);
    // The slash in the first name is kept as typed: the library folder is named by the ID, so a
    // title may hold characters that a folder name can't. An empty name is accepted too and is
    // stored and announced like any other.
    const struct
    {
        const char *name;
        QString typed;
    } rows[] = {
        { "a name", QStringLiteral("Fractions 1/2") },
        { "an empty name", QStringLiteral("") },
    };
    // Counts the rename requests expected so far. The peer's list grows across the rows, so the
    // first row waits for 1 and the second for 2, and last() is then the current row's request.
    int renames = 0;
    for (const auto &row : rows) {
        resetSharedState();
        TGActivityFileManager::removeWorkingCopy();
        manager().createEmptyClientActivity();
        const QString activityID = manager().clientActivity()->activityID();
        TGModal::queueAnswer(TGModalAnswer::buttonAt(1)); // Rename
        // The answers are used in the order queued: the first picks Rename in the alert, the
        // second is the text typed into the prompt that follows.
        TGModal::queueAnswer(TGModalAnswer::typed(row.typed));
        manager().promptToRenameOrDeleteActivityIfNeeded();
        // Once named, the activity is the user's own. With the flag still set, opening another
        // activity would treat it as an untouched untitled one and remove it.
        EXPECT_FALSE(manager().createdEmptyClientActivity()) << row.name;
        EXPECT_EQ(manager().clientActivity()->title(), row.typed) << row.name;
        const std::unique_ptr<TGXMLDocument> stored = libraryDocument(activityID);
        ASSERT_TRUE(stored) << row.name;
        EXPECT_EQ(stored->rootElement()->stringValueOfAttributeForName(QStringLiteral("Name")), row.typed);
        EXPECT_EQ(questionCount(stored.get()), 1) << "committed with its questions";
        ++renames;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return archivistRequests(archivist, TGRenameActivityRequest).size() == renames; }, 5000));
        const TGDistributedNotification rename = archivistRequests(archivist, TGRenameActivityRequest).last();
        EXPECT_EQ(rename.userInfo.value(TGActivityNodeIDKey).toString(), activityID);
        EXPECT_EQ(rename.userInfo.value(TGActivityNodeNameKey).toString(), row.typed);
        // Looking up a missing key also yields an empty string, so the comparison above can't
        // prove that the name was sent when it is empty. This check does.
        EXPECT_TRUE(rename.userInfo.contains(TGActivityNodeNameKey));
    }
    const TGModalRequest prompt = TGModal::presentedRequests().last();
    EXPECT_EQ(prompt.kind, TGModalKind::Prompt);
    EXPECT_EQ(prompt.message, QStringLiteral("Please choose a name for your new activity."));
}

TEST_F(ActivityDocumentTest, TheSampleLibraryOpensAndSavesWhole)
{
    const QString activityID = QStringLiteral("5A3F7C2E-8B14-4D6A-9E21-7C0B3D5F1A42");
    const QString source = QStringLiteral(TG_DRAFTBOARD_SAMPLE_LIBRARY "/Activities/") + activityID;
    const QString target = QDir(TGActivityFileManager::activitiesDirectory()).filePath(activityID);
    // QFile::copy() neither creates missing folders nor overwrites an existing file, so the target
    // folder is made first and must not hold these files yet.
    ASSERT_TRUE(QDir().mkpath(target));
    for (const QString &name : QDir(source).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(source).filePath(name), QDir(target).filePath(name)));

    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
    EXPECT_EQ(manager().clientActivity()->title(), QStringLiteral("Solar System"));
    ASSERT_EQ(manager().numberOfQuestions(), 4);
    EXPECT_EQ(manager().posableNumberOfQuestion(manager().questionAtIndex(3)), 3);
    EXPECT_EQ(manager().totalPointsFromAllQuestions(), 4);
    // The reference is what the editor writes after loading, not the text of the sample file, so
    // differences in layout alone don't count. Loading what was committed must give the same
    // questions again.
    const QString before = manager().questionsElement()->XMLString();
    ASSERT_TRUE(manager().saveAndCommit());
    // The state in memory and the working copy both go, so the second load can only get its
    // content from the library.
    resetSharedState();
    TGActivityFileManager::removeWorkingCopy();
    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
    EXPECT_EQ(manager().questionsElement()->XMLString(), before);
}

TEST_F(ActivityDocumentTest, EveryEditMarksTheActivityModifiedAndOnlyLoadsCommitsAndPromptsClearIt)
{
    const QString activityID = addLibraryActivity(QStringLiteral("Flag"), questionXML(1, QStringLiteral("YesNo"), 2));
    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
    SlideController &controller = slideController();
    LocalQuestion *question = manager().firstQuestion();
    // The edits run in this order on one activity, and each builds on what the ones before left.
    // The new slide, for example, is added before the slide at index 1 is removed.
    const struct
    {
        const char *name;
        std::function<void()> edit;
    } edits[] = {
        { "points", [&] { question->setPoints(3); } },
        { "a new slide", [&] { question->createAndInsertNewSlideWithFocus(false); } },
        { "a removed slide", [&] { question->removeSlideElementAtIndex(1); } },
        { "a moved question",
            [&] {
                // A move needs a second question. Adding one is an edit in itself, so the flag is
                // cleared again before the move; otherwise the row would pass even if moving
                // marked nothing.
                manager().createAndAddQuestionOfTypeWithAnswerSetToFocus(0, nullptr, false);
                controller.setSlideHasBeenModified(false);
                manager().moveQuestionToIndexWithNotification(manager().firstQuestion(), 1, true);
            } },
        { "an undo registration",
            [&] { controller.slideEditor()->registerUndoWithActionName([] {}, QStringLiteral("Move")); } },
    };
    for (const auto &row : edits) {
        // Cleared for each row, so the flag found set afterwards comes from this edit and not from
        // an earlier one.
        controller.setSlideHasBeenModified(false);
        row.edit();
        EXPECT_TRUE(controller.slideHasBeenModified()) << row.name;
        manager().setFocusForQuestion(manager().questionAtIndex(1));
        EXPECT_TRUE(controller.slideHasBeenModified()) << "a focus change keeps it: " << row.name;
    }
    // The title combines the registered action name with "Undo". It is read after the focus change
    // at the end of the loop, so it also shows that changing the focus keeps the undo entry.
    EXPECT_EQ(controller.slideEditor()->undoManager().undoMenuItemTitle(), QStringLiteral("Undo Move"));

    controller.save();
    EXPECT_FALSE(controller.slideHasBeenModified()) << "committed";
    controller.setCanSetModified(false);
    // Fetched again because the row with the moved question put another question first.
    question = manager().firstQuestion();
    question->setTimeLimit(5);
    EXPECT_FALSE(controller.slideHasBeenModified()) << "ignored while the setup panel fills itself";
    controller.setCanSetModified(true);
}

TEST_F(ActivityDocumentTest, ADocumentWithoutAnIDOpensWithItsFolderIDOrANewOne)
{
    // The IDs start at 3 so that renumbering would show: questions counted anew would come out as
    // 1 and 2 in the comparisons below.
    const QString questions = questionXML(3, QStringLiteral("YesNo")) + questionXML(4, QStringLiteral("TrueFalse"));
    const QString libraryID = addLibraryActivity(QStringLiteral("Unnamed"), questions);
    // The library's copy loses its ID; a copy of it lies outside the library.
    std::unique_ptr<TGXMLDocument> document = libraryDocument(libraryID);
    document->rootElement()->removeAttributeForName(QStringLiteral("ID"));
    ASSERT_TRUE(document->writeToFile(pathOf(libraryID)));
    QTemporaryDir outside;
    const QString outsidePath = outside.filePath(QStringLiteral("Unnamed.axl"));
    // The same document without an ID is tried in two places. In the library the folder supplies
    // the ID; out here there is no such folder, so a new one must be made, and it must not be the
    // library activity's.
    ASSERT_TRUE(document->writeToFile(outsidePath));

    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(libraryID)));
    EXPECT_EQ(manager().clientActivity()->activityID(), libraryID);
    EXPECT_EQ(questionIDs(), (QStringList { QStringLiteral("3"), QStringLiteral("4") }));
    ASSERT_TRUE(manager().saveAndCommit());
    // The load only gave the ID to the activity in memory. The commit must write it into the
    // document too, so that the file no longer depends on its folder for it.
    EXPECT_EQ(libraryDocument(libraryID)->rootElement()->stringValueOfAttributeForName(QStringLiteral("ID")), libraryID)
        << "saving writes the ID it was given";
    EXPECT_EQ(questionCount(libraryDocument(libraryID).get()), 2);

    ASSERT_TRUE(manager().clientActivityLoadedAtPath(outsidePath));
    const QString newID = manager().clientActivity()->activityID();
    EXPECT_FALSE(newID.isEmpty());
    EXPECT_NE(newID, libraryID);
    EXPECT_EQ(manager().clientActivity()->title(), QStringLiteral("Unnamed"));
    EXPECT_EQ(questionIDs(), (QStringList { QStringLiteral("3"), QStringLiteral("4") }));
    // The working copy has to carry the new ID as well, since it is what tells a later start which
    // activity a leftover belongs to.
    EXPECT_EQ(TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy(), newID);
}

TEST_F(ActivityDocumentTest, TheUntitledActivityOfACrashedRunGoesWhenItsChangesAreDiscarded)
{
    PeerApplication archivist(QStringLiteral("archivist-crashed-untitled"), TGArchivistBundleIdentifier);
    archivist.listen(TGArchivistAppRequestNotification);
    const QString otherID = addLibraryActivity(QStringLiteral("Other"), questionXML(1, QStringLiteral("YesNo")));
    // Discarding a crashed run's untitled activity leaves nothing the user chose to keep, so its
    // library entry goes, whichever way the next run starts. Resume and Save both keep it.
    const struct
    {
        const char *name;
        LeftoverStart start;
        int button;
        bool untitledInLibrary;
    } rows[] = {
        { "Discard at a plain start", LeftoverStart::Plain, 2, false },
        { "Discard when a document opens", LeftoverStart::WithDocument, 2, false },
        { "Resume", LeftoverStart::Plain, 1, true },
        { "Save", LeftoverStart::Plain, 0, true },
    };
    for (const auto &row : rows) {
        resetSharedState();
        TGActivityFileManager::removeWorkingCopy();
        // A run makes its untitled activity, edits it and dies.
        manager().createEmptyClientActivity();
        // Noted before the reset below, which drops the open activity; the library and the
        // deletion request are checked against it.
        const QString untitledID = manager().clientActivity()->activityID();
        edit();
        ASSERT_TRUE(manager().save());
        resetSharedState();
        // The peer has heard the deletions of earlier rows too, so the check is for exactly one
        // more than this count.
        const int deletionsBefore = int(archivistRequests(archivist, TGDeleteActivityRequest).size());

        TGModal::queueAnswer(TGModalAnswer::buttonAt(row.button));
        if (row.start == LeftoverStart::Plain)
            manager().createEmptyClientActivityIfNeeded();
        else
            ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(otherID))) << row.name;
        EXPECT_EQ(!pathOf(untitledID).isNull(), row.untitledInLibrary) << row.name;
        if (!row.untitledInLibrary) {
            ASSERT_TRUE(archivist.waitFor(TGArchivistAppRequestNotification)) << row.name;
            // The peer also hears requests to add activities, and one of those may already have
            // ended the wait above. The pause leaves time for the deletion itself, and for an
            // unwanted second one to show.
            QTest::qWait(100);
            const auto deletions = archivistRequests(archivist, TGDeleteActivityRequest);
            ASSERT_EQ(deletions.size(), deletionsBefore + 1) << row.name;
            EXPECT_EQ(deletions.last().userInfo.value(TGActivityNodeIDKey).toString(), untitledID);
        }
        if (row.button == 1) {
            EXPECT_EQ(manager().clientActivity()->activityID(), untitledID);
            EXPECT_TRUE(manager().createdEmptyClientActivity()) << "still unnamed: quitting asks for a name";
        }
        if (row.button == 0) {
            // Kept: a later crash of that activity must not take it for the untitled one.
            EXPECT_EQ(manager().clientActivity()->title(), QStringLiteral("untitled")) << "the new untitled one";
            // Plays a second crash with the activity that Save kept: it is opened from the
            // library, edited, written to the working copy and dropped, and this time the changes
            // are discarded.
            resetSharedState();
            TGActivityFileManager::removeWorkingCopy();
            ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(untitledID)));
            edit();
            ASSERT_TRUE(manager().save());
            resetSharedState();
            TGModal::queueAnswer(TGModalAnswer::buttonAt(2));
            manager().createEmptyClientActivityIfNeeded();
            EXPECT_FALSE(pathOf(untitledID).isNull()) << "a saved activity stays when its changes are discarded";
        }
    }
}

TEST_F(ActivityDocumentTest, TheWindowShowsUnsavedChangesAndTheKeysMoveTheFocusedSlide)
{
    // Only question 2 has a second slide. The keys must therefore stop twice there and once at
    // each of its neighbours.
    const QString activityID = addLibraryActivity(QStringLiteral("Keys"),
        questionXML(1, QStringLiteral("YesNo")) + questionXML(2, QStringLiteral("TrueFalse"), 2)
            + questionXML(3, QStringLiteral("YesNo")));
    QMainWindow *window = slideController().integratedWindow();
    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
    // In a Qt window title "[*]" marks the place where an asterisk appears while the window is
    // marked as modified. The title text itself stays the same, so the state is read from
    // isWindowModified().
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Keys[*] - Draftboard"));
    EXPECT_FALSE(window->isWindowModified());
    manager().firstQuestion()->setPoints(2);
    EXPECT_TRUE(window->isWindowModified());
    slideController().save();
    EXPECT_FALSE(window->isWindowModified()) << "saved";

    auto *tree = window->findChild<QTreeView *>();
    ASSERT_TRUE(tree);
    // The arrow keys move between visible rows only. With question 2 collapsed, Down would go
    // straight to question 3 and never reach its second slide.
    tree->expandAll();
    manager().setFocusToFirstQuestion();
    tree->setFocus();
    // Down goes to the second question, through its answer slide, then to the third; Up comes back.
    const struct
    {
        Qt::Key key;
        quint32 focused;
        int slide;
    } presses[] = { { Qt::Key_Down, 2, 0 }, { Qt::Key_Down, 2, 1 }, { Qt::Key_Down, 3, 0 }, { Qt::Key_Up, 2, 1 },
        { Qt::Key_Home, 1, 0 } };
    for (const auto &press : presses) {
        QTest::keyClick(tree, press.key);
        // Lets whatever the key press has queued run before the focused question and slide are
        // read.
        QCoreApplication::processEvents();
        ASSERT_TRUE(manager().questionInFocus());
        EXPECT_EQ(manager().questionInFocus()->questionID(), press.focused) << "after key " << int(press.key);
        EXPECT_EQ(manager().questionInFocus()->indexOfSlideElementInFocus(), press.slide)
            << "after key " << int(press.key);
    }
    EXPECT_FALSE(window->isWindowModified()) << "moving the focus is no edit";
}

// Edits reach the working copy as they are made, without Save, so a kill loses none of them: the
// next start offers the last edited state.
TEST_F(ActivityDocumentTest, EditsReachTheWorkingCopyWithoutSaveAndSurviveAKill)
{
    const QString activityID = addLibraryActivity(QStringLiteral("Live"), questionXML(1, QStringLiteral("YesNo")));
    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
    edit();
    for (int i = 0; i < 4; ++i) // a burst
        manager().createAndAddQuestionOfType(TGQuestionTypeDefines::TrueFalse);
    // The library gave 1 question, edit() added 1 and the burst 4, which makes 6. The file is
    // polled because the edits are written after the calls return, with no save() in this test.
    ASSERT_TRUE(
        QTest::qWaitFor([] { return questionCount(TGActivityFileManager::workingCopyDocument().get()) == 6; }, 5000));
    EXPECT_EQ(questionCount(libraryDocument(activityID).get()), 1) << "nothing reaches the library before a save";

    // Killed: nothing quits, nothing is saved; the next start asks.
    resetSharedState();
    TGModal::queueAnswer(TGModalAnswer::buttonAt(1)); // Resume
    manager().createEmptyClientActivityIfNeeded();
    EXPECT_EQ(alertTitles(), QStringList { UnsavedActivity });
    ASSERT_TRUE(manager().clientActivity());
    EXPECT_EQ(manager().clientActivity()->activityID(), activityID);
    EXPECT_EQ(manager().numberOfQuestions(), 6);
}

// A kill with no edit since the last save leaves a working copy that holds nothing new: the next
// start offers nothing and starts as usual.
TEST_F(ActivityDocumentTest, AKillWithNoEditSinceTheLastSaveOffersNothing)
{
    // In these cases the working copy holds nothing that the library lacks. The numbers are the
    // questions found on reopening: 1 as added, 2 once edit() has been saved, and 1 again where
    // only the untitled activity was opened.
    const struct
    {
        const char *name;
        std::function<void(const QString &activityID)> before;
        int questionsInLibrary;
    } rows[] = {
        { "opened, not edited",
            [this](
                const QString &activityID) { ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID))); },
            1 },
        { "edited, then saved",
            [this](const QString &activityID) {
                ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
                edit();
                slideController().save();
                manager().setFocusForQuestion(manager().firstQuestion()); // not an edit
            },
            2 },
        { "an untouched untitled activity", [this](const QString &) { manager().createEmptyClientActivity(); }, 1 },
    };
    for (const auto &row : rows) {
        // Adds the row's name to failures reported from here on, including those inside the row's
        // callback, which carry no name of their own.
        SCOPED_TRACE(row.name);
        resetSharedState();
        TGActivityFileManager::removeWorkingCopy();
        // Added anew for each row, so the question that the second row saves can't turn up in the
        // count of the third.
        const QString activityID = addLibraryActivity(QStringLiteral("Saved"), questionXML(1, QStringLiteral("YesNo")));
        row.before(activityID);
        QTest::qWait(20); // whatever the edits scheduled runs
        resetSharedState();

        TGModal::clearPresentedRequests();
        manager().createEmptyClientActivityIfNeeded();
        EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
        ASSERT_TRUE(manager().clientActivity());
        EXPECT_TRUE(manager().createdEmptyClientActivity()) << "a plain start";
        // The untitled activity from the plain start is untouched and gives way without an alert,
        // so the list of requests must still be empty after this second step.
        ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
        EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
        EXPECT_EQ(manager().numberOfQuestions(), row.questionsInLibrary);
    }
}

TEST_F(ActivityDocumentTest, ASaveThatFailsTellsTheUserWhyAndKeepsTheEdits)
{
    const QString activityID = addLibraryActivity(QStringLiteral("Kept"), questionXML(1, QStringLiteral("YesNo")));
    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
    edit();
    // The library can't be written: its folder became a file.
    const QString library = TGActivityFileManager::activitiesDirectory();
    // With a plain file in place of the folder, any path below it fails with the system's "Not a
    // directory", the reason that the alert must pass on to the user.
    ASSERT_TRUE(QDir(library).removeRecursively());
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement.
    ASSERT_TRUE(QFile(library).open(QIODevice::WriteOnly));

    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    slideController().save();
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    const QString message = TGModal::presentedRequests().first().message;
    EXPECT_TRUE(message.startsWith(QStringLiteral("The activity could not be saved.")));
    EXPECT_TRUE(message.contains(QStringLiteral("Not a directory"))) << message.toStdString();
    EXPECT_TRUE(slideController().slideHasBeenModified());
    // The working copy lies outside the library folder, so it can still be read: the loaded
    // question and the added one make 2. With the modified flag still set, the user can try to
    // save again.
    EXPECT_EQ(questionCount(TGActivityFileManager::workingCopyDocument().get()), 2) << "the edit is kept";
}
