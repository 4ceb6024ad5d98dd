// HTTPS peers are verified, and no password or token ever reaches a log, the standard streams
// or a file in the clear.
#include "AcuityClientFixture.h"
#include "AcuityTestCertificates.h"
#include "AcuityTestServers.h"
#include "Testkit/TGTestSupport.h"

#include "soapClickerServicePortBindingProxy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

const QString kUser = QStringLiteral("teacher");
const QString kPassword = QStringLiteral("S3cret-Pässword");
const QString kProxyPassword = QStringLiteral("Pr0xy-Secret");
constexpr qint64 kToken = 987654321987;

// Trusts the test authority through OpenSSL's SSL_CERT_FILE while it lives; the client reads it
// when it makes its TLS context, so make the client inside the scope.
class TrustTestAuthority
{
public:
    explicit TrustTestAuthority(const QString &file)
        : m_previous(qgetenv("SSL_CERT_FILE"))
        , m_had(qEnvironmentVariableIsSet("SSL_CERT_FILE"))
    {
        qputenv("SSL_CERT_FILE", QFile::encodeName(file));
    }
    ~TrustTestAuthority()
    {
        if (m_had)
            qputenv("SSL_CERT_FILE", m_previous);
        else
            qunsetenv("SSL_CERT_FILE");
    }

private:
    QByteArray m_previous;
    bool m_had;
};

// Everything written to the process's standard output and error while it lives.
class StandardStreamsCapture
{
public:
    StandardStreamsCapture()
    {
        m_file.open();
        std::fflush(stdout);
        std::fflush(stderr);
        m_savedOut = dup(1);
        m_savedError = dup(2);
        dup2(m_file.handle(), 1);
        dup2(m_file.handle(), 2);
    }
    ~StandardStreamsCapture() { restore(); }

    QByteArray text()
    {
        restore();
        QFile file(m_file.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    void restore()
    {
        if (m_savedOut < 0)
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(m_savedOut, 1);
        dup2(m_savedError, 2);
        close(m_savedOut);
        close(m_savedError);
        m_savedOut = m_savedError = -1;
    }

    QTemporaryFile m_file;
    int m_savedOut = -1;
    int m_savedError = -1;
};

} // namespace

TEST_F(AcuityClientTest, HttpsServerMustProveItself)
{
    const AcuityTestCertificates &certificates = AcuityTestCertificates::shared();
    ASSERT_TRUE(certificates.isValid());
    const QString ssl = AcuityOnlineService::statusForSoapErrorCode(SOAP_SSL_ERROR);
    struct Row
    {
        const char *what;
        QString serverFile;
        QString expectedStatus;
    };
    const QList<Row> rows = {
        { "trusted and valid", certificates.serverFile(), QStringLiteral("Connection: OK") },
        { "expired", certificates.expiredServerFile(), ssl },
        { "from an authority nobody trusts", certificates.untrustedServerFile(), ssl },
        { "for another host", certificates.otherHostServerFile(), ssl },
    };
    AcuityScenario scenario;
    scenario.accounts.insert(kUser, { kPassword, kToken });
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        AcuityScenarioServer server(scenario, row.serverFile);
        ASSERT_TRUE(server.isListening());
        TrustTestAuthority trust(certificates.authorityFile());
        AcuityOnlineService tlsClient;
        tlsClient.setTimeoutSeconds(5);
        useConnection(connection(server.address(), kUser, kPassword));
        const bool refused = row.expectedStatus != QStringLiteral("Connection: OK");
        expectAlerts(refused ? 1 : 0);
        EXPECT_EQ(tlsClient.testServerConnection(), row.expectedStatus);
        // A refused peer never saw the request.
        EXPECT_EQ(server.requests().size(), refused ? 0 : 1);
    }
}

TEST_F(AcuityClientTest, TrustedAuthoritiesMayComeFromThePlugInSettings)
{
    const AcuityTestCertificates &certificates = AcuityTestCertificates::shared();
    ASSERT_TRUE(certificates.isValid());
    AcuityScenario scenario;
    scenario.accounts.insert(kUser, { kPassword, kToken });
    AcuityScenarioServer server(scenario, certificates.serverFile());
    useConnection(connection(server.address(), kUser, kPassword));
    {
        // Not trusted by the system's store...
        AcuityOnlineService untrusting;
        untrusting.setTimeoutSeconds(5);
        EXPECT_FALSE(untrusting.loginQuietly(true));
    }
    {
        // ...but by the plug-in's own setting.
        QSettings(AcuityPlugInSettings::settingsFilePath(), QSettings::IniFormat)
            .setValue(QStringLiteral("TrustedCAFile"), certificates.authorityFile());
        AcuityOnlineService trusting;
        trusting.setTimeoutSeconds(5);
        EXPECT_TRUE(trusting.loginQuietly(true));
        EXPECT_EQ(trusting.token(), kToken);
        QSettings(AcuityPlugInSettings::settingsFilePath(), QSettings::IniFormat)
            .remove(QStringLiteral("TrustedCAFile"));
    }
}

