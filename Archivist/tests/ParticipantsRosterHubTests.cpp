// Handing lists to RosterHub, played by a double on the session bus: launched when needed, asked
// once the workspace sees it start, and heard only from the owner of its bus name.
#include "ParticipantsFixture.h"

#include "Archivist/app/AppController.h"
#include "Platform/TGDistributedNotificationCenter.h"
#include "Platform/TGDistributedNotificationNames.h"
#include "Platform/TGWorkspace.h"

#include <QDBusConnection>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Another program on the bus: a connection of its own with its workspace and notification centre.
class BusPeer
{
public:
    // Each peer needs a connection name of its own, since connectToBus hands back the existing
    // connection for a name already in use. Separate connections have separate unique names on the
    // bus, and this is how the receiver can tell one sender from another. Merely making a peer
    // does not take RosterHub's name; it only begins to listen for the two requests.
    explicit BusPeer(const QString &connectionName)
        : m_name(connectionName)
        , m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
        , m_workspace(std::make_unique<TGWorkspace>(m_connection))
        , m_center(std::make_unique<TGDistributedNotificationCenter>(m_connection))
    {
        for (const QString &request : { TGShowParticipantWizard, TGShowGroupManager }) {
            m_center->addObserver(request, QString(),
                [this](const TGDistributedNotification &notification) { heard.append(notification); });
        }
    }
    ~BusPeer()
    {
        // The centre and the workspace were built on the connection, so they go before it is given
        // up. m_connection still holds a reference here, and the bus connection closes when the
        // members are destroyed right after. Any bus name the peer took is released with it.
        m_center.reset();
        m_workspace.reset();
        QDBusConnection::disconnectFromBus(m_name);
    }
    // Starting up: RosterHub takes its bus name.
    bool start() { return m_workspace->registerApplication(TGRosterHubBundleIdentifier); }
    TGWorkspace &workspace() { return *m_workspace; }
    bool post(const QString &name, const QString &object, const QVariantMap &userInfo = {})
    {
        return m_center->postNotificationName(name, object, userInfo);
    }

    QList<TGDistributedNotification> heard;

private:
    QString m_name;
    QDBusConnection m_connection;
    std::unique_ptr<TGWorkspace> m_workspace;
    std::unique_ptr<TGDistributedNotificationCenter> m_center;
};

class RosterHubTest : public ParticipantsTest
{
protected:
    void SetUp() override
    {
        ParticipantsTest::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        // An installed RosterHub whose start does nothing: the double plays the running program.
        m_program = m_folder.filePath(QStringLiteral("RosterHub"));
        // The script ends at once, so the launch succeeds but nobody takes the bus name until the
        // test calls start() on its double.
        TGTestFiles::writeFile(m_program, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(m_program, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
        TGWorkspace::sharedWorkspace().setExecutablePathForBundleIdentifier(TGRosterHubBundleIdentifier, m_program);
    }
    void TearDown() override
    {
        // The shared workspace outlives the test, while the temporary folder with the program is
        // deleted with the fixture, so the path must not stay set.
        TGWorkspace::sharedWorkspace().setExecutablePathForBundleIdentifier(TGRosterHubBundleIdentifier, QString());
        ParticipantsTest::TearDown();
    }
    // Writes each named file with the same short content into the test's folder. The caller owns
    // the returned data.
    QMimeData *droppedFiles(const QStringList &names)
    {
        auto *data = new QMimeData;
        QList<QUrl> urls;
        for (const QString &name : names) {
            TGTestFiles::writeFile(m_folder.filePath(name), "First,Last\nAda,Lovelace\n");
            urls << QUrl::fromLocalFile(m_folder.filePath(name));
        }
        data->setUrls(urls);
        return data;
    }

    QTemporaryDir m_folder;
    QString m_program;
};

} // namespace

TEST_F(RosterHubTest, AGroupManagerRequestLaunchesRosterHubAndIsPostedOnceItRuns)
{
    const QString listPath = writeSampleClass(QStringLiteral("Period 1"));
    tab();
    selectList(QStringLiteral("Period 1"));
    // The double listens from here on but has not taken the name, so RosterHub counts as not
    // running and the action has to launch it.
    BusPeer rosterHub(QStringLiteral("rosterhub-double"));

    tab().performParticipantsAction(GroupManagerTag);
    // The flag stays set while the request waits for RosterHub's name to appear on the bus, and it
    // is cleared once the request has been posted.
    EXPECT_TRUE(local().launchedRosterHub());
    EXPECT_EQ(local().currentRosterHubAction(), RosterHubAction::GroupManager);
    ASSERT_TRUE(rosterHub.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rosterHub.heard.isEmpty(); }, 5000));
    const TGDistributedNotification request = rosterHub.heard.first();
    EXPECT_EQ(request.name, TGShowGroupManager);
    EXPECT_EQ(request.object, TGArchivistBundleIdentifier);
    EXPECT_EQ(request.userInfo.value(QStringLiteral("fileToOpen")).toString(), listPath);
    EXPECT_FALSE(local().launchedRosterHub());
    // Leaves time for a second copy of the request to arrive, so that the count of 1 means
    // something.
    QTest::qWait(100);
    EXPECT_EQ(rosterHub.heard.size(), 1);
}

