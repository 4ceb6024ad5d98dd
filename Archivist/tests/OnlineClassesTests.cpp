// Online classes coming down as local lists, and the class-management page.
#include "OnlineWebFixture.h"

#include "Archivist/online/OnlineClassesDownload.h"
#include "Archivist/participants/OnlineParticipantsController.h"
#include "Archivist/participants/ParticipantsController.h"
#include "Rosterkit/TGParticipantFileManager.h"

namespace {

// Serves a class index at /classes and single class lists at /class from the loopback site, and
// reads and writes the local list files that downloads are compared with.
class OnlineClassesTest : public OnlineWebTest
{
protected:
    void SetUp() override
    {
        OnlineWebTest::SetUp();
        // A list left by an earlier test would count as a local class and could cause a conflict,
        // so the folder is removed first.
        QDir(TGParticipantFileManager::participantListDirectory()).removeRecursively();
        // The site's port is known only at run time, so the addresses are put into the
        // configuration here and have to be written out before a download reads them.
        configuration[QStringLiteral("OnlineClassesURL")] = site.url(QStringLiteral("/classes")).toString();
        configuration[QStringLiteral("OnlineClassURL")] = site.url(QStringLiteral("/class")).toString();
        writeConfiguration();
        // Builds a list from the ID in the request: for "classID=3" the 8 skips the key and leaves
        // "3", giving a class named "Online 3" with the participant "S-3". That name differs from
        // the one in the index, so a test can tell the server's content from a local list.
        routes["/class"] = [](const QByteArray &body) {
            const QByteArray id = body.mid(body.indexOf("classID=") + 8);
            return LoopbackLoginServer::Reply { 200,
                "<ParticipantList ListType=\"0\"><ClassName>Online " + id + "</ClassName><Participant><ParticipantID>S-"
                    + id + "</ParticipantID></Participant></ParticipantList>" };
        };
    }
    // Sets what the index returns, as pairs of name and ID. Names are escaped because they go into
    // an XML attribute, where a quote or ampersand would break the document.
    void onlineClasses(const QList<QPair<QString, int>> &classes)
    {
        QByteArray xml = "<OnlineClasses>";
        for (const auto &onlineClass : classes)
            xml += QStringLiteral("<Class ClassID=\"%1\" Name=\"%2\"/>")
                       .arg(onlineClass.second)
                       .arg(onlineClass.first.toHtmlEscaped())
                       .toUtf8();
        xml += "</OnlineClasses>";
        // The XML is captured by value, since the route is called long after this function has
        // returned.
        routes["/classes"] = [xml](const QByteArray &) { return LoopbackLoginServer::Reply { 200, xml }; };
    }
    // Writes a list that counts as purely local, because it has no OnlineStatus element unless one
    // is passed in extraXML. Its participant "L" never comes from the server.
    static void writeList(const QString &name, const QString &extraXML = QString())
    {
        TGTestFiles::writeFile(TGParticipantFileManager::pathForParticipantListNamed(name),
            QStringLiteral("<ParticipantList "
                           "ListType=\"0\"><ClassName>%1</ClassName>%2<Participant><ParticipantID>L</ParticipantID>"
                           "</Participant></ParticipantList>")
                .arg(name, extraXML)
                .toUtf8());
    }
    static std::unique_ptr<TGXMLDocument> list(const QString &name)
    {
        return TGParticipantFileManager::participantListDocumentAtPath(
            TGParticipantFileManager::pathForParticipantListNamed(name));
    }
    static QString childText(const TGXMLDocument &document, const QString &name)
    {
        return document.rootElement()->stringValueOfFirstChildElementNamedRecursiveSearch(name, false);
    }
    // Turns the download's callback into a return value by running the event loop until the result
    // arrives. If it never does, the test is marked as failed and an empty result is returned, so
    // the caller's own checks still run. The account 77 and district 12 are those of the loopback
    // login's reply.
    OnlineClassesDownload::Result download(const QStringList &recentlyUploaded = {})
    {
        std::optional<OnlineClassesDownload::Result> result;
        m_download.downloadOnlineClassesForAccountIDInDistrictWithID(
            77, 12, recentlyUploaded, [&](const OnlineClassesDownload::Result &done) { result = done; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result.value_or(OnlineClassesDownload::Result {});
    }

    OnlineClassesDownload m_download;
};

} // namespace

TEST_F(OnlineClassesTest, LocalListsOfTheSameNameAreConflictsInOneAlertAndTheRestComesDownOnline)
{
    writeList(QStringLiteral("Algebra"));
    // The local name is in lower case and the online one is not, yet they clash: names are
    // compared without regard to case. The result and the alert show the online spelling,
    // "Biology".
    writeList(QStringLiteral("biology"));
    onlineClasses({ { "Algebra", 1 }, { "Biology", 2 }, { "Chemistry", 3 } });
    // One answer is enough, because both conflicts share a single alert.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));

    const OnlineClassesDownload::Result result = download();

    EXPECT_EQ(result.conflicts, QStringList({ "Algebra", "Biology" }));
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    const TGModalRequest alert = TGModal::presentedRequests().first();
    EXPECT_EQ(alert.title, QStringLiteral("Class List Conflict"));
    EXPECT_EQ(alert.message,
        QStringLiteral("Please note that there are online classes having the same names as local classes. The online "
                       "classes have not been downloaded in order to avoid overwriting the local ones. Please resolve "
                       "this issue by renaming the local or online classes.\n\nConflict(s):\n\nAlgebra\nBiology"));
    EXPECT_EQ(std::count_if(site.requestBodies().cbegin(), site.requestBodies().cend(),
                  [](const QByteArray &body) { return body.startsWith("classID="); }),
        1)
        << "only the class without a conflict is fetched";
    // The local list must be left as it was, so it has gained no online status.
    EXPECT_EQ(childText(*list("Algebra"), "OnlineStatus"), QString());

    const auto chemistry = list(QStringLiteral("Chemistry"));
    ASSERT_TRUE(chemistry);
    EXPECT_EQ(TGParticipantFileManager::onlineStatusFromRootElementOfDocument(chemistry.get()), TGOnlineStatus::Online);
    // The account and district passed to the download are stored in the list, as the server's
    // reply contains neither.
    EXPECT_EQ(childText(*chemistry, "DistrictID"), QStringLiteral("12"));
    EXPECT_EQ(childText(*chemistry, "InstructorID"), QStringLiteral("77"));
    EXPECT_EQ(result.downloadedClassNames, QStringList { "Chemistry" });
}

TEST_F(OnlineClassesTest, AnUploadedListAndAnOnlineCopyAreReplacedWithStatusFour)
{
    // Three local lists, three reasons: Period 1 has just been uploaded, Period 2 is already
    // marked as an online copy by its status, and Period 3 is an ordinary local list. The first
    // two may be overwritten, the third is a conflict.
    writeList(QStringLiteral("Period 1"));
    writeList(QStringLiteral("Period 2"), QStringLiteral("<OnlineStatus>4</OnlineStatus>"));
    writeList(QStringLiteral("Period 3"));
    onlineClasses({ { "Period 1", 1 }, { "Period 2", 2 }, { "Period 3", 3 } });
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));

