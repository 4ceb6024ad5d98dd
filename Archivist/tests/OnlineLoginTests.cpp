// The online login state of the main window, against a loopback HTTPS server.
#include "ArchivistFixture.h"

#include "Accountkit/TanagerOnlineLogin.h"
#include "LoopbackLoginServer.h"

#include <QMenu>

namespace {

// Each test runs the real login code against its own loopback server, whose certificate is
// registered for the test and whose address goes into the configuration file. Logins return their
// result directly, so nothing here waits. Tests then compare the controller's state, menu and
// window title with the saved credentials and with what the server received. The certificate and
// panel hooks are static, which is why TearDown clears them.
class OnlineLoginTest : public ArchivistTest
{
protected:
    void SetUp() override
    {
        ArchivistTest::SetUp();
        ASSERT_TRUE(server.isListening());
        // Has to be in place before a test first calls controller(), because creating it already
        // tries an automatic login.
        writeConfiguration(server.url(QStringLiteral("/login")).toString());
        TanagerOnlineLogin::setCACertificatesForTesting({ server.certificate() });
    }
    void TearDown() override
    {
        TanagerOnlineLogin::setCACertificatesForTesting({});
        TanagerOnlineLogin::setPanelHandlerForTesting({});
        ArchivistTest::TearDown();
    }
    static void writeConfiguration(const QString &loginURL)
    {
        TGTestFiles::writeFile(TGFileManager::onlineConfigurationFilePath(),
            QStringLiteral("<OnlineConfiguration><LoginURL>%1</LoginURL></OnlineConfiguration>")
                .arg(loginURL)
                .toUtf8());
    }
    ContentController &controller() { return *ContentController::sharedInstance(); }
    // The online menu's items of the district management tag (its separator and its item).
    QStringList districtItems()
    {
        QStringList items;
        for (const QAction *action : controller().tanagerOnlineMenu()->actions()) {
            // An action without data also yields 0 from toInt, so isValid keeps such actions from
            // being mistaken for tagged ones.
            if (action->data().toInt() == DistrictManagementTag && action->data().isValid())
                items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return items;
    }

    LoopbackLoginServer server;
};

} // namespace

TEST_F(OnlineLoginTest, LoginAndLogoutLeaveExactlyOneDistrictItemAndSeparator)
{
    // The 4 in this reply is what brings the district item; the server's default reply, used by
    // the next test, brings none.
    server.setHandler(
        [](const QByteArray &) { return LoopbackLoginServer::successReply(QStringLiteral("Ms. Lee"), 4); });
    controller(); // its own automatic login at start finds nothing saved yet
    // Saved after the controller exists, so the start-up attempt sends no request and the count of
    // two further down stays exact.
    ASSERT_TRUE(TGSavedCredentials::saveCredentials({ QStringLiteral("lee"), QStringLiteral("s3cret!"), 12 }));

    EXPECT_TRUE(controller().attemptAutoLogin().login);
    EXPECT_EQ(districtItems(), (QStringList { "-", "District Management..." }));
    // A second login without a logout in between: the menu entries must be replaced or kept, not
    // added again.
    EXPECT_TRUE(
        controller().loginWithUsernamePasswordDistrictID(QStringLiteral("lee"), QStringLiteral("s3cret!"), 12).login);
    EXPECT_EQ(districtItems(), (QStringList { "-", "District Management..." }));
    EXPECT_TRUE(controller().isLoggedIn());
    // The title shows the name from the server's reply, not the user name that was typed.
    EXPECT_EQ(controller().archivistWindow()->windowTitle(), QStringLiteral("Tanager Relay (Logged in as: Ms. Lee)"));
    EXPECT_EQ(controller().loginMenuItemTitle(), QStringLiteral("Logout"));
    EXPECT_TRUE(controller().validateMenuItem(DistrictManagementTag));
    EXPECT_EQ(controller().loginInfo()->formattedCredentials, QStringLiteral("token=abc"));
    // One request for each of the two logins. The assertion also guards the indexing that follows.
    ASSERT_EQ(server.requestPaths().size(), 2);
    EXPECT_EQ(server.requestPaths()[0], QByteArray("/login"));
    EXPECT_TRUE(server.requestBodies()[0].contains("username=lee"));
    EXPECT_TRUE(server.requestBodies()[0].contains("districtID=12"));

    controller().toggleLogin(); // logged in: logs out
    EXPECT_TRUE(districtItems().isEmpty());
    EXPECT_FALSE(controller().isLoggedIn());
    EXPECT_EQ(controller().archivistWindow()->windowTitle(), QStringLiteral("Tanager Relay"));
    EXPECT_EQ(controller().loginMenuItemTitle(), QStringLiteral("Log into Tanager Online..."));
    EXPECT_FALSE(TGSavedCredentials::savedCredentials()) << "an explicit logout forgets the credentials";
}

TEST_F(OnlineLoginTest, OtherRolesGetNoDistrictItem)
{
    // No handler is set, so the server's default reply is used: the login succeeds, but without
    // the district role.
    EXPECT_TRUE(controller().loginWithUsernamePasswordDistrictID(QStringLiteral("t"), QStringLiteral("p"), 0).login);
    EXPECT_TRUE(districtItems().isEmpty());
    EXPECT_FALSE(controller().validateMenuItem(DistrictManagementTag));
}

TEST_F(OnlineLoginTest, FailedLoginKeepsTheSavedCredentialsAndIsAppliedAsLoggedOut)
{
    ASSERT_TRUE(TGSavedCredentials::saveCredentials({ QStringLiteral("lee"), QStringLiteral("s3cret!"), 12 }));
    // Puts the controller into the logged-in state without a request, so that the failed login has
    // something to undo.
    controller().processLoginWithResults(
        TGLoginResult { true, { QStringLiteral("lee"), QStringLiteral("t"), 4, 1, 12 } });
    server.setHandler([](const QByteArray &) { return LoopbackLoginServer::failureReply(); });

    // A refused login does not fall back to the earlier session; the user ends up logged out.
    EXPECT_FALSE(
        controller().loginWithUsernamePasswordDistrictID(QStringLiteral("lee"), QStringLiteral("wrong"), 12).login);
    EXPECT_FALSE(controller().isLoggedIn());
    EXPECT_TRUE(districtItems().isEmpty());
    // This attempt uses the saved password and fails too, since the handler now refuses every
    // request.
    EXPECT_FALSE(controller().attemptAutoLogin().login);
    // Unlike an explicit logout, neither failure may erase or overwrite what was saved.
    const auto saved = TGSavedCredentials::savedCredentials();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->username, QStringLiteral("lee"));
    EXPECT_EQ(saved->password, QStringLiteral("s3cret!"));
}

