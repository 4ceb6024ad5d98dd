// The multipart upload of a participant list to the online service, against a loopback HTTPS
// server, and the address of the page shown after it.
#include "ArchivistFixture.h"

#include "Accountkit/TanagerOnlineLogin.h"
#include "Archivist/online/ParticipantListUpload.h"
#include "LoopbackLoginServer.h"

#include <QDeadlineTimer>
#include <QTest>

namespace {

// Sends small class lists to a loopback HTTPS server and checks the bytes posted, the outcome and
// the address of the page to show. The list is built here with one participant, and a null class
// name leaves the ClassName element out, which gives the refusal for a missing name. The fixture's
// upload() turns the uploader's callback into a return value and keeps the address in page. What
// the server answers is the fixture's reply, so a test sets it before uploading.
std::unique_ptr<TGXMLDocument> listDocument(const QString &className)
{
    auto root = std::make_unique<TGXMLElement>(QStringLiteral("ParticipantList"));
    if (!className.isNull())
        root->createAndAddChildNamedWithStringValue(QStringLiteral("ClassName"), className);
    root->createAndAddChildNamed(QStringLiteral("Participant"))
        ->createAndAddChildNamedWithStringValue(QStringLiteral("ParticipantID"), QStringLiteral("S-1"));
    return std::make_unique<TGXMLDocument>(std::move(root));
}

class ParticipantListUploadTest : public ArchivistTest
{
protected:
    void SetUp() override
    {
        ArchivistTest::SetUp();
        ASSERT_TRUE(server.isListening());
        TanagerOnlineLogin::setCACertificatesForTesting({ server.certificate() });
        TGModal::setScripted(true);
        // Answers and requests are held by TGModal itself and not by the fixture, so they are
        // emptied here to keep one test's alerts out of the next one's counts.
        TGModal::clearQueuedAnswers();
        TGModal::clearPresentedRequests();
        // The handler reads the reply member when a request arrives, so a test can change the
        // answer between uploads without setting the handler again.
        server.setRouteHandler([this](const QByteArray &, const QByteArray &) { return reply; });
    }
    void TearDown() override
    {
        TanagerOnlineLogin::setCACertificatesForTesting({});
        ArchivistTest::TearDown();
    }
    // The outcome of uploading a list of that class.
    ParticipantListUpload::Outcome upload(const QString &className)
    {
        std::optional<ParticipantListUpload::Outcome> outcome;
        QObject context;
        // The document is a temporary that is gone when this statement ends, before the wait below
        // begins. The class address carries a second question mark after {0}, which has to come
        // out as an ampersand.
        uploader.uploadParticipantsDocument(*listDocument(className),
            server.url(QStringLiteral("/add?platform=mac&token=abc")).toString(),
            QStringLiteral("https://online.example/class?id={0}?platform=mac&token=abc"), &context,
            [&](ParticipantListUpload::Outcome o, const QUrl &url) {
                outcome = o;
                page = url;
            });
        QDeadlineTimer deadline(10000);
        // Refusals that need no network may have set the outcome already, and then the loop does
        // not run. Otherwise qWait keeps events going for up to ten seconds.
        while (!outcome && !deadline.hasExpired())
            QTest::qWait(5);
        // A timeout is returned as NoAddress, an outcome no test here expects, so it fails the
        // comparison instead of hanging.
        return outcome.value_or(ParticipantListUpload::Outcome::NoAddress);
    }

    LoopbackLoginServer server;
    LoopbackLoginServer::Reply reply { 200, "4711" };
    ParticipantListUpload uploader;
    QUrl page;
};

} // namespace

TEST_F(ParticipantListUploadTest, TheBodyIsExactlyTheFormPartAroundTheCompactDocument)
{
    EXPECT_EQ(ParticipantListUpload::multipartBody(QStringLiteral("Algebra I"), "<A/>", QStringLiteral("B-1")),
        QByteArray("\r\n--B-1\r\nContent-Disposition: form-data; name=\"Algebra I\"; filename=\"Algebra I.tgl\"\r\n"
                   "Content-Type: application/octet-stream\r\n\r\n<A/>\r\n--B-1--\r\n"));
}

