// The service client against the loopback servers: endpoint, proxy, status texts, test
// connection, login and the chooser's lists.
#include "AcuityClientFixture.h"
#include "AcuityTestServers.h"

#include "soapClickerServicePortBindingProxy.h"

#include <QList>

namespace {

const QString kUser = QStringLiteral("teacher");
const QString kPassword = QStringLiteral("pw-1");

// Describes a server that knows one account and answers its login with the given token. Its lists
// stay empty. Giving servers different tokens, such as 11 and 22, lets a test tell which login is
// in force.
AcuityScenario accountScenario(qint64 token)
{
    AcuityScenario scenario;
    scenario.accounts.insert(kUser, { kPassword, token });
    return scenario;
}

// Fills every list level. The ids differ between levels (1, 10, 20, 30), so an id sent at the
// wrong level shows up in the request. School 11 has no name and assignment A-2 no dates, to cover
// absent values.
AcuityScenario listScenario()
{
    AcuityScenario scenario = accountScenario(4711);
    scenario.districts = { { 1, QStringLiteral("North") }, { 2, QStringLiteral("South") } };
    scenario.schools = { { 10, QStringLiteral("Elm") }, { 11, QString() } };
    scenario.classes = { { 20, QStringLiteral("Algebra I") } };
    scenario.subjects = { { 30, QStringLiteral("Mathematics") }, { 31, QStringLiteral("Physics") } };
    scenario.assessments = { { QStringLiteral("T-9"), QStringLiteral("Unit 9 – Fractions") } };
    scenario.assignments = { { QStringLiteral("A-1"), QStringLiteral("Period 1"), QStringLiteral("2024-01-08"),
                                 QStringLiteral("2024-01-12") },
        { QStringLiteral("A-2"), QStringLiteral("Period 2"), {}, {} } };
    return scenario;
}

// Returns a port on which nothing listens any more: the server takes one, the number is read, and
// the server is destroyed on return. Use it promptly, as the system may hand the port out again.
quint16 closedPort()
{
    AcuityCannedServer gone(QByteArray("x"));
    return gone.port();
}

} // namespace

// ---- Endpoint -------------------------------------------------------------------------------------

TEST(AcuityEndpoint, TypedAddressesBecomeTheServiceEndpoint)
{
    struct Row
    {
        const char *typed;
        const char *endpoint;
    };
    // The service path is appended unless it is there already in any letter case, and then it is
    // kept as typed. A last path segment containing index is dropped first, so /acuity/INDEX.html
    // becomes /acuity/WebServices/Clicker, while index in the host name stays. Surrounding blanks
    // and a final slash go, and a missing scheme becomes https.
    const QList<Row> rows = {
        { "", "" },
        { "https://acuity.example.org", "https://acuity.example.org/WebServices/Clicker" },
        { "https://acuity.example.org/", "https://acuity.example.org/WebServices/Clicker" },
        { "https://acuity.example.org/webservices/CLICKER", "https://acuity.example.org/webservices/CLICKER" },
        { "https://acuity.example.org/WebServices/Clicker/", "https://acuity.example.org/WebServices/Clicker" },
        { "https://acuity.example.org/acuity/INDEX.html", "https://acuity.example.org/acuity/WebServices/Clicker" },
        { "https://acuity.example.org/myindex.jsp/", "https://acuity.example.org/WebServices/Clicker" },
        { "https://index.example.org", "https://index.example.org/WebServices/Clicker" },
        { "https://index.example.org/", "https://index.example.org/WebServices/Clicker" },
        { "http://acuity.example.org:8080", "http://acuity.example.org:8080/WebServices/Clicker" },
        { "acuity.example.org", "https://acuity.example.org/WebServices/Clicker" },
        { "  https://acuity.example.org \n", "https://acuity.example.org/WebServices/Clicker" },
    };
    for (const Row &row : rows)
        EXPECT_EQ(AcuityEndpoint::clickerServiceStringForServerString(QString::fromUtf8(row.typed)),
            QString::fromUtf8(row.endpoint))
            << row.typed;
}

