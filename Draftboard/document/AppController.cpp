#include "Draftboard/document/AppController.h"

#include "Draftboard/StandInJournal.h"
#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/presentation/FullScreenControls.h"
#include "Draftboard/presentation/PresentationManager.h"
#include "Draftboard/presentation/RemoteSessionController.h"
#include "Draftboard/presentation/SlideNavigationController.h"
#include "Draftboard/presentation/UtilityControlManager.h"
#include "Draftboard/styles/StyleController.h"
#include "Draftboard/styles/StyleFilesController.h"
#include "Draftboard/styles/StylesImportExportManager.h"
#include "Draftboard/styles/TemplateLayoutController.h"
#include "Medialib/TGMediaManager.h"
#include "Platform/TGDistributedNotificationCenter.h"
#include "Platform/TGDistributedNotificationNames.h"
#include "Platform/TGModal.h"
#include "Platform/TGUserDefaults.h"
#include "Platform/TGWorkspace.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Slidework/styles/TGTemplateFileManager.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGFoundationExtensions.h"

#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QTimer>
#include <QUrl>

#ifndef TG_DRAFTBOARD_VERSION
#define TG_DRAFTBOARD_VERSION "1.0"
#endif

namespace {

const QString FlashPlayerDownloadAddressKey = QStringLiteral("FlashPlayerDownloadAddress");
const QString DefaultFlashPlayerDownloadAddress = QStringLiteral("https://get.adobe.com/flashplayer/");

bool anyHasExtension(const QStringList &paths, const QString &extension)
{
    return std::any_of(
        paths.cbegin(), paths.cend(), [&](const QString &path) { return Toolbelt::hasExtension(path, extension); });
}

// The buttons of the notice shown when Flash Player is missing, in the order shown: the first is
// the default, so Return goes on with the launch.
enum class FlashNoticeButton : int { ContinueAnyway, GetFlashPlayer, QuitDraftboard };

// The media browser is not built yet; what it is asked is kept.
void importMediaPackagesAtPaths(const QStringList &paths)
{
    StandInJournal::record(QStringLiteral("TGMediaBrowser::importMediaPackagesAtPathsAtIndexOfMediaCategory ")
        + paths.join(QLatin1Char('|')) + QStringLiteral(" 0 0"));
    qCWarning(lcDraftboard) << "Media packages can't be imported by this version:" << paths;
}

} // namespace

AppController::AppController() = default;

AppController::~AppController() = default;

AppController *AppController::sharedDelegate()
{
    return dynamic_cast<AppController *>(sharedApplicationDelegate());
}

void AppController::requestTermination()
{
    if (AppController *delegate = sharedDelegate())
        delegate->terminate();
}

// Class-wide information.

QString AppController::applicationBundleID()
{
    return TGDraftboardBundleIdentifier;
}

QString AppController::applicationName()
{
    return QStringLiteral("Draftboard");
}

QString AppController::applicationVersion()
{
    return QStringLiteral(TG_DRAFTBOARD_VERSION);
}

QString AppController::flashPlayerDownloadAddress()
{
    const QString address = TGUserDefaults::standardUserDefaults().stringForKey(FlashPlayerDownloadAddressKey);
    return address.isEmpty() ? DefaultFlashPlayerDownloadAddress : address;
}

// Launch.

