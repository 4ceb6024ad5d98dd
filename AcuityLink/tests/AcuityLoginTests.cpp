// The panel host and the login panel: the panel fits its dialog and runs it modally; the login
// panel reads the stored settings, tests the connection, logs in and out, logs in quietly, and
// never shows or logs a password.
#include "AcuityPanelFixture.h"

#include "AcuityLink/AcuityLogin.h"
#include "AcuityLink/AcuityUnwiredProtocol.h"
#include "Testkit/TGTestSupport.h"

#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Builds a connection record for one test row. An empty password or proxy password is left unset
// rather than encrypted, so record(server, User, {}) means a record without any password, which
// the rows about incomplete settings depend on.
AcuityConnectionInfo record(const QString &server, const QString &user, const QString &password,
    const QString &proxyServer = {}, const QString &proxyUser = {}, const QString &proxyPassword = {},
    quint16 proxyPort = 0)
{
    AcuityConnectionInfo info;
    info.setServerAddress(server);
    info.setUsername(user);
    if (!password.isEmpty())
        info.setAndEncryptPassword(password);
    info.setProxyServerAddress(proxyServer);
    info.setProxyUsername(proxyUser);
    if (!proxyPassword.isEmpty())
        info.setAndEncryptProxyPassword(proxyPassword);
    info.setProxyPort(proxyPort);
    return info;
}

// Reads the stored settings back through a QSettings of its own. A missing key yields an empty
// map, so the refused login below can compare its keys with an empty list.
QVariantMap storedSettings()
{
    return QSettings().value(AcuityOnlineService::ServerOptionsKey).toMap();
}

// Replaces the field's whole text: insert() first deletes the selection that selectAll() made, so
// a text read from the store or typed by an earlier step does not stay in front of the new one.
void type(QLineEdit *field, const QString &text)
{
    field->selectAll();
    field->insert(text);
}

// Runs the login panel in the panel host; body acts on it while it is open.
void withLoginPanel(const std::function<void(AcuityUnwiredController &, AcuityLogin &)> &body)
{
    // Set only once the script has found a login panel. Without the check at the end, a panel that
    // never opened would skip the checks in body and the test would still pass.
    bool ran = false;
    AcuityUnwiredController::setPanelScriptForTesting([&](AcuityUnwiredController &host) {
        // The assertion leaves only this lambda, not the calling test. Since ran is then still
        // false, the final check reports the failure as well.
        auto *login = dynamic_cast<AcuityLogin *>(host.dialogController());
        ASSERT_NE(login, nullptr);
        ran = true;
        body(host, *login);
    });
    AcuityUnwiredController::showPanelForControllerNamed(AcuityUnwiredController::AcuityLoginName);
    // The script holds references to ran and body, which end with this function, so it must be
    // taken out before returning.
    AcuityUnwiredController::setPanelScriptForTesting({});
    EXPECT_TRUE(ran);
}

} // namespace

// ---- Panel host ---------------------------------------------------------------------------------

TEST_F(AcuityPanelTest, PanelHeightFollowsTheViewByExactlyTheDifference)
{
    // One view taller than the control view, one of equal height and one shorter, so growing,
    // staying and shrinking are all covered.
    for (const int difference : { 130, 0, -60 }) {
        // Each difference gets a new host; with a shared one the resize of the row before would be
        // part of the starting size.
        AcuityUnwiredController host;
        QDialog *panel = host.acuityUnwiredPanel();
        const QSize before = panel->size();
        QWidget view;
        // The height is taken relative to the control view because only the difference may reach
        // the panel: with 130 the panel grows by 130, whatever its own frame and margins add. The
        // width of 300 must have no effect.
        view.resize(300, host.controlView()->height() + difference);
        host.resizePanelForView(&view);
        EXPECT_EQ(panel->height(), before.height() + difference) << difference;
        EXPECT_EQ(panel->width(), before.width()) << difference;
    }
}

