// Uploading results files to the online service and following their status, against a loopback
// HTTPS server that plays the service's upload and status endpoints.
#include "ArchivistFixture.h"

#include "Accountkit/TanagerOnlineLogin.h"
#include "Archivist/online/ResultsUploader.h"
#include "Archivist/results/LocalResultsController.h"
#include "Archivist/results/ResultsController.h"
#include "LoopbackLoginServer.h"
#include "Scorebook/TGResultsFileManager.h"
#include "Scorebook/TGResultsInfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QTest>

#include <functional>

using namespace std::chrono_literals;

namespace {

// Runs ResultsUploader against a loopback server and checks what ends up in the results file, in
// the server's request list and in the log. A test writes a results file, starts an upload or a
// status check, and then turns the event loop until a handler count or the progress flag shows the
// outcome. The server answers uploads from uploadReply and status questions from statusAnswers,
// and calls onStatusRequest before it answers, so a test can look at or change the disk in
// between. The last test goes through the shared ResultsController instead of the fixture's own
// uploader.
QString writeResults(const QString &name, const QString &statusAttributes)
{
    const QString path = QDir(TGResultsFileManager::resultsDirectory()).filePath(name + QStringLiteral(".tgr"));
    QString xml = QStringLiteral("<ParticipantResultList ActivityID=\"A\" ActivityName=\"%1\" TestNumber=\"7\" "
                                 "ClassName=\"Algebra\"><QuestionList><Question ID=\"1\" Type=\"TrueFalse\"/>"
                                 "</QuestionList>")
                      .arg(name);
    // A null string leaves the element out altogether, which stands for results with no online
    // class. An empty but non-null string would still write an element without attributes.
    if (!statusAttributes.isNull())
        xml += QStringLiteral("<OnlineStatus %1/>").arg(statusAttributes);
    xml += QStringLiteral("<Participant><ParticipantID>S-1</ParticipantID></Participant></ParticipantResultList>");
    TGTestFiles::writeFile(path, xml.toUtf8());
    return path;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A file that can't be opened gives the same empty array as an empty file, so comparing
    // contents alone doesn't prove that a file exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The status element's attribute of the file at path; null without one.
QString statusAttribute(const QString &path, const QString &name)
{
    const auto document = TGResultsFileManager::participantResultListDocumentAtPath(path);
    const TGXMLElement *element
        = document ? TGResultsOnlineStatusXML::onlineStatusElementFromRootElementOfDocument(*document) : nullptr;
    return element ? element->stringValueOfAttributeForName(name) : QString();
}

// QTest::qWait keeps the event loop turning, without which replies and timers would not be
// handled. The condition is tested once more after the deadline, so one that came true during the
// last wait still counts.
bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = 10s)
{
    QDeadlineTimer deadline(limit);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(5);
    return done();
}

class ResultsUploadTest : public ArchivistTest
{
protected:
    void SetUp() override
    {
        ArchivistTest::SetUp();
        ASSERT_TRUE(server.isListening());
        // Results left on disk would be picked up by a status check and would upset the counts, so
        // each test starts with none.
        QDir(TGResultsFileManager::resultsDirectory()).removeRecursively();
        writeConfiguration(
            server.url(QStringLiteral("/upload")).toString(), server.url(QStringLiteral("/status")).toString());
        TanagerOnlineLogin::setCACertificatesForTesting({ server.certificate() });
        server.setRouteHandler([this](const QByteArray &path, const QByteArray &body) {
            if (path.startsWith("/upload"))
                return uploadReply;
            // The task ID is everything after the first equals sign in the body, percent-decoded.
            // A body without one is taken whole, because indexOf gives -1 and the copy then starts
            // at 0.
            const QString taskID = QString::fromUtf8(QByteArray::fromPercentEncoding(body.mid(body.indexOf('=') + 1)));
            if (onStatusRequest)
                onStatusRequest(taskID);
            QList<int> &answers = statusAnswers[taskID];
            // Answers are used up until one is left, which then repeats: { 1, 2, 4 } gives 1, 2,
            // 4, 4 and so on. A task with no list gets 1, the pending status.
            const int status = answers.size() > 1 ? answers.takeFirst() : answers.value(0, 1);
            return LoopbackLoginServer::Reply { 200,
                QStringLiteral("<TaskStatus Status=\"%1\"/>").arg(status).toUtf8() };
        });
        uploader = std::make_unique<ResultsUploader>(ResultsUploader::Handlers {
            [this] { ++treeStateSaves; }, [this] { ++treeReloads; }, [this] { ++finishes; } });
        // Waits of a few milliseconds let several passes fit easily within the ten seconds that
        // waitUntil allows.
        uploader->setBackOff(1ms, 4ms);
    }
    void TearDown() override
    {
        // The uploader goes first, while the server and the counters its handlers touch still
        // exist. The shared controller and the test certificate are process-wide, so they are
        // cleared to keep them out of the next test.
        uploader.reset();
        ResultsController::releaseSharedInstance();
        TanagerOnlineLogin::setCACertificatesForTesting({});
        ArchivistTest::TearDown();
    }
    static void writeConfiguration(const QString &uploadURL, const QString &statusURL)
    {
        // Both addresses go in with one arg call. Chained calls would look for markers in the
        // first address too, and take the start of an encoded %2F for %2. The addresses aren't
        // XML-escaped, so they must hold no ampersand.
        TGTestFiles::writeFile(TGFileManager::onlineConfigurationFilePath(),
            QStringLiteral("<OnlineConfiguration><ResultsUploadURL>%1</ResultsUploadURL>"
                           "<ResultsStatusURL>%2</ResultsStatusURL></OnlineConfiguration>")
                .arg(uploadURL, statusURL)
                .toUtf8());
    }
    // Only starts the upload; the outcome shows up later through the handlers, so callers have to
    // wait before checking anything.
    void upload(const QString &path)
    {
        TGResultsInfo info;
        info.setPath(path);
        uploader->uploadResults(info);
    }
    int statusRequests() const
    {
        int count = 0;
        for (const QByteArray &path : server.requestPaths())
            count += path.startsWith("/status") ? 1 : 0;
        return count;
    }

