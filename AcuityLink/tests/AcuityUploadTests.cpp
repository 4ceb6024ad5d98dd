// The upload of the host's results at the end of a session: what is sent, what is kept and
// recorded, and resubmitting a kept file.
#include "AcuityClientFixture.h"
#include "AcuityTestServers.h"

#include "AcuityLink/AcuityResultsFileManager.h"
#include "Platform/TGNotificationCenter.h"
#include "Quizbase/TGActivity.h"
#include "Rosterkit/TGParticipant.h"
#include "Scorebook/TGResultsFileManager.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGXMLElement.h"

#include "soapClickerServicePortBindingProxy.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kUser = QStringLiteral("teacher");
const QString kPassword = QStringLiteral("pw-1");

// Input for one participant of a results document. Each field can be followed into what the tests
// expect: ID "S-1" and queue key 901 open the submitted response as "S-1|901|", and remote ID 1
// becomes "CLICKER1" in the kept text file.
struct Student
{
    QString id;
    quint16 remoteID = 0;
    qint64 queueKey = 0;
    // A participant with false here is left out of both the submission and the kept text file,
    // however many answers it has.
    bool loggedIn = true;
    QStringList answers; // in question order; a null text is a question left unanswered
};

// A results document as the host stores it.
QByteArray resultsDocument(
    int numberOfQuestions, const QList<Student> &students, const QString &activityName = QStringLiteral("Fractions"))
{
    // The attributes written here come back in the expectations: the activity ID is the third
    // field of a submitted response ("S-1|901|ACT-1|..."), and the activity name and test number
    // form the kept text file's name, "teacher_Fractions_3012.txt". Changing one means changing
    // the expected strings too.
    auto root = std::make_unique<TGXMLElement>(TGResultsFileManager::RootElementName);
    root->setAttributeWithStringValue(TGResultsFileManager::ActivityIDKey, QStringLiteral("ACT-1"));
    root->setAttributeWithStringValue(TGResultsFileManager::ActivityNameKey, activityName);
    root->setAttributeWithStringValue(TGResultsFileManager::TestNumberKey, QStringLiteral("3012"));
    // The 750 milliseconds are there on purpose: the submission is expected to carry 1714555800,
    // which is 09:30:00 UTC exactly, so the fraction has to be dropped and not rounded up to the
    // next second.
    root->setAttributeWithStringValue(TGResultsFileManager::DateTakenKey, QStringLiteral("2024-05-01T09:30:00.750Z"));
    root->setAttributeWithStringValue(TGResultsFileManager::ClassNameKey, QStringLiteral("Acuity_Algebra I_T-9"));
    // This list alone sets how many answers are sent for each student. It is independent of the
    // students' own answers, so a test can give a student fewer or more than there are questions.
    TGXMLElement *questions = root->createAndAddChildNamed(QStringLiteral("QuestionList"));
    for (int i = 1; i <= numberOfQuestions; ++i)
        questions->createAndAddChildNamed(QStringLiteral("Question"))
            ->setAttributeWithStringValue(QStringLiteral("ID"), QString::number(i));
    for (const Student &student : students) {
        TGParticipant participant { TGXMLElement(TGParticipant::ParticipantElementName) };
        participant.setParticipantID(student.id);
        participant.setRemoteID(student.remoteID);
        participant.setAcuityQueueKey(student.queueKey);
        participant.setLoggedIn(student.loggedIn);
        QList<TGParticipantResponse> responses;
        // Responses are numbered from 1 to match the question IDs above. A null answer is still
        // written as a response, so a gap in the middle keeps the answers after it at their own
        // questions.
        for (int i = 0; i < student.answers.size(); ++i)
            responses.append({ quint32(i + 1), student.answers[i] });
        participant.setResponses(responses);
        root->appendChild(participant.participantElement());
    }
    return TGXMLDocument(std::move(root)).XMLData();
}

