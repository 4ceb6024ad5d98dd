// The downloads dialog: one download at a time, its progress texts, files already in the content
// download folder, and importing finished downloads.
#include "OnlineWebFixture.h"

#include "Quizbase/TGActivityFileManager.h"

#include <QImage>

namespace {

// The tests share one dialog, reached through sharedInstance. Routes decide what the test site
// answers, a start call sets a download going, and waitFor runs until a signal or a count shows
// that it has ended. Outcomes are then read from the dialog's rows, from the requests TGModal
// recorded and from the files in the content download folder. An answer to a modal question has to
// be queued before the call that presents the question.
class DownloadsTest : public OnlineWebTest
{
protected:
    TanagerDownloadDialog &dialog() { return *TanagerDownloadDialog::sharedInstance(); }
    // Builds a path without touching the disk, so tests use it both to plant files and to look for
    // results.
    static QString downloaded(const QString &name)
    {
        return QDir(TanagerDownloadDialog::contentDownloadDirectory()).filePath(name);
    }
    // Starts a download of the route and waits for it to end.
    TanagerDownloadStatus download(const QByteArray &route, const QString &name, const QString &type = QString())
    {
        // Stays empty until an end is signalled, which keeps "not ended yet" apart from a real
        // Failed status.
        std::optional<TanagerDownloadStatus> ended;
        // Connected before the start, so that an end signalled inside the start call is also
        // recorded.
        const auto connection = QObject::connect(&dialog(), &TanagerDownloadDialog::downloadEnded, &dialog(),
            [&](const QString &, TanagerDownloadStatus status) { ended = status; });
        // After this call a recorded status is kept when nothing is running, and dropped when a
        // download is still in progress.
        dialog().startDownloadingFileNamedOfTypeFromURL(name, type, site.url(QString::fromUtf8(route)));
        // Only the new row's end counts (replacing a file ends the old row first).
        if (dialog().numberOfDownloadsCurrentlyInProgress() > 0)
            ended.reset();
        // A wait that gives up marks the test as failed but does not stop it; value_or then
        // reports Failed.
        EXPECT_TRUE(waitFor([&] { return ended.has_value(); }));
        // The dialog outlives this call while the lambda refers to a local variable, so the
        // connection must be gone before returning.
        QObject::disconnect(connection);
        return ended.value_or(TanagerDownloadStatus::Failed);
    }
    // The messages a row showed while its download ran.
    QStringList progressMessagesOf(const QByteArray &route, const QString &name)
    {
        QStringList messages;
        dialog().startDownloadingFileNamedOfTypeFromURL(name, QString(), site.url(QString::fromUtf8(route)));
        // The row is found by the same name and empty type that were passed to the start, before
        // any waiting lets the download move on.
        TanagerDownloadProgress *row = dialog().downloadProgressWithFileNamedOfType(name, QString());
        // A missing row compares as an empty string, which fails the check instead of
        // dereferencing null.
        EXPECT_EQ(row ? row->progressMessage() : QString(), QStringLiteral("Connecting..."));
        // The connecting text is already set by now, so the list holds just the messages that come
        // after it.
        if (row)
            QObject::connect(row, &TanagerDownloadProgress::progressMessageChanged, row,
                [&](const QString &message) { messages << message; });
        // Expects exactly one completed row, so this helper suits a dialog with no completed
        // downloads in it.
        EXPECT_TRUE(waitFor([&] { return dialog().numberOfCompletedDownloads() == 1; }));
        return messages;
    }
};

} // namespace