    // The uploaded name is given in capitals, so it matches "Period 1" only if case is ignored.
    const OnlineClassesDownload::Result result = download({ QStringLiteral("PERIOD 1") });

    EXPECT_EQ(result.downloadedClassNames, QStringList({ "Period 1", "Period 2" }));
    for (const QString &name : { QStringLiteral("Period 1"), QStringLiteral("Period 2") }) {
        SCOPED_TRACE(name.toStdString());
        const auto document = list(name);
        ASSERT_TRUE(document);
        EXPECT_EQ(
            TGParticipantFileManager::onlineStatusFromRootElementOfDocument(document.get()), TGOnlineStatus::Online);
        // The class name comes from the server's reply, which proves that the content was replaced
        // and not just the status added to the old file.
        EXPECT_TRUE(childText(*document, "ClassName").startsWith("Online "));
    }
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    // With a single conflict the message uses the singular, unlike the alert for two classes
    // above.
    EXPECT_TRUE(TGModal::presentedRequests().first().message.startsWith(
        "Please note that there is an online class having the same name as a local class."));
    EXPECT_TRUE(TGModal::presentedRequests().first().message.endsWith("\n\nPeriod 3"));
}

TEST_F(OnlineClassesTest, AServersClassNameBecomesAFileNameOnlyInItsSafeForm)
{
    // The name contains steps up to parent folders. Used as it stands it would place the file
    // outside the list folder, so the file must land inside under a changed name, and nothing may
    // exist at the path the raw name leads to.
    onlineClasses({ { "../../Escaped", 5 } });
    download();
    const QStringList stored = QDir(TGParticipantFileManager::participantListDirectory()).entryList(QDir::Files);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_FALSE(stored.first().startsWith('.'));
    EXPECT_FALSE(
        QFileInfo::exists(QDir(TGParticipantFileManager::participantListDirectory()).filePath("../../Escaped.tgl")));
}