    LoopbackLoginServer server;
    LoopbackLoginServer::Reply uploadReply { 200, "<SubmitResult TaskID=\"task-1\"/>" };
    QMap<QString, QList<int>> statusAnswers; // per task ID, in order; the last one repeats
    std::function<void(const QString &taskID)> onStatusRequest;
    std::unique_ptr<ResultsUploader> uploader;
    // The counts run for the whole test and are not reset by a new upload, so a test that uploads
    // repeatedly has to compare against a value taken beforehand.
    int treeStateSaves = 0;
    int treeReloads = 0;
    int finishes = 0;
};

} // namespace

TEST_F(ResultsUploadTest, UploadSendsACopyWithoutStatusMarksPendingAndFollowsItToTheEnd)
{
    const QString path
        = writeResults(QStringLiteral("r"), QStringLiteral("Status=\"0\" AccountID=\"77\" DistrictID=\"12\""));
    // The upload stores 1, so the first answer changes nothing, 2 is written and followed further,
    // and 4 ends the check. That makes three status requests.
    statusAnswers[QStringLiteral("task-1")] = { 1, 2, 4 };
    QByteArray fileWhenFirstAsked;
    // The hook holds references to locals of this test, so the check has to be over before the
    // test body returns. The null test keeps the first reading and ignores later requests.
    onStatusRequest = [&](const QString &) {
        if (fileWhenFirstAsked.isNull())
            fileWhenFirstAsked = contents(path);
    };

    upload(path);
    ASSERT_TRUE(waitUntil([&] { return finishes == 1; }));

    // Stops the test here if nothing arrived, since first() on an empty list is undefined.
    ASSERT_GE(server.requestPaths().size(), 1);
    EXPECT_EQ(server.requestPaths().first(), "/upload?accountID=77&districtID=12");
    const QByteArray sent = server.requestBodies().first();
    EXPECT_TRUE(sent.contains("<Participant>"));
    EXPECT_FALSE(sent.contains("OnlineStatus"));
    // Status 1 was on disk, with the task, before the service was first asked about it.
    EXPECT_TRUE(fileWhenFirstAsked.contains("Status=\"1\""));
    EXPECT_TRUE(fileWhenFirstAsked.contains("TaskID=\"task-1\""));
    EXPECT_EQ(statusAttribute(path, QStringLiteral("Status")), QStringLiteral("4"));
    // The account was in the file before the upload, so this shows that rewriting the status keeps
    // the other attributes.
    EXPECT_EQ(statusAttribute(path, QStringLiteral("AccountID")), QStringLiteral("77"));
    EXPECT_EQ(statusRequests(), 3);
    // The upload, then 2 and 4; the equal reply (1) reloads nothing.
    EXPECT_EQ(treeStateSaves, 1);
    EXPECT_EQ(treeReloads, 3);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(uploader->checkingResultsFilesInProgress());
}