TEST_F(OnlineLoginTest, CancellingTheSwitchUserPanelChangesNothing)
{
    controller().loginWithUsernamePasswordDistrictID(QStringLiteral("first"), QStringLiteral("p"), 0);
    // An empty answer from the panel means it was cancelled.
    TanagerOnlineLogin::setPanelHandlerForTesting([] { return std::nullopt; });
    controller().switchUser();
    EXPECT_TRUE(controller().isLoggedIn());
    // The name comes from the server's default reply, which is why it is not the "first" typed
    // above.
    EXPECT_EQ(controller().loginInfo()->username, QStringLiteral("teacher"));
    // The one request is the first login's; the cancelled switch sent nothing.
    EXPECT_EQ(server.requestBodies().size(), 1);
}

TEST_F(OnlineLoginTest, PanelLoginSavesCredentialsEncipheredWhenAskedAndLogsNoSecret)
{
    TGLogCapture log;
    // The final true is the user's wish to have the credentials saved.
    TanagerOnlineLogin::setPanelHandlerForTesting([] {
        return TanagerOnlineLogin::PanelAnswer { QStringLiteral("lee"), QStringLiteral("pa55-w0rd"), 3, true };
    });
    EXPECT_TRUE(controller().login().login);
    const QByteArray stored = TGTestFiles::readFile(TGSavedCredentials::fallbackFilePath());
    // Needed because an empty file would pass the two checks below without proving anything.
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains("pa55-w0rd"));
    EXPECT_FALSE(stored.contains("lee"));
    // Masks out all but the read bits for group and others, which must both be off.
    EXPECT_EQ(
        QFileInfo(TGSavedCredentials::fallbackFilePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    // Reading the password back shows that the stored form can be deciphered, not just that it is
    // unreadable.
    EXPECT_EQ(TGSavedCredentials::savedCredentials()->password, QStringLiteral("pa55-w0rd"));
    for (const QString &message : log.messages()) {
        EXPECT_FALSE(message.contains(QStringLiteral("pa55-w0rd"))) << message.toStdString();
        // The token the server hands out is as secret as the password, so it must stay out of the
        // log too.
        EXPECT_FALSE(message.contains(QStringLiteral("token=abc"))) << message.toStdString();
    }
}

TEST_F(OnlineLoginTest, LoginNeedsAnHttpsAddressAndATrustedServer)
{
    // Host, port and path stay the same and just the scheme changes, so nothing else can explain
    // the refusal.
    writeConfiguration(
        server.url(QStringLiteral("/login")).toString().replace(QStringLiteral("https:"), QStringLiteral("http:")));
    EXPECT_FALSE(controller().loginWithUsernamePasswordDistrictID(QStringLiteral("t"), QStringLiteral("p"), 0).login);
    EXPECT_TRUE(server.requestBodies().isEmpty());

    // Goes back to the https address, leaving the unregistered certificate as the one difference
    // from a working login.
    writeConfiguration(server.url(QStringLiteral("/login")).toString());
    TanagerOnlineLogin::setCACertificatesForTesting({});
    EXPECT_FALSE(controller().loginWithUsernamePasswordDistrictID(QStringLiteral("t"), QStringLiteral("p"), 0).login);
    // The connection has to be refused during the handshake, before the request body with the
    // password is sent.
    EXPECT_TRUE(server.requestBodies().isEmpty()) << "the password went to a server nobody vouched for";
}