TEST(AcuityEndpoint, ServerBaseAndURLs)
{
    // The way back from endpoint to server: the service path is removed whatever its letter case,
    // and so is a final slash. An empty address stays empty.
    EXPECT_EQ(AcuityEndpoint::clickerServerForServerString(QStringLiteral("https://h.example/WebServices/Clicker")),
        QStringLiteral("https://h.example"));
    EXPECT_EQ(AcuityEndpoint::clickerServerForServerString(QStringLiteral("https://h.example/webservices/clicker")),
        QStringLiteral("https://h.example"));
    EXPECT_EQ(AcuityEndpoint::clickerServerForServerString(QStringLiteral("https://h.example/")),
        QStringLiteral("https://h.example"));
    EXPECT_TRUE(AcuityEndpoint::clickerServerForServerString(QString()).isEmpty());

    // The blank in the path must reach the URL percent-encoded, as a%20b, and must not make the
    // address invalid.
    const QUrl service = AcuityEndpoint::clickerServiceURLForServerString(QStringLiteral("https://h.example/a b"));
    EXPECT_EQ(service.toString(QUrl::FullyEncoded), QStringLiteral("https://h.example/a%20b/WebServices/Clicker"));
    EXPECT_EQ(AcuityEndpoint::clickerServerURLForServerString(QStringLiteral("https://h.example/")).host(),
        QStringLiteral("h.example"));
    // A host name with an umlaut gives an invalid URL; it is not converted to its ASCII form.
    EXPECT_FALSE(AcuityEndpoint::clickerServerURLForServerString(QStringLiteral("https://zürich.example")).isValid());
}

TEST_F(AcuityClientTest, LongAddressesAreCutToTheEndpointBuffer)
{
    // 1100 characters of two-byte UTF-8: the endpoint keeps at most 1023 bytes, whole characters.
    const AcuityConnectionInfo info
        = connection(QStringLiteral("https://h.example/") + QString(1100, QChar(0xe9)), kUser, kPassword);
    // The address takes the route through the stored settings, because restoreConnectionSettings()
    // reads it from there and sets the endpoint without contacting a server.
    QSettings().setValue(AcuityOnlineService::ServerOptionsKey, info.connectionAttributes());
    client->restoreConnectionSettings();
    const QByteArray endpoint = client->endpoint().toUtf8();
    EXPECT_LE(endpoint.size(), 1023);
    // The prefix takes 18 bytes and leaves 1005 of the 1023. That holds 502 whole characters of
    // two bytes, so the result is 18 + 1004 = 1022 bytes; the odd byte stays unused.
    EXPECT_GE(endpoint.size(), 1022);
    EXPECT_TRUE(endpoint.startsWith("https://h.example/\xc3\xa9"));
    // A cut through the middle of a character would decode to the replacement character.
    EXPECT_FALSE(client->endpoint().contains(QChar::ReplacementCharacter));
}

// ---- Status texts ---------------------------------------------------------------------------------

TEST(AcuityStatus, ErrorCodesAreWordedByTheirClass)
{
    const QString tcp
        = QStringLiteral("Connection: tcp error %1 (probably timed out or proxy server settings are incorrect)");
    // Includes the edges of the classes: 100 to 599 count as http errors, while 600 falls through
    // to the general wording. The codes 14, 19 and 29 are http errors too, although they lie
    // outside that range. Code 0 gets the general wording as well, not a success text.
    const QList<QPair<int, QString>> rows = {
        { 28, tcp.arg(28) },
        { -1, tcp.arg(-1) },
        { 14, QStringLiteral("Connection: http error 14") },
        { 19, QStringLiteral("Connection: http error 19") },
        { 29, QStringLiteral("Connection: http error 29") },
        { 100, QStringLiteral("Connection: http error 100") },
        { 404, QStringLiteral("Connection: http error 404") },
        { 599, QStringLiteral("Connection: http error 599") },
        { 600, QStringLiteral("Connection: error 600") },
        { 3, QStringLiteral("Connection: soap xml error 3") },
        { 9, QStringLiteral("Connection: soap xml error 9") },
        { 23, QStringLiteral("Connection: soap xml error 23") },
        { 44, QStringLiteral("Connection: soap xml error 44") },
        { 45, QStringLiteral("Connection: soap xml error 45") },
        { 1, QStringLiteral("Connection: soap error 1") },
        { 2, QStringLiteral("Connection: soap error 2") },
        { 12, QStringLiteral("Connection: soap error 12") },
        { 39, QStringLiteral("Connection: soap error 39") },
        { 30, QStringLiteral("Connection: ssl error 30") },
        { 31, QStringLiteral("Connection: zlib error 31") },
        { 4, QStringLiteral("Connection: error 4") }, // SOAP_TYPE is in no class
        { 52, QStringLiteral("Connection: error 52") }, // nor is gSOAP 2.8's SOAP_EMPTY
        { 0, QStringLiteral("Connection: error 0") },
    };
    for (const auto &[code, text] : rows)
        EXPECT_EQ(AcuityOnlineService::statusForSoapErrorCode(code), text) << code;
}

// ---- Proxy ----------------------------------------------------------------------------------------

