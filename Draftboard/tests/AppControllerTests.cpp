// Start-up and shut-down: the launch sequence, documents handed over at launch, the quit prompts.
#include "DraftboardFixture.h"

#include "Draftboard/styles/StylesImportExportManager.h"
#include "Platform/TGUserDefaults.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/styles/TGStyle.h"
#include "Slidework/styles/TGStylesFileManager.h"
#include "Slidework/styles/TGTemplate.h"
#include "Slidework/styles/TGTemplateFileManager.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGProgressDialog.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

const QString FlashTitle = QStringLiteral("Required Flash Player Not Found");
// The default button, first: Return goes on with the launch.
constexpr int ContinueAnyway = 0;
// These indexes follow the button order that the first launch test asserts: Continue Anyway, Get
// Flash Player From Adobe, Quit Draftboard. If the alert's buttons are reordered, the three
// constants have to move with them, because buttonAt() answers by position.
constexpr int GetFlashPlayer = 1;
constexpr int QuitDraftboard = 2;

// Holds the application delegate under test. Its quit handler counts quits in m_quits, so a test
// can call terminate() and then compare the count. Tests that run a table of cases rebuild the
// delegate for a row with startAgain().
class AppControllerTest : public DraftboardTest
{
protected:
    void SetUp() override
    {
        DraftboardTest::SetUp();
        m_app = std::make_unique<AppController>();
        m_app->setQuitHandler([this] { ++m_quits; });
    }
    void TearDown() override
    {
        // The delegate goes before the base fixture is torn down, the reverse of SetUp().
        m_app.reset();
        // The address set by the Flash alert test is dropped here and not in that test, so it goes
        // away even when an ASSERT ends the test early.
        TGUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("FlashPlayerDownloadAddress"));
        DraftboardTest::TearDown();
    }
    // A new delegate over a fresh state, its quits counted anew.
    void startAgain()
    {
        resetSharedState();
        // The new delegate is built before the assignment destroys the old one, so for a moment
        // both exist.
        m_app = std::make_unique<AppController>();
        m_quits = 0;
        // The handler belongs to the delegate just replaced, so it has to be installed again or
        // the new delegate's quits would not reach m_quits.
        m_app->setQuitHandler([this] { ++m_quits; });
    }
    // The same, with no working copy left and no alert shown yet.
    void startAgainWithoutWorkingCopy()
    {
        startAgain();
        TGActivityFileManager::removeWorkingCopy();
        // Table tests read the first presented request and the list of alert titles for each row.
        // An alert kept from an earlier row would be taken for this row's.
        TGModal::clearPresentedRequests();
    }
    void launch()
    {
        // The answer must be queued first, because the Flash alert is presented and answered
        // inside applicationDidFinishLaunching().
        TGModal::queueAnswer(TGModalAnswer::buttonAt(ContinueAnyway));
        m_app->applicationDidFinishLaunching();
    }
    // Adds one question, so an activity that had one now has two; the quit tests count on that 2.
    // The ASSERT returns from this helper only, and the calling test carries on after a failure.
    void edit()
    {
        manager().setFocusToFirstQuestion();
        manager().createAndAddQuestionOfType(TGQuestionTypeDefines::TrueFalse);
        ASSERT_TRUE(slideController().slideHasBeenModified());
    }
    QString openLibraryActivity(const QString &title)
    {
        // One question in the library document is the baseline that later counts are compared
        // with.
        const QString activityID = addLibraryActivity(title, questionXML(1, QStringLiteral("YesNo")));
        // EXPECT is used because the ASSERT macros can't stand in a function that returns a value.
        EXPECT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
        return activityID;
    }

    std::unique_ptr<AppController> m_app;
    // Handler calls since SetUp() or the last startAgain().
    int m_quits = 0;
};

} // namespace

