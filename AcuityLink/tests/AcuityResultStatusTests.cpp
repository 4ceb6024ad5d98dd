// The upload status panel: the logged-in user's entries of the results store, resubmitting a
// failed upload and opening a results text file.
#include "AcuityPanelFixture.h"

#include "AcuityLink/AcuityResultStatus.h"
#include "AcuityLink/AcuityResultsFileManager.h"
#include "Rosterkit/TGParticipant.h"
#include "Scorebook/TGResultsFileManager.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QTableView>
#include <QTest>

namespace {

// One resultsStatus element of the status document. The tests fill it by position, so the order of
// the fields is part of how it is used.
struct Entry
{
    QString date;
    QString user;
    QString assessment;
    QString status;
    QString file;
    QString tgr; // null: no TGRFileName element
};

// Only joins the name to the store's folder. filePath() neither checks nor cleans the name, so
// keeping a name inside the store is left to the code under test.
QString inStore(const QString &name)
{
    return QDir(AcuityResultsFileManager::acuityResultsDirectory()).filePath(name);
}

// Puts the document together by hand instead of through AcuityResultsFileManager, so that a test
// picks the dates and the order itself. The values go in unescaped: an ampersand or a less-than
// sign in an Entry would make the document malformed.
void writeStatusDocument(const QList<Entry> &entries)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AcuityResultsStatus>\n";
    for (const Entry &e : entries) {
        xml += "<resultsStatus><DateTaken>" + e.date.toUtf8() + "</DateTaken><User>" + e.user.toUtf8()
            + "</User><Assessment>" + e.assessment.toUtf8() + "</Assessment><UploadStatus>" + e.status.toUtf8()
            + "</UploadStatus><FileName>" + e.file.toUtf8() + "</FileName>";
        // Tests for null, not for empty: {} in an Entry leaves the element out, while "" would
        // write an empty one.
        if (!e.tgr.isNull())
            xml += "<TGRFileName>" + e.tgr.toUtf8() + "</TGRFileName>";
        xml += "</resultsStatus>\n";
    }
    xml += "</AcuityResultsStatus>\n";
    TGTestFiles::writeFile(AcuityResultsFileManager::acuityResultsDocumentPath(), xml);
}

// A kept results file of one participant who answered both questions.
QByteArray resultsFile()
{
    auto root = std::make_unique<TGXMLElement>(TGResultsFileManager::RootElementName);
    root->setAttributeWithStringValue(TGResultsFileManager::ActivityIDKey, QStringLiteral("ACT-1"));
    root->setAttributeWithStringValue(TGResultsFileManager::ActivityNameKey, QStringLiteral("Fractions"));
    root->setAttributeWithStringValue(TGResultsFileManager::TestNumberKey, QStringLiteral("3012"));
    root->setAttributeWithStringValue(TGResultsFileManager::DateTakenKey, QStringLiteral("2024-05-01T09:30:00Z"));
    root->setAttributeWithStringValue(TGResultsFileManager::ClassNameKey, QStringLiteral("Acuity_Algebra I_T-9"));
    TGXMLElement *questions = root->createAndAddChildNamed(QStringLiteral("QuestionList"));
    // The IDs 1 and 2 are the keys of the participant's responses below, so both questions have an
    // answer.
    for (int i = 1; i <= 2; ++i)
        questions->createAndAddChildNamed(QStringLiteral("Question"))
            ->setAttributeWithStringValue(QStringLiteral("ID"), QString::number(i));
    TGParticipant participant { TGXMLElement(TGParticipant::ParticipantElementName) };
    participant.setParticipantID(QStringLiteral("S-1"));
    participant.setRemoteID(1);
    participant.setAcuityQueueKey(901);
    participant.setLoggedIn(true);
    participant.setResponses({ { 1, QStringLiteral("A") }, { 2, QStringLiteral("C") } });
    root->appendChild(participant.participantElement());
    return TGXMLDocument(std::move(root)).XMLData();
}

// Panel tests that start without any stored uploads. Each test writes its own status document and
// sets the connection before it builds the panel, which reads both while it is constructed.
class AcuityResultStatusTest : public AcuityPanelTest
{
protected:
    void SetUp() override
    {
        AcuityPanelTest::SetUp();
        // Entries left by an earlier test would show up as extra rows and shift the row numbers
        // the tests click on.
        QDir(AcuityResultsFileManager::acuityResultsDirectory()).removeRecursively();
    }