TEST_F(AcuityPanelTest, DialogRunsModallyInThePanelUntilItClosesItsWindow)
{
    // A QPointer turns null when its widget is deleted, so it can be examined after the panel is
    // gone, when a plain pointer would dangle.
    QPointer<QWidget> view;
    withLoginPanel([&](AcuityUnwiredController &host, AcuityLogin &login) {
        EXPECT_EQ(AcuityUnwiredController::currentController(), &host);
        QDialog *panel = host.acuityUnwiredPanel();
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(panel->isModal());
        view = login.view();
        EXPECT_EQ(view->parentWidget(), host.controlView());
        EXPECT_EQ(view->window(), panel);

        // Only one panel at a time.
        TGLogCapture log;
        // This call is nested inside the script of the first panel. It has to log and return at
        // once, leaving the first host as the current controller.
        AcuityUnwiredController::showPanelForControllerNamed(AcuityUnwiredController::AcuityResultStatusName);
        EXPECT_TRUE(log.contains(QStringLiteral("already open")));
        EXPECT_EQ(AcuityUnwiredController::currentController(), &host);

        // Logging out closes the window, which ends the modal run. The panel is already hidden
        // when click() returns, while the script itself is still running.
        login.logOutButton()->click();
        EXPECT_FALSE(panel->isVisible());
    });
    EXPECT_EQ(AcuityUnwiredController::currentController(), nullptr);
    EXPECT_TRUE(view.isNull()); // the controller released its objects
}

TEST_F(AcuityPanelTest, UnknownDialogLeavesThePanelEmptyAndNobodyToAnswerClosesIt)
{
    bool ran = false;
    // The script is set directly because withLoginPanel() insists on a login panel, and here the
    // host is expected to have no dialog controller.
    AcuityUnwiredController::setPanelScriptForTesting([&](AcuityUnwiredController &host) {
        ran = true;
        EXPECT_EQ(host.dialogController(), nullptr);
        EXPECT_TRUE(host.controlView()->findChildren<QWidget *>().isEmpty());
    });
    TGLogCapture log;
    // An unknown name still opens the panel and runs the script, only with nothing inside the
    // control view; the name appears in the log.
    AcuityUnwiredController::showPanelForControllerNamed(QStringLiteral("NoSuchDialog"));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(log.contains(QStringLiteral("NoSuchDialog")));

    // With no script there is nothing that could press a button, so the next call must log that
    // and come back instead of waiting in the modal run.
    AcuityUnwiredController::setPanelScriptForTesting({});
    log.clear();
    AcuityUnwiredController::showPanelForControllerNamed(AcuityUnwiredController::AcuityLoginName);
    EXPECT_TRUE(log.contains(QStringLiteral("nobody to answer")));
    EXPECT_EQ(AcuityUnwiredController::currentController(), nullptr);
}

// ---- Filling the panel --------------------------------------------------------------------------

TEST_F(AcuityPanelTest, OpeningReadsTheStoredSettingsAndTicksRememberWhenATrioIsComplete)
{
    struct Row
    {
        const char *what;
        // No value means that the settings key is absent altogether, which is a different case
        // from a stored record with empty fields.
        std::optional<AcuityConnectionInfo> stored;
        bool remember;
    };
    const QString server = QStringLiteral("https://acuity.example.org");
    // Remember is ticked when address, user and password are all there, either for the server or
    // for the proxy. The fourth row has no server password, but proxy.example.org, pu and pp
    // complete the proxy's trio; the fifth lacks the proxy password and completes neither.
    const QList<Row> rows = {
        { "nothing stored", std::nullopt, false },
        { "server, user and password", record(server, User, Password), true },
        { "no password", record(server, User, {}), false },
        { "no password but a full proxy", record(server, User, {}, "proxy.example.org", "pu", "pp", 3128), true },
        { "proxy without its password", record(server, {}, {}, "proxy.example.org", "pu", {}, 3128), false },
    };
    for (const Row &row : rows) {
        // Clears what the previous row stored; otherwise a row that stores nothing would read its
        // predecessor's settings.
        QSettings().remove(AcuityOnlineService::ServerOptionsKey);
        if (row.stored)
            storeSettings(*row.stored);
        // Constructing the panel object is enough to read the store and fill the controls; no
        // other call comes before the checks.
        AcuityLogin login(client.get());
        EXPECT_EQ(login.rememberUserCredentials(), row.remember) << row.what;
        EXPECT_EQ(login.rememberUserCredentialsBox()->isChecked(), row.remember) << row.what;
        const AcuityConnectionInfo expected = row.stored.value_or(AcuityConnectionInfo());
        EXPECT_EQ(login.serverAddress(), expected.serverAddress()) << row.what;
        EXPECT_EQ(login.serverAddressField()->text(), expected.serverAddress()) << row.what;
        EXPECT_EQ(login.username(), expected.username()) << row.what;
        EXPECT_EQ(login.password(), expected.decryptedPassword()) << row.what;
        EXPECT_EQ(login.passwordField()->text(), expected.decryptedPassword()) << row.what;
        EXPECT_EQ(login.proxyServer(), expected.proxyServerAddress()) << row.what;
        EXPECT_EQ(login.proxyPort(), expected.proxyPort()) << row.what;
        EXPECT_EQ(login.proxyUsername(), expected.proxyUsername()) << row.what;
        EXPECT_EQ(login.proxyPassword(), expected.decryptedProxyPassword()) << row.what;
        // Opening makes the stored settings the shared ones.
        ASSERT_TRUE(AcuityDataService::sharedInstance().connectionInfo().has_value()) << row.what;
        EXPECT_EQ(AcuityDataService::sharedInstance().connectionInfo()->serverAddress(), expected.serverAddress());
    }
}

