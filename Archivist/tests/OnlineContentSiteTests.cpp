// The online tab's content site: its alert commands, the address it loads, and which pages it
// takes commands from.
#include "OnlineWebFixture.h"

#include "Archivist/online/TGAlertMessage.h"
#include "Platform/TGWorkspace.h"

namespace {

using TGAlertMessage::LoginCommand;

// A row of the table for loginMessage(): the text and what it should be read as. Where the command
// is not Login, the name and password are empty and the district is 0, so an incomplete login
// passes on none of its fields.
struct LoginRow
{
    const char *message;
    LoginCommand command;
    const char *username;
    const char *password;
    qint64 districtID;
};

class ContentSiteTest : public OnlineWebTest
{
protected:
    void SetUp() override
    {
        OnlineWebTest::SetUp();
        // The content site's address has to be in the written configuration before updateURL() is
        // called, which openSite() does.
        configuration[TanagerOnlineController::ContentSiteURLElementName]
            = site.url(QStringLiteral("/site")).toString();
        writeConfiguration();
    }
    // The content site with its address checked and its page loaded.
    TanagerOnlineController &openSite()
    {
        TanagerOnlineController *controller = TanagerOnlineController::sharedInstance();
        // The address is checked by a request, so it becomes valid some time after this call. The
        // wait covers the address alone; what the page's script does comes later, and tests wait
        // for that themselves.
        controller->updateURL();
        EXPECT_TRUE(waitFor([&] { return controller->contentSiteURL().isValid(); }));
        return *controller;
    }
    TanagerDownloadDialog &dialog() { return *TanagerDownloadDialog::sharedInstance(); }
};

} // namespace

TEST(AlertMessageTest, LoginMessagesTable)
{
    // "logout" counts in any case but has to be the whole message. "Login" has to open the message
    // in just this spelling, and without enough fields after it the login is incomplete rather
    // than no command.
    const LoginRow rows[] = {
        { "logout", LoginCommand::Logout, "", "", 0 },
        { "LOGOUT", LoginCommand::Logout, "", "", 0 },
        { "Logout more", LoginCommand::None, "", "", 0 },
        { "Login:lee,secret,12", LoginCommand::Login, "lee", "secret", 12 },
        // A comma in the password stays in it; the district ID is the last field.
        { "Login:lee,se,cr,et,12", LoginCommand::Login, "lee", "se,cr,et", 12 },
        { "Login:lee,secret", LoginCommand::IncompleteLogin, "", "", 0 },
        { "Login", LoginCommand::IncompleteLogin, "", "", 0 },
        { "login:lee,secret,12", LoginCommand::None, "", "", 0 },
        // An address holding the word is a download, not a login.
        { "https://site.example/Login/a.tgp,BrowsePackage,a.tgp", LoginCommand::None, "", "", 0 },
    };
    for (const LoginRow &row : rows) {
        SCOPED_TRACE(row.message);
        // The first comma ends the username and the last one starts the district ID; what lies
        // between is the password. So "lee,se,cr,et,12" gives "lee", "se,cr,et" and 12.
        const TGAlertMessage::LoginMessage parsed = TGAlertMessage::loginMessage(QString::fromUtf8(row.message));
        EXPECT_EQ(parsed.command, row.command);
        EXPECT_EQ(parsed.username, QString::fromUtf8(row.username));
        EXPECT_EQ(parsed.password, QString::fromUtf8(row.password));
        EXPECT_EQ(parsed.districtID, row.districtID);
    }
}

TEST(AlertMessageTest, DownloadMessagesKeepCommasInTheNameAndPackagesLoseARepeatedExtension)
{
    // Here the first two commas divide the message and the rest is the file name, so "a, b ,c.png"
    // keeps its commas and spaces.
    const auto download = TGAlertMessage::contentDownload(QStringLiteral("https://s.example/f,IMAGE,a, b ,c.png"));
    ASSERT_TRUE(download.isValid);
    EXPECT_EQ(download.url, QUrl(QStringLiteral("https://s.example/f")));
    EXPECT_EQ(download.contentType, QStringLiteral("IMAGE"));
    EXPECT_EQ(download.fileName, QStringLiteral("a, b ,c.png"));
    EXPECT_FALSE(TGAlertMessage::contentDownload(QStringLiteral("Logout more")).isValid);
    // An address and a type without a file name are two fields, one too few for a download.
    EXPECT_FALSE(TGAlertMessage::contentDownload(QStringLiteral("https://s.example/f,IMAGE")).isValid);

    EXPECT_EQ(TGAlertMessage::pathByRemovingExcessOccurrencesOfPathExtension("tgp", "Unit.tgp.tgp"), "Unit.tgp");
    // Repeated extensions are dropped from the end until one is left, whatever their case. The one
    // left is the first, so "Unit.TGP.tgp.tgp" becomes "Unit.TGP" and keeps its capitals.
    EXPECT_EQ(TGAlertMessage::pathByRemovingExcessOccurrencesOfPathExtension("tgp", "Unit.TGP.tgp.tgp"), "Unit.TGP");
    EXPECT_EQ(TGAlertMessage::pathByRemovingExcessOccurrencesOfPathExtension("tgp", "Unit.tgp"), "Unit.tgp");
}