void AppController::applicationDidFinishLaunching()
{
    // 1. The C library's generator.
    seedRandomNumberGenerator();

    // 2.
    {
        QMenuBar menuBar;
        menuBar.addMenu(QStringLiteral("File"));
        m_menuBarHeight = static_cast<float>(menuBar.sizeHint().height());
    }

    // 3. Flash Player.
    if (!TGFileManager::flashPlayerPluginExistsWithMinVersion(8)) {
        const QString address = flashPlayerDownloadAddress();
        const QString message
            = QStringLiteral(
                  "Tanager Relay uses Adobe Flash Player plugin (version 8 or newer) for charting needs. The "
                  "expected player is currently not installed on your computer. It is available for free from "
                  "Adobe at ")
            + address
            + QStringLiteral(
                ".\n\nIt is recommended that you download and install the Flash Player first before continuing. "
                "If you continue without the required player, Draftboard will work with reduced functionality.");
        const auto answer = static_cast<FlashNoticeButton>(
            TGModal::runAlert(QStringLiteral("Required Flash Player Not Found"), message,
                { QStringLiteral("Continue Anyway"), QStringLiteral("Get Flash Player From Adobe"),
                    QStringLiteral("Quit Draftboard") }));
        // A quit that came while the notice was up (the session ending) ends the launch too.
        if (m_terminated)
            return;
        switch (answer) {
        case FlashNoticeButton::GetFlashPlayer:
            TGWorkspace::sharedWorkspace().openURL(QUrl(address));
            terminate();
            return;
        case FlashNoticeButton::QuitDraftboard:
            terminate();
            return;
        case FlashNoticeButton::ContinueAnyway:
            break;
        }
    }

    // 4. Flash trust.
    if (!TGFileManager::canAccessFlashObjectsForTarget(applicationName()))
        TGFileManager::grantAccessToFlashObjectsInDirectoryToTarget(
            TGFileManager::localTanagerSupportDirectory(), QStringLiteral("Tanager Relay"));

    // 5. Default template and style packages.
    const QString supportFiles = TGFileManager::supportFilesDirectory();
    if (!supportFiles.isNull()) {
        TGTemplateFileManager::importDefaultTemplatePackageIfNeededFromDirectory(supportFiles);
        StylesImportExportManager::importDefaultStylePackageIfNeededFromDirectory(supportFiles);
    }

    // 6. The integrated window.
    if (SlideController *controller = SlideController::sharedInstance())
        controller->setLayersToIngratedView(true);
    TGWorkspace::sharedWorkspace().setActivationHandler([] {
        if (SlideController::hasSharedInstance())
            SlideController::sharedInstance()->setLayersToIngratedView(true);
    });

    // 7. Its creation puts the "open activity" and glass-mode observers in place before step 8.
    QuestionManager &manager = QuestionManager::sharedInstance();

    // 8. The handshake with Archivist, and the untitled activity when no activity comes. A
    // document handed over at launch that could not be opened is no reason for an untitled
    // activity: the user asked for that document and was told why it did not open.
    auto &center = TGDistributedNotificationCenter::defaultCenter();
    if (manager.clientActivity()) {
        manager.notifyOfNewClientActivity();
        center.postNotificationName(TGFinishedInitializingNotification, TGDraftboardBundleIdentifier);
    } else {
        center.postNotificationName(TGFinishedInitializingNotification, TGDraftboardBundleIdentifier);
        if (!m_failedToOpenActivityDocument)
            QTimer::singleShot(UntitledActivityDelay, &manager,
                [] { QuestionManager::sharedInstance().createEmptyClientActivityIfNeeded(); });
    }
}

void AppController::applicationOpenFiles(const QStringList &paths)
{
    if (!paths.isEmpty() && Toolbelt::hasExtension(paths.first(), QStringLiteral("axl"))) {
        QuestionManager &manager = QuestionManager::sharedInstance();
        QString failureReason;
        if (manager.clientActivityLoadedAtPath(paths.first(), &failureReason)) {
            if (!manager.questionInFocus())
                manager.setFocusForQuestion(manager.firstQuestion());
        } else {
            m_failedToOpenActivityDocument = true;
            if (!failureReason.isNull())
                TGModal::runAlert(applicationName(),
                    QStringLiteral("The activity document \"%1\" could not be opened.\n\n%2")
                        .arg(QFileInfo(paths.first()).fileName(), failureReason));
        }
    }
    // Each importer gets the whole request and picks its own files.
    if (anyHasExtension(paths, QStringLiteral("tgmedia")))
        importMediaPackagesAtPaths(paths);
    if (anyHasExtension(paths, QStringLiteral("tgt"))) {
        if (TemplateLayoutController *templates = TemplateLayoutController::sharedInstance())
            templates->importTemplatesAtPaths(paths);
    }
    if (anyHasExtension(paths, QStringLiteral("tgs")))
        StyleController::sharedInstance().filesController().importStylesAtPaths(paths);
}