TEST_F(AcuityPanelTest, PanelSettingsAreBuiltFromTheControls)
{
    AcuityLogin login(client.get());
    type(login.serverAddressField(), QStringLiteral("https://acuity.example.org"));
    type(login.usernameField(), User);
    // The umlaut makes the password more than plain ASCII, so the way through encryption and back
    // must keep its encoding.
    type(login.passwordField(), QStringLiteral("Pässword"));
    type(login.proxyServerField(), QStringLiteral("proxy.example.org"));
    type(login.proxyPortField(), QStringLiteral("3128"));
    type(login.proxyUsernameField(), QStringLiteral("pu"));
    type(login.proxyPasswordField(), QStringLiteral("pp"));

    AcuityConnectionInfo info = login.connectionInfo();
    EXPECT_TRUE(info.onlySaveServerAddress()); // remember not ticked
    EXPECT_EQ(info.serverAddress(), QStringLiteral("https://acuity.example.org"));
    EXPECT_EQ(info.username(), User);
    // The record holds the password in encrypted form: the typed text must not occur in its bytes,
    // and only decryptedPassword() gives it back.
    EXPECT_FALSE(info.password().contains("Pässword"));
    EXPECT_EQ(info.decryptedPassword(), QStringLiteral("Pässword"));
    EXPECT_EQ(info.proxyServerAddress(), QStringLiteral("proxy.example.org"));
    EXPECT_EQ(info.proxyPort(), 3128);
    EXPECT_EQ(info.proxyUsername(), QStringLiteral("pu"));
    EXPECT_EQ(info.decryptedProxyPassword(), QStringLiteral("pp"));

    // A record is a snapshot of the controls. The one taken above does not follow this click, so
    // the panel is asked for a new one.
    login.rememberUserCredentialsBox()->click();
    EXPECT_FALSE(login.connectionInfo().onlySaveServerAddress());

    // Cleared controls: the port becomes 0, texts empty, no password at all.
    login.proxyPortField()->clear();
    EXPECT_EQ(login.proxyPort(), 0);
    EXPECT_EQ(login.connectionInfo().proxyPort(), 0);
    login.passwordField()->clear();
    // Null, not merely empty: a cleared field gives a record without a password instead of one
    // holding an encrypted empty text.
    EXPECT_TRUE(login.connectionInfo().password().isNull());
    // Setting nil by key has to reset the value and its control together, a text to empty and the
    // flag to unticked.
    login.setNilValueForKey(AcuityLogin::ServerAddressKey);
    login.setNilValueForKey(AcuityLogin::RememberUserCredentialsKey);
    EXPECT_TRUE(login.serverAddressField()->text().isEmpty());
    EXPECT_FALSE(login.rememberUserCredentialsBox()->isChecked());
}

// ---- Test Connection, Log In, Log Out -----------------------------------------------------------

TEST_F(AcuityPanelTest, TestConnectionSharesTheFieldsAndShowsTheStatus)
{
    AcuityScenarioServer server(accountScenario());
    ASSERT_TRUE(server.isListening());
    AcuityLogin login(client.get());
    // Testing shares the typed settings with the data service but must leave the client's own
    // endpoint alone, so the endpoint is noted here and compared after the test.
    const QString endpointBefore = client->endpoint();

    type(login.serverAddressField(), server.address());
    type(login.usernameField(), User);
    type(login.passwordField(), Password);
    login.testConnectionButton()->click();
    EXPECT_EQ(login.testConnectionStatus(), QStringLiteral("Connection: OK"));
    EXPECT_EQ(login.testConnectionStatusLabel()->text(), QStringLiteral("Connection: OK"));
    ASSERT_TRUE(AcuityDataService::sharedInstance().connectionInfo().has_value());
    EXPECT_EQ(AcuityDataService::sharedInstance().connectionInfo()->serverAddress(), server.address());
    EXPECT_EQ(client->endpoint(), endpointBefore);

    type(login.passwordField(), QStringLiteral("wrong"));
    expectAlerts(1);
    login.testConnection();
    EXPECT_EQ(login.testConnectionStatus(), QStringLiteral("Connection: Failed"));
    EXPECT_EQ(alertTitles(), QStringList { AcuityServiceAlerts::ValidationFailedTitle });
    EXPECT_FALSE(hasStoredSettings()); // testing stores nothing
}