TEST_F(AcuityClientTest, ProxyIsSetCutAndCleared)
{
    ClickerServicePortBindingProxy *service = client->service();
    AcuityConnectionInfo info;
    // This record serves only to encrypt the password, since the setter takes the encrypted form
    // and not the plain text.
    info.setAndEncryptProxyPassword(QStringLiteral("proxy-pw"));
    client->setProxySettingsForServiceProxyServerProxyUserProxyPasswordProxyPort(
        service, QStringLiteral("proxy.example"), QStringLiteral("pu"), info.proxyPassword(), 3128);
    EXPECT_STREQ(service->proxy_host, "proxy.example");
    EXPECT_EQ(service->proxy_port, 3128);
    EXPECT_STREQ(service->proxy_userid, "pu");
    EXPECT_EQ(service->proxy_passwd, nullptr); // only ever set for the length of a call

    // Overlong values are cut rather than refused: 2000 characters of host become 1023, and 100 of
    // user name become 80.
    client->setProxySettingsForServiceProxyServerProxyUserProxyPasswordProxyPort(
        service, QString(2000, QLatin1Char('h')), QString(100, QLatin1Char('u')), info.proxyPassword(), 80);
    EXPECT_EQ(qstrlen(service->proxy_host), 1023u);
    EXPECT_EQ(qstrlen(service->proxy_userid), 80u);

    // An empty user must give a null pointer, not an empty string, and must also remove the user
    // that the previous call set.
    client->setProxySettingsForServiceProxyServerProxyUserProxyPasswordProxyPort(
        service, QStringLiteral("proxy.example"), QString(), info.proxyPassword(), 3128);
    EXPECT_EQ(service->proxy_userid, nullptr);

    // An empty server switches the proxy off. The port goes back to 8080 and does not take the 0
    // passed in.
    client->setProxySettingsForServiceProxyServerProxyUserProxyPasswordProxyPort(service, QString(), QString(), {}, 0);
    EXPECT_EQ(service->proxy_host, nullptr);
    EXPECT_EQ(service->proxy_userid, nullptr);
    EXPECT_EQ(service->proxy_passwd, nullptr);
    EXPECT_EQ(service->proxy_port, 8080);

    // No proxy in the settings and none on the transport: nothing is touched.
    service->proxy_port = 1234;
    // The port 1234 set above is a marker: if the call cleared the proxy again, the port would be
    // back at 8080.
    useConnection(AcuityConnectionInfo());
    client->setProxySettingsForService(service);
    EXPECT_EQ(service->proxy_port, 1234);
}

TEST_F(AcuityClientTest, ProxyCredentialsTravelOnlyWhenAUserIsSet)
{
    // The proxy answers the login itself with token 77, so the server named in the address, in the
    // reserved domain invalid, never has to exist.
    const QByteArray reply = acuityHTTPReply(
        200, acuitySoapEnvelope("<ns1:authenticateResponse><return>77</return></ns1:authenticateResponse>"));
    for (const QString &proxyUser : { QStringLiteral("proxy-user"), QString() }) {
        AcuityCannedServer proxy(reply);
        AcuityConnectionInfo info = connection(QStringLiteral("http://acuity.example.invalid"), kUser, kPassword);
        info.setProxyServerAddress(QStringLiteral("127.0.0.1"));
        info.setProxyPort(proxy.port());
        info.setProxyUsername(proxyUser);
        // The password is set in both passes, so a missing header in the second one can only come
        // from the empty user. Its blank and umlaut test that the credentials are encoded as UTF-8
        // before Base64.
        info.setAndEncryptProxyPassword(QStringLiteral("proxy pässword"));
        useConnection(info);

        EXPECT_TRUE(client->loginQuietly(true));
        ASSERT_EQ(proxy.requests().size(), 1);
        const QByteArray request = proxy.requests().first();
        // A plain http request to a proxy carries the full URL in its first line; a direct one
        // would carry only the path.
        EXPECT_TRUE(request.startsWith("POST http://acuity.example.invalid/WebServices/Clicker HTTP/1.1"))
            << request.left(80).constData();
        const QByteArray credentials = acuityRequestHeader(request, "Proxy-Authorization");
        if (proxyUser.isEmpty()) {
            // Null stands for a header that is absent, as opposed to one sent with an empty value.
            EXPECT_TRUE(credentials.isNull());
        } else {
            EXPECT_EQ(credentials, "Basic " + QStringLiteral("proxy-user:proxy pässword").toUtf8().toBase64());
        }
        // The decrypted password is on the transport only during the call and must be gone again
        // afterwards.
        EXPECT_EQ(client->service()->proxy_passwd, nullptr);
    }
}

