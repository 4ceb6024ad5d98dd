// The client against servers that misbehave: replies too large (plain or compressed), replies
// that trickle or never come, peers that never accept, header blocks the client must understand,
// and faults that echo secrets.
#include "AcuityClientFixture.h"
#include "AcuityTestServers.h"

#include "Testkit/TGTestSupport.h"

#include "soapClickerServicePortBindingProxy.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kUser = QStringLiteral("teacher");
const QString kPassword = QStringLiteral("S3cret-Pässword");

QByteArray versionResponse(const QByteArray &version)
{
    return acuitySoapEnvelope("<ns1:getVersionResponse><return>" + version + "</return></ns1:getVersionResponse>");
}

// A version text of about size bytes that compresses well but not perfectly (gSOAP has a guard
// of its own against near-perfect ratios; this one must pass it and meet the size limit).
QByteArray longVersion(qsizetype size)
{
    QByteArray text;
    text.reserve(size + 64);
    for (int block = 0; text.size() < size; ++block)
        text += QByteArray(500, 'A') + QByteArray::number(block);
    return text;
}

// The reply with its body deflated (the zlib format of HTTP's "deflate").
QByteArray deflatedReply(const QByteArray &body)
{
    const QByteArray zlib = qCompress(body, 9).mid(4); // qCompress puts the length in front
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: deflate\r\n"
           "Content-Length: "
        + QByteArray::number(zlib.size()) + "\r\nConnection: close\r\n\r\n" + zlib;
}

class AcuityBadServerTest : public AcuityClientTest
{
protected:
    // Points the client at address as the stored settings do.
    void pointAt(const QString &address)
    {
        useConnection(connection(address, kUser, kPassword));
        QSettings().setValue(AcuityOnlineService::ServerOptionsKey,
            AcuityDataService::sharedInstance().connectionInfo()->connectionAttributes());
        client->restoreConnectionSettings();
    }

    static QString connectionFailed() { return AcuityOnlineService::statusForSoapErrorCode(SOAP_EOF); }
};

} // namespace

TEST_F(AcuityBadServerTest, TheTransportIsBoundedByFifteenSecondTimeOutsAndAReplySizeLimit)
{
    AcuityOnlineService fresh;
    const ClickerServicePortBindingProxy *transport = fresh.service();
    EXPECT_EQ(fresh.transportLimits(), AcuityTransportLimits());
    EXPECT_EQ(transport->connect_timeout, 15);
    EXPECT_EQ(transport->send_timeout, 15);
    EXPECT_EQ(transport->recv_timeout, 15);
    EXPECT_EQ(transport->accept_timeout, 15);
    EXPECT_EQ(transport->transfer_timeout, 15);
    EXPECT_EQ(transport->recv_maxlength, 8u * 1024 * 1024);

    // Shorter time-outs keep the size limit.
    fresh.setTimeoutSeconds(2);
    EXPECT_EQ(transport->connect_timeout, 2);
    EXPECT_EQ(transport->send_timeout, 2);
    EXPECT_EQ(transport->recv_timeout, 2);
    EXPECT_EQ(transport->transfer_timeout, 2);
    EXPECT_EQ(transport->recv_maxlength, 8u * 1024 * 1024);
}

