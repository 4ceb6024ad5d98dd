// The results tab's reporting page: its CSV exports and the folder they go to.
#include "OnlineWebFixture.h"

#include "Archivist/online/TGAlertMessage.h"
#include "Archivist/results/OnlineResultsController.h"
#include "Archivist/results/ResultsController.h"
#include "Platform/TGUserDefaults.h"
#include "Platform/TGWorkspace.h"

namespace {

// An export starts in the web page: the reporting page shows an alert whose text names an address
// and a file, and the controller downloads the one into a folder under the other. The fixture
// serves that page, loads it by handing over credentials and waits for exportEnded. The folder is
// remembered in the user defaults, so SetUp clears that entry along with the exports folder, and
// each test sets up the state it needs.
class OnlineResultsTest : public OnlineWebTest
{
protected:
    void SetUp() override
    {
        OnlineWebTest::SetUp();
        // Only takes effect through writeConfiguration, so it has to be set before that call.
        configuration[OnlineResultsController::DistrictReportingElementName]
            = site.url(QStringLiteral("/report")).toString();
        writeConfiguration();
        routes["/export"] = file("a,b\n1,2\n");
        QDir(exports).removeRecursively();
        QDir().mkpath(exports);
        TGUserDefaults::standardUserDefaults().removeObjectForKey(OnlineResultsController::ExportPathsKey);
    }
    // The page sends the message; returns the path the export wrote (null when none).
    QString exportWith(const QString &message)
    {
        OnlineResultsController *results = ResultsController::sharedInstance()->onlineResults();
        // Tells an export that has not ended from one that ended with a null path, which means it
        // wrote nothing.
        std::optional<QString> written;
        // Connected before the page is loaded, because loading it is what sets off the export.
        QObject::connect(
            results, &OnlineResultsController::exportEnded, results, [&](const QString &path) { written = path; });
        routes["/report"] = alertPage(message);
        // Loads the reporting page, whose alert then carries the message.
        results->updateURLWithUserCredentials(QStringLiteral("&token=abc"));
        EXPECT_TRUE(waitFor([&] { return written.has_value(); }));
        return written.value_or(QString());
    }
    QString exportMessage(const QString &name) const
    {
        // The address and the name are joined by one comma, which is where the message is split
        // again.
        return site.url(QStringLiteral("/export")).toString() + QLatin1Char(',') + name;
    }
    static QString rememberedFolder()
    {
        return TGUserDefaults::standardUserDefaults()
            .dictionaryForKey(OnlineResultsController::ExportPathsKey)
            .value(OnlineResultsController::ResultsExportPathKey)
            .toString();
    }

    const QString exports = homePath(QStringLiteral("Exports"));
};

} // namespace

TEST(ResultsExportMessageTest, TheCsvExtensionIsAddedUnlessThereAndOnlyTwoPartsCount)
{
    // An extension is recognised in either case, so Scores.CSV is left alone, while .txt is not
    // replaced but gets .csv after it. A message with one part or three is invalid.
    const struct
    {
        const char *message;
        bool valid;
        const char *fileName;
    } rows[] = {
        { "https://r.example/x,Scores.CSV", true, "Scores.CSV" },
        { "https://r.example/x,Scores", true, "Scores.csv" },
        { "https://r.example/x,Scores.txt", true, "Scores.txt.csv" },
        { "https://r.example/x,Scores,more", false, "" },
        { "https://r.example/x", false, "" },
    };
    for (const auto &row : rows) {
        // Adds the row's message to a failure, which would otherwise not tell which row it was.
        SCOPED_TRACE(row.message);
        const auto request = TGAlertMessage::resultsExport(QString::fromUtf8(row.message));
        EXPECT_EQ(request.isValid, row.valid);
        if (row.valid)
            EXPECT_EQ(request.fileName, QString::fromUtf8(row.fileName));
    }
}