// Starts each test with the host's store and the results store removed, and offers the steps the
// tests share: log in to a server, end a session, then look at the submissions, the kept files and
// the recorded entries.
class AcuityUploadTest : public AcuityClientTest
{
protected:
    void SetUp() override
    {
        AcuityClientTest::SetUp();
        // The tests reuse file names such as "Acuity_A.tgr", so a file left by an earlier test
        // would be uploaded, or would push this test's copy to a numbered name.
        QDir(AcuityResultsFileManager::acuityResultsDirectory()).removeRecursively();
        QDir(TGResultsFileManager::resultsDirectory()).removeRecursively();
    }

    void TearDown() override
    {
        // The shared service outlives the test, so an activity set by one test would otherwise
        // still be there in the next.
        AcuityDataService::sharedInstance().setActivity(nullptr);
        AcuityClientTest::TearDown();
    }

    // Logs the fixture's client in to the given server, replacing the connection it had; one test
    // uses this to move from a refusing server to a working one. A failed assertion leaves only
    // this helper, not the test that called it.
    void logInTo(const AcuityScenarioServer &server)
    {
        useConnection(connection(server.address(), kUser, kPassword));
        ASSERT_TRUE(client->loginQuietly(true));
    }

    static QString hostFile(const QString &name)
    {
        return QDir(TGResultsFileManager::resultsDirectory()).filePath(name);
    }
    static QString keptFile(const QString &name)
    {
        return QDir(AcuityResultsFileManager::acuityResultsDirectory()).filePath(name);
    }

    // Picks the submissions out of everything the server recorded, so the counts do not depend on
    // the other calls the client makes, in the order they arrived.
    static QList<AcuityReceivedRequest> submissions(const AcuityScenarioServer &server)
    {
        QList<AcuityReceivedRequest> found;
        for (const AcuityReceivedRequest &request : server.requests()) {
            if (request.operation == QStringLiteral("submitStudentResponses"))
                found << request;
        }
        return found;
    }

    // The result is dereferenced unchecked, so it has to hold a list even when nothing was
    // recorded yet; the tests that expect no entries rely on that.
    static QList<QVariantMap> entries() { return *AcuityResultsFileManager::resultsStatusForUser(kUser); }

    // What the client's observer of the end-of-session notification does. (The notification
    // itself would reach every client alive in this process, the shared one included.)
    void sessionEnds()
    {
        // The address of a local serves as the notification's sender. It is valid only during the
        // call, which is enough because the tests look at the outcome as soon as the call returns.
        int host = 0;
        client->uploadResultsFiles({ AcuityOnlineService::ResultsUploadNotification, &host, {} });
    }
};

} // namespace

// Each client adds exactly one observer and takes it back when destroyed. One left behind would
// let a later notification call into a client that is gone.
TEST_F(AcuityUploadTest, EveryClientHearsTheEndOfASessionWhileItLives)
{
    TGNotificationCenter &center = TGNotificationCenter::defaultCenter();
    // Compared with a count taken first, since other clients in the process may already be
    // registered.
    const int before = center.observerCount();
    auto other = std::make_unique<AcuityOnlineService>();
    EXPECT_EQ(center.observerCount(), before + 1);
    other.reset();
    EXPECT_EQ(center.observerCount(), before);
}