TEST_F(AcuityClientTest, NoSecretReachesTheLogTheStreamsOrAFile)
{
    const AcuityTestCertificates &certificates = AcuityTestCertificates::shared();
    ASSERT_TRUE(certificates.isValid());
    AcuityScenario scenario;
    scenario.accounts.insert(kUser, { kPassword, kToken });
    scenario.districts = { { 1, QStringLiteral("North") } };
    scenario.faults.insert(QStringLiteral("getSchoolListByUserAndDistrict"), { true, QStringLiteral("offline"), {} });
    AcuityScenarioServer server(scenario);
    AcuityScenarioServer tlsServer(scenario, certificates.expiredServerFile());
    const QByteArray loginReply = acuityHTTPReply(
        200, acuitySoapEnvelope("<ns1:authenticateResponse><return>987654321987</return></ns1:authenticateResponse>"));
    AcuityCannedServer proxy(loginReply);

    const QString workingFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tgTestHomeDirectory()));
    TGLogCapture log;
    StandardStreamsCapture streams;
    {
        // Older settings with a plain-text password, restored and so rewritten.
        QVariantMap legacy;
        legacy.insert("ServerAddress", server.address());
        legacy.insert("Username", kUser);
        legacy.insert("Password", kPassword);
        legacy.insert("ProxyServer", QString(QLatin1String("")));
        legacy.insert("ProxyPassword", kProxyPassword);
        QSettings().setValue(AcuityOnlineService::ServerOptionsKey, legacy);
        client->restoreConnectionSettings();

        EXPECT_TRUE(client->loginQuietly(true));
        EXPECT_EQ(client->token(), kToken);
        EXPECT_TRUE(client->districts().has_value());
        expectAlerts(1);
        client->schoolsForDistrict(nullptr); // a fault, logged

        // A refused TLS peer, a test connection that fails, and an endpoint without a host.
        useConnection(connection(tlsServer.address(), kUser, kPassword));
        EXPECT_FALSE(client->loginQuietly(true));
        expectAlerts(1);
        client->testServerConnection();
        useConnection(connection(QStringLiteral("https://"), kUser, kPassword));
        EXPECT_FALSE(client->loginQuietly(true));

        // Through a proxy with credentials.
        AcuityConnectionInfo proxied = connection(QStringLiteral("http://acuity.example.invalid"), kUser, kPassword);
        proxied.setProxyServerAddress(QStringLiteral("127.0.0.1"));
        proxied.setProxyPort(proxy.port());
        proxied.setProxyUsername(QStringLiteral("proxy-user"));
        proxied.setAndEncryptProxyPassword(kProxyPassword);
        useConnection(proxied);
        EXPECT_TRUE(client->loginQuietly(true));
        client->saveConnectionSettings();
    }
    const QByteArray printed = streams.text();
    QDir::setCurrent(workingFolder);

    const QList<QByteArray> secrets = { kPassword.toUtf8(), kProxyPassword.toUtf8(), QByteArray::number(kToken),
        QByteArray("proxy-user:" + kProxyPassword.toUtf8()).toBase64() };
    EXPECT_FALSE(log.messages().isEmpty()); // the failures above were logged...
    for (const QByteArray &secret : secrets) {
        for (const QString &message : log.messages())
            EXPECT_FALSE(message.toUtf8().contains(secret)) << "log: " << message.toStdString();
        EXPECT_FALSE(printed.contains(secret)) << "streams: " << printed.constData();
    }
    EXPECT_FALSE(printed.contains("<SOAP-ENV:Envelope")); // no message ever went to the streams

    // ...and nothing under the test's home (settings, logs of the runtime) holds a secret.
    QSettings().sync();
    QDirIterator files(tgTestHomeDirectory(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray contents = file.readAll();
        for (const QByteArray &secret : secrets)
            EXPECT_FALSE(contents.contains(secret)) << file.fileName().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(tgTestHomeDirectory() + QStringLiteral("/SENT.log")));
    EXPECT_FALSE(QFileInfo::exists(tgTestHomeDirectory() + QStringLiteral("/RECV.log")));
}

TEST_F(AcuityClientTest, PeerHangingUpMidRequestIsATransportErrorNotASignal)
{
    // The server stops reading part-way through an 8 MB request and resets the connection, so
    // the client's writes meet a closed socket: over HTTP, and over HTTPS, where OpenSSL's
    // closing alert is written after the reset.
    AcuityCannedServer server(AcuityCannedServer::resetReply());
    useConnection(connection(server.address(), QString(8 << 20, QLatin1Char('u')), kPassword));
    EXPECT_FALSE(client->loginQuietly(true));

    const AcuityTestCertificates &certificates = AcuityTestCertificates::shared();
    ASSERT_TRUE(certificates.isValid());
    AcuityScenario scenario;
    AcuityScenarioServer tlsServer(scenario, certificates.serverFile());
    TrustTestAuthority trust(certificates.authorityFile());
    AcuityOnlineService tlsClient;
    tlsClient.setTimeoutSeconds(5);
    useConnection(connection(tlsServer.address(), QString(8 << 20, QLatin1Char('u')), kPassword));
    EXPECT_FALSE(tlsClient.loginQuietly(true)); // the server refuses requests over 1 MB and hangs up
}
