// The host bridge against a fake Scoreslip host, and the built module loaded as the host loads
// it.
#include "AcuityPanelFixture.h"

#include "AcuityLink/AcuityLogin.h"
#include "AcuityLink/AcuityResultsFileManager.h"
#include "AcuityLink/AcuityScoreslipControls.h"
#include "AcuityLink/TGScoreslipControlInterface.h"
#include "AcuityLink/TGScoreslipPlugInProtocol.h"
#include "Platform/TGNotificationCenter.h"
#include "Quizbase/TGActivity.h"
#include "Rosterkit/TGParticipant.h"
#include "Rosterkit/TGParticipantFileManager.h"
#include "Rosterkit/TGParticipantList.h"
#include "Scorebook/TGResultsFileManager.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// What Scoreslip would do with the calls: record them.
class FakeScoreslip : public TGScoreslipControlInterface
{
public:
    void addTestForActivity(const TGActivity &activity) override { calls << "addTestForActivity " + activity.title(); }
    void setSelfPacedAcuityStyle(bool selfPaced) override
    {
        calls << QStringLiteral("setSelfPacedAcuityStyle %1").arg(selfPaced ? "YES" : "NO");
    }
    void beginSession() override { calls << QStringLiteral("beginSession"); }

    // One entry for each call, in call order. Tests compare the whole list, so a missing, extra or
    // misplaced call fails them.
    QStringList calls;
};

// Gives the file names of the stored lists without their last suffix. They are sorted so that the
// result does not depend on the order in which the paths are returned.
QStringList storedListNames()
{
    QStringList names;
    for (const QString &path : TGParticipantFileManager::participantListPaths())
        names << QFileInfo(path).completeBaseName();
    names.sort();
    return names;
}

// Makes a list with a title and no participants added. The title matters because a saved list
// shows up in storedListNames() under it.
std::shared_ptr<TGParticipantList> list(const QString &title)
{
    auto participantList = std::make_shared<TGParticipantList>(0);
    participantList->setTitle(title);
    return participantList;
}

// The host's results file of an Acuity session: one participant, one answered question.
void writeHostResultsFile(const QString &name)
{
    auto root = std::make_unique<TGXMLElement>(TGResultsFileManager::RootElementName);
    root->setAttributeWithStringValue(TGResultsFileManager::ActivityIDKey, QStringLiteral("ACT-1"));
    root->setAttributeWithStringValue(TGResultsFileManager::ActivityNameKey, QStringLiteral("Fractions"));
    root->setAttributeWithStringValue(TGResultsFileManager::TestNumberKey, QStringLiteral("3012"));
    root->setAttributeWithStringValue(TGResultsFileManager::DateTakenKey, QStringLiteral("2024-05-01T09:30:00Z"));
    // createAndAddChildNamed returns the new child, so the chain descends and the ID lands on the
    // Question, not on the QuestionList.
    root->createAndAddChildNamed(QStringLiteral("QuestionList"))
        ->createAndAddChildNamed(QStringLiteral("Question"))
        ->setAttributeWithStringValue(QStringLiteral("ID"), QStringLiteral("1"));
    TGParticipant participant { TGXMLElement(TGParticipant::ParticipantElementName) };
    participant.setParticipantID(QStringLiteral("S-1"));
    participant.setRemoteID(1);
    participant.setLoggedIn(true);
    // The key 1 matches the ID of the Question above, so participant S-1 has answered "B" to the
    // file's only question.
    participant.setResponses({ { 1, QStringLiteral("B") } });
    root->appendChild(participant.participantElement());
    // The document takes over the root here, which leaves `root` null, so everything has to be
    // added to the tree before this statement.
    TGTestFiles::writeFile(
        QDir(TGResultsFileManager::resultsDirectory()).filePath(name), TGXMLDocument(std::move(root)).XMLData());
}

// Counts the uploads alone, since the server's record also holds other requests such as
// authenticate. Each comparison adds 0 or 1.
int submissions(const AcuityScenarioServer &server)
{
    int count = 0;
    for (const AcuityReceivedRequest &request : server.requests())
        count += request.operation == QStringLiteral("submitStudentResponses");
    return count;
}