TEST_F(DownloadsTest, AResponseWithoutALengthShowsOutOfQuestionMarkAndNoPercentage)
{
    // The false makes the reply go out without announcing its 5000 bytes.
    routes["/f"] = file(QByteArray(5000, 'x'), false);
    const QStringList messages = progressMessagesOf("/f", QStringLiteral("clip.png"));
    // Ends the test here when nothing was recorded, since last() must not be called on an empty
    // list.
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Received "))) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral(" out of ?"))) << messages.last().toStdString();
    // A finished download keeps its row, so first() is still valid after the wait.
    const TanagerDownloadProgress *row = dialog().downloadsInProgress().first();
    EXPECT_FALSE(row->hasExpectedLength());
    // With no total to compare against, the percentage stays at zero even though the whole file
    // has arrived.
    EXPECT_EQ(row->percentComplete(), 0.0f);
    EXPECT_EQ(QFileInfo(downloaded("clip.png")).size(), 5000);
}

TEST_F(DownloadsTest, AnAnnouncedLengthIsShownInKilobytes)
{
    // One kilobyte counts as 1024 bytes in the message: 2048000 / 1024 = 2000.
    routes["/f"] = file(QByteArray(2048000, 'x'));
    const QStringList messages = progressMessagesOf("/f", QStringLiteral("big.png"));
    EXPECT_EQ(messages.last(), QStringLiteral("Received 2000K out of 2000K."));
    const TanagerDownloadProgress *row = dialog().downloadsInProgress().first();
    EXPECT_TRUE(row->hasExpectedLength());
    EXPECT_EQ(row->percentComplete(), 100.0f);
}

TEST_F(DownloadsTest, AskingAgainForAFinishedFileAndAnsweringNoKeepsFileAndRow)
{
    // The two bodies differ, so the file's content later tells which of the downloads wrote it.
    routes["/f"] = file("first");
    ASSERT_EQ(download("/f", "unit.tgp", "BrowsePackage"), TanagerDownloadStatus::Finished);
    routes["/f"] = file("second");

    TGModal::queueAnswer(TGModalAnswer::buttonAt(0)); // "No"
    // Name and type differ from the finished row in case alone and still match it. The question
    // quotes the name as it was asked for now, not as the row has it.
    dialog().startDownloadingFileNamedOfTypeFromURL("UNIT.tgp", "browsepackage", site.url("/f"));
    EXPECT_EQ(TGModal::presentedRequests().last().message,
        QStringLiteral("UNIT.tgp has already been downloaded. Would you like to download it again?"));
    EXPECT_EQ(TGModal::presentedRequests().last().buttons, QStringList({ "No", "Yes" }));
    EXPECT_EQ(dialog().downloadsInProgress().size(), 1);
    EXPECT_EQ(TGTestFiles::readFile(downloaded("unit.tgp")), QByteArray("first"));

    TGModal::queueAnswer(TGModalAnswer::buttonAt(1)); // "Yes"
    // Answering yes replaces the row as well as the file, so the row count below stays at one.
    ASSERT_EQ(download("/f", "unit.tgp", "BrowsePackage"), TanagerDownloadStatus::Finished);
    EXPECT_EQ(dialog().downloadsInProgress().size(), 1);
    EXPECT_EQ(TGTestFiles::readFile(downloaded("unit.tgp")), QByteArray("second"));
}

TEST_F(DownloadsTest, OneDownloadAtATimeAndACancelledOneLeavesNoRowAndNoFile)
{
    routes["/slow"] = [](const QByteArray &) {
        return LoopbackLoginServer::Reply { 200, {}, "text/plain", true, true };
    };
    // Nothing is waited for after this start, so the download is still in progress when the second
    // one is asked for.
    dialog().startDownloadingFileNamedOfTypeFromURL("slow.png", "IMAGE", site.url("/slow"));
    ASSERT_EQ(dialog().numberOfDownloadsCurrentlyInProgress(), 1);

    // The refusal is itself a modal message and needs an answer, although it offers no choice that
    // matters here.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    dialog().startDownloadingFileNamedOfTypeFromURL("other.png", "IMAGE", site.url("/slow"));
    EXPECT_EQ(TGModal::presentedRequests().last().message,
        QStringLiteral("A download is already in progress. Please wait until it finishes to start a new download."));
    // The remaining row belongs to slow.png; the refused request added none.
    EXPECT_EQ(dialog().downloadsInProgress().size(), 1);

    // Cancelling takes effect within the call: row and file are checked straight afterwards,
    // without a wait.
    dialog().downloadsInProgress().first()->cancelDownload();
    EXPECT_TRUE(dialog().downloadsInProgress().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(downloaded("slow.png")));
}