    // The text of one column in the order of the controller's rows, which is how the tests see the
    // sorting. The column is looked up by identifier, so a change in the column order does not
    // break them.
    static QStringList column(const AcuityResultStatus &panel, const QString &identifier)
    {
        const int index = int(AcuityResultStatusTableModel::columnIdentifiers().indexOf(identifier));
        QStringList values;
        for (int row = 0; row < panel.resultsController()->rowCount(); ++row)
            values << panel.resultsController()->index(row, index).data().toString();
        return values;
    }
};

} // namespace

TEST_F(AcuityResultStatusTest, ListsOnlyTheLoggedInUsersEntriesByDateText)
{
    // Neither sorted nor grouped by user, so document order cannot pass for date order. Three
    // spellings of "teacher" must all match, and the entry of "someone" has the earliest date:
    // without the user filter it would be the first row.
    writeStatusDocument({
        { "2024-05-02", "teacher", "Unit 3", "Success", "c.txt", "c.tgr" },
        { "2024-04-30", "TEACHER", "Unit 1", "Failed", "a.txt", {} },
        { "2024-04-29", "someone", "Other", "Success", "x.txt", "x.tgr" },
        { "2024-05-01", "Teacher", "Unit 2", "Success", "b.txt", "b.tgr" },
    });
    useConnection(connection(QStringLiteral("https://acuity.example.org"), QStringLiteral("teacher"), Password));
    AcuityResultStatus panel(client.get());
    // No updateResults() is needed here, as the constructor fills the table. Dates written year
    // first sort the same as text and as dates, which gives 04-30, 05-01, 05-02.
    EXPECT_EQ(
        column(panel, AcuityResultStatusTableModel::AssessmentColumn), (QStringList { "Unit 1", "Unit 2", "Unit 3" }));
    EXPECT_EQ(column(panel, AcuityResultStatusTableModel::DateColumn),
        (QStringList { "2024-04-30", "2024-05-01", "2024-05-02" }));
    EXPECT_EQ(column(panel, AcuityResultStatusTableModel::TransmissionStatusColumn),
        (QStringList { "Failed", "Success", "Success" }));
    EXPECT_EQ(column(panel, AcuityResultStatusTableModel::FullFileColumn), (QStringList { "a.txt", "b.txt", "c.txt" }));

    // Logged out: nobody's entries.
    AcuityDataService::sharedInstance().setConnectionInfo(std::nullopt);
    // The rows are checked only after this call; the test does not rely on the panel noticing the
    // logout by itself.
    panel.updateResults();
    EXPECT_EQ(panel.resultsController()->rowCount(), 0);
}

