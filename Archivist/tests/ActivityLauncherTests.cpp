// Opening library entries in Draftboard and Scoreslip over the session bus. A double plays each
// program: an installed executable that only leaves a mark when started, and a bus connection of
// its own that takes the program's name, announces "finished initializing" and hears the requests.
#include "ArchivistFixture.h"

#include "Archivist/activities/ActivityLauncher.h"
#include "Platform/TGDistributedNotificationCenter.h"
#include "Platform/TGDistributedNotificationNames.h"
#include "Platform/TGWorkspace.h"

#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Plays the receiving program for one test. Construction opens the connection and starts
// listening, start() takes the program's name on the bus, and announce() posts the notification
// the launcher waits for. Keeping these steps apart lets a test check what happens between them,
// for instance that nothing is sent while the program runs but has not yet announced itself.
class ApplicationDouble
{
public:
    // Qt keeps bus connections by name, so each double needs a connection name of its own. The
    // workspace and the center are built from m_connection, which is why it is declared before
    // them: members are initialised in declaration order.
    ApplicationDouble(const QString &connectionName, const QString &bundleIdentifier, const QString &request)
        : m_name(connectionName)
        , m_bundleIdentifier(bundleIdentifier)
        , m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
        , m_workspace(std::make_unique<TGWorkspace>(m_connection))
        , m_center(std::make_unique<TGDistributedNotificationCenter>(m_connection))
    {
        // The callback captures this and appends to heard, so the center must be gone before the
        // double's members are.
        m_center->addObserver(
            request, QString(), [this](const TGDistributedNotification &notification) { heard.append(notification); });
    }
    ~ApplicationDouble()
    {
        // The center and the workspace use the connection, so both are released before it is
        // closed by name.
        m_center.reset();
        m_workspace.reset();
        QDBusConnection::disconnectFromBus(m_name);
    }
    // Registers the name on the double's own connection only. It does not run the installed
    // script, so no marker file appears and wasStarted() still tells whether the launcher started
    // anything.
    bool start() { return m_workspace->registerApplication(m_bundleIdentifier); }
    // The object is left to the caller so that a test can also announce under an identifier the
    // launcher must ignore.
    bool announce(const QString &object)
    {
        return m_center->postNotificationName(TGFinishedInitializingNotification, object);
    }
    // Waits up to five seconds while the event loop runs, which the bus needs to deliver. The
    // count is the total since construction, because heard is not emptied: to wait for a second
    // request, pass 2.
    bool waitForRequest(int count = 1)
    {
        return QTest::qWaitFor([&] { return heard.size() >= count; }, 5000);
    }

    QList<TGDistributedNotification> heard;

private:
    QString m_name;
    QString m_bundleIdentifier;
    QDBusConnection m_connection;
    std::unique_ptr<TGWorkspace> m_workspace;
    std::unique_ptr<TGDistributedNotificationCenter> m_center;
};

// Installs one small shell script per program and creates a launcher on the shared workspace and
// default center. The doubles use workspaces and centers of their own, so whatever a test sees in
// heard has crossed the session bus.
class LauncherTest : public ArchivistTest
{
protected:
    void SetUp() override
    {
        ArchivistTest::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        for (const QString &identifier : { TGDraftboardBundleIdentifier, TGScoreslipBundleIdentifier }) {
            const QString program = m_folder.filePath(identifier);
            // The script is named after the identifier and its marker is the same name with
            // ".started" added, so the two lie side by side in the folder. The single quotes keep
            // a path with spaces in one piece.
            TGTestFiles::writeFile(
                program, QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(markerOf(identifier)).toUtf8());
            // The owner needs the execute bit to start the script and the read bit because the
            // shell has to read it.
            QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
            workspace().setExecutablePathForBundleIdentifier(identifier, program);
        }
        m_launcher = std::make_unique<ActivityLauncher>(workspace(), TGDistributedNotificationCenter::defaultCenter());
        // Records each request at the moment the launcher reports it, before the bus has delivered
        // anything.
        QObject::connect(m_launcher.get(), &ActivityLauncher::activityWasSentToDraftboard,
            [this](const QVariantMap &userInfo) { m_sent << userInfo; });
    }
    // The launcher goes first, while the workspace and m_sent that it uses still exist. The
    // workspace is shared by the whole process, so the script paths are replaced here; they would
    // otherwise outlive the temporary folder, which is deleted with the fixture.
    void TearDown() override
    {
        m_launcher.reset();
        for (const QString &identifier : { TGDraftboardBundleIdentifier, TGScoreslipBundleIdentifier })
            workspace().setExecutablePathForBundleIdentifier(identifier, QString());
        ArchivistTest::TearDown();
    }
    static TGWorkspace &workspace() { return TGWorkspace::sharedWorkspace(); }
    QString markerOf(const QString &identifier) const { return m_folder.filePath(identifier + ".started"); }
    bool wasStarted(const QString &identifier) const { return QFileInfo::exists(markerOf(identifier)); }
    bool waitUntilStarted(const QString &identifier) const
    {
        return QTest::qWaitFor([&] { return wasStarted(identifier); }, 5000);
    }
    // The double registers through another TGWorkspace object, so the shared one may learn of it a
    // little later. Tests that need the launcher to find the program running wait here first.
    bool waitUntilSeenRunning(const QString &identifier) const
    {
        return QTest::qWaitFor([&] { return workspace().isApplicationRunningWithBundleIdentifier(identifier); }, 5000);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<ActivityLauncher> m_launcher;
    QList<QVariantMap> m_sent;
};

} // namespace

