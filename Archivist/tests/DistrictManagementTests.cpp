// The district management panel: made on demand, dropped on close, closed by a logout.
#include "OnlineWebFixture.h"

#include "Archivist/online/DistrictManagementController.h"

namespace {

// The panel gets its address in two steps: the configuration names the client-API document, and
// that document names the district page. SetUp serves both from the local site, and a test can
// take a route away before it calls show().
class DistrictManagementTest : public OnlineWebTest
{
protected:
    void SetUp() override
    {
        OnlineWebTest::SetUp();
        configuration[QStringLiteral("ClientAPIURL")] = site.url(QStringLiteral("/client.xml")).toString();
        writeConfiguration();
        const QByteArray clientAPI = QStringLiteral("<ClientAPI><DistrictAdministration>%1</DistrictAdministration>"
                                                    "</ClientAPI>")
                                         .arg(site.url(QStringLiteral("/district")).toString())
                                         .toUtf8();
        // The bytes are captured by value because the handler runs after SetUp has returned.
        routes["/client.xml"] = [clientAPI](const QByteArray &) {
            return LoopbackLoginServer::Reply { 200, clientAPI };
        };
        routes["/district"] = page(QStringLiteral("<html><body>district</body></html>"));
    }
    void TearDown() override
    {
        DistrictManagementController::closeDistrictAdminTools();
        // Objects given to deleteLater() go when their deferred-delete event is handled. Sending
        // the events here removes a closed panel before the base class takes down what it was
        // using.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OnlineWebTest::TearDown();
    }
    // Shows the panel and waits for its address.
    DistrictManagementController *show()
    {
        // The address comes through the event loop, after this call has returned, so there is
        // still time to connect to the signal below.
        DistrictManagementController::showDistrictAdminToolsWithCredentials(QStringLiteral("&token=abc"));
        DistrictManagementController *controller = DistrictManagementController::instance();
        bool updated = false;
        QObject::connect(
            controller, &DistrictManagementController::districtAdminURLUpdated, controller, [&] { updated = true; });
        EXPECT_TRUE(waitFor([&] { return updated; }));
        return controller;
    }
};

} // namespace

TEST_F(DistrictManagementTest, ThePageTakesPlatformAndCredentialsAndAReopenedPanelIsANewOne)
{
    DistrictManagementController *first = show();
    EXPECT_EQ(first->districtAdminURL(),
        QUrl(site.url(QStringLiteral("/district")).toString() + QStringLiteral("?platform=mac&token=abc")));
    EXPECT_TRUE(first->districtAdminPanel()->isVisible());
    // QPointer turns null when the dialog is destroyed, which lets the test see the deletion
    // without touching a dead object.
    QPointer<QDialog> firstPanel = first->districtAdminPanel();

    first->districtAdminPanel()->close();
    // The shared instance is gone as soon as the panel closes, while the dialog itself waits for
    // its deferred deletion on the next line.
    EXPECT_EQ(DistrictManagementController::instance(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstPanel.isNull());

    DistrictManagementController *second = show();
    EXPECT_TRUE(second->districtAdminPanel()->isVisible());
    EXPECT_NE(second->districtAdminPanel(), firstPanel.data());
}

TEST_F(DistrictManagementTest, ALogoutClosesThePanel)
{
    ContentController::sharedInstance()->loginWithUsernamePasswordDistrictID("lee", "pw", 12);
    ContentController::sharedInstance()->tanagerOnlineMenuAction(DistrictManagementTag);
    // Had the panel not opened, the check after the logout would pass without showing anything, so
    // the test stops here in that case.
    ASSERT_NE(DistrictManagementController::instance(), nullptr);
    ContentController::sharedInstance()->logout();
    EXPECT_EQ(DistrictManagementController::instance(), nullptr);
}

TEST_F(DistrictManagementTest, WithoutTheClientAPIDocumentThePageIsEmptyAndTheFailureLogged)
{
    // The configuration still names the document, but the site no longer has it. show() waits for
    // the update signal in this case too, so a failed fetch must also report an update.
    routes.remove("/client.xml");
    TGLogCapture log;
    DistrictManagementController *controller = show();
    EXPECT_FALSE(controller->districtAdminURL().isValid());
    EXPECT_TRUE(log.contains("Client API URL failed to open!"));
    // The failure leaves the panel open with an invalid address instead of closing it.
    EXPECT_TRUE(controller->districtAdminPanel()->isVisible());
}