TEST_F(ContentSiteTest, TheAddressIsCheckedAndTakesTheCredentialsDirectlyAfterALogin)
{
    routes["/site"] = page(QStringLiteral("<html><body>site</body></html>"));
    TanagerOnlineController &controller = openSite();
    EXPECT_EQ(controller.contentSiteURL(), site.url(QStringLiteral("/site")));
    // The checked address and the address shown in the view are separate steps, so each has its
    // own wait.
    EXPECT_TRUE(waitFor([&] { return controller.onlineSearchWebView()->url() == site.url(QStringLiteral("/site")); }));

    // Capturing starts before the login, so it covers the time in which the credentials are
    // handled; they must not appear in the log.
    TGLogCapture log;
    ContentController::sharedInstance()->loginWithUsernamePasswordDistrictID("lee", "pw", 12);
    // The loopback login answers with the credentials "token=abc".
    const QUrl withCredentials(site.url(QStringLiteral("/site")).toString() + QStringLiteral("token=abc"));
    EXPECT_TRUE(waitFor([&] { return controller.contentSiteURL() == withCredentials; }));
    EXPECT_TRUE(waitFor([&] { return controller.onlineSearchWebView()->url() == withCredentials; }));
    EXPECT_FALSE(log.contains("token=abc"));
}

TEST_F(ContentSiteTest, AnAddressThatDoesNotAnswerIsReportedAndLeavesTheSiteWithoutOne)
{
    TanagerOnlineController *controller = TanagerOnlineController::sharedInstance();
    bool checked = false;
    // The address is invalid before the check and stays so after a failed one, so it cannot show
    // when the check has ended. The signal can.
    QObject::connect(controller, &TanagerOnlineController::contentSiteURLChanged, controller, [&] { checked = true; });
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    controller->updateURL(); // no route: 404
    ASSERT_TRUE(waitFor([&] { return checked; }));
    EXPECT_FALSE(controller->contentSiteURL().isValid());
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    EXPECT_TRUE(TGModal::presentedRequests().first().message.contains("could not be reached"));
}

TEST_F(ContentSiteTest, ALoginMessageLogsInOnceWithThePasswordWhole)
{
    routes["/site"] = alertPage(QStringLiteral("Login:lee,se,cret,12"));
    // Recording has to start before the site is opened, or a load could finish unnoticed.
    const auto loads = recordLoads(TanagerOnlineController::sharedInstance()->onlineSearchWebView());
    openSite();
    ASSERT_TRUE(waitFor([] { return ContentController::sharedInstance()->isLoggedIn(); }));
    // The site reloads with the credentials and sends its login again, which changes nothing.
    ASSERT_TRUE(waitForLoad(loads, QUrl(site.url(QStringLiteral("/site")).toString() + QStringLiteral("token=abc"))));
    // The page has been loaded twice by now and sent its message each time, so a count of one
    // shows that the repeat was not passed on to the server.
    EXPECT_EQ(site.requestCount("/login"), 1);
    // The server adds a path and a body for each request at the same moment, so the index of
    // "/login" in one list finds its body in the other.
    const QByteArray body = site.requestBodies().at(site.requestPaths().indexOf("/login"));
    EXPECT_TRUE(body.contains("username=lee")) << body.constData();
    EXPECT_TRUE(body.contains("password=se,cret")) << body.constData();
    EXPECT_TRUE(body.contains("districtID=12")) << body.constData();
    EXPECT_TRUE(ContentController::sharedInstance()->isLoggedIn());
}

TEST_F(ContentSiteTest, AFailedLoginMessageNeitherLogsOutNorForgetsTheSavedCredentials)
{
    ContentController::sharedInstance()->loginWithUsernamePasswordDistrictID("lee", "pw", 12);
    ASSERT_TRUE(TGSavedCredentials::saveCredentials({ QStringLiteral("lee"), QStringLiteral("pw"), 12 }));
    // The route is replaced after the first login has succeeded, so the page's login is the one
    // refused.
    routes["/login"] = [](const QByteArray &) {
        return LoopbackLoginServer::Reply { 200, LoopbackLoginServer::failureReply() };
    };
    routes["/site"] = alertPage(QStringLiteral("Login:someone,wrong,12"));
    openSite();
    ASSERT_TRUE(waitFor([&] {
        // The first login and the page's make two. The server counts a request before its reply
        // has been handled, so the test also waits until no login is in progress; checking earlier
        // could miss a logout caused by the failure.
        return site.requestCount("/login") == 2 && !TanagerOnlineController::sharedInstance()->isLoginInProgress();
    }));
    EXPECT_TRUE(ContentController::sharedInstance()->isLoggedIn());
    EXPECT_TRUE(TGSavedCredentials::savedCredentials());
}