// Follows the launch in time order: the Flash alert, the window, the greeting to Archivist and,
// after a delay, the untitled activity and the request to add it to the library.
TEST_F(AppControllerTest, LaunchAnnouncesItselfThenMakesTheUntitledActivity)
{
    QTemporaryDir supportFiles;
    // Points the support files at an empty folder, and must come before launch() so that the
    // launch sees it. The style version of 0 expected below depends on it.
    qputenv("TANAGER_SUPPORT_FILES_DIR", QFile::encodeName(supportFiles.path()));
    PeerApplication archivist(QStringLiteral("archivist-launch"), TGArchivistBundleIdentifier);
    // The peer listens before launch(), so that a notification posted during the launch itself is
    // heard.
    archivist.listen(TGFinishedInitializingNotification);
    archivist.listen(TGArchivistAppRequestNotification);

    launch();
    // ASSERT and not EXPECT, since first() on an empty list is invalid.
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    const TGModalRequest flash = TGModal::presentedRequests().first();
    EXPECT_EQ(flash.title, FlashTitle);
    EXPECT_EQ(flash.buttons,
        (QStringList { QStringLiteral("Continue Anyway"), QStringLiteral("Get Flash Player From Adobe"),
            QStringLiteral("Quit Draftboard") }));
    EXPECT_TRUE(
        flash.message.startsWith(QStringLiteral("Tanager Relay uses Adobe Flash Player plugin (version 8 or newer)")));
    // The address is taken from the delegate and not written out, so the check holds whichever
    // address is configured.
    EXPECT_TRUE(flash.message.contains(QStringLiteral("free from Adobe at ")
        + AppController::flashPlayerDownloadAddress() + QStringLiteral(".\n\nIt is recommended")));
    EXPECT_TRUE(flash.message.endsWith(QStringLiteral("Draftboard will work with reduced functionality.")));

    // The support files ship no style packages here: the style library stays as it was.
    EXPECT_EQ(TGStylesFileManager::currentStyleVersionNumber(), 0);
    EXPECT_TRUE(slideController().integratedWindow()->isVisible());
    EXPECT_GT(m_app->menuBarHeight(), 0.0f);
    // This has to be checked straight after launch(). The waits below let the event loop run, and
    // the delayed creation can then take place.
    EXPECT_EQ(manager().clientActivity(), nullptr) << "the untitled activity waits for Archivist";

    ASSERT_TRUE(archivist.waitFor(TGFinishedInitializingNotification));
    const TGDistributedNotification hello = archivist.heard(TGFinishedInitializingNotification).first();
    EXPECT_EQ(hello.object, QStringLiteral("com.Tanager.Draftboard"));
    EXPECT_TRUE(hello.userInfo.isEmpty());
    // baseService() is the unique name the bus gave this process's connection, so the greeting is
    // shown to come from Draftboard's own notification centre and not from the peer, which is on
    // the same bus.
    EXPECT_EQ(hello.senderBusName, TGDistributedNotificationCenter::defaultCenter().connection().baseService());

    ASSERT_TRUE(QTest::qWaitFor([&] { return manager().clientActivity() != nullptr; }, 3000));
    EXPECT_TRUE(manager().createdEmptyClientActivity());
    EXPECT_EQ(manager().clientActivity()->title(), QStringLiteral("untitled"));
    ASSERT_TRUE(archivist.waitFor(TGArchivistAppRequestNotification));
    const TGDistributedNotification add = archivist.heard(TGArchivistAppRequestNotification).first();
    EXPECT_EQ(add.userInfo.value(TGArchivistAppRequestKey).toString(), QStringLiteral("TGAddActivityNode"));
    // The request must carry the ID of the activity just made, so that Archivist adds the same one
    // that is open here.
    EXPECT_EQ(add.userInfo.value(TGActivityNodeIDKey).toString(), manager().clientActivity()->activityID());
}