TEST_F(DownloadsTest, AFailedDownloadIsReportedLoggedAndItsRowRemoved)
{
    // The error reply carries a body, which must not end up on disk as x.png.
    routes["/broken"] = [](const QByteArray &) { return LoopbackLoginServer::Reply { 500, "no", "text/plain" }; };
    TGLogCapture log;
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    EXPECT_EQ(download("/broken", "x.png", "IMAGE"), TanagerDownloadStatus::Failed);
    // The technical reason goes to the log, while the message to the user names just the file.
    EXPECT_TRUE(log.contains("Content failed to download.\nReason: "));
    EXPECT_EQ(TGModal::presentedRequests().last().message,
        QStringLiteral("The content you have chosen has failed to download. (x.png)"));
    EXPECT_TRUE(dialog().downloadsInProgress().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(downloaded("x.png")));
}

TEST_F(DownloadsTest, OnlyWebAddressesAreFetched)
{
    TGLogCapture log;
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    // Name and type are of a kind that other tests download successfully, so the refusal comes
    // from the address's scheme. It happens before any row is made.
    dialog().startDownloadingFileNamedOfTypeFromURL("passwd.png", "IMAGE", QUrl("file:///etc/passwd"));
    EXPECT_EQ(TGModal::presentedRequests().last().message, QStringLiteral("The desired download failed to start."));
    EXPECT_TRUE(log.contains("Failed to start download \"passwd.png\" from URL: file:///etc/passwd"));
    EXPECT_TRUE(dialog().downloadsInProgress().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(downloaded("passwd.png")));
}

TEST_F(DownloadsTest, ANameWithFolderPartsLandsInTheContentFolderUnderItsLastComponent)
{
    routes["/f"] = file("picture");
    // Mixes both separators: once the string is unescaped, the part after the last slash is
    // outside\..\moon.png, and the part after its last backslash is moon.png.
    ASSERT_EQ(download("/f", "../../outside\\..\\moon.png", "IMAGE"), TanagerDownloadStatus::Finished);
    EXPECT_EQ(TGTestFiles::readFile(downloaded("moon.png")), QByteArray("picture"));
    // Folders and hidden entries are listed too, so a stray "outside" folder or a leftover
    // temporary file would fail the test.
    EXPECT_EQ(QDir(TanagerDownloadDialog::contentDownloadDirectory())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { "moon.png" });
}

TEST_F(DownloadsTest, AFileNoRowStandsForIsKeptAndTheDownloadTakesANewName)
{
    // Written straight to disk without showing the dialog, so no row knows the file and there is
    // no finished download to ask about.
    TGTestFiles::writeFile(downloaded("notes.pdf"), "mine");
    routes["/f"] = file("theirs");
    ASSERT_EQ(download("/f", "notes.pdf", "DOCUMENT"), TanagerDownloadStatus::Finished);
    EXPECT_EQ(TGTestFiles::readFile(downloaded("notes.pdf")), QByteArray("mine"));
    // The row carries the name really used, with the number placed before the extension: notes.pdf
    // becomes notes-1.pdf.
    EXPECT_EQ(dialog().downloadsInProgress().first()->fileName(), QStringLiteral("notes-1.pdf"));
    EXPECT_EQ(TGTestFiles::readFile(downloaded("notes-1.pdf")), QByteArray("theirs"));
}