// Follows one upload from end to end: which files are picked, what is sent for each student, where
// the file goes, what is recorded, and that a second session end sends nothing more.
TEST_F(AcuityUploadTest, SessionEndUploadsTheAcuityFilesAndRecordsThem)
{
    AcuityScenario scenario;
    scenario.accounts.insert(kUser, { kPassword, 4711 });
    AcuityScenarioServer server(scenario);
    logInTo(server);

    // With four questions, S-1's answers A, none, C become "A,-,C,-": the gap and the missing
    // fourth both give a dash. S-2's six answers are cut to the first four, S-3 is left out, and
    // S-4 is sent as four dashes, since logging in is enough to be included.
    const QList<Student> students = {
        { QStringLiteral("S-1"), 1, 901, true, { QStringLiteral("A"), QString(), QStringLiteral("C") } },
        { QStringLiteral("S-2"), 2, 902, true,
            { QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("E"),
                QStringLiteral("F") } }, // more answers than questions
        { QStringLiteral("S-3"), 3, 903, false, { QStringLiteral("A") } }, // never logged in
        { QStringLiteral("S-4"), 4, 904, true, {} }, // answered nothing
    };
    const QByteArray acuityResults = resultsDocument(4, students);
    TGTestFiles::writeFile(hostFile(QStringLiteral("Acuity_Algebra I_T-9.tgr")), acuityResults);
    // These hold valid results too, so only their names keep them from being sent: one differs
    // from the "Acuity_" prefix in case, one is shorter than it, and one has nothing in common
    // with it.
    for (const char *other : { "acuity_lower case.tgr", "Acu.tgr", "Other.tgr" })
        TGTestFiles::writeFile(hostFile(QString::fromLatin1(other)), resultsDocument(1, students));
    const std::shared_ptr<TGActivity> chosen(TGActivity::activity());
    AcuityDataService::sharedInstance().setActivity(chosen);

    expectAlerts(1);
    sessionEnds();

    // The response objects were made in the transport and went with its data.
    EXPECT_EQ(client->service()->clist, nullptr);
    EXPECT_EQ(client->service()->alist, nullptr);
    const QList<AcuityReceivedRequest> sent = submissions(server);
    // A fatal check, because the next line reads the first element; the same goes for the other
    // size checks that come before an index.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].arguments,
        (QStringList { "1714555800", "S-1|901|ACT-1|A,-,C,-", "S-2|902|ACT-1|B,C,D,A", "S-4|904|ACT-1|-,-,-,-" }));
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    EXPECT_EQ(TGModal::presentedRequests()[0].title, QStringLiteral("Acuity Results Uploaded"));
    EXPECT_EQ(TGModal::presentedRequests()[0].alertStyle, TGModalAlertStyle::Informational);

    // Moved from the host's store into the results store; the other files stay.
    EXPECT_FALSE(QFileInfo::exists(hostFile(QStringLiteral("Acuity_Algebra I_T-9.tgr"))));
    EXPECT_EQ(TGTestFiles::readFile(keptFile(QStringLiteral("Acuity_Algebra I_T-9.tgr"))), acuityResults);
    // Four files were written and one was moved, which leaves three.
    EXPECT_EQ(TGResultsFileManager::participantResultListPaths().size(), 3);

    // One line per student sent: the remote ID after "CLICKER", the student ID, the activity name,
    // the test number, then one character per question without separators. S-3 is missing, so the
    // numbers go from 2 to 4.
    EXPECT_EQ(TGTestFiles::readFile(keptFile(QStringLiteral("teacher_Fractions_3012.txt"))),
        QByteArray("CLICKER1,S-1,Fractions,3012,A-C-\nCLICKER2,S-2,Fractions,3012,BCDA\n"
                   "CLICKER4,S-4,Fractions,3012,----\n"));
    const QList<QVariantMap> recorded = entries();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].value(AcuityResultsFileManager::AssessmentKey), QStringLiteral("Fractions"));
    EXPECT_EQ(recorded[0].value(AcuityResultsFileManager::UploadStatusKey), QStringLiteral("Success"));
    EXPECT_EQ(recorded[0].value(AcuityResultsFileManager::FileKey), QStringLiteral("teacher_Fractions_3012.txt"));
    EXPECT_EQ(recorded[0].value(AcuityResultsFileManager::TGRKey), QStringLiteral("Acuity_Algebra I_T-9.tgr"));

    // The chooser's activity is left alone: the host is never handed one rebuilt from a results
    // file, without its questions.
    EXPECT_EQ(AcuityDataService::sharedInstance().activity(), chosen);

    // Nothing is sent twice at the next session end.
    sessionEnds();
    EXPECT_EQ(submissions(server).size(), 1);
}