TEST_F(AppControllerTest, AnOpenActivityWithinTheFirstSecondMeansNoUntitledActivity)
{
    PeerApplication archivist(QStringLiteral("archivist-quick"), TGArchivistBundleIdentifier);
    archivist.listen(TGFinishedInitializingNotification);
    const QString activityID = addLibraryActivity(QStringLiteral("Quick"), questionXML(1, QStringLiteral("YesNo")));
    launch();
    ASSERT_TRUE(archivist.waitFor(TGFinishedInitializingNotification));
    // Archivist replies only after it has heard the greeting, as the two programs would do it in
    // real use.
    archivist.center().postNotificationName(
        TGOpenActivityNotification, TGArchivistBundleIdentifier, { { TGOpenActivityActivityIDKey, activityID } });
    // The limit stays under a second so that the activity found here is the requested one, opened
    // before the untitled one would be due.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager().clientActivity() != nullptr; }, 900));
    // This wait must outlast the delay before an untitled activity is made. If that delay grew
    // beyond the waits here, the checks below would pass without showing anything.
    QTest::qWait(1300);
    EXPECT_EQ(manager().clientActivity()->activityID(), activityID);
    EXPECT_FALSE(manager().createdEmptyClientActivity());
    // The one folder is the library activity added above; an untitled activity would have added a
    // second.
    EXPECT_EQ(
        QDir(TGActivityFileManager::activitiesDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(AppControllerTest, ADocumentHandedOverAtLaunchOpensAndIsAnnouncedFirst)
{
    PeerApplication archivist(QStringLiteral("archivist-document"), TGArchivistBundleIdentifier);
    archivist.listen(TGFinishedInitializingNotification);
    // The questions are numbered 5 and 6, so finding 5 in focus shows that the first question of
    // this document was chosen, not a question that happens to be number 1.
    const QString firstID = addLibraryActivity(
        QStringLiteral("Handed"), questionXML(5, QStringLiteral("None")) + questionXML(6, QStringLiteral("YesNo")));
    const QString secondID = addLibraryActivity(QStringLiteral("Ignored"), questionXML(1, QStringLiteral("YesNo")));
    // The same document under an upper-case extension.
    const QString upper = QFileInfo(pathOf(firstID)).path() + QStringLiteral("/Handed.AXL");
    ASSERT_TRUE(QFile::rename(pathOf(firstID), upper));

    // The files arrive before applicationDidFinishLaunching(), so the document is already open
    // when the launch starts.
    m_app->applicationOpenFiles({ upper, pathOf(secondID) });
    ASSERT_TRUE(manager().clientActivity());
    EXPECT_EQ(manager().clientActivity()->activityID(), firstID) << "only the first activity document opens";
    ASSERT_TRUE(manager().questionInFocus());
    EXPECT_EQ(manager().questionInFocus()->questionID(), 5u);

    // Created after the document was opened, so it records only what the launch posts. The
    // comparison with a one-item list also rules out a second announcement.
    NotificationRecorder recorder({ TGActivitySetToFocusNotification });
    launch();
    EXPECT_EQ(recorder.names(), QStringList { TGActivitySetToFocusNotification });
    ASSERT_TRUE(archivist.waitFor(TGFinishedInitializingNotification));
    // Long enough for an untitled activity to appear if the document had not prevented it.
    QTest::qWait(1200);
    EXPECT_EQ(manager().clientActivity()->activityID(), firstID);
    EXPECT_FALSE(manager().createdEmptyClientActivity());
}

// The media importer is checked through the journal of calls, so the paths need not exist. The
// path "/in/tgs" has no extension at all: a name that merely ends in those letters must not count
// as a style package.
TEST_F(AppControllerTest, OpenedFilesGoToEveryImporterTheyConcern)
{
    const struct
    {
        const char *name;
        QStringList paths;
        QStringList journal;
    } rows[] = {
        { "a media package", { QStringLiteral("/in/m.tgmedia") },
            { QStringLiteral("TGMediaBrowser::importMediaPackagesAtPathsAtIndexOfMediaCategory /in/m.tgmedia 0 0") } },
        { "nothing known", { QStringLiteral("/in/notes.txt"), QStringLiteral("/in/tgs") }, {} },
        { "nothing", {}, {} },
    };
    for (const auto &row : rows) {
        // Each row must see its own calls only, as the same delegate serves all the rows.
        StandInJournal::clear();
        m_app->applicationOpenFiles(row.paths);
        EXPECT_EQ(StandInJournal::entries(), row.journal) << row.name;
    }
    EXPECT_EQ(manager().clientActivity(), nullptr);
}

TEST_F(AppControllerTest, StyleAndTemplatePackagesOpenedTogetherAreBothInstalled)
{
    // One style and one template, packed the way the library exports them, then taken out of it.
    TGSlideLayersDataSource look;
    TGStyle style(QStringLiteral("S1"));
    style.setTitle(QStringLiteral("Opened style"));
    ASSERT_TRUE(StylesImportExportManager::saveStyleDocument(style.styleDocumentForDataSource(&look).get()));
    auto root = std::make_unique<TGXMLElement>(QStringLiteral("Template"));
    root->setAttributeWithStringValue(QStringLiteral("ID"), QStringLiteral("T1"));
    root->setAttributeWithStringValue(QStringLiteral("Name"), QStringLiteral("Opened template"));
    const TGXMLDocument templateDocument(std::move(root));
    ASSERT_TRUE(TGTemplateFileManager::saveTemplateDocument(&templateDocument));

    QTemporaryDir packages;
    const QString stylePackage = packages.filePath(QStringLiteral("a.tgs"));
    // The upper-case extension checks that packages are recognised whatever the case of their
    // suffix.
    const QString templatePackage = packages.filePath(QStringLiteral("b.TGT"));
    const QList<std::shared_ptr<TGStyle>> styles = StylesImportExportManager::stylesFromStyleFiles();
    ASSERT_TRUE(StylesImportExportManager::exportStylesToPath(styles, stylePackage));
    ASSERT_TRUE(TGTemplateFileManager::exportTemplatesToPath(TGTemplateFileManager::templates(), templatePackage));
    // Both originals are removed and confirmed gone before the packages are opened. Otherwise the
    // documents found afterwards could be the ones saved above, and the import would prove
    // nothing.
    for (const auto &stored : styles)
        StylesImportExportManager::deleteStyle(stored.get());
    ASSERT_TRUE(TGTemplateFileManager::deleteTemplateWithFileName(QStringLiteral("T1")));
    ASSERT_EQ(TGStylesFileManager::newStyleDocumentForFileName(QStringLiteral("S1")), nullptr);
    ASSERT_FALSE(TGTemplateFileManager::templateExists(QStringLiteral("T1")));

    StandInJournal::clear();
    m_app->applicationOpenFiles({ stylePackage, templatePackage });

    const auto styleDocument = TGStylesFileManager::newStyleDocumentForFileName(QStringLiteral("S1"));
    ASSERT_NE(styleDocument, nullptr);
    EXPECT_EQ(styleDocument->rootElement()->stringValueOfAttributeForName(QStringLiteral("Name")),
        QStringLiteral("Opened style"));
    ASSERT_TRUE(TGTemplateFileManager::templateExists(QStringLiteral("T1")));
    EXPECT_EQ(
        TGTemplateFileManager::templateForFileName(QStringLiteral("T1"))->title(), QStringLiteral("Opened template"));
    // Neither package may reach the media importer, whose calls would show in the journal.
    EXPECT_TRUE(StandInJournal::entries().isEmpty());

    // The style import renders thumbnails in the background; they finish before the next test.
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return StylesImportExportManager::sharedInstance().thumbnailRefreshesInProgress() == 0; }, 30000));
    TGProgressDialog::sharedInstance().closeDialog();
}

