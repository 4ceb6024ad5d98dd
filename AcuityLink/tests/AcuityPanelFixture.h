/*
 * Puts the process-wide services into a known state before a test and clears them again
 * afterwards, because singletons and stored settings outlive the fixture object. The base fixture
 * is set up first and torn down last, so the steps here run inside its lifetime. A test can then
 * store settings, log the shared client in to a scenario server, and read back which URLs were
 * opened.
 */
#pragma once

#include "AcuityClientFixture.h"
#include "AcuityTestServers.h"

#include "AcuityLink/AcuityDataService.h"
#include "AcuityLink/AcuityOnlineService.h"
#include "AcuityLink/AcuityUnwiredController.h"
#include "Platform/TGWorkspace.h"

#include <QSettings>
#include <QUrl>

// The panels and the host bridge work with the shared client; each test starts it logged out,
// with short time-outs, no stored settings, nothing chosen and no panel script.
class AcuityPanelTest : public AcuityClientTest
{
protected:
    static inline const QString User = QStringLiteral("teacher");
    static inline const QString Password = QStringLiteral("pw-1");
    static constexpr qint64 Token = 4711;

    void SetUp() override
    {
        AcuityClientTest::SetUp();
        shared().setTimeoutSeconds(5);
        clearChoice();
        AcuityUnwiredController::setPanelScriptForTesting({});
        // The opener captures this fixture and records the URL instead of launching it, so
        // TearDown has to remove it before the object dies.
        TGWorkspace::sharedWorkspace().setURLOpenerForTesting([this](const QUrl &url) {
            openedURLs << url;
            return openerAnswer;
        });
    }

    void TearDown() override
    {
        AcuityUnwiredController::setPanelScriptForTesting({});
        TGWorkspace::sharedWorkspace().setURLOpenerForTesting({});
        clearChoice();
        // Stored settings survive the test, so a key left behind would show up in the next one.
        QSettings().remove(AcuityOnlineService::ServerOptionsKey);
        AcuityClientTest::TearDown();
    }

    static AcuityOnlineService &shared() { return AcuityOnlineService::sharedInstance(); }

    static void clearChoice()
    {
        AcuityDataService::sharedInstance().setActivity(nullptr);
        AcuityDataService::sharedInstance().setParticipantList(nullptr);
    }

    static void storeSettings(const AcuityConnectionInfo &info)
    {
        QSettings settings;
        settings.setValue(AcuityOnlineService::ServerOptionsKey, info.connectionAttributes());
        // Writes the value out now instead of at some later time.
        settings.sync();
    }

    static bool hasStoredSettings() { return QSettings().contains(AcuityOnlineService::ServerOptionsKey); }

    static AcuityScenario accountScenario()
    {
        AcuityScenario scenario;
        scenario.accounts.insert(User, { Password, Token });
        return scenario;
    }

    // The shared client logged in to server as the test user.
    static void logInShared(const AcuityScenarioServer &server)
    {
        useConnection(connection(server.address(), User, Password));
        // A failed ASSERT leaves just this helper; the calling test runs on.
        ASSERT_TRUE(shared().loginQuietly(true));
    }

    QList<QUrl> openedURLs;
    bool openerAnswer = true;
};