TEST_F(OnlineResultsTest, ADeletedRememberedFolderIsAskedForAgainAndTheNewChoiceRemembered)
{
    // The "Gone" folder is never created. The second entry shares the same dictionary and must
    // survive when the new folder is stored.
    QVariantMap paths { { OnlineResultsController::ResultsExportPathKey, homePath(QStringLiteral("Gone")) },
        { QStringLiteral("other export path"), QStringLiteral("/elsewhere") } };
    TGUserDefaults::standardUserDefaults().setObjectForKey(paths, OnlineResultsController::ExportPathsKey);
    // Answers are used in the order they are queued: first the folder, then the question whether
    // to open the file.
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ exports }));
    TGModal::queueAnswer(TGModalAnswer::buttonAt(1)); // "Later"

    const QString written = exportWith(exportMessage(QStringLiteral("Week 1")));

    // The message had no extension, so Week 1 is saved as Week 1.csv.
    EXPECT_EQ(written, QDir(exports).filePath("Week 1.csv"));
    EXPECT_EQ(TGTestFiles::readFile(written), QByteArray("a,b\n1,2\n"));
    ASSERT_EQ(TGModal::presentedRequests().size(), 2);
    EXPECT_EQ(TGModal::presentedRequests().first().title, QStringLiteral("Choose Folder For Exported Results"));
    EXPECT_EQ(rememberedFolder(), exports);
    EXPECT_EQ(TGUserDefaults::standardUserDefaults()
                  .dictionaryForKey(OnlineResultsController::ExportPathsKey)
                  .value("other export path"),
        QStringLiteral("/elsewhere"));
}

TEST_F(OnlineResultsTest, ANameClashGetsANewNameAndTheFinishAlertNamesIt)
{
    TGUserDefaults::standardUserDefaults().setObjectForKey(
        QVariantMap { { OnlineResultsController::ResultsExportPathKey, exports } },
        OnlineResultsController::ExportPathsKey);
    TGTestFiles::writeFile(QDir(exports).filePath("Week 1.csv"), "old");
    QStringList opened;
    TGModal::queueAnswer(TGModalAnswer::buttonAt(1)); // "Later"

    const QString written = exportWith(exportMessage(QStringLiteral("Week 1.csv")));

    // The number goes before the extension, so the new file is still a CSV file.
    EXPECT_EQ(written, QDir(exports).filePath("Week 1-1.csv"));
    EXPECT_EQ(TGTestFiles::readFile(QDir(exports).filePath("Week 1.csv")), QByteArray("old"));
    // The remembered folder exists, so no folder is asked for and the finish alert is the single
    // request.
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    EXPECT_EQ(TGModal::presentedRequests().first().message,
        QStringLiteral("Would you like to open the exported results file \"Week 1-1.csv\" now?"));
    EXPECT_EQ(TGModal::presentedRequests().first().buttons, QStringList({ "Open", "Later" }));
}

TEST_F(OnlineResultsTest, AFailedExportIsReportedAndLeavesNoFile)
{
    TGUserDefaults::standardUserDefaults().setObjectForKey(
        QVariantMap { { OnlineResultsController::ResultsExportPathKey, exports } },
        OnlineResultsController::ExportPathsKey);
    routes["/export"] = [](const QByteArray &) { return LoopbackLoginServer::Reply { 500, "no", "text/plain" }; };
    // Answers the failure message; a failed export does not go on to offer opening the file.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    TGLogCapture log;

    EXPECT_TRUE(exportWith(exportMessage(QStringLiteral("Week 2"))).isNull());
    // The message uses the completed file name, with the .csv that the page left out.
    EXPECT_EQ(TGModal::presentedRequests().first().message,
        QStringLiteral("The results file \"Week 2.csv\" failed to export."));
    EXPECT_TRUE(log.contains("Failed to download file.\nReason: "));
    // SetUp emptied the folder, so a partly written file or the saved error body would show up
    // here.
    EXPECT_TRUE(QDir(exports).entryList(QDir::Files).isEmpty());
}

TEST_F(OnlineResultsTest, ALoginMessageFromTheReportingPageLogsInOnce)
{
    OnlineResultsController *results = ResultsController::sharedInstance()->onlineResults();
    // The page sends this login each time it loads, including after the reload that the login
    // itself causes. Acting on it again would log in and reload without end.
    routes["/report"] = alertPage(QStringLiteral("Login:lee,pw,12"));
    // Recording starts before the first load, so that no load is missed.
    const auto loads = recordLoads(results->resultsWebView());
    results->updateURLWithUserCredentials(QStringLiteral("&token=abc"));
    ASSERT_TRUE(waitFor([] { return ContentController::sharedInstance()->isLoggedIn(); }));
    // The login gives the page new credentials; the reloaded page's login changes nothing.
    ASSERT_TRUE(waitForLoad(loads, QUrl(site.url(QStringLiteral("/report")).toString() + QStringLiteral("token=abc"))));
    // The page has loaded at least twice by now, yet one login request was sent.
    EXPECT_EQ(site.requestCount("/login"), 1);
    EXPECT_TRUE(ContentController::sharedInstance()->isLoggedIn());
}
