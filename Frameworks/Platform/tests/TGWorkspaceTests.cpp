// On a real session bus (dbus-run-session). Other applications are played by further
// connections of this process, each with its own workspace.
#include "Platform/TGDistributedNotificationCenter.h"
#include "Platform/TGWorkspace.h"
#include "Testkit/TGTestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Mixed-case spelling. The first test registers the lower-case form and still expects lookups and
// notices to match this one.
const QString RosterHub = QStringLiteral("com.Tanager.RosterHub");

// Plays another program by giving a workspace its own bus connection, so the bus sees a separate
// client. QtDBus keeps connections by name, so two instances alive together need different names,
// or they would share one connection and one bus identity.
class OtherApplication
{
public:
    explicit OtherApplication(const QString &connectionName)
        : m_name(connectionName)
        , m_workspace(
              std::make_unique<TGWorkspace>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)))
    {
    }
    ~OtherApplication() { quit(); }

    TGWorkspace &workspace() { return *m_workspace; }
    // Ends the played application. The workspace goes first, while its connection is still open,
    // and the connection is dropped by name afterwards. QtDBus closes a connection only once the
    // last QDBusConnection referring to it is gone.
    void quit()
    {
        // The destructor calls quit() too, so a second call must find nothing left to do.
        if (!m_workspace)
            return;
        m_workspace.reset();
        QDBusConnection::disconnectFromBus(m_name);
    }

private:
    QString m_name;
    std::unique_ptr<TGWorkspace> m_workspace;
};