TEST_F(ResultsUploadTest, AReplyEqualToTheStoredStatusLeavesTheFileUntouched)
{
    const QString path = writeResults(
        QStringLiteral("r"), QStringLiteral("Status=\"2\" AccountID=\"77\" DistrictID=\"12\" TaskID=\"t\""));
    const QByteArray before = contents(path);
    // Each hook call sees the file as the previous answer left it: seen[1] follows the first 2 and
    // seen[2] the second. Only the closing 3 differs from the stored status, hence the single
    // reload.
    statusAnswers[QStringLiteral("t")] = { 2, 2, 3 };
    QList<QByteArray> seen;
    onStatusRequest = [&](const QString &) { seen << contents(path); };

    uploader->checkOnlineStatusOfUploadedResultsFiles();
    ASSERT_TRUE(waitUntil([&] { return finishes == 1; }));

    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[1], before);
    EXPECT_EQ(seen[2], before);
    EXPECT_EQ(statusAttribute(path, QStringLiteral("Status")), QStringLiteral("3"));
    EXPECT_EQ(treeReloads, 1);
}

TEST_F(ResultsUploadTest, FailedUploadsLeaveTheFileAsItWas)
{
    struct Case
    {
        const char *name;
        QString statusAttributes;
        LoopbackLoginServer::Reply reply;
        // Requests of both kinds are counted, so 1 also means that no status request followed the
        // failed upload. With 0 the reply is never used, which is why those cases leave it empty.
        int uploadRequests;
        QString log;
    };
    const QList<Case> cases = {
        { "not an online class", QString(), {}, 0, QStringLiteral("Failed to upload results file!") },
        { "no account", QStringLiteral("Status=\"0\""), {}, 0, QStringLiteral("Failed to upload results file!") },
        { "server error", QStringLiteral("Status=\"0\" AccountID=\"77\" DistrictID=\"12\""), { 500, "oops" }, 1,
            QStringLiteral("HTTP status 500") },
        { "blank reply", QStringLiteral("Status=\"3\" AccountID=\"77\" DistrictID=\"12\""), { 200, "" }, 1,
            QStringLiteral("reply could not be read") },
        { "no task", QStringLiteral("Status=\"0\" AccountID=\"77\" DistrictID=\"12\""),
            { 200, "<SubmitResult TaskID=\" \"/>" }, 1, QStringLiteral("reply could not be read") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(TGResultsFileManager::resultsDirectory()).removeRecursively();
        const QString path = writeResults(QStringLiteral("r"), c.statusAttributes);
        const QByteArray before = contents(path);
        const int requestsBefore = int(server.requestPaths().size());
        const int finishesBefore = finishes;
        uploadReply = c.reply;
        // A new capture for each case keeps a message logged by an earlier case from satisfying
        // this one.
        TGLogCapture log;

        upload(path);
        // Every attempt that could read its file ends with the status check, which finds nothing.
        ASSERT_TRUE(waitUntil([&] { return finishes == finishesBefore + 1; }));

        EXPECT_EQ(contents(path), before);
        EXPECT_EQ(int(server.requestPaths().size()) - requestsBefore, c.uploadRequests);
        EXPECT_TRUE(log.contains(c.log)) << log.messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(treeReloads, 0);
}

TEST_F(ResultsUploadTest, AnUnreadableFileIsNotSentAndStartsNoCheck)
{
    const QString path = QDir(TGResultsFileManager::resultsDirectory()).filePath(QStringLiteral("bad.tgr"));
    TGTestFiles::writeFile(path, "<ParticipantResultList><Oops");
    TGLogCapture log;

    upload(path);
    // Nothing signals that an upload was refused, so the test waits a fixed time in which a
    // wrongly sent request or a started check would show.
    QTest::qWait(50);

    EXPECT_TRUE(log.contains(QStringLiteral("Failed to upload results file!\n")));
    EXPECT_TRUE(server.requestPaths().isEmpty());
    EXPECT_EQ(finishes, 0);
    EXPECT_FALSE(uploader->checkingResultsFilesInProgress());
}

TEST_F(ResultsUploadTest, AFileDeletedWhileItsStatusIsAskedForStaysDeleted)
{
    const QString keep = writeResults(
        QStringLiteral("a"), QStringLiteral("Status=\"1\" AccountID=\"77\" DistrictID=\"12\" TaskID=\"ta\""));
    const QString gone = writeResults(
        QStringLiteral("b"), QStringLiteral("Status=\"1\" AccountID=\"77\" DistrictID=\"12\" TaskID=\"tb\""));
    // The answer for tb differs from the stored 1, so there is a change to write once the file has
    // gone. A writer that didn't look first would bring the file back.
    statusAnswers[QStringLiteral("ta")] = { 4 };
    statusAnswers[QStringLiteral("tb")] = { 2 };
    QStringList order;
    onStatusRequest = [&](const QString &taskID) {
        order << taskID;
        if (taskID == QLatin1String("tb"))
            QFile::remove(gone);
    };

    uploader->checkOnlineStatusOfUploadedResultsFiles();
    ASSERT_TRUE(waitUntil([&] { return finishes == 1; }));

    // The exact list also shows that tb isn't asked about again after its file has disappeared.
    EXPECT_EQ(order, QStringList({ QStringLiteral("tb"), QStringLiteral("ta") })); // last first
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(statusAttribute(keep, QStringLiteral("Status")), QStringLiteral("4"));
}

TEST_F(ResultsUploadTest, AnUnreachableServiceBacksOffThenEndsTheCheck)
{
    const QString path = writeResults(
        QStringLiteral("r"), QStringLiteral("Status=\"1\" AccountID=\"77\" DistrictID=\"12\" TaskID=\"t\""));
    const QByteArray before = contents(path);
    // A port that nothing listens on.
    QUrl closed = server.url(QStringLiteral("/status"));
    {
        // The system picks a free port for the probe, and leaving the block closes it, so
        // connections to that port are refused rather than left hanging.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closed.setPort(probe.serverPort());
    }
    // The uploader already exists at this point, so the test depends on the status address being
    // read when a check starts, not when the uploader is built.
    writeConfiguration(server.url(QStringLiteral("/upload")).toString(), closed.toString());
    uploader->setUnreachablePassLimit(3);
    TGLogCapture log;

    uploader->checkOnlineStatusOfUploadedResultsFiles();
    // Giving up does not run the finish handler, as the zero count below confirms, so the wait is
    // on the progress flag instead.
    ASSERT_TRUE(waitUntil([&] { return !uploader->checkingResultsFilesInProgress(); }));

    EXPECT_EQ(log.count(QStringLiteral("could not be reached:")), 3);
    EXPECT_TRUE(log.contains(QStringLiteral("Stopped following uploaded results files")));
    EXPECT_EQ(contents(path), before);
    EXPECT_EQ(finishes, 0);
    // No address with the service's details in the log.
    EXPECT_FALSE(log.messages().join(QString()).contains(QStringLiteral("https://")));
}

TEST_F(ResultsUploadTest, APendingUploadOnDiskIsFollowedFromStartUp)
{
    const QString path = writeResults(
        QStringLiteral("r"), QStringLiteral("Status=\"1\" AccountID=\"77\" DistrictID=\"12\" TaskID=\"t\""));
    statusAnswers[QStringLiteral("t")] = { 4 };
    // No check is started by hand: obtaining the controller and running the event loop must be
    // enough. The file is therefore written, and its answer set, before this call.
    LocalResultsController *local = ResultsController::sharedInstance()->localResults();
    int finished = 0;
    // The controller follows files with its own uploader, so the fixture's finishes count stays
    // out of this and the signal is counted instead.
    QObject::connect(local, &LocalResultsController::finishedCheckingResultsFiles, local, [&] { ++finished; });

    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));

    EXPECT_EQ(statusAttribute(path, QStringLiteral("Status")), QStringLiteral("4"));
    EXPECT_FALSE(local->checkingResultsFilesInProgress());
}