// Follows one request through a slow start: the double click starts the script and stores the
// request, the announcement sends it, and sending clears it.
TEST_F(LauncherTest, DraftboardNotRunningIsLaunchedAndAskedOnlyWhenItAnnouncesItselfInTheRightLetters)
{
    const QString lesson = addLibraryActivity(QStringLiteral("Lesson"), {}, questionXML(7) + questionXML(3));
    const QString other = addLibraryActivity(QStringLiteral("Other"));
    writeDirectoryDocument(
        QStringLiteral("<Activity Name=\"Lesson\" ID=\"%1\"/><Activity Name=\"Other\" ID=\"%2\"/>").arg(lesson, other));
    attachLibrary();
    ASSERT_EQ(outline(), QStringLiteral("Lesson Other"));
    ApplicationDouble draftboard(
        QStringLiteral("draftboard-later"), TGDraftboardBundleIdentifier, TGOpenActivityNotification);

    // The launcher acts on the tree in focus, so the node has to be selected before the double
    // click is reported.
    selectNode(root()->childAtIndex(0));
    m_launcher->nodeWasDoubleClickedInTree(manager().activityTreeWithFocus());
    ASSERT_TRUE(waitUntilStarted(TGDraftboardBundleIdentifier));
    ASSERT_TRUE(m_launcher->activityAndQuestionUserInfo());
    // The user moves on while Draftboard starts: the request keeps the activity asked for.
    selectNode(root()->childAtIndex(1));

    ASSERT_TRUE(draftboard.start());
    // Another spelling of the identifier is another application.
    ASSERT_TRUE(draftboard.announce(QStringLiteral("com.tanager.draftboard")));
    // There is no event to wait for when nothing should arrive, so a fixed pause gives a wrongly
    // sent request time to show up.
    QTest::qWait(200);
    EXPECT_TRUE(draftboard.heard.isEmpty());
    EXPECT_TRUE(m_sent.isEmpty());

    ASSERT_TRUE(draftboard.announce(TGDraftboardBundleIdentifier));
    ASSERT_TRUE(draftboard.waitForRequest());
    const TGDistributedNotification request = draftboard.heard.first();
    EXPECT_EQ(request.object, TGArchivistBundleIdentifier);
    // The selection is on "Other" by now. Getting the ID of "Lesson" shows that the request was
    // fixed at the double click and not read again when it was sent.
    EXPECT_EQ(request.userInfo.value(TGOpenActivityActivityIDKey).toString(), lesson);
    EXPECT_NE(request.userInfo.value(TGOpenActivityActivityIDKey).toString(), other);
    // The questions were written in the order 7, 3, so 7 means first in the document, not the
    // lowest number.
    EXPECT_EQ(request.userInfo.value(TGOpenActivityGroupIDKey).toUInt(), 7u) << "the first question";
    EXPECT_FALSE(request.userInfo.value(TGOpenActivityPresentKey).toBool());
    EXPECT_FALSE(request.userInfo.value(TGOpenActivityStartInGlassModeKey).toBool());
    EXPECT_FALSE(m_launcher->activityAndQuestionUserInfo());

    // A second announcement sends nothing more.
    ASSERT_TRUE(draftboard.announce(TGDraftboardBundleIdentifier));
    // Again a pause, since a repeated request would come late and the size check below would miss
    // it.
    QTest::qWait(200);
    EXPECT_EQ(draftboard.heard.size(), 1);
}