// Writes a shell script that its owner may execute and returns its path, or an empty string when
// the file can't be created. The body must bring its own line ends.
QString writeScript(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// Observers on the shared workspace collect one text per notice, while another application
// registers and then ends with the inner block. The order and spelling of the collected texts are
// the result.
TEST(TGWorkspace, RunningApplicationsOwnTheirNameAndAreSeenToStartAndEnd)
{
    TGWorkspace &workspace = TGWorkspace::sharedWorkspace();
    QStringList notices;
    const auto launchToken = workspace.notificationCenter().addObserver(
        NSWorkspaceDidLaunchApplicationNotification, nullptr, [&](const TGNotification &n) {
            notices << QStringLiteral("launch ") + n.userInfo.value(NSApplicationBundleIdentifierKey).toString();
        });
    const auto terminateToken = workspace.notificationCenter().addObserver(
        NSWorkspaceDidTerminateApplicationNotification, nullptr, [&](const TGNotification &n) {
            notices << QStringLiteral("end ") + n.userInfo.value(NSApplicationBundleIdentifierKey).toString();
        });

    EXPECT_FALSE(workspace.isApplicationRunningWithBundleIdentifier(RosterHub));
    {
        OtherApplication rosterHub(QStringLiteral("rosterhub"));
        ASSERT_TRUE(rosterHub.workspace().registerApplication(QStringLiteral("com.tanager.rosterhub")));
        EXPECT_EQ(rosterHub.workspace().registeredBundleIdentifier(), QStringLiteral("com.tanager.rosterhub"));
        EXPECT_TRUE(workspace.isApplicationRunningWithBundleIdentifier(RosterHub)); // any letter case
        // qWaitFor runs the event loop, through which the bus signal arrives, for up to 5 seconds.
        // Waiting here also makes sure that the launch is recorded before the application ends.
        EXPECT_TRUE(QTest::qWaitFor([&] { return notices.size() == 1; }, 5000));

        // A second copy of the same application can't take the name.
        OtherApplication secondCopy(QStringLiteral("rosterhub-again"));
        TGLogCapture log;
        // The first copy registered in lower case and this one asks in mixed case, so the refusal
        // must not depend on spelling.
        EXPECT_FALSE(secondCopy.workspace().registerApplication(RosterHub));
        EXPECT_TRUE(log.contains(QStringLiteral("is running elsewhere")));
        // Nor can one process be two applications.
        EXPECT_FALSE(rosterHub.workspace().registerApplication(QStringLiteral("com.Tanager.Keystone")));
    }
    // The end of the block destroyed rosterHub, which gives up the name. Exactly two notices are
    // expected in the end: the refused second copy must add neither a launch nor an end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return notices.size() == 2; }, 5000));
    EXPECT_FALSE(workspace.isApplicationRunningWithBundleIdentifier(RosterHub));
    // The notices name the application as the suite spells it.
    EXPECT_EQ(notices,
        (QStringList { QStringLiteral("launch com.Tanager.RosterHub"), QStringLiteral("end com.Tanager.RosterHub") }));

    // The shared workspace outlives this test and both observers hold a reference to the local
    // notices list, so they have to go before it does.
    workspace.notificationCenter().removeObserver(launchToken);
    workspace.notificationCenter().removeObserver(terminateToken);
}

// The launch request must reach the running owner of the name, whose activation handler counts it.
// The handler belongs to this same process, so the test has to run the event loop to see it.
TEST(TGWorkspace, LaunchingARunningApplicationBringsItToTheFront)
{
    OtherApplication keystone(QStringLiteral("keystone-front"));
    ASSERT_TRUE(keystone.workspace().registerApplication(QStringLiteral("com.Tanager.Keystone")));
    int activations = 0;
    keystone.workspace().setActivationHandler([&] { ++activations; });

    EXPECT_TRUE(
        TGWorkspace::sharedWorkspace().launchApplicationWithBundleIdentifier(QStringLiteral("com.Tanager.Keystone")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 5000));
}

// Takes one receiver through its stages: not running, running without a handler, taking documents,
// and refusing a bad call. One log capture spans them all, so the count at the end covers the
// whole test.
TEST(TGWorkspace, DocumentsGoToTheRunningApplicationWithAbsolutePaths)
{
    const QString Scoreslip = QStringLiteral("com.tanager.Scoreslip");
    TGWorkspace &workspace = TGWorkspace::sharedWorkspace();
    TGLogCapture log;
    EXPECT_FALSE(workspace.openFilesWithApplicationBundleIdentifier({ QStringLiteral("/a.axl") }, Scoreslip))
        << "not running";

    OtherApplication scoreslip(QStringLiteral("scoreslip-files"));
    ASSERT_TRUE(scoreslip.workspace().registerApplication(Scoreslip));
    EXPECT_FALSE(workspace.openFilesWithApplicationBundleIdentifier({ QStringLiteral("/a.axl") }, Scoreslip))
        << "no handler: it takes no documents";

    QList<QStringList> opened;
    int activations = 0;
    scoreslip.workspace().setOpenFilesHandler([&](const QStringList &paths) { opened << paths; });
    scoreslip.workspace().setActivationHandler([&] { ++activations; });
    // One relative and one absolute path. With /work as the current folder the receiver should get
    // /work/inbox/Quiz.axl and an unchanged /styles/b.tgs, in that order and in one handler call.
    ASSERT_TRUE(workspace.openFilesWithApplicationBundleIdentifier(
        { QStringLiteral("inbox/Quiz.axl"), QStringLiteral("/styles/b.tgs") }, Scoreslip));
    // Only the activation is waited for and the paths are compared right after it, so the
    // documents must have been handed over by then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 5000));
    // The sender's own folder resolves its relative paths.
    const QStringList expected { QDir::current().absoluteFilePath(QStringLiteral("inbox/Quiz.axl")),
        QStringLiteral("/styles/b.tgs") };
    EXPECT_EQ(opened, QList<QStringList> { expected });

    // Nothing to open: it only comes to the front.
    ASSERT_TRUE(workspace.openFilesWithApplicationBundleIdentifier({}, Scoreslip));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activations == 2; }, 5000));
    // Still the one call from before: an empty list must not reach the open-files handler.
    EXPECT_EQ(opened.size(), 1);

    // A relative path sent by hand would be read against the receiver's folder: refused.
    QDBusMessage call
        = QDBusMessage::createMethodCall(TGDistributedNotificationCenter::busNameForBundleIdentifier(Scoreslip),
            QStringLiteral("/com/Tanager/Application"), QStringLiteral("com.Tanager.Application"),
            QStringLiteral("OpenFiles"));
    call << QStringList { QStringLiteral("Quiz.axl") };
    // The receiver lives in this process, so a plain blocking call would keep it from answering.
    // BlockWithGui keeps the event loop running during the wait.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::BlockWithGui, 5000);
    // A refusal is an ordinary reply carrying false, not a D-Bus error.
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(reply.arguments().value(0).toBool());
    // There is no event to wait for when nothing should happen, so a short pause gives a wrongly
    // accepted path time to reach the handler.
    QTest::qWait(100);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(log.count(QStringLiteral("relative path")), 1);
}