TEST_F(AppControllerTest, FlashAlertAnswersThatQuit)
{
    // Set once, ahead of the loop, so the value has to survive the startAgain() of each row.
    TGUserDefaults::standardUserDefaults().setObjectForKey(
        QStringLiteral("https://example.com/flash"), QStringLiteral("FlashPlayerDownloadAddress"));
    QList<QUrl> opened;
    // Catches the URL in a list instead of opening a browser, and returns true to report success.
    TGWorkspace::sharedWorkspace().setURLOpenerForTesting([&](const QUrl &url) {
        opened << url;
        return true;
    });
    const struct
    {
        int button;
        int opened;
    } rows[] = { { GetFlashPlayer, 1 }, { QuitDraftboard, 0 } };
    for (const auto &row : rows) {
        startAgain();
        opened.clear();
        // launch() can't be used here, as it queues Continue Anyway.
        TGModal::queueAnswer(TGModalAnswer::buttonAt(row.button));
        m_app->applicationDidFinishLaunching();
        EXPECT_EQ(m_quits, 1) << row.button;
        EXPECT_TRUE(m_app->isTerminated());
        EXPECT_EQ(opened.size(), row.opened);
        if (row.opened) {
            EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://example.com/flash")));
        }
        // Quitting from the alert must cut the launch short before the slide controller is
        // created; the single alert checked next shows that nothing more was asked.
        EXPECT_FALSE(SlideController::hasSharedInstance()) << "the launch ended there";
        EXPECT_EQ(TGModal::presentedRequests().size(), 1);
        TGModal::clearPresentedRequests();
    }
}