TEST_F(AcuityResultStatusTest, AFailedUploadOffersAResubmitOfItsKeptFile)
{
    AcuityScenarioServer server(accountScenario());
    ASSERT_TRUE(server.isListening());
    useConnection(connection(server.address(), User, Password));
    ASSERT_TRUE(client->loginQuietly(true));
    TGTestFiles::writeFile(inStore(QStringLiteral("Acuity_Kept.tgr")), resultsFile());
    // The dates rise in document order, so after sorting the entries are rows 0 to 3 as written.
    // "Sent" names the same kept file as "Kept", which leaves its status as the only reason why it
    // offers nothing.
    writeStatusDocument({
        { "2024-05-01", User, "Sent", "Success", "s.txt", "Acuity_Kept.tgr" },
        { "2024-05-02", User, "No copy", "Failed", "n.txt", {} },
        { "2024-05-03", User, "Outside", "Failed", "o.txt", "../Acuity_Kept.tgr" },
        { "2024-05-04", User, "Kept", "Failed", "k.txt", "Acuity_Kept.tgr" },
    });
    AcuityResultStatus panel(client.get());
    ASSERT_EQ(panel.resultsController()->rowCount(), 4);
    const QString status = AcuityResultStatusTableModel::TransmissionStatusColumn;
    // Counts over every request received so far, so the result is a running total and not the
    // number for one click.
    const auto submissions = [&] {
        int count = 0;
        for (const AcuityReceivedRequest &request : server.requests())
            count += request.operation == QStringLiteral("submitStudentResponses");
        return count;
    };

    panel.selectTableRow(status, 0); // a success offers nothing
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());

    // The button is an index into the offer's buttons: 0 is "Resubmit", 1 is "Not Now". The
    // submissions are the total expected after the click.
    struct Row
    {
        const char *what;
        int row;
        int button;
        int submissions;
    };
    TGLogCapture log;
    // The first two cases answer "Resubmit" and still send nothing: the offer is made first and
    // the kept file is checked afterwards. The case that uploads must stay last, because the
    // totals 0, 0, 0, 1 add up over the loop.
    for (const Row &row : { Row { "no kept file", 1, 0, 0 }, Row { "a name outside the store", 2, 0, 0 },
             Row { "not now", 3, 1, 0 }, Row { "resubmitted", 3, 0, 1 } }) {
        // Drops the requests of the case before, so that first() below is this row's offer.
        TGModal::clearPresentedRequests();
        // Queued before the click, because the offer is presented and answered within
        // selectTableRow().
        TGModal::queueAnswer(TGModalAnswer::buttonAt(row.button));
        if (row.submissions)
            expectAlerts(1); // the upload's outcome
        panel.selectTableRow(status, row.row);
        ASSERT_FALSE(TGModal::presentedRequests().isEmpty()) << row.what;
        const TGModalRequest offer = TGModal::presentedRequests().first();
        EXPECT_EQ(offer.title, QStringLiteral("Resubmit Results")) << row.what;
        EXPECT_EQ(offer.message, QStringLiteral("Would you like to make another attempt at submitting these results?"));
        EXPECT_EQ(offer.buttons, (QStringList { "Resubmit", "Not Now" }));
        EXPECT_EQ(submissions(), row.submissions) << row.what;
    }
    // Comes from the entry with "../Acuity_Kept.tgr". The capture starts before the loop, so it
    // spans all the cases.
    EXPECT_TRUE(log.contains(QStringLiteral("not a plain file name")));
    EXPECT_EQ(alertTitles().last(), AcuityServiceAlerts::UploadSucceededTitle);
    // The resubmission is a further entry; the table is not refreshed.
    EXPECT_EQ(AcuityResultsFileManager::resultsStatusForUser(User)->size(), 5);
    EXPECT_EQ(panel.resultsController()->rowCount(), 4);
}

TEST_F(AcuityResultStatusTest, ClickingAResultsFileOpensItInsideTheStoreOnly)
{
    TGTestFiles::writeFile(inStore(QStringLiteral("teacher_Fractions_3012.txt")), "CLICKER1,S-1,Fractions,3012,AC\n");
    writeStatusDocument({
        { "2024-05-01", User, "Fractions", "Success", "teacher_Fractions_3012.txt", {} },
        { "2024-05-02", User, "Outside", "Success", "../../secret.txt", {} },
        { "2024-05-03", User, "Unwritten", "Failed", "", {} },
    });
    useConnection(connection(QStringLiteral("https://acuity.example.org"), User, Password));
    AcuityResultStatus panel(client.get());
    // The table needs a size and a layout before visualRect() can give a rectangle that a click
    // will hit.
    panel.view()->resize(700, 300);
    panel.view()->show();

    // A click on the file column of the first row, as the table reports it.
    QTableView *table = panel.resultsTable();
    const int fileColumn
        = int(AcuityResultStatusTableModel::columnIdentifiers().indexOf(AcuityResultStatusTableModel::FullFileColumn));
    // visualRect() wants an index of the view's own model, so it is taken from the controller and
    // not from a source model behind it.
    const QModelIndex first = panel.resultsController()->index(0, fileColumn);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(first).center());
    ASSERT_EQ(openedURLs.size(), 1);
    EXPECT_EQ(openedURLs[0], QUrl::fromLocalFile(inStore(QStringLiteral("teacher_Fractions_3012.txt"))));

    // None of these four opens anything: a path leading out of the store, an empty file name, a
    // column other than the file column, and row 9 of a table with three rows. The count stays at
    // the one URL from the click.
    panel.selectTableRow(AcuityResultStatusTableModel::FullFileColumn, 1);
    panel.selectTableRow(AcuityResultStatusTableModel::FullFileColumn, 2);
    panel.selectTableRow(AcuityResultStatusTableModel::AssessmentColumn, 0);
    panel.selectTableRow(AcuityResultStatusTableModel::FullFileColumn, 9);
    EXPECT_EQ(openedURLs.size(), 1);
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
}