TEST_F(AcuityClientTest, HttpsGoesThroughTheProxyWithConnect)
{
    // Refusing the tunnel ends the exchange before any TLS handshake, so no certificate is needed
    // and the request can still be examined.
    AcuityCannedServer proxy(QByteArray("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"));
    // Without a scheme the address becomes https, which is what makes the client ask the proxy for
    // a tunnel to port 443.
    AcuityConnectionInfo info = connection(QStringLiteral("acuity.example.invalid"), kUser, kPassword);
    info.setProxyServerAddress(QStringLiteral("127.0.0.1"));
    info.setProxyPort(proxy.port());
    info.setProxyUsername(QStringLiteral("proxy-user"));
    info.setAndEncryptProxyPassword(QStringLiteral("pp"));
    useConnection(info);

    EXPECT_FALSE(client->loginQuietly(true));
    ASSERT_EQ(proxy.requests().size(), 1);
    const QByteArray request = proxy.requests().first();
    EXPECT_TRUE(request.startsWith("CONNECT acuity.example.invalid:443 HTTP/1.")) << request.constData();
    EXPECT_EQ(acuityRequestHeader(request, "Proxy-Authorization"), "Basic " + QByteArray("proxy-user:pp").toBase64());
}

// ---- Test connection and login --------------------------------------------------------------------

// The client starts logged in at server A (token 11); each row then tests or logs in at a target.
TEST_F(AcuityClientTest, TestConnectionAndLogin)
{
    // The kinds of server a row can meet: an account with a token of 22, 0 or -5, no account, a
    // closed port, a reply without the token, a reply with unknown elements, a fault, or an empty
    // address.
    enum class Target {
        Accepting,
        Refusing,
        TokenZero,
        NegativeToken,
        Unreachable,
        NoToken,
        ExtraElements,
        Fault,
        NoAddress
    };
    // Login and QuietLogin make the same call and differ only in its flag; the quiet one fails
    // without an alert.
    enum class Action { Test, Login, QuietLogin };
    struct Row
    {
        const char *what;
        Target target;
        Action action;
        QString expectedStatus; // tests; logins: "YES" or "NO"
        QStringList expectedAlerts;
        bool targetInForce; // afterwards the endpoint and token are the target's
    };
    const QString ok = QStringLiteral("Connection: OK");
    const QString failed = QStringLiteral("Connection: Failed");
    const QString connectionFailed = AcuityServiceAlerts::ConnectionFailedTitle;
    const QString validationFailed = AcuityServiceAlerts::ValidationFailedTitle;
    const QString tcp = AcuityOnlineService::statusForSoapErrorCode(SOAP_TCP_ERROR);
    // Success depends on whether a token is present, not on its value, so 0 and -5 log in. A
    // refusal and a connection problem raise different alerts. A test never puts its target in
    // force, even when it is accepted.
    const QList<Row> rows = {
        { "test, accepted", Target::Accepting, Action::Test, ok, {}, false },
        { "test, refused", Target::Refusing, Action::Test, failed, { validationFailed }, false },
        { "test, unreachable", Target::Unreachable, Action::Test, tcp, { connectionFailed }, false },
        { "test, no token in the reply", Target::NoToken, Action::Test,
            AcuityOnlineService::statusForSoapErrorCode(SOAP_OCCURS), { connectionFailed }, false },
        { "test, fault", Target::Fault, Action::Test, AcuityOnlineService::statusForSoapErrorCode(SOAP_SVR_FAULT),
            { connectionFailed }, false },
        { "login, accepted", Target::Accepting, Action::Login, "YES", {}, true },
        { "login, token 0 is a token", Target::TokenZero, Action::Login, "YES", {}, true },
        { "login, negative token is a token", Target::NegativeToken, Action::QuietLogin, "YES", {}, true },
        { "login, refused", Target::Refusing, Action::Login, "NO", { validationFailed }, false },
        { "quiet login, refused", Target::Refusing, Action::QuietLogin, "NO", {}, false },
        { "login, unreachable", Target::Unreachable, Action::Login, "NO", { connectionFailed }, false },
        { "quiet login, unreachable", Target::Unreachable, Action::QuietLogin, "NO", {}, false },
        { "login, no token in the reply", Target::NoToken, Action::Login, "NO", { connectionFailed }, false },
        { "login, reply with elements we don't know", Target::ExtraElements, Action::Login, "YES", {}, true },
        { "login, no address", Target::NoAddress, Action::Login, "NO", { connectionFailed }, false },
        { "quiet login, no address", Target::NoAddress, Action::QuietLogin, "NO", {}, false },
    };

    AcuityScenario current = listScenario();
    // Replaces the account entry from listScenario(), so that server A answers with token 11
    // instead of 4711.
    current.accounts.insert(kUser, { kPassword, 11 });
    AcuityScenarioServer serverA(current);
    ASSERT_TRUE(serverA.isListening());

    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Every row logs in at A again, since a successful row before it has left its own target
        // in force.
        useConnection(connection(serverA.address(), kUser, kPassword));
        ASSERT_TRUE(client->loginQuietly(true));
        const QString endpointA = client->endpoint();
        ASSERT_EQ(client->token(), 11);

        // None of the target tokens is 11, so the token alone shows whether A or the target is in
        // force.
        const qint64 targetToken = row.target == Target::TokenZero ? 0 : row.target == Target::NegativeToken ? -5 : 22;
        AcuityScenario targetScenario = accountScenario(targetToken);
        if (row.target == Target::Refusing)
            targetScenario.accounts.clear();
        if (row.target == Target::Fault)
            targetScenario.faults.insert(QStringLiteral("authenticate"), { true, QStringLiteral("down"), {} });
        AcuityScenarioServer target(targetScenario);
        // The reply is well formed but has another element in place of the required token, which
        // must be reported as SOAP_OCCURS and not read as token 0.
        AcuityCannedServer noToken(acuityHTTPReply(
            200, acuitySoapEnvelope("<ns1:authenticateResponse><other>1</other></ns1:authenticateResponse>")));
        // Unknown elements stand before and after the token and even behind the whole response.
        // All must be skipped and token 22 still found.
        AcuityCannedServer extraElements(acuityHTTPReply(200,
            acuitySoapEnvelope("<ns1:authenticateResponse><since>2024</since><return>22</return>"
                               "<ns1:note><x/></ns1:note></ns1:authenticateResponse><ns1:later/>")));
        QString address = target.address();
        if (row.target == Target::ExtraElements)
            address = extraElements.address();
        else if (row.target == Target::Unreachable)
            address = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
        else if (row.target == Target::NoToken)
            address = noToken.address();
        else if (row.target == Target::NoAddress)
            address = QString();
        // Only changes the shared settings. The client must keep A's endpoint and token until a
        // login at the new address succeeds.
        useConnection(connection(address, kUser, kPassword));

        TGModal::clearPresentedRequests();
        expectAlerts(int(row.expectedAlerts.size()));
        QString result;
        if (row.action == Action::Test)
            result = client->testServerConnection();
        else
            result
                = client->loginQuietly(row.action == Action::QuietLogin) ? QStringLiteral("YES") : QStringLiteral("NO");

        EXPECT_EQ(result, row.expectedStatus);
        EXPECT_EQ(alertTitles(), row.expectedAlerts);
        if (row.targetInForce) {
            EXPECT_EQ(client->endpoint(), AcuityEndpoint::clickerServiceStringForServerString(address));
            EXPECT_EQ(client->token(), targetToken);
        } else {
            // After a test, or a login that failed, A's endpoint and token must both be in force;
            // one without the other would send a token to a server that did not issue it.
            EXPECT_EQ(client->endpoint(), endpointA);
            EXPECT_EQ(client->token(), 11);
        }
        if (row.target == Target::NoAddress) {
            // The target server is running in this row too, so an empty request list shows that
            // without an address nothing was sent to it.
            EXPECT_TRUE(target.requests().isEmpty());
        }
    }
}