// With the program already on the bus no announcement is needed: the request goes out inside the
// call, and the script must stay untouched.
TEST_F(LauncherTest, RunningDraftboardIsAskedAtOnceWithoutAnotherStart)
{
    const QString lesson = addLibraryActivity(QStringLiteral("Lesson"), {}, questionXML(1) + questionXML(2));
    attachLibrary();
    ApplicationDouble draftboard(
        QStringLiteral("draftboard-running"), TGDraftboardBundleIdentifier, TGOpenActivityNotification);
    ASSERT_TRUE(draftboard.start());
    ASSERT_TRUE(waitUntilSeenRunning(TGDraftboardBundleIdentifier));

    m_launcher->activateThumbnailGroup(lesson, 2);
    // No event loop runs between the call and this check, so a request that waited for anything
    // would not be counted yet.
    ASSERT_EQ(m_sent.size(), 1) << "posted without waiting for an announcement";
    ASSERT_TRUE(draftboard.waitForRequest());
    EXPECT_EQ(draftboard.heard.first().userInfo.value(TGOpenActivityActivityIDKey).toString(), lesson);
    EXPECT_EQ(draftboard.heard.first().userInfo.value(TGOpenActivityGroupIDKey).toUInt(), 2u);

    // Both flags differ from a plain opening here, so this request shows that they reach the
    // message; the first test shows them false.
    m_launcher->launchDraftboardForActivityNode(
        root()->childAtIndex(0), ActivityLauncher::Presentation::Present, ActivityLauncher::GlassMode::On);
    // The first request is still in heard, so the second one makes the total 2 and sits at index
    // 1.
    ASSERT_TRUE(draftboard.waitForRequest(2));
    EXPECT_TRUE(draftboard.heard.at(1).userInfo.value(TGOpenActivityPresentKey).toBool());
    EXPECT_TRUE(draftboard.heard.at(1).userInfo.value(TGOpenActivityStartInGlassModeKey).toBool());
    // A started script would need a moment to leave its mark, hence the pause before checking that
    // there is none.
    QTest::qWait(100);
    EXPECT_FALSE(wasStarted(TGDraftboardBundleIdentifier));
}

// Opening a folder gathers the answer keys at every depth below it into a single message and
// leaves out the ordinary activity.
TEST_F(LauncherTest, NestedAnswerKeysGoToScoreslipInOneMessage)
{
    const QString first
        = addLibraryActivity(QStringLiteral("KeyA"), { { QStringLiteral("KeyA.tgn"), "<AnswerKeyDataSet/>" } });
    const QString second
        = addLibraryActivity(QStringLiteral("KeyB"), { { QStringLiteral("KeyB.tgn"), "<AnswerKeyDataSet/>" } });
    const QString lesson = addLibraryActivity(QStringLiteral("Lesson"));
    writeDirectoryDocument(QStringLiteral("<Topic Name=\"Unit\" Expanded=\"True\"><Activity Name=\"KeyA\" ID=\"%1\"/>"
                                          "<Topic Name=\"Inner\" Expanded=\"True\"><Activity Name=\"KeyB\" ID=\"%2\"/>"
                                          "<Activity Name=\"Lesson\" ID=\"%3\"/></Topic></Topic>")
                               .arg(first, second, lesson));
    attachLibrary();
    ASSERT_EQ(outline(), QStringLiteral("Unit [KeyA Inner [KeyB Lesson]]"));
    ApplicationDouble scoreslip(
        QStringLiteral("scoreslip-later"), TGScoreslipBundleIdentifier, TGAnswerKeyActivitiesNotification);

    // Not running: started, then sent once it announces itself.
    selectNode(root()->childAtIndex(0));
    m_launcher->nodeWasDoubleClickedInTree(manager().activityTreeWithFocus());
    ASSERT_TRUE(waitUntilStarted(TGScoreslipBundleIdentifier));
    ASSERT_TRUE(scoreslip.start());
    ASSERT_TRUE(scoreslip.announce(TGScoreslipBundleIdentifier));
    ASSERT_TRUE(scoreslip.waitForRequest());
    // One message per key would also satisfy the wait above. The pause lets a second message
    // arrive before the count is checked to be exactly one.
    QTest::qWait(100);
    ASSERT_EQ(scoreslip.heard.size(), 1);
    const QVariantMap userInfo = scoreslip.heard.first().userInfo;
    // The paths come in tree order, KeyA from the folder and then KeyB from the inner folder.
    // "Lesson" is listed too but has no answer key file, so it adds no path.
    EXPECT_EQ(userInfo.value(TGAnswerKeyActivitiesPathsKey).toStringList(),
        QStringList({ folderOf(first) + "/KeyA.tgn", folderOf(second) + "/KeyB.tgn" }));
    EXPECT_EQ(userInfo.value(TGAnswerKeyActivitiesOptionKey).toInt(), int(ActivityLauncher::ScoreslipOption::Present));
    // The option belongs to the waiting request and falls back to None once that has been sent.
    EXPECT_EQ(m_launcher->scoreslipOpenOption(), ActivityLauncher::ScoreslipOption::None);

    // Running: one answer key opened is sent at once.
    ASSERT_TRUE(waitUntilSeenRunning(TGScoreslipBundleIdentifier));
    TGActivityNode *keyA = root()->childAtIndex(0)->childAtIndex(0);
    selectNode(keyA);
    // Opening for editing travels as the option Open, while the double click on the folder above
    // travelled as Present.
    m_launcher->launchApplicationForActivityNode(keyA, ActivityLauncher::Presentation::Edit);
    ASSERT_TRUE(scoreslip.waitForRequest(2));
    EXPECT_EQ(scoreslip.heard.at(1).userInfo.value(TGAnswerKeyActivitiesPathsKey).toStringList(),
        QStringList { folderOf(first) + "/KeyA.tgn" });
    EXPECT_EQ(scoreslip.heard.at(1).userInfo.value(TGAnswerKeyActivitiesOptionKey).toInt(),
        int(ActivityLauncher::ScoreslipOption::Open));
}