// A refused upload still moves the file into the results store and is recorded as failed; sending
// the kept copy later adds a second entry and leaves the first as it was.
TEST_F(AcuityUploadTest, AFailedUploadIsKeptRecordedAndCanBeSentAgain)
{
    AcuityScenario refusing;
    refusing.accounts.insert(kUser, { kPassword, 4711 });
    // Only the submission is refused. Login has to succeed, because without it the client would
    // not try to send at all.
    refusing.faults.insert(QStringLiteral("submitStudentResponses"), { true, QStringLiteral("queue full"), {} });
    AcuityScenarioServer down(refusing);
    logInTo(down);
    // Two questions but one answer, so the text file ends in "B-" and the submission in "B,-".
    const QByteArray results = resultsDocument(2, { { QStringLiteral("S-1"), 1, 901, true, { QStringLiteral("B") } } });
    TGTestFiles::writeFile(hostFile(QStringLiteral("Acuity_A.tgr")), results);

    expectAlerts(1);
    sessionEnds();
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    EXPECT_EQ(TGModal::presentedRequests()[0].title, QStringLiteral("Acuity Results Updaload Failed!"));
    EXPECT_EQ(TGModal::presentedRequests()[0].alertStyle, TGModalAlertStyle::Critical);
    // The refused request is counted as well, so one means the client did not try again by itself.
    EXPECT_EQ(submissions(down).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(hostFile(QStringLiteral("Acuity_A.tgr"))));
    EXPECT_EQ(TGTestFiles::readFile(keptFile(QStringLiteral("Acuity_A.tgr"))), results);
    EXPECT_EQ(TGTestFiles::readFile(keptFile(QStringLiteral("teacher_Fractions_3012.txt"))),
        QByteArray("CLICKER1,S-1,Fractions,3012,B-\n"));
    ASSERT_EQ(entries().size(), 1);
    EXPECT_EQ(entries()[0].value(AcuityResultsFileManager::UploadStatusKey), QStringLiteral("Failed"));

    // Sent again from the kept copy: a further entry, and the copy stays where it is.
    AcuityScenario up;
    up.accounts.insert(kUser, { kPassword, 4711 });
    AcuityScenarioServer server(up);
    logInTo(server);
    expectAlerts(1);
    EXPECT_TRUE(client->uploadResultsFileAtPath(keptFile(QStringLiteral("Acuity_A.tgr"))));
    ASSERT_EQ(submissions(server).size(), 1);
    // The date is still the one in the document, not the time of the second attempt.
    EXPECT_EQ(submissions(server)[0].arguments, (QStringList { "1714555800", "S-1|901|ACT-1|B,-" }));
    EXPECT_EQ(TGModal::presentedRequests().last().title, QStringLiteral("Acuity Results Uploaded"));
    EXPECT_EQ(TGTestFiles::readFile(keptFile(QStringLiteral("Acuity_A.tgr"))), results);
    // A file that is already in the results store must not be copied beside itself under a
    // numbered name.
    EXPECT_FALSE(QFileInfo::exists(keptFile(QStringLiteral("Acuity_A 2.tgr"))));
    const QList<QVariantMap> recorded = entries();
    // Entries are added at the end, so the failure stays first and the success follows it.
    ASSERT_EQ(recorded.size(), 2);
    EXPECT_EQ(recorded[0].value(AcuityResultsFileManager::UploadStatusKey), QStringLiteral("Failed"));
    EXPECT_EQ(recorded[1].value(AcuityResultsFileManager::UploadStatusKey), QStringLiteral("Success"));
    EXPECT_EQ(recorded[1].value(AcuityResultsFileManager::TGRKey), QStringLiteral("Acuity_A.tgr"));
}