TEST_F(ParticipantListUploadTest, AnUploadPostsTheListAndShowsTheReplysClassPage)
{
    EXPECT_EQ(upload(QStringLiteral("Algebra I")), ParticipantListUpload::Outcome::Uploaded);

    ASSERT_EQ(server.requestBodies().size(), 1);
    const QByteArray body = server.requestBodies().first();
    // The test does not know the boundary the uploader picked, so only the line break and dashes
    // before it are compared.
    EXPECT_TRUE(body.startsWith("\r\n--"));
    EXPECT_TRUE(body.contains("filename=\"Algebra I.tgl\"\r\nContent-Type: application/octet-stream\r\n\r\n"
                              "<ParticipantList><ClassName>Algebra I</ClassName>"));
    EXPECT_EQ(server.requestPaths().first(), "/add?platform=mac&token=abc");
    EXPECT_EQ(page.toString(QUrl::FullyEncoded),
        QStringLiteral("https://online.example/class?id=4711&platform=mac&token=abc"));
}

TEST_F(ParticipantListUploadTest, UploadClassAddressTakesTheReplyAndIsEscaped)
{
    EXPECT_EQ(ParticipantListUpload::uploadClassURL(
                  QStringLiteral("https://o.example/c?n={0}?platform=mac"), QStringLiteral("a b"))
                  .toString(QUrl::FullyEncoded),
        QStringLiteral("https://o.example/c?n=a%20b&platform=mac"));
}

TEST_F(ParticipantListUploadTest, RefusedUploadsSendNothingOrFail)
{
    struct Case
    {
        const char *name;
        QString className;
        LoopbackLoginServer::Reply reply;
        ParticipantListUpload::Outcome outcome;
        int requests;
        QString log;
    };
    // The class name is written inside the quoted name and filename of the part's header, where a
    // quote or a line break would end the value early. Such names must be refused before a request
    // is made, hence 0 requests and an unused empty reply. A reply of only white space counts as
    // empty although its status is 200.
    const QList<Case> cases = {
        { "no class name", QString(), {}, ParticipantListUpload::Outcome::NoClassName, 0,
            QStringLiteral("No class name found in the participants list document.") },
        { "illegal character", QStringLiteral("Math: 1/2"), {}, ParticipantListUpload::Outcome::IllegalCharacters, 0,
            QString() },
        { "quote", QStringLiteral("A\"; name=\"x"), {}, ParticipantListUpload::Outcome::IllegalCharacters, 0,
            QString() },
        { "line break", QStringLiteral("A\r\nX-Header: 1"), {}, ParticipantListUpload::Outcome::IllegalCharacters, 0,
            QString() },
        { "server error", QStringLiteral("Algebra"), { 500, "no" }, ParticipantListUpload::Outcome::Refused, 1,
            QStringLiteral("Status code: 500\n") },
        { "blank reply", QStringLiteral("Algebra"), { 200, "  \r\n" }, ParticipantListUpload::Outcome::EmptyReply, 1,
            QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The server keeps the bodies of all cases, so each case is judged by the growth from
        // here.
        const int before = int(server.requestBodies().size());
        TGModal::clearPresentedRequests();
        reply = c.reply;
        if (c.outcome == ParticipantListUpload::Outcome::IllegalCharacters)
            TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
        TGLogCapture log;

        EXPECT_EQ(upload(c.className), c.outcome);

        EXPECT_EQ(int(server.requestBodies().size()) - before, c.requests);
        if (!c.log.isEmpty())
            EXPECT_TRUE(log.contains(c.log)) << log.messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(TGModal::presentedRequests().size(),
            c.outcome == ParticipantListUpload::Outcome::IllegalCharacters ? 1 : 0);
        // The upload address contains this token, and it must stay out of the log whatever the
        // outcome, the logged server error included.
        EXPECT_FALSE(log.messages().join(QString()).contains(QStringLiteral("token=abc")));
    }
}
