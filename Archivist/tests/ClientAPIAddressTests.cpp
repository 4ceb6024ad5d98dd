// The online class pages' addresses, built from the client-API document that a loopback HTTPS
// server hands out.
#include "ArchivistFixture.h"

#include "Accountkit/TanagerOnlineLogin.h"
#include "Archivist/participants/OnlineParticipantsController.h"
#include "LoopbackLoginServer.h"

#include <QDeadlineTimer>
#include <QTest>

namespace {

// The configuration file written in SetUp leads the controller to the loopback server, and the
// server answers with whatever the reply member holds when the request comes in. A test changes
// the answer by assigning reply before it calls update().
class ClientAPIAddressTest : public ArchivistTest
{
protected:
    void SetUp() override
    {
        ArchivistTest::SetUp();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test waits
        // on a server that did not start.
        ASSERT_TRUE(server.isListening());
        TanagerOnlineLogin::setCACertificatesForTesting({ server.certificate() });
        TGTestFiles::writeFile(TGFileManager::onlineConfigurationFilePath(),
            QStringLiteral("<OnlineConfiguration><ClientAPIURL>%1</ClientAPIURL></OnlineConfiguration>")
                .arg(server.url(QStringLiteral("/client.xml")).toString())
                .toUtf8());
        server.setRouteHandler([this](const QByteArray &, const QByteArray &) { return reply; });
    }
    void TearDown() override
    {
        // The certificates are a static setting, so they are taken back for the tests that follow
        // in this process.
        TanagerOnlineLogin::setCACertificatesForTesting({});
        ArchivistTest::TearDown();
    }
    void update(OnlineParticipantsController &controller, const QString &credentials)
    {
        // The count is taken before the call because a reload may happen within it, when there is
        // no document to fetch. The loop then runs the event loop in steps of 5 ms for up to 10
        // seconds, and the final check also catches a second reload seen by then.
        const int before = controller.reloadCount();
        controller.updateClassManagementURLsWithCredentials(credentials);
        QDeadlineTimer deadline(10000);
        while (controller.reloadCount() == before && !deadline.hasExpired())
            QTest::qWait(5);
        ASSERT_EQ(controller.reloadCount(), before + 1);
    }

    LoopbackLoginServer server;
    LoopbackLoginServer::Reply reply { 200,
        "<ClientAPI><ClassManagementUi>https://o.example/classes</ClassManagementUi>"
        "<AddFile>https://o.example/add</AddFile>"
        "<UploadClassUi>http://o.example/uploaded?id={0}</UploadClassUi></ClientAPI>" };
};

} // namespace

TEST_F(ClientAPIAddressTest, AddressesTakePlatformAndCredentialsOnlyOverHttps)
{
    OnlineParticipantsController controller;
    update(controller, QStringLiteral("&token=abc"));

    // The platform is added first and brings the question mark, which is why the credentials
    // string starts with an ampersand: "/classes" becomes "/classes?platform=mac&token=abc".
    EXPECT_EQ(
        controller.classManagementURLString(), QStringLiteral("https://o.example/classes?platform=mac&token=abc"));
    EXPECT_EQ(controller.currentURL(), QUrl(QStringLiteral("https://o.example/classes?platform=mac&token=abc")));
    EXPECT_EQ(controller.addFileURLString(), QStringLiteral("https://o.example/add?platform=mac&token=abc"));
    // A page named over plain http never carries the account's credentials.
    EXPECT_EQ(controller.uploadClassURLString(), QStringLiteral("http://o.example/uploaded?id={0}?platform=mac"));
    // One request for the document supplies all three addresses.
    EXPECT_EQ(server.requestPaths(), QList<QByteArray>({ "/client.xml" }));
}

TEST_F(ClientAPIAddressTest, AnUnreadableDocumentKeepsTheAddressesAndIsLoggedWithoutThem)
{
    OnlineParticipantsController controller;
    update(controller, QStringLiteral("&token=abc"));
    // The first answer fails by its status, the second arrives with status 200 but breaks off
    // inside a tag. The good update above gives the controller addresses to keep.
    for (const LoopbackLoginServer::Reply &bad :
        { LoopbackLoginServer::Reply { 500, "" }, LoopbackLoginServer::Reply { 200, "<ClientAPI><Add" } }) {
        reply = bad;
        // A new capture in each pass makes the expected count 1 for both answers.
        TGLogCapture log;
        update(controller, QStringLiteral("&token=new"));

        EXPECT_EQ(log.count(QStringLiteral("Client API URL failed to open!")), 1);
        EXPECT_FALSE(log.messages().join(QString()).contains(QStringLiteral("token")));
        // The old token shows that the new credentials were not put into the kept address either.
        EXPECT_EQ(controller.addFileURLString(), QStringLiteral("https://o.example/add?platform=mac&token=abc"));
    }
}

TEST_F(ClientAPIAddressTest, WithoutAConfiguredDocumentThePageReloadsAsItWas)
{
    // This replaces the file from SetUp before the controller is made. update() still expects one
    // reload, so having no address to fetch must not stop the page from reloading.
    TGTestFiles::writeFile(TGFileManager::onlineConfigurationFilePath(), "<OnlineConfiguration/>");
    OnlineParticipantsController controller;
    TGLogCapture log;
    update(controller, QStringLiteral("&token=abc"));

    EXPECT_TRUE(controller.classManagementURLString().isNull());
    EXPECT_FALSE(log.contains(QStringLiteral("Client API URL failed to open!")));
    EXPECT_TRUE(server.requestPaths().isEmpty());
}