TEST_F(AcuityClientTest, AlertsCarryTheirTexts)
{
    AcuityScenarioServer server(AcuityScenario {}); // knows nobody
    useConnection(connection(server.address(), kUser, kPassword));
    expectAlerts(1);
    EXPECT_FALSE(client->loginQuietly(false));
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    const TGModalRequest alert = TGModal::presentedRequests().first();
    EXPECT_EQ(alert.title, QStringLiteral("Validation Failed"));
    EXPECT_EQ(alert.message,
        QStringLiteral("The Acuity username and/or password is invalid. Please verify your "
                       "username and password with your Acuity administrator and try again."));
    EXPECT_EQ(alert.buttons, QStringList { QStringLiteral("OK") });
    EXPECT_EQ(alert.alertStyle, TGModalAlertStyle::Informational);

    useConnection(connection(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()), kUser, kPassword));
    // Removes the refusal alert, so that the first request read below is the one for the failed
    // connection.
    TGModal::clearPresentedRequests();
    expectAlerts(1);
    client->testServerConnection();
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    EXPECT_EQ(TGModal::presentedRequests().first().message,
        QStringLiteral("There was a problem connecting to the server. Please verify the server address with "
                       "your Acuity administrator and try again."));
}

TEST_F(AcuityClientTest, AfterTestingAnotherServerTheListsStillGoToTheLoggedInOne)
{
    AcuityScenario current = listScenario();
    current.accounts.insert(kUser, { kPassword, 11 });
    AcuityScenarioServer serverA(current);
    AcuityScenarioServer serverB(accountScenario(22));
    useConnection(connection(serverA.address(), kUser, kPassword));
    ASSERT_TRUE(client->loginQuietly(true));

    // From here on the shared settings name B, while the login in force is still the one at A.
    useConnection(connection(serverB.address(), kUser, kPassword));
    EXPECT_EQ(client->testServerConnection(), QStringLiteral("Connection: OK"));
    ASSERT_TRUE(client->districts().has_value());

    const QList<AcuityReceivedRequest> atA = serverA.requests();
    // The login and one list request. The districts come with a single request, so the second
    // entry is the whole exchange.
    ASSERT_EQ(atA.size(), 2);
    EXPECT_EQ(atA[1].operation, QStringLiteral("getDistrictListByUser"));
    // The token of A, not the 22 that B handed out during the test.
    EXPECT_EQ(atA[1].arguments, QStringList { QStringLiteral("11") });
    for (const AcuityReceivedRequest &request : serverB.requests())
        EXPECT_EQ(request.operation, QStringLiteral("authenticate"));
}