// Finds a button by its exact visible text and returns the first match, or null. The test of the
// loaded module needs it because it holds only a plain QWidget there, without accessors such as
// presentButton().
QPushButton *buttonTitled(QWidget *view, const QString &title)
{
    for (QPushButton *button : view->findChildren<QPushButton *>())
        if (button->text() == title)
            return button;
    return nullptr;
}

class AcuityHostBridgeTest : public AcuityPanelTest
{
protected:
    void SetUp() override
    {
        AcuityPanelTest::SetUp();
        // Files in these folders would carry over from one test to the next, and the tests compare
        // complete list names and file counts, so each starts with the three folders removed.
        QDir(TGParticipantFileManager::participantListDirectory()).removeRecursively();
        QDir(TGResultsFileManager::resultsDirectory()).removeRecursively();
        QDir(AcuityResultsFileManager::acuityResultsDirectory()).removeRecursively();
        // The bundle directory is static and outlives a single controls object. It is reset here
        // and again in TearDown, so a folder set by one test, possibly deleted by then, is not
        // searched by another.
        AcuityScoreslipControls::setBundleDirectoryForTesting({});
    }

    void TearDown() override
    {
        AcuityScoreslipControls::setBundleDirectoryForTesting({});
        AcuityPanelTest::TearDown();
    }

    // Checks the whole visible state for one login state. The flag and the label are read through
    // the accessor and again as Qt properties, because a holder of the bare QObject, as in the
    // module test, can reach only the properties. Help stays enabled either way.
    static void expectControls(const AcuityScoreslipControls &controls, bool loggedIn)
    {
        const QString label = loggedIn ? QStringLiteral("Settings") : QStringLiteral("Log In");
        EXPECT_EQ(controls.isLoggedIn(), loggedIn);
        EXPECT_EQ(controls.property("loggedIn").toBool(), loggedIn);
        EXPECT_EQ(controls.loginLabel(), label);
        EXPECT_EQ(controls.property("loginLabel").toString(), label);
        EXPECT_EQ(controls.logInButton()->text(), label);
        EXPECT_EQ(controls.assignmentsButton()->isEnabled(), loggedIn);
        EXPECT_EQ(controls.presentButton()->isEnabled(), loggedIn);
        EXPECT_EQ(controls.statusButton()->isEnabled(), loggedIn);
        EXPECT_TRUE(controls.helpButton()->isEnabled());
    }

    // The controls are given a pointer to this object. As a fixture member it outlives the
    // controls that a test body makes, so the pointer stays valid for their whole life.
    FakeScoreslip host;
};

} // namespace

TEST_F(AcuityHostBridgeTest, MadeWithoutStoredSettingsItOffersLogIn)
{
    AcuityScoreslipControls controls;
    EXPECT_EQ(controls.title(), QStringLiteral("Acuity"));
    ASSERT_NE(controls.controlView(), nullptr);
    expectControls(controls, false);
    // With no settings stored, construction must neither set up a connection nor show an alert.
    EXPECT_FALSE(AcuityDataService::sharedInstance().connectionInfo().has_value());
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
}

TEST_F(AcuityHostBridgeTest, MadeWithStoredSettingsItLogsInQuietly)
{
    AcuityScenarioServer server(accountScenario());
    // The wrong password comes second on purpose: the shared service had connection info at the
    // end of the first round and must have none after the refused login. Neither round may show an
    // alert.
    for (const bool good : { true, false }) {
        storeSettings(connection(server.address(), User, good ? Password : QStringLiteral("wrong")));
        // The login happens inside the constructor, so the settings have to be stored before this
        // line, and the state can be checked right after it.
        AcuityScoreslipControls controls;
        expectControls(controls, good);
        EXPECT_EQ(AcuityDataService::sharedInstance().connectionInfo().has_value(), good);
    }
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
}