TEST_F(AcuityBadServerTest, RepliesLargerThanTheLimitAreRefusedPartWayPlainOrCompressed)
{
    const quint64 limit = AcuityTransportLimits::DefaultMaximumReplyBytes;
    // 100 MB announced and streamed; nothing of it is ever built whole, here or in the client.
    const qint64 hugeBody = 100 * 1024 * 1024;
    const QByteArray head = acuitySoapEnvelope("<ns1:getVersionResponse><return>")
                                .chopped(qsizetype(qstrlen("</SOAP-ENV:Body></SOAP-ENV:Envelope>")));
    AcuityCannedServer plain(AcuityCannedServer::Script { [&](AcuityCannedConnection &peer) {
        if (!peer.send("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: "
                + QByteArray::number(hugeBody) + "\r\nConnection: close\r\n\r\n" + head))
            return;
        const QByteArray chunk(64 * 1024, 'A');
        for (qint64 sent = head.size(); sent < hugeBody && peer.send(chunk); sent += chunk.size()) { }
        peer.waitForHangUp(5000);
    } });
    // A complete, valid reply of 32 MB deflated into well under 1 MB: without a limit it would be
    // read whole.
    const QByteArray bomb = deflatedReply(versionResponse(longVersion(32 * 1024 * 1024)));
    ASSERT_LT(bomb.size(), 1024 * 1024);
    AcuityCannedServer compressed(bomb);
    AcuityCannedServer small(deflatedReply(versionResponse("10.2")));

    struct Row
    {
        const char *what;
        const AcuityCannedServer &server;
        bool refused;
    };
    for (const Row &row : { Row { "plain 100 MB", plain, true }, Row { "deflate bomb", compressed, true },
             Row { "small deflated reply", small, false } }) {
        SCOPED_TRACE(row.what);
        pointAt(row.server.address());
        TGLogCapture log;
        const QString version = client->versionOfAcuity();
        if (!row.refused) {
            EXPECT_EQ(version, QStringLiteral("Connected to Acuity version 10.2"));
            continue;
        }
        EXPECT_FALSE(version.startsWith(QStringLiteral("Connected"))) << version.left(80).toStdString();
        EXPECT_EQ(log.count(QStringLiteral("the reply passed the size limit of %1 bytes").arg(limit)), 1)
            << log.messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(client->service()->clist, nullptr);
        EXPECT_EQ(client->service()->alist, nullptr);
    }
    // The client stopped reading at the limit and hung up, long before the end.
    plain.waitUntilIdle();
    EXPECT_EQ(plain.clientHangUps(), 1);
    EXPECT_LT(plain.sentBytes(), hugeBody / 4);
}

TEST_F(AcuityBadServerTest, ADripFeedingServerIsEndedByTheTransferTimeOut)
{
    // One byte every 200 ms: never silent for the receive time-out, and 2 minutes for the whole.
    const QByteArray reply = acuityHTTPReply(200, versionResponse("10.2"));
    AcuityCannedServer server(AcuityCannedServer::Script { [&](AcuityCannedConnection &peer) {
        for (char byte : reply) {
            if (!peer.send(QByteArray(1, byte)) || peer.waitForHangUp(200))
                return;
        }
    } });
    AcuityTransportLimits limits = AcuityTransportLimits::withTimeoutSeconds(3);
    limits.transferTimeoutSeconds = 1;
    client->setTransportLimits(limits);
    pointAt(server.address());

    EXPECT_EQ(client->versionOfAcuity(), connectionFailed());
    // It was the client that ended the call, part-way through the reply.
    server.waitUntilIdle();
    EXPECT_EQ(server.clientHangUps(), 1);
    EXPECT_LT(server.sentBytes(), reply.size() / 4);
}

TEST_F(AcuityBadServerTest, APeerThatNeverAcceptsRunsOutTheConnectTimeOut)
{
    // A listener whose queue is full: the system drops further connection requests unanswered,
    // so a connect would wait for the system's retries (minutes) without a time-out.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    QList<int> queued;
    for (int i = 0; i < 4; ++i) {
        const int filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address);
        queued << filler;
    }

    AcuityTransportLimits limits = AcuityTransportLimits::withTimeoutSeconds(30);
    limits.connectTimeoutSeconds = 1;
    client->setTransportLimits(limits);
    useConnection(connection(QStringLiteral("http://127.0.0.1:%1").arg(ntohs(address.sin_port)), kUser, kPassword));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(client->logIn(), AcuityLoginOutcome::ConnectionFailed);
    // Ended by the 1 s connect time-out, not by the 30 s ones or the system's retries.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(client->isLoggedIn());

    for (int filler : queued)
        close(filler);
    close(listener);
}