// The prompt's buttons are 0 to leave, 1 to rename and 2 to delete. In the last row the library
// document has 0 questions while the working copy holds 2, so cancelling the name keeps the edit
// in the working copy. The -1 is the count for a deleted activity, which has no document left in
// the library.
TEST_F(AppControllerTest, QuittingAnUntitledActivityAsksToNameItNeverToSaveIt)
{
    const struct
    {
        const char *name;
        QList<TGModalAnswer> answers;
        bool editFirst;
        bool inLibrary;
        int questionsInLibrary;
        bool workingCopyKept;
    } rows[] = {
        { "Leave", { TGModalAnswer::buttonAt(0) }, false, true, 1, false },
        { "Delete", { TGModalAnswer::buttonAt(2) }, true, false, -1, false },
        { "Rename, then cancel the name", { TGModalAnswer::buttonAt(1), TGModalAnswer::cancel() }, true, true, 0,
            true },
    };
    for (const auto &row : rows) {
        startAgainWithoutWorkingCopy();

        manager().createEmptyClientActivity();
        // Taken before terminate(), since the checks that follow need the ID after the activity
        // may have been closed.
        const QString activityID = manager().clientActivity()->activityID();
        if (row.editFirst)
            edit();
        // Answers are used in the order queued: in the last row the first picks Rename and the
        // second cancels the request for a name.
        for (const TGModalAnswer &answer : row.answers)
            TGModal::queueAnswer(answer);
        EXPECT_TRUE(m_app->terminate()) << "the untitled prompt never cancels the quit: " << row.name;
        EXPECT_EQ(m_quits, 1);
        EXPECT_FALSE(alertTitles().contains(QStringLiteral("Save Activity"))) << row.name;
        EXPECT_EQ(TGModal::presentedRequests().first().message,
            QStringLiteral("Your activity is untitled. Would you like to give your activity a name, delete it, or "
                           "leave it untitled?"));
        EXPECT_EQ(!pathOf(activityID).isNull(), row.inLibrary) << row.name;
        EXPECT_EQ(questionCount(libraryDocument(activityID).get()), row.questionsInLibrary) << row.name;
        EXPECT_EQ(
            TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy() == activityID, row.workingCopyKept)
            << row.name;
        if (row.workingCopyKept) {
            EXPECT_EQ(questionCount(TGActivityFileManager::workingCopyActivityDocument().get()), 2) << "with the edit";
        }
    }
}