TEST_F(AcuityPanelTest, LogInStoresTheSettingsAndClosesOrStaysOpenAfterAFailure)
{
    AcuityScenarioServer server(accountScenario());
    struct Row
    {
        const char *what;
        QString password;
        bool remember;
        bool loggedIn;
        // The keys expected in the store, in ascending order, because QVariantMap returns its keys
        // sorted.
        QStringList storedKeys;
    };
    const QStringList allKeys
        = { "Password", "ProxyPassword", "ProxyPort", "ProxyServer", "ProxyUser", "ServerAddress", "Username" };
    // Remembering writes all seven keys, even with no proxy filled in. Without it only the server
    // address is kept, and a refused login stores nothing although remember is ticked.
    const QList<Row> rows = {
        { "remembered", Password, true, true, allKeys },
        { "server address only", Password, false, true, { "ServerAddress" } },
        { "refused", QStringLiteral("wrong"), true, false, {} },
    };
    for (const Row &row : rows) {
        QSettings().remove(AcuityOnlineService::ServerOptionsKey);
        // Each row starts logged out. Otherwise the record shared by an earlier successful row
        // could be taken for the result of this one.
        AcuityDataService::sharedInstance().setConnectionInfo(std::nullopt);
        if (!row.loggedIn)
            expectAlerts(1);
        withLoginPanel([&](AcuityUnwiredController &host, AcuityLogin &login) {
            type(login.serverAddressField(), server.address());
            type(login.usernameField(), User);
            type(login.passwordField(), row.password);
            // A click toggles the box, so it is clicked only when its state differs from the one
            // the row wants.
            if (login.rememberUserCredentialsBox()->isChecked() != row.remember)
                login.rememberUserCredentialsBox()->click();
            login.logInButton()->click();
            EXPECT_EQ(host.acuityUnwiredPanel()->isVisible(), !row.loggedIn) << row.what;
            // Opening the panel already shares a record, so after a refusal the login must have
            // withdrawn it, even while the panel is still open.
            EXPECT_EQ(AcuityDataService::sharedInstance().connectionInfo().has_value(), row.loggedIn) << row.what;
        });
        EXPECT_EQ(storedSettings().keys(), row.storedKeys) << row.what;
        // Checked again after the panel is gone: closing must neither drop the accepted login nor
        // bring back the refused one.
        EXPECT_EQ(AcuityDataService::sharedInstance().connectionInfo().has_value(), row.loggedIn) << row.what;
        if (row.loggedIn) {
            EXPECT_EQ(storedSettings().value("ServerAddress").toString(), server.address());
            EXPECT_EQ(shared().token(), Token);
        } else {
            EXPECT_EQ(alertTitles(), QStringList { AcuityServiceAlerts::ValidationFailedTitle });
        }
        TGModal::clearPresentedRequests();
    }
}

TEST_F(AcuityPanelTest, LogOutRemovesTheStoredSettings)
{
    // The same record is both stored and shared, so logging out has two places to empty and both
    // are checked.
    storeSettings(record(QStringLiteral("https://acuity.example.org"), User, Password));
    useConnection(record(QStringLiteral("https://acuity.example.org"), User, Password));
    withLoginPanel([&](AcuityUnwiredController &host, AcuityLogin &login) {
        login.logOutButton()->click();
        EXPECT_FALSE(host.acuityUnwiredPanel()->isVisible());
    });
    EXPECT_FALSE(hasStoredSettings());
    EXPECT_FALSE(AcuityDataService::sharedInstance().connectionInfo().has_value());

    AcuityLogin next(client.get());
    EXPECT_TRUE(next.serverAddress().isEmpty());
    EXPECT_FALSE(next.rememberUserCredentials());
}

TEST_F(AcuityPanelTest, QuietLoginSharesTheStoredSettingsOrClearsThem)
{
    AcuityScenarioServer server(accountScenario());
    // The refused pass comes second on purpose: it starts with the good login still shared and
    // must end with no shared record.
    for (const bool good : { true, false }) {
        storeSettings(record(server.address(), User, good ? Password : QStringLiteral("wrong")));
        AcuityLogin login(client.get());
        EXPECT_EQ(login.loginQuietly(), good);
        const std::optional<AcuityConnectionInfo> &shared = AcuityDataService::sharedInstance().connectionInfo();
        ASSERT_EQ(shared.has_value(), good);
        if (good) {
            EXPECT_EQ(shared->serverAddress(), server.address());
            EXPECT_EQ(shared->decryptedPassword(), Password);
            EXPECT_FALSE(shared->onlySaveServerAddress()); // remember was ticked from the store
        }
        // Releasing the panel's objects after a decided login must not roll anything back; the
        // shared state stays as loginQuietly() left it.
        login.releaseTopLevelNibObjects();
        EXPECT_EQ(AcuityDataService::sharedInstance().connectionInfo().has_value(), good);
    }
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
}