TEST_F(AcuityClientTest, VersionOfAcuity)
{
    AcuityScenario scenario;
    scenario.version = QStringLiteral("12.1 (build 7)");
    AcuityScenarioServer server(scenario);
    useConnection(connection(server.address(), kUser, kPassword));
    // The version is asked at the endpoint restored from the store. No login comes before it, and
    // the scenario has no account.
    QSettings().setValue(AcuityOnlineService::ServerOptionsKey,
        AcuityDataService::sharedInstance().connectionInfo()->connectionAttributes());
    client->restoreConnectionSettings();
    EXPECT_EQ(client->versionOfAcuity(), QStringLiteral("Connected to Acuity version 12.1 (build 7)"));

    useConnection(connection(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()), kUser, kPassword));
    QSettings().setValue(AcuityOnlineService::ServerOptionsKey,
        AcuityDataService::sharedInstance().connectionInfo()->connectionAttributes());
    client->restoreConnectionSettings();
    // When the call fails, the status text takes the place of the version, so callers get
    // something to show in either case.
    EXPECT_EQ(client->versionOfAcuity(), AcuityOnlineService::statusForSoapErrorCode(SOAP_TCP_ERROR));
}

// ---- Lists ----------------------------------------------------------------------------------------

class AcuityClientListTest : public AcuityClientTest
{
protected:
    // Shares the server's address and logs in quietly. The login is the server's first request, so
    // the tests find their list requests from index 1 on. The assertion leaves only this helper,
    // not the test that calls it.
    void logInTo(const AcuityScenarioServer &server)
    {
        useConnection(connection(server.address(), kUser, kPassword));
        ASSERT_TRUE(client->loginQuietly(true));
    }

    // The transport holds nothing of the last answer.
    void expectAnswerReleased() const
    {
        // In gSOAP these two lists hold the objects and the memory allocated for an answer. Both
        // being null means that it has been freed, so the lists returned to the caller must be
        // converted copies.
        EXPECT_EQ(client->service()->clist, nullptr);
        EXPECT_EQ(client->service()->alist, nullptr);
    }
};

