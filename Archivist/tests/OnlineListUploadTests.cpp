// Uploading a local list from the participants tab: the addresses come from the login's
// credentials, and a successful upload shows the uploaded class's online page.
#include "ParticipantsFixture.h"

#include "LoopbackLoginServer.h"

#include <QDeadlineTimer>
#include <QTest>

namespace {

// Polls about every 5 milliseconds for up to 10 seconds. qWait runs the event loop in between,
// which the requests need in order to make progress.
bool waitUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(5);
    // Asked once more, so a condition that came true just as the time ran out still counts.
    return done();
}

} // namespace

TEST_F(ParticipantsTest, AnUploadedListShowsItsOnlinePageAndIsRememberedOnce)
{
    LoopbackLoginServer server;
    ASSERT_TRUE(server.isListening());
    TanagerOnlineLogin::setCACertificatesForTesting({ server.certificate() });
    // The addresses are found in two steps: this configuration names client.xml, and that document
    // names the upload address and the page to show afterwards.
    TGTestFiles::writeFile(TGFileManager::onlineConfigurationFilePath(),
        QStringLiteral("<OnlineConfiguration><ClientAPIURL>%1</ClientAPIURL></OnlineConfiguration>")
            .arg(server.url(QStringLiteral("/client.xml")).toString())
            .toUtf8());
    // The {0} is not touched by arg, which fills %1. It is replaced later by the upload's reply,
    // so "9" gives c=9.
    const QByteArray clientAPI = QStringLiteral("<ClientAPI><AddFile>%1</AddFile>"
                                                "<UploadClassUi>https://o.example/up?c={0}</UploadClassUi></ClientAPI>")
                                     .arg(server.url(QStringLiteral("/add")).toString())
                                     .toUtf8();
    server.setRouteHandler([&](const QByteArray &path, const QByteArray &) {
        // Compares the beginning because the path includes the query. Any other path, such as the
        // upload, is answered with 9.
        return path.startsWith("/client.xml") ? LoopbackLoginServer::Reply { 200, clientAPI }
                                              : LoopbackLoginServer::Reply { 200, "9" };
    });
    writeSampleClass(QStringLiteral("Period 1"));
    ParticipantsController &participants = tab();

    TGLoginResult login;
    login.login = true;
    login.info.username = QStringLiteral("teacher");
    login.info.formattedCredentials = QStringLiteral("&u=teacher");
    login.info.accountID = 41;
    login.info.districtID = 7;
    // The login result is applied directly, so this test needs no login address in its
    // configuration.
    ContentController::sharedInstance()->processLoginWithResults(login);
    participants.onlineParticipants()->updateClassManagementURLsWithCredentials(login.info.formattedCredentials);
    // The addresses arrive asynchronously, and the upload needs the first of them.
    ASSERT_TRUE(waitUntil([&] { return !participants.onlineParticipants()->addFileURLString().isEmpty(); }));

    // The second round uploads the same list again, which must not be remembered twice.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // After the first round the online page is showing. Without going back, the wait below
        // would succeed before the second upload had done anything.
        if (participants.selectedPageIdentifier() != ParticipantsController::LocalPageIdentifier)
            participants.toggleLocalAndOnlineParticipantViews();
        selectList(QStringLiteral("Period 1"));
        local().uploadSelectedParticipantsList();
        ASSERT_TRUE(waitUntil(
            [&] { return participants.selectedPageIdentifier() == ParticipantsController::OnlinePageIdentifier; }));
    }

    EXPECT_EQ(local().recentlyUploadedParticipantLists(), QStringList { QStringLiteral("Period 1") });
    EXPECT_EQ(participants.onlineParticipants()->currentURL().toString(QUrl::FullyEncoded),
        QStringLiteral("https://o.example/up?c=9&platform=mac&u=teacher"));
    int uploads = 0;
    // Counts exact matches, so the requests for client.xml are left out.
    for (const QByteArray &path : server.requestPaths())
        uploads += path == "/add?platform=mac&u=teacher" ? 1 : 0;
    EXPECT_EQ(uploads, 2);
    // The setting is static and would otherwise carry over into later tests.
    TanagerOnlineLogin::setCACertificatesForTesting({});
}