// The library document starts with 1 question and edit() makes it 2 in memory. So Save leaves 2 in
// the library, while Don't Save and Cancel leave 1. Cancel alone keeps the working copy, because
// the edited activity stays open.
TEST_F(AppControllerTest, QuittingWithEditsAsksToSave)
{
    const struct
    {
        const char *name;
        int button;
        bool quits;
        int questionsInLibrary;
        bool workingCopyLeft;
    } rows[] = {
        { "Save", 0, true, 2, false },
        { "Don't Save", 1, true, 1, false },
        { "Cancel", 2, false, 1, true },
    };
    for (const auto &row : rows) {
        startAgainWithoutWorkingCopy();

        const QString activityID = openLibraryActivity(QString::fromLatin1(row.name));
        edit();
        TGModal::queueAnswer(TGModalAnswer::buttonAt(row.button));
        EXPECT_EQ(m_app->terminate(), row.quits) << row.name;
        EXPECT_EQ(m_quits, row.quits ? 1 : 0);
        // Comparing the whole list of titles shows that the user is asked exactly once.
        ASSERT_EQ(alertTitles(), QStringList { QStringLiteral("Save Activity") }) << row.name;
        const TGModalRequest prompt = TGModal::presentedRequests().first();
        EXPECT_EQ(prompt.message, QStringLiteral("Do you wish to save changes made to this activity?"));
        EXPECT_EQ(prompt.buttons,
            (QStringList { QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel") }));
        EXPECT_EQ(questionCount(libraryDocument(activityID).get()), row.questionsInLibrary) << row.name;
        EXPECT_EQ(!TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy().isNull(), row.workingCopyLeft)
            << row.name;
        if (!row.quits) {
            EXPECT_TRUE(slideController().slideHasBeenModified()) << "cancelled: still unsaved";
            EXPECT_EQ(manager().numberOfQuestions(), 2);
        }
        if (row.button == 0) {
            EXPECT_EQ(manager().questionInFocus(), nullptr) << "saving from the prompt leaves no question focused";
        }
    }

    // Without edits nothing is asked.
    startAgainWithoutWorkingCopy();
    openLibraryActivity(QStringLiteral("Untouched"));
    EXPECT_TRUE(m_app->terminate());
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
    EXPECT_TRUE(TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy().isNull());
}

TEST_F(AppControllerTest, QuittingDuringAPresentationEndsItWithoutQuittingTwice)
{
    openLibraryActivity(QStringLiteral("Presented"));
    RemoteSessionController &remoteSession = RemoteSessionController::sharedInstance();
    remoteService().clientStatus = TanagerRemoteServiceClient::ClientStatusGranted;
    remoteSession.beginPresentation(RemoteSessionController::PresentationWithoutSetupKind);
    ASSERT_TRUE(remoteSession.isInPresentation());
    // With this flag set, the end of the presentation is itself a reason to close the program,
    // beside the terminate() below. The two must add up to one quit, and terminate() must leave
    // the flag cleared.
    remoteSession.setCloseAppWhenFinished(true);
    // Cleared so that the entries read below come from terminate() and not from starting the
    // presentation.
    StandInJournal::clear();
    EXPECT_TRUE(m_app->terminate());
    EXPECT_FALSE(remoteSession.isInPresentation());
    EXPECT_FALSE(remoteSession.closeAppWhenFinished());
    EXPECT_TRUE(remoteService().calls.contains(QStringLiteral("endSessionKeepAlive 0")));
    // Copied before the event loop runs again, so the media categories are shown to be saved
    // within terminate() itself.
    const QStringList journal = StandInJournal::entries();
    // Gives a quit that was put off to the event loop the chance to arrive before m_quits is
    // checked.
    QTest::qWait(50);
    EXPECT_TRUE(journal.contains(QStringLiteral("TGMediaBrowser::saveMediaCategoriesIfNeeded")));
    EXPECT_FALSE(m_app->terminate()) << "once terminated, a second request does nothing";
    AppController::requestTermination();
    EXPECT_EQ(m_quits, 1);
}

TEST_F(AppControllerTest, HiddenFeaturesFollowTheMarkerFileBesideTheProgram)
{
    QTemporaryDir folder;
    const QString marker = folder.filePath(QStringLiteral("EnableHiddenFeatures.txt"));
    AppController::checkHiddenFeaturesEnabledInDirectory(folder.path());
    EXPECT_FALSE(AppController::hiddenFeaturesEnabled());
    QFile file(marker);
    // Opening for writing is enough to create the file. It stays empty, so its presence counts and
    // not its content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    AppController::checkHiddenFeaturesEnabledInDirectory(folder.path());
    EXPECT_TRUE(AppController::hiddenFeaturesEnabled());
    QFile::remove(marker);
    // The flag is worked out afresh on each call, so removing the marker turns the features off
    // again.
    AppController::checkHiddenFeaturesEnabledInDirectory(folder.path());
    EXPECT_FALSE(AppController::hiddenFeaturesEnabled());
    // A folder of that name is no marker.
    QDir(folder.path()).mkdir(QStringLiteral("EnableHiddenFeatures.txt"));
    AppController::checkHiddenFeaturesEnabledInDirectory(folder.path());
    EXPECT_FALSE(AppController::hiddenFeaturesEnabled());
}

TEST_F(AppControllerTest, OpenOrPrintRepliesAndActivationNotices)
{
    TGLogCapture log;
    m_app->replyToOpenOrPrint(AppController::ReplySuccess);
    m_app->replyToOpenOrPrint(AppController::ReplyCancel);
    m_app->replyToOpenOrPrint(AppController::ReplyFailure);
    // The filter keeps the messages that contain "files.". Three replies give two such messages,
    // so success must not log one.
    EXPECT_EQ(log.messages().filter(QStringLiteral("files.")),
        (QStringList {
            QStringLiteral("User cancelled opening of files."), QStringLiteral("Failed to open all files.") }));

    m_app->applicationDidBecomeActive(); // the navigation panel is not shown: nothing
    m_app->applicationDidResignActive();
    EXPECT_FALSE(SlideNavigationController::sharedInstance().isVisible());
}

// In the row cut short, the second line, <Questions>, is 11 characters long, so the error at
// column 12 is just past its end, where the document stops. The ID "../A1" is refused because,
// used as a folder name, it would lead out of the activities folder.
TEST_F(AppControllerTest, ADamagedDocumentIsRefusedWithItsReasonAndNothingIsAnnounced)
{
    PeerApplication archivist(QStringLiteral("archivist-damaged"), TGArchivistBundleIdentifier);
    archivist.listen(TGArchivistAppRequestNotification);
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        QByteArray content; // null: a folder stands where the file should be
        // A part of the alert's message, looked for after the fixed opening that names the
        // document.
        QString reason;
    } rows[] = {
        { "cut short", "<Activity ID=\"A1\">\n<Questions>", QStringLiteral("XML error at line 2, column 12") },
        { "not XML", "Solar system quiz, version 2", QStringLiteral("XML error at line 1, column 1") },
        { "empty", "", QStringLiteral("XML error at line 1") },
        { "unreadable", QByteArray(), QStringLiteral("Could not open") },
        { "not an activity", "<Slide ID=\"A1\"/>", QStringLiteral("Its root element is <Slide>, not <Activity>") },
        { "an ID that names no folder", "<Activity ID=\"../A1\"/>",
            QStringLiteral("\"../A1\" can't name an activity") },
    };
    for (const auto &row : rows) {
        const QString path = dir.filePath(QString::fromLatin1(row.name) + QStringLiteral(".axl"));
        // isNull() tells the two empty cases apart: "" is empty but not null and gives a file of
        // no bytes, while QByteArray() is null and gives a folder.
        if (row.content.isNull()) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            // The file is closed at the end of this block, so its content is on disk before the
            // document is opened.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.content);
        }
        TGModal::clearPresentedRequests();
        TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
        m_app->applicationOpenFiles({ path });
        EXPECT_EQ(manager().clientActivity(), nullptr) << row.name;
        ASSERT_EQ(TGModal::presentedRequests().size(), 1) << row.name;
        const TGModalRequest alert = TGModal::presentedRequests().first();
        EXPECT_EQ(alert.title, QStringLiteral("Draftboard"));
        EXPECT_TRUE(alert.message.startsWith(QStringLiteral("The activity document \"%1.axl\" could not be opened.\n\n")
                                                 .arg(QString::fromLatin1(row.name))))
            << alert.message.toStdString();
        EXPECT_TRUE(alert.message.contains(row.reason)) << row.name << ": " << alert.message.toStdString();
    }

    // The launch that such a document started makes no untitled activity in its place.
    launch();
    // Taken from the delegate's own delay with 300 ms to spare, so the wait stays long enough if
    // the delay changes.
    QTest::qWait(AppController::UntitledActivityDelay + 300);
    EXPECT_EQ(manager().clientActivity(), nullptr);
    // The peer listens for requests only, not for the greeting, so an empty list means that no
    // activity was offered to the library.
    EXPECT_TRUE(archivist.heard(TGArchivistAppRequestNotification).isEmpty());
    EXPECT_TRUE(QDir(TGActivityFileManager::activitiesDirectory()).isEmpty(QDir::Dirs | QDir::NoDotAndDotDot));
}