TEST_F(DownloadsTest, OnlyPackagesAnswerKeysAndMediaOnDiskAreListed)
{
    TGTestFiles::writeFile(downloaded("unit.tgp"), "p");
    TGTestFiles::writeFile(downloaded("notes.xyz"), "n");
    TGTestFiles::writeFile(downloaded("noextension"), "n");
    // Showing the dialog makes rows for files already on disk. Of the three, the unknown extension
    // and the name without one are passed over.
    dialog().showDownloadsDialog();
    ASSERT_EQ(dialog().downloadsInProgress().size(), 1);
    EXPECT_EQ(dialog().downloadsInProgress().first()->fileName(), QStringLiteral("unit.tgp"));
    // A file found on disk counts as a completed download, although this dialog never fetched it.
    EXPECT_TRUE(dialog().completedDownloads());
}

TEST_F(DownloadsTest, ImportMovesMediaToTheChosenFolderAndPackagesIntoTheLibraryLeavingOtherFiles)
{
    // A package of a library activity, then an empty library.
    const QString lesson = addLibraryActivity(QStringLiteral("Lesson"), {}, questionXML(1));
    writeDirectoryDocument(QStringLiteral("<Activity Name=\"Lesson_1\" ID=\"%1\"/>").arg(lesson));
    attachLibrary();
    selectNode(root()->childAtIndex(0));
    // Answers the export's file question with a path in the download folder, so a real package
    // lies there like a finished download.
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ downloaded("Lesson.tgp") }));
    manager().exportSelectedActivity();
    ASSERT_TRUE(QFileInfo::exists(downloaded("Lesson.tgp")));
    // The manager is released before its files are deleted, so that the next attachLibrary starts
    // from the empty disk and not from activities held in memory.
    ActivityManager::releaseSharedInstance();
    QDir(TGActivityFileManager::activitiesDirectory()).removeRecursively();
    QFile::remove(TGActivityFileManager::activityDirectoryDocumentPath());
    attachLibrary();
    // Proves the library is empty, so the "Lesson" seen later can have come from the import alone.
    ASSERT_EQ(outline(), QString());

    QImage(4, 4, QImage::Format_RGB32).save(downloaded("moon.png"));
    TGTestFiles::writeFile(downloaded("key.tgn"), "<AnswerKeyDataSet/>");
    dialog().showDownloadsDialog();
    // The three are Lesson.tgp, moon.png and key.tgn.
    ASSERT_EQ(dialog().numberOfCompletedDownloads(), 3);

    const QString media = homePath(QStringLiteral("Media"));
    QDir().mkpath(media);
    // Drops the request left by the export above, so that the count below covers the import alone.
    TGModal::clearPresentedRequests();
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ media }));
    dialog().importContent();

    // One question is enough: the folder for media. The package goes into the library without
    // asking.
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    EXPECT_EQ(TGModal::presentedRequests().first().title, QStringLiteral("Where would you like to save media files?"));
    EXPECT_TRUE(TGModal::presentedRequests().first().canChooseDirectories);
    EXPECT_TRUE(QFileInfo::exists(QDir(media).filePath("moon.png")));
    EXPECT_EQ(outline(), QStringLiteral("Lesson"));
    EXPECT_FALSE(dialog().downloadsPanel()->isVisible());
    // The rows all go, including the one for key.tgn, whose file is not imported.
    EXPECT_TRUE(dialog().downloadsInProgress().isEmpty());
    // What was not imported stays where it was.
    EXPECT_EQ(
        QDir(TanagerDownloadDialog::contentDownloadDirectory()).entryList(QDir::Files), QStringList { "key.tgn" });
}

TEST_F(DownloadsTest, AnImportFromElsewhereLeavesTheDownloadedFilesAndRows)
{
    TGTestFiles::writeFile(downloaded("unit.tgp"), "p");
    dialog().showDownloadsDialog();
    // Stands for an import the dialog did not start. If the dialog cleaned up on this notification
    // alone, it would delete a package nobody had imported from here.
    TGNotificationCenter::defaultCenter().postNotificationName(TGActivityPackageImportFinishedNotification, nullptr);
    EXPECT_TRUE(QFileInfo::exists(downloaded("unit.tgp")));
    EXPECT_EQ(dialog().downloadsInProgress().size(), 1);
}