TEST_F(AcuityHostBridgeTest, LoggingOutInTheLoginPanelBringsBackLogIn)
{
    AcuityScenarioServer server(accountScenario());
    storeSettings(connection(server.address(), User, Password));
    AcuityScoreslipControls controls;
    expectControls(controls, true);

    // The script plays the user while the panel is open. An ASSERT inside it leaves only the
    // lambda, so the test goes on to the checks after the click.
    AcuityUnwiredController::setPanelScriptForTesting([](AcuityUnwiredController &panel) {
        auto *login = dynamic_cast<AcuityLogin *>(panel.dialogController());
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->username(), User);
        login->logOutButton()->click();
    });
    controls.logInButton()->click();
    expectControls(controls, false);
    // Logging out also removes the stored settings; otherwise the next controls object would log
    // in again by itself.
    EXPECT_FALSE(hasStoredSettings());
}

TEST_F(AcuityHostBridgeTest, AfterLoggingOutASessionEndSendsAndRecordsNothing)
{
    AcuityScenarioServer server(accountScenario());
    storeSettings(connection(server.address(), User, Password));
    AcuityScoreslipControls controls;
    expectControls(controls, true);
    AcuityUnwiredController::setPanelScriptForTesting([](AcuityUnwiredController &panel) {
        dynamic_cast<AcuityLogin *>(panel.dialogController())->logOutButton()->click();
    });
    controls.logInButton()->click();
    expectControls(controls, false);
    // The shared service has to drop its login and its endpoint as well, not just the button
    // states, because an upload at session end could still go out through it.
    EXPECT_FALSE(shared().isLoggedIn());
    EXPECT_TRUE(shared().endpoint().isEmpty());

    // The next test writes the same file while logged in and gets one upload from it, so the
    // logout is what makes the difference here.
    writeHostResultsFile(QStringLiteral("Acuity_Algebra I_T-9.tgr"));
    controls.sessionDidEnd();
    EXPECT_EQ(submissions(server), 0);
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(AcuityResultsFileManager::acuityResultsDocumentPath()));
    // The host's own results file must remain in place when nothing was sent.
    EXPECT_EQ(TGResultsFileManager::participantResultListPaths().size(), 1);
}