TEST_F(ContentSiteTest, ALogoutMessageInAnyCaseLogsOut)
{
    ContentController::sharedInstance()->loginWithUsernamePasswordDistrictID("lee", "pw", 12);
    // Makes sure that there is a login to end; without it the wait below would succeed at once and
    // show nothing. No wait is needed here, as the login is complete when the call returns.
    ASSERT_TRUE(ContentController::sharedInstance()->isLoggedIn());
    routes["/site"] = alertPage(QStringLiteral("logout"));
    openSite();
    EXPECT_TRUE(waitFor([] { return !ContentController::sharedInstance()->isLoggedIn(); }));
}

TEST_F(ContentSiteTest, MessagesFromAnotherSitesFrameOrPageAreIgnoredWithoutTheirText)
{
    ContentController::sharedInstance()->loginWithUsernamePasswordDistrictID("lee", "pw", 12);
    // Both pages send a command that would log out if it came from the content site. The first
    // sits in a frame of the site's own page, the second replaces the whole page, so the sender's
    // address matters in both cases.
    otherRoutes["/frame"] = alertPage(QStringLiteral("Logout"));
    otherRoutes["/page"] = alertPage(QStringLiteral("Logout"));
    routes["/site"] = page(QStringLiteral("<html><body><iframe src=\"%1\"></iframe></body></html>")
                               .arg(other.url(QStringLiteral("/frame")).toString()));
    TGLogCapture log;
    TanagerOnlineController &controller = openSite();
    // Waiting for the log entry shows that the message did arrive and was turned away. Without
    // that, still being logged in could just mean that the script had not run yet.
    ASSERT_TRUE(waitFor([&] { return log.count("Ignored an alert") == 1; }));

    controller.updateWebServiceWithURL(other.url(QStringLiteral("/page")));
    ASSERT_TRUE(waitFor([&] { return log.count("Ignored an alert") == 2; }));
    EXPECT_TRUE(ContentController::sharedInstance()->isLoggedIn());
    // The log may say that an alert was ignored but must not repeat what it said.
    EXPECT_FALSE(log.contains("Logout"));
}

TEST_F(ContentSiteTest, ADownloadMessageWithTooFewFieldsIsLogged)
{
    // This is no logout command, because of the extra word, so it is read as a download. With no
    // commas it is a single field, which is reported and starts nothing.
    routes["/site"] = alertPage(QStringLiteral("Logout more"));
    TGLogCapture log;
    openSite();
    EXPECT_TRUE(waitFor([&] {
        return log.contains("Error: web service returned fewer parameters than expected for the desired content.");
    }));
    EXPECT_TRUE(dialog().downloadsInProgress().isEmpty());
}

TEST_F(ContentSiteTest, APackageMessageDownloadsIntoTheContentFolderUnderItsNameWithTheExtensionOnce)
{
    routes["/files/unit"] = file("package bytes");
    // The message holds address, type and file name. The address ends in "unit", but the stored
    // file is named after the third field, with the doubled extension cut to one: "Unit.tgp".
    routes["/site"]
        = alertPage(site.url(QStringLiteral("/files/unit")).toString() + QStringLiteral(",BrowsePackage,Unit.tgp.tgp"));
    openSite();
    // The row and the file are read only after the download is complete, when the bytes are all on
    // disk.
    ASSERT_TRUE(waitFor([&] { return dialog().numberOfCompletedDownloads() == 1; }));
    const TanagerDownloadProgress *row = dialog().downloadsInProgress().first();
    EXPECT_EQ(row->fileName(), QStringLiteral("Unit.tgp"));
    EXPECT_EQ(row->contentType(), QStringLiteral("BrowsePackage"));
    EXPECT_EQ(TGTestFiles::readFile(QDir(TanagerDownloadDialog::contentDownloadDirectory()).filePath("Unit.tgp")),
        QByteArray("package bytes"));
}

TEST_F(ContentSiteTest, ALinkAskingForANewWindowOpensInTheBrowserAndNoWindowOpens)
{
    QList<QUrl> opened;
    // Takes the place of the real opener, so no browser starts and the requested address can be
    // checked.
    TGWorkspace::sharedWorkspace().setURLOpenerForTesting([&](const QUrl &url) {
        opened << url;
        return true;
    });
    routes["/site"] = page(QStringLiteral("<html><body><script>window.open('https://elsewhere.example/help');</script>"
                                          "</body></html>"));
    openSite();
    EXPECT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    // The opener refers to a local list, so it is removed before the assertions: a failing ASSERT
    // returns at once and would leave it in place with that list gone.
    TGWorkspace::sharedWorkspace().setURLOpenerForTesting({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://elsewhere.example/help")));
}