// Closing the panel with its window's close button decides nothing: the login state that held
// before it opened comes back, instead of the stored or tried settings counting as logged in.
TEST_F(AcuityPanelTest, ClosingThePanelOtherwiseKeepsTheLoginStateItFound)
{
    AcuityScenarioServer server(accountScenario());

    // Logged out, nothing stored: opening shares an empty record; closing must not leave it.
    withLoginPanel([&](AcuityUnwiredController &host, AcuityLogin &) {
        EXPECT_TRUE(AcuityDataService::sharedInstance().connectionInfo().has_value());
        host.acuityUnwiredPanel()->close();
    });
    EXPECT_FALSE(AcuityDataService::sharedInstance().connectionInfo().has_value());

    // Logged in with only the server address remembered; a test with another user, then close.
    logInShared(server);
    // A copy, because the shared record is replaced while the panel is open and has to be compared
    // with the original afterwards.
    const AcuityConnectionInfo loggedIn = *AcuityDataService::sharedInstance().connectionInfo();
    // Only the address is stored, so opening the panel shares a record that differs from the one
    // logged in with, and restoring it becomes observable.
    storeSettings(record(server.address(), {}, {}));
    withLoginPanel([&](AcuityUnwiredController &host, AcuityLogin &login) {
        EXPECT_TRUE(login.username().isEmpty());
        type(login.usernameField(), QStringLiteral("someone-else"));
        expectAlerts(1);
        login.testConnection();
        // Escape rejects a QDialog, a second way out besides close(). It must also put back the
        // earlier record, undoing both the stored settings and the tested user.
        QTest::keyClick(host.acuityUnwiredPanel(), Qt::Key_Escape);
        EXPECT_FALSE(host.acuityUnwiredPanel()->isVisible());
    });
    ASSERT_TRUE(AcuityDataService::sharedInstance().connectionInfo().has_value());
    EXPECT_EQ(*AcuityDataService::sharedInstance().connectionInfo(), loggedIn);
    EXPECT_EQ(shared().token(), Token);
}

// ---- Secrets ------------------------------------------------------------------------------------

TEST_F(AcuityPanelTest, PasswordsAreNeitherShownNorLogged)
{
    AcuityScenarioServer server(accountScenario());
    // Capturing begins before the panel is built, so messages written while it opens are covered
    // too.
    TGLogCapture log;
    AcuityLogin login(client.get());
    EXPECT_EQ(login.passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(login.proxyPasswordField()->echoMode(), QLineEdit::Password);

    // Two passwords of one length draw the same: the text itself never reaches the screen.
    login.view()->resize(login.view()->sizeHint());
    type(login.passwordField(), QStringLiteral("Secret-4711"));
    const QImage first = login.passwordField()->grab().toImage();
    type(login.passwordField(), QStringLiteral("zzzzzzzzzzz"));
    const QImage second = login.passwordField()->grab().toImage();
    // Two null images compare equal, so without this check a failed grab would pass as proof that
    // the passwords look the same.
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(first, second);

    type(login.serverAddressField(), server.address());
    type(login.usernameField(), User);
    type(login.passwordField(), QStringLiteral("Secret-4711"));
    // The proxy address leads to a port where no proxy is expected to answer, so the test and the
    // login each fail with an alert, and the messages of the error paths are searched too.
    type(login.proxyServerField(), QStringLiteral("127.0.0.1"));
    type(login.proxyPortField(), QStringLiteral("1"));
    type(login.proxyUsernameField(), QStringLiteral("pu"));
    type(login.proxyPasswordField(), QStringLiteral("Proxy-Secret-99"));
    expectAlerts(2);
    login.testConnection();
    login.login(AcuityLogin::LogInTag);
    login.login(AcuityLogin::LogOutTag);
    for (const QString &message : log.messages()) {
        EXPECT_FALSE(message.contains(QStringLiteral("Secret-4711"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("Proxy-Secret-99"))) << message.toStdString();
    }
    // Both passwords contain the word Secret, so this one search covers either of them, whole or
    // in part.
    for (const TGModalRequest &request : TGModal::presentedRequests())
        EXPECT_FALSE(request.message.contains(QStringLiteral("Secret")));
}