TEST_F(AcuityHostBridgeTest, AfterAnUploadAChooserClosedWithoutAChoiceHandsTheHostNothing)
{
    AcuityScenarioServer server(accountScenario());
    storeSettings(connection(server.address(), User, Password));
    AcuityScoreslipControls controls;
    controls.setScoreslipControlInterface(&host);
    expectControls(controls, true);

    writeHostResultsFile(QStringLiteral("Acuity_Algebra I_T-9.tgr"));
    // Announced before sessionDidEnd(), because the success alert comes up during that call.
    expectAlerts(1);
    controls.sessionDidEnd();
    EXPECT_EQ(submissions(server), 1);
    EXPECT_EQ(alertTitles(), QStringList { AcuityServiceAlerts::UploadSucceededTitle });

    AcuityUnwiredController::setPanelScriptForTesting([](AcuityUnwiredController &) {}); // closed, no choice
    controls.editAssignments();
    // editAssignments() hands over whatever activity the shared data service holds once the panel
    // closes. The upload must therefore leave none behind, or the host would get an
    // addTestForActivity nobody asked for.
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(AcuityHostBridgeTest, EveryTimeTheChooserClosesItsChoiceIsSavedAndHandedToTheHost)
{
    AcuityScoreslipControls controls;
    controls.setScoreslipControlInterface(&host);
    EXPECT_EQ(controls.scoreslipControlInterface(), &host);
    std::shared_ptr<TGActivity> activity(TGActivity::activity());
    activity->setTitle(QStringLiteral("Acuity_T-9-Fractions"));
    // The choice is placed in the shared data service directly, with no login and no click in the
    // panel. editAssignments() must pick it up from there after the panel has closed.
    AcuityDataService::sharedInstance().setActivity(activity);
    AcuityDataService::sharedInstance().setParticipantList(list(QStringLiteral("Acuity_Algebra I_T-9")));

    int shown = 0;
    AcuityUnwiredController::setPanelScriptForTesting([&](AcuityUnwiredController &panel) {
        EXPECT_NE(panel.dialogController(), nullptr);
        ++shown; // closed without a choice
    });
    controls.editAssignments();
    EXPECT_EQ(shown, 1);
    // The two halves of the choice go different ways: the participant list is saved to a file
    // under its title, while the host is told only of the activity.
    EXPECT_EQ(storedListNames(), QStringList { "Acuity_Algebra I_T-9" });
    EXPECT_EQ(host.calls, QStringList { "addTestForActivity Acuity_T-9-Fractions" });

    // No activity: nothing for the host.
    clearChoice();
    // Emptied so that the check below sees the second round alone. The chooser still opens without
    // an activity, hence a count of 2.
    host.calls.clear();
    controls.editAssignments();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(AcuityHostBridgeTest, PresentStartsTheHostsSelfPacedSession)
{
    AcuityScoreslipControls controls;
    TGLogCapture log;
    controls.present(); // no host yet: nothing to start
    EXPECT_TRUE(log.contains(QStringLiteral("No Scoreslip host")));
    controls.setScoreslipControlInterface(&host);
    controls.present();
    // The style has to be set before the session begins, and comparing the whole list pins that
    // order. It also shows that the earlier present() without a host was dropped, not kept and
    // replayed.
    EXPECT_EQ(host.calls, (QStringList { "setSelfPacedAcuityStyle YES", "beginSession" }));
}

TEST_F(AcuityHostBridgeTest, SessionEndAsksForTheUploadBeforeItReturns)
{
    AcuityScoreslipControls controls;
    QList<const void *> senders;
    TGNotificationCenter &center = TGNotificationCenter::defaultCenter();
    // The observer is removed straight after sessionDidEnd(), so a notification posted later from
    // the event loop would be missed and the test would fail.
    const TGNotificationCenter::Token token = center.addObserver(
        QStringLiteral("AcuityResultsUpload"), nullptr, [&](const TGNotification &n) { senders << n.object; });
    controls.sessionDidEnd();
    center.removeObserver(token);
    // Expects exactly one posting, with the controls object itself as sender. The comparison is by
    // address, so posting a pointer to one of its base parts could fail it.
    EXPECT_EQ(senders, QList<const void *> { static_cast<const void *>(&controls) });
}

TEST_F(AcuityHostBridgeTest, QuittingDeletesTheListsWithAcuityInTheirName)
{
    // The titles probe the match: "Acuity_" at the start and in the middle both count, while the
    // lower-case spelling does not, so two of the four lists survive.
    for (const char *title : { "Acuity_Algebra I_T-9", "Period 2 Acuity_Extra", "acuity_lower", "Regular" })
        ASSERT_TRUE(TGParticipantFileManager::saveParticipantList(*list(QString::fromLatin1(title))));
    AcuityScoreslipControls controls;
    controls.appWillQuit();
    // "Regular" comes first because the sort goes by character code, where capitals precede small
    // letters.
    EXPECT_EQ(storedListNames(), (QStringList { "Regular", "acuity_lower" }));
}

TEST_F(AcuityHostBridgeTest, TheUserGuideOpensOnlyFromThePlugInsBundle)
{
    AcuityScoreslipControls controls;
    TGLogCapture log;
    controls.helpButton()->click(); // the test program's folder holds no guide
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to locate Acuity user guide.")));
    EXPECT_TRUE(openedURLs.isEmpty());

    QTemporaryDir bundle;
    ASSERT_TRUE(bundle.isValid());
    // The guide is looked for in the Resources folder of the bundle directory, as name, dot and
    // type.
    const QString guide = QDir(bundle.path()).filePath(QStringLiteral("Resources/TanagerAcuityGuide.pdf"));
    TGTestFiles::writeFile(guide, "%PDF-1.4\n");
    AcuityScoreslipControls::setBundleDirectoryForTesting(bundle.path());
    EXPECT_EQ(AcuityScoreslipControls::pathForResourceOfType(QStringLiteral("TanagerAcuityGuide"), "pdf"),
        QFileInfo(guide).absoluteFilePath());
    controls.showHelp();
    EXPECT_EQ(openedURLs, QList<QUrl> { QUrl::fromLocalFile(QFileInfo(guide).absoluteFilePath()) });

    log.clear();
    // Makes the opener report failure. The file still exists, so this reaches the second message,
    // which names the path, and not the "Unable to locate" one.
    openerAnswer = false;
    controls.showHelp();
    EXPECT_TRUE(log.contains(
        QStringLiteral("Failed to open Acuity user guide at path: \"%1\"").arg(QFileInfo(guide).absoluteFilePath())));
}

// The module as Scoreslip loads it: the entry object speaks the host's protocol, logs in quietly
// and calls the host back through its control view. (The module holds its own copy of the
// frameworks, so it reads the stored settings itself; this account has no password because the
// module enciphers under its own key.)
TEST_F(AcuityHostBridgeTest, TheBuiltModuleLoadsAsAScoreslipPlugIn)
{
    AcuityScenario scenario;
    // The account has an empty password to match the stored settings, which set none.
    scenario.accounts.insert(User, { QString(), Token });
    AcuityScenarioServer server(scenario);
    AcuityConnectionInfo stored;
    stored.setServerAddress(server.address());
    stored.setUsername(User);
    // The settings must be on disk before loader.instance(), because the module reads them and
    // logs in while its entry object is being made.
    storeSettings(stored);

    QPluginLoader loader(QStringLiteral(ACUITYLINK_MODULE_PATH));
    // The metadata can be read without running the module's code, so a wrong interface id shows up
    // before the module is loaded.
    EXPECT_EQ(loader.metaData().value(QStringLiteral("IID")).toString(), QStringLiteral(TGScoreslipPlugInProtocol_iid));
    QObject *entry = loader.instance();
    ASSERT_NE(entry, nullptr) << loader.errorString().toStdString();
    auto *plugIn = qobject_cast<TGScoreslipPlugInProtocol *>(entry);
    ASSERT_NE(plugIn, nullptr);
    // The host finds out what a plug-in supports by casting: this one takes session events, and
    // the null results below tell the host that it offers neither focus nor test counts.
    EXPECT_NE(qobject_cast<TGScoreslipPlugInSessionEvents *>(entry), nullptr);
    EXPECT_EQ(qobject_cast<TGScoreslipPlugInFocus *>(entry), nullptr);
    EXPECT_EQ(qobject_cast<TGScoreslipPlugInTestCounts *>(entry), nullptr);

    EXPECT_EQ(plugIn->title(), QStringLiteral("Acuity"));
    EXPECT_EQ(entry->property("loginLabel").toString(), QStringLiteral("Settings"));
    // A QPointer turns null when its widget is deleted, which is what lets the test see below that
    // the view was really released.
    QPointer<QWidget> view = plugIn->controlView();
    ASSERT_FALSE(view.isNull());
    plugIn->setScoreslipControlInterface(&host);
    QPushButton *present = buttonTitled(view, QStringLiteral("Present"));
    ASSERT_NE(present, nullptr);
    // Present is enabled only when logged in, so this confirms that the module's own login worked
    // before the click is tried.
    ASSERT_TRUE(present->isEnabled());
    present->click();
    EXPECT_EQ(host.calls, (QStringList { "setSelfPacedAcuityStyle YES", "beginSession" }));
    EXPECT_EQ(server.requests().value(0).operation, QStringLiteral("authenticate"));

    // The view has to go before the unload, since its code lives in the module and could not run
    // afterwards. The `present` button goes with it and must not be used from here on.
    plugIn->releaseTopLevelNibObjects();
    EXPECT_TRUE(view.isNull());
    // Unloading also deletes the module's root object, so `entry` and `plugIn` are no longer valid
    // after this.
    EXPECT_TRUE(loader.unload());
}