// A name already taken in the results store gives the new file a number before its extension, here
// "Acuity_A 2.tgr", and the earlier file keeps its content.
TEST_F(AcuityUploadTest, ALaterFileOfTheSameNameNeverReplacesAKeptOne)
{
    AcuityScenario scenario;
    scenario.accounts.insert(kUser, { kPassword, 4711 });
    AcuityScenarioServer server(scenario);
    logInTo(server);
    // The two documents differ only in the answer, A or B, so comparing contents shows which file
    // ended up under which name.
    const QByteArray earlier = resultsDocument(1, { { QStringLiteral("S-1"), 1, 901, true, { QStringLiteral("A") } } });
    const QByteArray later = resultsDocument(1, { { QStringLiteral("S-1"), 1, 901, true, { QStringLiteral("B") } } });
    TGTestFiles::writeFile(keptFile(QStringLiteral("Acuity_A.tgr")), earlier);
    TGTestFiles::writeFile(hostFile(QStringLiteral("Acuity_A.tgr")), later);

    expectAlerts(1);
    sessionEnds();
    EXPECT_EQ(TGTestFiles::readFile(keptFile(QStringLiteral("Acuity_A.tgr"))), earlier);
    EXPECT_EQ(TGTestFiles::readFile(keptFile(QStringLiteral("Acuity_A 2.tgr"))), later);
    EXPECT_FALSE(QFileInfo::exists(hostFile(QStringLiteral("Acuity_A.tgr"))));
    ASSERT_EQ(entries().size(), 1);
    // The entry has to name the numbered file: the plain name would lead to the earlier results.
    EXPECT_EQ(entries()[0].value(AcuityResultsFileManager::TGRKey), QStringLiteral("Acuity_A 2.tgr"));
}

// A file that can't be read raises the failure alert but is neither moved nor recorded, unlike one
// the server refused.
TEST_F(AcuityUploadTest, AnUnreadableResultsFileIsNotSentAndStaysInTheHostsStore)
{
    AcuityScenario scenario;
    scenario.accounts.insert(kUser, { kPassword, 4711 });
    AcuityScenarioServer server(scenario);
    logInTo(server);
    // Two ways to be unreadable: XML whose root element is never closed, and well-formed XML with
    // a different root element.
    for (const QByteArray &content :
        { QByteArray("<ParticipantResultList ActivityID=\"x\">"), QByteArray("<Other/>") }) {
        SCOPED_TRACE(content.toStdString());
        TGTestFiles::writeFile(hostFile(QStringLiteral("Acuity_Broken.tgr")), content);
        // Alerts are cleared on each pass because exactly one is expected per pass. The server's
        // requests are not, so the check for no submissions covers the passes before as well.
        TGModal::clearPresentedRequests();
        expectAlerts(1);
        TGLogCapture log;
        sessionEnds();
        EXPECT_TRUE(submissions(server).isEmpty());
        ASSERT_EQ(TGModal::presentedRequests().size(), 1);
        EXPECT_EQ(TGModal::presentedRequests()[0].title, QStringLiteral("Acuity Results Updaload Failed!"));
        EXPECT_TRUE(log.contains(QStringLiteral("Nothing was uploaded from the unreadable results file")));
        EXPECT_EQ(TGTestFiles::readFile(hostFile(QStringLiteral("Acuity_Broken.tgr"))), content);
        EXPECT_TRUE(entries().isEmpty());
    }
}