TEST_F(AcuityClientListTest, EveryLevelIsConvertedInAnswerOrderFromItsRequest)
{
    AcuityScenarioServer server(listScenario());
    logInTo(server);

    // A district carrying nothing but its id is enough, since the request sends only that.
    TGDistrict district;
    district.setID(2);
    // With value_or() a failed call turns into an empty list, which the size check then reports,
    // instead of an empty optional being dereferenced.
    const TGSchoolList schools = client->schoolsForDistrict(&district).value_or(TGSchoolList());
    expectAnswerReleased();
    ASSERT_EQ(schools.size(), 2);
    EXPECT_EQ(schools[0]->ID(), 10);
    EXPECT_EQ(schools[0]->name(), QStringLiteral("Elm"));
    EXPECT_TRUE(schools[1]->name().isEmpty()); // absent name: empty text

    const TGClassList classes = client->classesForSchool(schools[0].get()).value_or(TGClassList());
    ASSERT_EQ(classes.size(), 1);
    EXPECT_EQ(classes[0]->name(), QStringLiteral("Algebra I"));
    const TGSubjectList subjects = client->subjectsForClass(classes[0].get()).value_or(TGSubjectList());
    ASSERT_EQ(subjects.size(), 2);
    // The second subject is chosen, so the request must carry 31; a client that took the first one
    // would send 30.
    const TGAssessmentList assessments
        = client->assessmentsForClassAndSubject(classes[0].get(), subjects[1].get()).value_or(TGAssessmentList());
    ASSERT_EQ(assessments.size(), 1);
    EXPECT_EQ(assessments[0]->testId(), QStringLiteral("T-9"));
    EXPECT_EQ(assessments[0]->testName(), QStringLiteral("Unit 9 – Fractions"));
    const TGAssignmentList assignments
        = client->assignmentsForClassSubjectAndAssessment(classes[0].get(), subjects[1].get(), assessments[0].get())
              .value_or(TGAssignmentList());
    expectAnswerReleased();
    ASSERT_EQ(assignments.size(), 2);
    EXPECT_EQ(assignments[0]->assignmentId(), QStringLiteral("A-1"));
    EXPECT_EQ(assignments[0]->name(), QStringLiteral("Period 1"));
    EXPECT_EQ(assignments[0]->startDate(), QStringLiteral("2024-01-08"));
    EXPECT_EQ(assignments[0]->endDate(), QStringLiteral("2024-01-12"));
    // Assignments asked for directly arrive selected, whereas those inside the district tree below
    // arrive unselected.
    EXPECT_TRUE(assignments[0]->isSelected());
    EXPECT_TRUE(assignments[1]->isSelected());

    const QList<AcuityReceivedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 6);
    // The first three calls carry the login token 4711 before the chosen id. The assessment and
    // assignment calls carry only the choices: class 20, subject 31 and, for the last one, test
    // T-9.
    const QList<QPair<QString, QStringList>> expected = {
        { QStringLiteral("getSchoolListByUserAndDistrict"), { QStringLiteral("4711"), QStringLiteral("2") } },
        { QStringLiteral("getClassListByUserAndSchool"), { QStringLiteral("4711"), QStringLiteral("10") } },
        { QStringLiteral("getSubjectsByUserAndClass"), { QStringLiteral("4711"), QStringLiteral("20") } },
        { QStringLiteral("getAssessmentList"), { QStringLiteral("20"), QStringLiteral("31") } },
        { QStringLiteral("getAssignmentList"), { QStringLiteral("20"), QStringLiteral("31"), QStringLiteral("T-9") } },
    };
    for (int i = 0; i < expected.size(); ++i) {
        // The offset of one skips the login, which is the server's first request.
        EXPECT_EQ(requests[i + 1].operation, expected[i].first);
        EXPECT_EQ(requests[i + 1].arguments, expected[i].second) << requests[i + 1].operation.toStdString();
    }
}

TEST_F(AcuityClientListTest, MissingChoicesAreSentAsZeroAndEmptyTestId)
{
    AcuityScenarioServer server(listScenario());
    logInTo(server);
    // Null is a permitted argument for each choice and stands for nothing chosen; the call is
    // still sent, with 0 for an id. The answers do not matter here, only the arguments the server
    // received.
    client->schoolsForDistrict(nullptr);
    client->assessmentsForClassAndSubject(nullptr, nullptr);
    client->assignmentsForClassSubjectAndAssessment(nullptr, nullptr, nullptr);
    const QList<AcuityReceivedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[1].arguments, (QStringList { QStringLiteral("4711"), QStringLiteral("0") }));
    EXPECT_EQ(requests[2].arguments, (QStringList { QStringLiteral("0"), QStringLiteral("0") }));
    EXPECT_EQ(requests[3].arguments, (QStringList { QStringLiteral("0"), QStringLiteral("0"), QString() }));
}