// A cancelled prompt must leave no trace: no entry in the tree, no stored request that a later
// announcement could send, and no program started.
TEST_F(LauncherTest, CancelledPromptsLaunchNothing)
{
    attachLibrary();
    using Create = void (ActivityLauncher::*)();
    // The three creation commands share one signature, so a table of member pointers runs them
    // through the same checks.
    const QList<QPair<const char *, Create>> cases {
        { "new activity", &ActivityLauncher::createDraftboardFileAndLaunch },
        { "new glass-mode file", &ActivityLauncher::createKeystoneFileAndLaunch },
        { "new answer key", &ActivityLauncher::createAnswerKeyAndLaunch },
    };
    for (const auto &[name, create] : cases) {
        SCOPED_TRACE(name);
        // Each command asks once, so one answer is queued per round, before the call that uses it
        // up.
        TGModal::queueAnswer(TGModalAnswer::cancel());
        (m_launcher.get()->*create)();
        EXPECT_EQ(outline(), QString());
        EXPECT_FALSE(m_launcher->activityAndQuestionUserInfo());
        EXPECT_EQ(m_launcher->scoreslipOpenOption(), ActivityLauncher::ScoreslipOption::None);
    }
    // The markers are checked once after the loop; the pause gives a script started in any round
    // time to write its own.
    QTest::qWait(200);
    EXPECT_FALSE(wasStarted(TGDraftboardBundleIdentifier));
    EXPECT_FALSE(wasStarted(TGScoreslipBundleIdentifier));
}

// The installed script only writes its marker and no double is created, so the announcement cannot
// come and the time limit has to end the request.
TEST_F(LauncherTest, DraftboardThatNeverAnnouncesItselfDropsTheRequestWithAMessage)
{
    addLibraryActivity(QStringLiteral("Lesson"), {}, questionXML(1));
    attachLibrary();
    // A tenth of a second keeps the test short; the five seconds allowed below are only an upper
    // bound.
    m_launcher->setLaunchTimeout(100);
    // Empties the list of presented requests so that the count of one below covers this test
    // alone.
    TGModal::clearPresentedRequests();
    // The message is shown while the test waits, so its answer has to be queued before the launch.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    selectNode(root()->childAtIndex(0));
    m_launcher->nodeWasDoubleClickedInTree(manager().activityTreeWithFocus());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_launcher->activityAndQuestionUserInfo(); }, 5000));
    EXPECT_EQ(alertMessages().size(), 1);
    EXPECT_TRUE(alertMessages().value(0).contains(QStringLiteral("Draftboard did not finish starting")));
    EXPECT_TRUE(m_sent.isEmpty());
}