// Goes from names to files to processes: the default executable name, the search path, an
// explicitly registered program that is really started, and two launches that must fail.
TEST(TGWorkspace, RegistryFindsExecutablesAndLaunchStartsThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath(QStringLiteral("started.txt"));
    // The shell's printf repeats its format for each argument, so every argument ends in a bar. A
    // space inside an argument stays distinguishable from a break between two arguments.
    const QString script = writeScript(
        dir, QStringLiteral("fake-app"), QByteArray("printf '%s|' \"$@\" > '") + QFile::encodeName(marker) + "'\n");
    TGWorkspace workspace(QDBusConnection::sessionBus());

    EXPECT_EQ(TGWorkspace::defaultExecutableNameForBundleIdentifier(QStringLiteral("com.tanager.draftboard")),
        QStringLiteral("Draftboard"));
    EXPECT_EQ(TGWorkspace::defaultExecutableNameForBundleIdentifier(QStringLiteral("com.tanager.Scoreslip")),
        QStringLiteral("Scoreslip"));
    EXPECT_TRUE(TGWorkspace::defaultExecutableNameForBundleIdentifier(QStringLiteral("org.example.Other")).isNull());
    EXPECT_TRUE(workspace.knownBundleIdentifiers().contains(QStringLiteral("com.Tanager.Archivist")));

    // A program named like the application in a folder of the search path.
    const QString binDir = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(binDir);
    QFile::copy(script, binDir + QStringLiteral("/Archivist"));
    QFile::setPermissions(binDir + QStringLiteral("/Archivist"), QFile::ReadOwner | QFile::ExeOwner);
    // The first folder of the list is never created, so the search has to pass over it and go on
    // to bin.
    qputenv("TANAGER_APPLICATION_PATH",
        QFile::encodeName(dir.filePath(QStringLiteral("missing")) + QStringLiteral(":") + binDir));
    EXPECT_EQ(workspace.executablePathForBundleIdentifier(QStringLiteral("com.Tanager.Archivist")),
        QDir(binDir).absoluteFilePath(QStringLiteral("Archivist")));
    // The environment belongs to the whole process, so the setting would otherwise leak into later
    // lookups and tests.
    qunsetenv("TANAGER_APPLICATION_PATH");

    // A registered entry wins and is started with the arguments.
    workspace.setExecutablePathForBundleIdentifier(QStringLiteral("org.example.Fake"), script);
    EXPECT_TRUE(workspace.knownBundleIdentifiers().contains(QStringLiteral("org.example.Fake")));
    // Registered as org.example.Fake and launched in another letter case, so the registry must
    // match without regard to case.
    ASSERT_TRUE(workspace.launchApplicationWithBundleIdentifier(
        QStringLiteral("ORG.example.fake"), { QStringLiteral("/tmp/a b.axl"), QStringLiteral("-x") }));
    // The shell creates the marker before printf writes to it, so existence alone could let the
    // test read an empty file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker) && QFile(marker).size() > 0; }, 5000));
    QFile started(marker);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(started.readAll(), QByteArray("/tmp/a b.axl|-x|"));

    TGLogCapture log;
    EXPECT_FALSE(workspace.launchApplicationWithBundleIdentifier(QStringLiteral("org.example.Unknown")));
    // An entry whose file doesn't exist counts as not installed, which gives the second of the two
    // messages.
    workspace.setExecutablePathForBundleIdentifier(
        QStringLiteral("org.example.Gone"), dir.filePath(QStringLiteral("nothing")));
    EXPECT_FALSE(workspace.launchApplicationWithBundleIdentifier(QStringLiteral("org.example.Gone")));
    EXPECT_EQ(log.count(QStringLiteral("no application installed")), 2);
}

TEST(TGWorkspace, OpensOnlyWebAndMailAddressesAndExistingFiles)
{
    TGWorkspace workspace(QDBusConnection::sessionBus());
    QList<QUrl> opened;
    workspace.setURLOpenerForTesting([&](const QUrl &url) {
        opened << url;
        return true;
    });
    TGLogCapture log;
    EXPECT_TRUE(workspace.openURL(QUrl(QStringLiteral("https://example.com/flash"))));
    EXPECT_TRUE(workspace.openURL(QUrl(QStringLiteral("HTTP://example.com/"))));
    EXPECT_TRUE(workspace.openURL(QUrl(QStringLiteral("mailto:teacher@example.com"))));
    // A file address is refused here although openFile below hands the opener one: files have to
    // come in through openFile.
    EXPECT_FALSE(workspace.openURL(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(workspace.openURL(QUrl(QStringLiteral("javascript:alert(1)"))));
    EXPECT_FALSE(workspace.openURL(QUrl()));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Report.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(workspace.openFile(path));
    EXPECT_FALSE(workspace.openFile(dir.filePath(QStringLiteral("missing.pdf"))));
    // Three addresses and one file. The size is asserted because last() needs a list that isn't
    // empty.
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(path));
    EXPECT_EQ(log.count(QStringLiteral("refused to open")), 3);
}