// Each level tells an empty answer (empty, also without its return element) from a transport
// error (nothing); the client itself alerts nobody, the chooser does.
TEST_F(AcuityClientListTest, EmptyAnswersAreEmptyListsAndTransportErrorsAreNone)
{
    // The answers of all six levels. No value stands for a failed call and an empty list for an
    // answer without entries, and the tests need to keep the two apart.
    struct Answers
    {
        std::optional<TGDistrictList> districts;
        std::optional<TGSchoolList> schools;
        std::optional<TGClassList> classes;
        std::optional<TGSubjectList> subjects;
        std::optional<TGAssessmentList> assessments;
        std::optional<TGAssignmentList> assignments;
    };
    // The members are initialized in braces, so the six calls run one after the other in the order
    // written, which gSOAP's single transport needs.
    const auto ask = [this] {
        return Answers { client->districts(), client->schoolsForDistrict(nullptr), client->classesForSchool(nullptr),
            client->subjectsForClass(nullptr), client->assessmentsForClassAndSubject(nullptr, nullptr),
            client->assignmentsForClassSubjectAndAssessment(nullptr, nullptr, nullptr) };
    };
    const auto expectEvery = [](const Answers &answers, bool answered) {
        EXPECT_EQ(answers.districts.has_value(), answered);
        EXPECT_EQ(answers.schools.has_value(), answered);
        EXPECT_EQ(answers.classes.has_value(), answered);
        EXPECT_EQ(answers.subjects.has_value(), answered);
        EXPECT_EQ(answers.assessments.has_value(), answered);
        EXPECT_EQ(answers.assignments.has_value(), answered);
        if (answered) {
            EXPECT_TRUE(answers.districts->isEmpty() && answers.schools->isEmpty() && answers.classes->isEmpty()
                && answers.subjects->isEmpty() && answers.assessments->isEmpty() && answers.assignments->isEmpty());
        }
    };

    {
        SCOPED_TRACE("no data at all");
        // This server knows the account but has no data, so the login succeeds and each list comes
        // back empty.
        AcuityScenarioServer server(accountScenario(5));
        logInTo(server);
        expectEvery(ask(), true);
    }
    {
        SCOPED_TRACE("answers without their return element");
        // The reply is made from the request: the login gets token 3, and any other operation an
        // empty response element named after it.
        AcuityCannedServer server([](const QByteArray &request) {
            const QByteArray body = acuityRequestBody(request);
            // The closing bracket or blank behind the name accepts the element with or without
            // attributes, but not a longer name that starts the same way.
            if (body.contains("ns1:authenticate>") || body.contains("ns1:authenticate "))
                return acuityHTTPReply(
                    200, acuitySoapEnvelope("<ns1:authenticateResponse><return>3</return></ns1:authenticateResponse>"));
            // Starts behind the five characters of the prefix and reads up to the bracket. For a
            // getAssessmentList element this gives getAssessmentList, and the answer is a
            // getAssessmentListResponse without content. The split drops any attributes.
            const qsizetype start = body.indexOf("<ns1:") + 5;
            const QByteArray operation = body.mid(start, body.indexOf('>', start) - start).split(' ').first();
            return acuityHTTPReply(200, acuitySoapEnvelope("<ns1:" + operation + "Response/>"));
        });
        useConnection(connection(server.address(), kUser, kPassword));
        ASSERT_TRUE(client->loginQuietly(true));
        expectEvery(ask(), true);
    }
    {
        SCOPED_TRACE("faults");
        AcuityScenario scenario = listScenario();
        // Only the list operations fail; authenticate is left out so that the login works. The
        // scenario does hold data, so a missing list can only come from the fault.
        for (const char *operation : { "getDistrictListByUser", "getSchoolListByUserAndDistrict",
                 "getClassListByUserAndSchool", "getSubjectsByUserAndClass", "getAssessmentList", "getAssignmentList" })
            scenario.faults.insert(QString::fromLatin1(operation), { true, QStringLiteral("Database offline"), {} });
        AcuityScenarioServer server(scenario);
        logInTo(server);
        expectEvery(ask(), false);
        // A fault has to release the transport's memory just as a good answer does.
        expectAnswerReleased();
    }
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
}

TEST_F(AcuityClientListTest, DistrictTreeSharesEachLevelUnderEveryParent)
{
    AcuityScenarioServer server(listScenario());
    logInTo(server);
    const std::optional<TGDistrictList> districts = client->districts();
    expectAnswerReleased();
    ASSERT_TRUE(districts.has_value());
    ASSERT_EQ(districts->size(), 2);
    EXPECT_EQ(districts->at(0)->name(), QStringLiteral("North"));
    EXPECT_EQ(districts->at(1)->ID(), 2);

    // What callers see is the full tree under each district...
    for (const auto &district : *districts) {
        // The service's lists are flat and do not say which parent an entry belongs to, so both
        // districts get both schools, and the same holds on the levels below.
        ASSERT_EQ(district->schools().size(), 2);
        for (const auto &school : district->schools()) {
            ASSERT_EQ(school->classes().size(), 1);
            const auto &subjects = school->classes()[0]->subjects();
            ASSERT_EQ(subjects.size(), 2);
            for (const auto &subject : subjects) {
                ASSERT_EQ(subject->assessments().size(), 1);
                const auto &assignments = subject->assessments()[0]->assignments();
                ASSERT_EQ(assignments.size(), 2);
                EXPECT_EQ(assignments[1]->assignmentId(), QStringLiteral("A-2"));
                EXPECT_FALSE(assignments[1]->isSelected());
            }
        }
    }
    // ...made of one conversion of each level, not a copy per parent.
    EXPECT_EQ(districts->at(0)->schools()[0], districts->at(1)->schools()[0]);
    // Comparing the pointers shows that it is one and the same object, here even under different
    // schools of different districts. A change made to a node therefore appears under all its
    // parents.
    EXPECT_EQ(districts->at(0)->schools()[0]->classes()[0], districts->at(1)->schools()[1]->classes()[0]);
}