void AppController::replyToOpenOrPrint(OpenOrPrintReply reply)
{
    if (reply == ReplyFailure)
        qCWarning(lcDraftboard).noquote() << "Failed to open all files.";
    else if (reply == ReplyCancel)
        qCWarning(lcDraftboard).noquote() << "User cancelled opening of files.";
}

void AppController::applicationDidBecomeActive()
{
    SlideNavigationController &navigation = SlideNavigationController::sharedInstance();
    if (navigation.isVisible())
        navigation.adjustNavigationPanelForMenuBar();
}

void AppController::applicationDidResignActive()
{
    SlideNavigationController::sharedInstance().adjustNavigationPanelForMenuBarVisible();
}

// Quitting.

AppController::TerminateReply AppController::applicationShouldTerminate()
{
    // Before the document and the window exist (a quit at the Flash alert) there is nothing to ask.
    if (QuestionManager::hasSharedInstance() && QuestionManager::sharedInstance().createdEmptyClientActivity()) {
        QuestionManager::sharedInstance().promptToRenameOrDeleteActivityIfNeeded();
    } else if (SlideController::hasSharedInstance()) {
        SlideController *controller = SlideController::sharedInstance();
        controller->slideEditor()->deselectAll();
        if (!controller->promptToSaveIfNeeded(SlideController::ModifiedCheck::OnlyIfModified))
            return TerminateReply::TerminateCancel;
    }
    RemoteSessionController &remoteSession = RemoteSessionController::sharedInstance();
    if (remoteSession.isInPresentation()) {
        // The presentation must not close the application a second time.
        remoteSession.setCloseAppWhenFinished(false);
        remoteSession.presentation()->exitPresentation();
    }
    return TerminateReply::TerminateNow;
}

void AppController::applicationWillTerminate()
{
    // 1. The working copy. Edits the user has not settled (a naming prompt cancelled) are written
    // into it and kept, so that the next start offers them; a copy from an earlier run that this
    // run never opened is left alone for the same reason.
    if (QuestionManager::hasSharedInstance() && QuestionManager::sharedInstance().clientActivity()) {
        QuestionManager &manager = QuestionManager::sharedInstance();
        const bool modified
            = SlideController::hasSharedInstance() && SlideController::sharedInstance()->slideHasBeenModified();
        if (modified) {
            manager.save();
            // The writer works in the background: the edits must be on disk before the process ends.
            QString error;
            if (TGActivityFileManager::flushWorkingCopyUpdates(&error))
                qCWarning(lcDraftboard) << "Unsaved edits of" << manager.clientActivity()->title()
                                        << "are kept in the working copy for the next start";
            else
                qCWarning(lcDraftboard).noquote()
                    << "Unsaved edits of" << manager.clientActivity()->title() << "could not be kept:" << error;
        } else {
            TGActivityFileManager::removeWorkingCopy();
        }
    }

    // 2.
    StandInJournal::record(QStringLiteral("TGMediaBrowser::saveMediaCategoriesIfNeeded"));
    // 3.
    TGMediaManager::synchMediaWithMediaDirectoryFileAtPath(QString());
    TGMediaManager::wipeOutMediaCache();
    // 4.
    StyleController::releaseSharedInstance();
    TemplateLayoutController::releaseSharedInstance();
}

bool AppController::terminate()
{
    if (m_terminating || m_terminated)
        return false;
    m_terminating = true;
    const TerminateReply reply = applicationShouldTerminate();
    if (reply == TerminateReply::TerminateCancel) {
        m_terminating = false;
        return false;
    }
    applicationWillTerminate();
    m_terminated = true;
    m_terminating = false;
    runQuitHandler();
    return true;
}

void AppController::releaseSharedControllers()
{
    QuestionManager::releaseSharedInstance();
    SlideController::releaseSharedInstance();
    RemoteSessionController::resetSharedInstance();
    SlideNavigationController::releaseSharedInstance();
    FullScreenControls::releaseSharedInstance();
    UtilityControlManager::releaseSharedInstance();
    StyleController::releaseSharedInstance();
    TemplateLayoutController::releaseSharedInstance();
}