// Uploading needs both a logged-in client and shared connection settings. With either one missing,
// the file stays where it is, no alert appears and only the log tells why.
TEST_F(AcuityUploadTest, WithNobodyLoggedInNothingIsSentKeptOrRecorded)
{
    AcuityScenario scenario;
    scenario.accounts.insert(kUser, { kPassword, 4711 });
    AcuityScenarioServer server(scenario);
    const QByteArray results = resultsDocument(1, { { QStringLiteral("S-1"), 1, 901, true, { QStringLiteral("A") } } });
    struct Row
    {
        const char *what;
        bool clientLoggedOut;
        bool settingsShared;
    };
    // The rows take away both, then only the client's login, then only the shared settings.
    for (const Row &row : { Row { "logged out", true, false }, Row { "the client logged out", true, true },
             Row { "no shared settings", false, false } }) {
        SCOPED_TRACE(row.what);
        // Logging in again on each pass restores what the row before took away.
        logInTo(server);
        if (row.clientLoggedOut)
            client->logOut();
        if (!row.settingsShared)
            AcuityDataService::sharedInstance().setConnectionInfo(std::nullopt);
        TGTestFiles::writeFile(hostFile(QStringLiteral("Acuity_A.tgr")), results);

        TGLogCapture log;
        sessionEnds();
        // The direct call is held to the same condition as the session end and reports it by
        // returning false.
        EXPECT_FALSE(client->uploadResultsFileAtPath(hostFile(QStringLiteral("Acuity_A.tgr"))));
        EXPECT_TRUE(submissions(server).isEmpty());
        EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("Nobody is logged in to Acuity")));
        EXPECT_EQ(TGTestFiles::readFile(hostFile(QStringLiteral("Acuity_A.tgr"))), results);
        EXPECT_FALSE(QFileInfo::exists(AcuityResultsFileManager::acuityResultsDocumentPath()));
        EXPECT_TRUE(QDir(AcuityResultsFileManager::acuityResultsDirectory()).isEmpty());
    }

    // Logged out, the client sends nothing at all: it has no server left to send to.
    EXPECT_TRUE(client->isLoggedIn());
    // The last row removed only the shared settings, so the client is still logged in up to here
    // and this logout has something to undo.
    client->logOut();
    EXPECT_EQ(client->token(), 0);
    EXPECT_TRUE(client->endpoint().isEmpty());
    EXPECT_TRUE(client->loggedInUsername().isEmpty());
    // The logins above have already left requests on the server, so the count is compared with
    // this one and not with zero.
    const qsizetype before = server.requests().size();
    EXPECT_FALSE(client->districts().has_value());
    EXPECT_EQ(server.requests().size(), before);
}

// A file is sent only once its copy is in the results store. An unkept file stays in the host's
// store, where each session end finds it again, so sending it first would submit the same results
// every time.
TEST_F(AcuityUploadTest, AFileThatCanNotBeKeptIsNotSentUntilItCanBe)
{
    AcuityScenario scenario;
    scenario.accounts.insert(kUser, { kPassword, 4711 });
    AcuityScenarioServer server(scenario);
    logInTo(server);
    const QByteArray results = resultsDocument(1, { { QStringLiteral("S-1"), 1, 901, true, { QStringLiteral("A") } } });
    TGTestFiles::writeFile(hostFile(QStringLiteral("Acuity_A.tgr")), results);
    // Where the copy would go, a link into a folder that does not exist: the copy fails.
    const QString blocked = keptFile(QStringLiteral("Acuity_A.tgr"));
    ASSERT_TRUE(QFile::link(QDir(tgTestHomeDirectory()).filePath(QStringLiteral("missing/Acuity_A.tgr")), blocked));

    // Repeated to show that a failed copy leaves no trace: each session end raises its one alert,
    // and neither submissions nor entries build up.
    for (int sessionEnd = 1; sessionEnd <= 3; ++sessionEnd) {
        SCOPED_TRACE(sessionEnd);
        TGModal::clearPresentedRequests();
        expectAlerts(1);
        TGLogCapture log;
        sessionEnds();
        EXPECT_TRUE(submissions(server).isEmpty());
        EXPECT_EQ(alertTitles(), QStringList { AcuityServiceAlerts::UploadFailedTitle });
        EXPECT_TRUE(log.contains(QStringLiteral("Could not keep a copy of the results file")));
        EXPECT_EQ(TGTestFiles::readFile(hostFile(QStringLiteral("Acuity_A.tgr"))), results);
        EXPECT_TRUE(entries().isEmpty());
    }

    // Once it can be kept it is sent, once.
    ASSERT_TRUE(QFile::remove(blocked));
    expectAlerts(1);
    // Called twice on purpose: the first call moves the file out of the host's store, so the
    // second finds nothing to send and the counts stay at one.
    sessionEnds();
    sessionEnds();
    EXPECT_EQ(submissions(server).size(), 1);
    EXPECT_EQ(TGTestFiles::readFile(keptFile(QStringLiteral("Acuity_A.tgr"))), results);
    EXPECT_FALSE(QFileInfo::exists(hostFile(QStringLiteral("Acuity_A.tgr"))));
    ASSERT_EQ(entries().size(), 1);
    EXPECT_EQ(entries()[0].value(AcuityResultsFileManager::UploadStatusKey), QStringLiteral("Success"));
}