TEST_F(RosterHubTest, ACommaSeparatedFileWaitsWhileRosterHubRunsAndGoesWithTheNextLaunch)
{
    tab();
    int activations = 0;
    {
        // The inner block ends the life of this peer, which is how RosterHub quits in the middle
        // of the test.
        BusPeer running(QStringLiteral("rosterhub-running"));
        ASSERT_TRUE(running.start());
        running.workspace().setActivationHandler([&] { ++activations; });
        std::unique_ptr<QMimeData> data(droppedFiles({ QStringLiteral("first.csv"), QStringLiteral("roster.TXT") }));
        ASSERT_TRUE(dataSource().acceptDrop(data.get(), &tree(), nullptr, -1));
        // Each of the two files brings the running program to the front once. Only one path is
        // remembered, so the later roster.TXT replaces first.csv; its upper-case extension is
        // accepted too.
        ASSERT_TRUE(QTest::qWaitFor([&] { return activations == 2; }, 5000)) << "only brought to the front";
        QTest::qWait(100);
        EXPECT_TRUE(running.heard.isEmpty());
        EXPECT_FALSE(local().launchedRosterHub());
        EXPECT_EQ(local().pathToCSVFile(), m_folder.filePath(QStringLiteral("roster.TXT")));
    }
    // The loss of the name reaches the workspace as a bus signal, which needs the event loop.
    // Without this wait the next action could still find RosterHub running and would not launch
    // it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !TGWorkspace::sharedWorkspace().isApplicationRunningWithBundleIdentifier(
                TGRosterHubBundleIdentifier);
        },
        5000));

    BusPeer rosterHub(QStringLiteral("rosterhub-later"));
    tab().performParticipantsAction(ParticipantWizardTag);
    ASSERT_TRUE(rosterHub.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rosterHub.heard.isEmpty(); }, 5000));
    EXPECT_EQ(rosterHub.heard.first().name, TGShowParticipantWizard);
    EXPECT_EQ(rosterHub.heard.first().userInfo.value(QStringLiteral("fileToOpen")).toString(),
        m_folder.filePath(QStringLiteral("roster.TXT")));
    // The waiting path is used up by the request, so it is not sent again with a later one.
    EXPECT_TRUE(local().pathToCSVFile().isNull());
}

TEST_F(RosterHubTest, AMissingRosterHubIsSaidClearly)
{
    // The path points to a file that was never made, so the launch itself fails.
    TGWorkspace::sharedWorkspace().setExecutablePathForBundleIdentifier(
        TGRosterHubBundleIdentifier, m_folder.filePath(QStringLiteral("nothing here")));
    tab();
    TGLogCapture log;
    // Queued beforehand because the alert is presented and answered within the action, and the
    // checks follow with no wait.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    tab().performParticipantsAction(ParticipantWizardTag);
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    const TGModalRequest alert = TGModal::presentedRequests()[0];
    EXPECT_EQ(alert.title, AppController::applicationName());
    EXPECT_EQ(alert.message, QStringLiteral("The RosterHub does not seem to be present."));
    EXPECT_EQ(alert.alertStyle, TGModalAlertStyle::Critical);
    EXPECT_TRUE(log.contains(
        QStringLiteral("The RosterHub application is not running and an attempt to launch it has failed!")));
    // After a failed launch no request may be left waiting for a RosterHub that starts later.
    EXPECT_FALSE(local().launchedRosterHub());
}

TEST_F(RosterHubTest, SavesAndClosingsCountOnlyFromTheOwnerOfRosterHubsName)
{
    writeSampleClass(QStringLiteral("Period 1"));
    tab();
    selectList(QStringLiteral("Period 1"));
    BusPeer rosterHub(QStringLiteral("rosterhub-saves"));
    ASSERT_TRUE(rosterHub.start());
    // This peer never calls start(), so it does not own RosterHub's name, although it posts the
    // same notifications with the same contents.
    BusPeer impostor(QStringLiteral("rosterhub-impostor"));

    // RosterHub saved a new list: it is read and selected.
    const QString saved = writeList(QStringLiteral("Period 2"), person("5", "Emmy", QString(), "Noether"));
    TGLogCapture log;
    impostor.post(TGUserDidSaveParticipantListNotification, TGRosterHubBundleIdentifier, { { "path", saved } });
    // A refusal gives no signal to wait for, so the test allows a fixed time before it checks that
    // nothing changed.
    QTest::qWait(200);
    EXPECT_EQ(listTitles(), QStringList { "Period 1" });
    rosterHub.post(TGUserDidSaveParticipantListNotification, TGRosterHubBundleIdentifier, { { "path", saved } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return listTitles().size() == 2; }, 5000));
    EXPECT_EQ(local().selectedParticipantListNode(), listNamed(QStringLiteral("Period 2")));
    EXPECT_EQ(cell(0, QStringLiteral("FirstName")), QStringLiteral("Emmy"));

    // The group manager closed: the selected list is read again.
    writeList(QStringLiteral("Period 2"),
        person("5", "Emmy", QString(), "Noether")
            + QStringLiteral("<Groups><Group Name=\"Algebra\"><Participant>5</Participant></Group></Groups>"));
    // Both closing notifications carry an empty object, so only the ownership of the bus name
    // separates this one from the one that counts. The file already holds the group, and the
    // missing Group column shows that it has not been read again.
    impostor.post(TGGroupManagerClosingNotification, QString());
    QTest::qWait(200);
    EXPECT_FALSE(local().tableColumnIdentifiers().contains(QStringLiteral("Group")));
    EXPECT_TRUE(log.contains(QStringLiteral("did not come from RosterHub")));
    rosterHub.post(TGGroupManagerClosingNotification, QString());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return local().tableColumnIdentifiers().contains(QStringLiteral("Group")); }, 5000));
    EXPECT_EQ(cell(0, QStringLiteral("Group")), QStringLiteral("Algebra"));
}