TEST_F(OnlineClassesTest, ALoginBringsTheAccountsClassesIntoTheListTree)
{
    onlineClasses({ { "Geometry", 8 } });
    // No download is started here; the login itself has to do it. The wait is for the file, since
    // the classes arrive after the login.
    ContentController::sharedInstance()->loginWithUsernamePasswordDistrictID("lee", "pw", 12);
    EXPECT_TRUE(
        waitFor([] { return QFileInfo::exists(TGParticipantFileManager::pathForParticipantListNamed("Geometry")); }));
    // This compares with whole request bodies, so the index request must consist of exactly
    // "accountID=77", the account ID taken from the login's reply.
    EXPECT_TRUE(site.requestBodies().contains("accountID=77"));
}

TEST_F(OnlineClassesTest, TheClassPageAsksBeforeDeletingAndItsLoginMessageLogsInOnce)
{
    // The class page's address is found indirectly: the configuration points to the client
    // document, whose ClassManagementUi element names the page.
    configuration[QStringLiteral("ClientAPIURL")] = site.url(QStringLiteral("/client.xml")).toString();
    writeConfiguration();
    const QByteArray clientAPI = QStringLiteral("<ClientAPI><ClassManagementUi>%1</ClassManagementUi></ClientAPI>")
                                     .arg(site.url(QStringLiteral("/manage")).toString())
                                     .toUtf8();
    routes["/client.xml"] = [clientAPI](const QByteArray &) { return LoopbackLoginServer::Reply { 200, clientAPI }; };
    // The script sends its login message only when the confirmation returns true, so the answer
    // given to the prompt decides whether a login follows.
    routes["/manage"] = page(QStringLiteral("<html><body><script>"
                                            "if (confirm('Delete Period 1?')) alert('Login:lee,pw,12');"
                                            "</script></body></html>"));
    // The login also fetches the account's classes. An empty index keeps that from adding alerts
    // that would use up the queued answers.
    onlineClasses({});
    OnlineParticipantsController *online = ParticipantsController::sharedInstance()->onlineParticipants();
    // Answers are used in the order they are queued: "Delete" lets the first page log in, "Cancel"
    // stops the reloaded page before it sends the message again. In the other order no login would
    // take place.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0)); // "Delete"
    // The login reloads the page with the new credentials, and it asks again.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(1)); // "Cancel"
    online->updateClassManagementURLsWithCredentials(QStringLiteral("&token=abc"));

    ASSERT_TRUE(waitFor([] { return ContentController::sharedInstance()->isLoggedIn(); }));
    const TGModalRequest confirm = TGModal::presentedRequests().first();
    EXPECT_EQ(confirm.title, QStringLiteral("Tanager Online"));
    EXPECT_EQ(confirm.message, QStringLiteral("Delete Period 1?"));
    EXPECT_EQ(confirm.buttons, QStringList({ "Delete", "Cancel" }));
    // The reloaded page asks again; answered "Cancel", it sends nothing more.
    EXPECT_TRUE(waitFor([] { return TGModal::queuedAnswerCount() == 0; }));
    // Counted after both answers are used up, so the reloaded page has had its chance to send a
    // second login.
    EXPECT_EQ(site.requestCount("/login"), 1);
    EXPECT_TRUE(ContentController::sharedInstance()->isLoggedIn());
}