TEST_F(AcuityBadServerTest, AHeaderBlockMarkedMustUnderstandFailsTheCall)
{
    struct Row
    {
        const char *what;
        QByteArray attribute;
        bool understood;
    };
    const QList<Row> rows = {
        { "mustUnderstand 1", " SOAP-ENV:mustUnderstand=\"1\"", false },
        { "mustUnderstand true", " SOAP-ENV:mustUnderstand=\"true\"", false },
        { "mustUnderstand 0", " SOAP-ENV:mustUnderstand=\"0\"", true },
        { "no mustUnderstand", "", true },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const QByteArray header
            = "<SOAP-ENV:Header><ns1:session" + row.attribute + ">x</ns1:session></SOAP-ENV:Header>";
        const auto withHeader = [&](const QByteArray &body) {
            QByteArray envelope = acuitySoapEnvelope(body);
            envelope.replace("<SOAP-ENV:Body>", header + "<SOAP-ENV:Body>");
            return acuityHTTPReply(200, envelope);
        };
        AcuityCannedServer server([&](const QByteArray &request) {
            if (acuityRequestBody(request).contains("ns1:authenticate"))
                return withHeader("<ns1:authenticateResponse><return>77</return></ns1:authenticateResponse>");
            return withHeader("<ns1:getDistrictListByUserResponse><return><districtList><id>1</id></districtList>"
                              "</return></ns1:getDistrictListByUserResponse>");
        });
        client->logOut();
        useConnection(connection(server.address(), kUser, kPassword));
        // The login reads strictly (through its own hook); the lists read leniently.
        EXPECT_EQ(
            client->logIn(), row.understood ? AcuityLoginOutcome::LoggedIn : AcuityLoginOutcome::ConnectionFailed);
        EXPECT_EQ(client->isLoggedIn(), row.understood);
        if (!row.understood)
            EXPECT_EQ(
                client->tryServerConnection().status, AcuityOnlineService::statusForSoapErrorCode(SOAP_MUSTUNDERSTAND));
        pointAt(server.address());
        EXPECT_EQ(client->districts().has_value(), row.understood);
    }
}

TEST_F(AcuityBadServerTest, FaultsAreLoggedByCodeWithABoundedTextThatHoldsNoSecret)
{
    const QString echoed
        = QStringLiteral("Login refused for teacher/%1: ").arg(kPassword) + QString(5000, QLatin1Char('x'));
    AcuityScenario scenario;
    scenario.accounts.insert(kUser, { kPassword, 987654321987 });
    scenario.faults.insert(QStringLiteral("getSchoolListByUserAndDistrict"),
        { true, QStringLiteral("no schools for token 987654321987\n\tat line 3"), {} });
    AcuityScenarioServer server(scenario);
    AcuityScenario refusing;
    refusing.faults.insert(
        QStringLiteral("authenticate"), { false, echoed, QStringLiteral("password %1 is locked").arg(kPassword) });
    AcuityScenarioServer echoing(refusing);

    TGLogCapture log;
    useConnection(connection(echoing.address(), kUser, kPassword));
    EXPECT_EQ(client->logIn(), AcuityLoginOutcome::ConnectionFailed);
    useConnection(connection(server.address(), kUser, kPassword));
    ASSERT_EQ(client->logIn(), AcuityLoginOutcome::LoggedIn);
    EXPECT_FALSE(client->schoolsForDistrict(nullptr).has_value());

    const QStringList messages = log.messages();
    ASSERT_EQ(messages.size(), 2) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral(
        "Acuity authenticate failed: error %1, fault code SOAP-ENV:Client: Login refused for teacher/(hidden): xxx")
                                           .arg(SOAP_CLI_FAULT)))
        << messages[0].toStdString();
    EXPECT_LT(messages[0].size(), 400);
    EXPECT_EQ(messages[1],
        QStringLiteral("Acuity getSchoolListByUserAndDistrict failed: error %1, fault code SOAP-ENV:Server: no schools "
                       "for token (hidden) at line 3")
            .arg(SOAP_SVR_FAULT));
    for (const QString &message : messages) {
        EXPECT_FALSE(message.contains(kPassword));
        EXPECT_FALSE(message.contains(QStringLiteral("987654321987")));
        EXPECT_FALSE(message.contains(QLatin1Char('\n')));
    }
}
