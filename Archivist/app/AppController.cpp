/*
 * Handles the application's life cycle: it shows the main window at launch and on later
 * activation, offers to import an opened activity package, and saves state on quitting. Quitting
 * through terminate() runs the saving steps once and then the quit handler. Handlers that may run
 * early or late ask hasSharedInstance() first, so they do not create a controller merely to use
 * it.
 */
#include "Archivist/app/AppController.h"

#include "Archivist/TGArchivistLog.h"
#include "Archivist/app/ContentController.h"
#include "Archivist/library/ActivityManager.h"
#include "Archivist/results/LocalResultsController.h"
#include "Archivist/results/ResultsController.h"
#include "Platform/TGDistributedNotificationNames.h"
#include "Platform/TGModal.h"
#include "Platform/TGWorkspace.h"
#include "Quizbase/TGActivityFileManager.h"

#include <QDir>
#include <QFileInfo>

#ifndef TG_ARCHIVIST_VERSION
// Used only when the build does not define the version itself.
#define TG_ARCHIVIST_VERSION "1.0"
#endif

AppController::AppController() = default;

AppController::~AppController() = default;

AppController *AppController::sharedDelegate()
{
    // Null when no delegate is registered or when it is of another type.
    return dynamic_cast<AppController *>(sharedApplicationDelegate());
}

QString AppController::applicationBundleID()
{
    return TGArchivistBundleIdentifier;
}

QString AppController::applicationName()
{
    return QStringLiteral("Archivist");
}

QString AppController::applicationVersion()
{
    return QStringLiteral(TG_ARCHIVIST_VERSION);
}

void AppController::applicationDidFinishLaunching()
{
    // 1. The C library's generator.
    seedRandomNumberGenerator();
    // 2, 3. Charts are drawn natively here, so Flash Player is neither looked for nor trusted.
    // 4, 5. The main window, in front.
    if (ContentController *controller = ContentController::sharedInstance())
        controller->showArchivist();
    TGWorkspace::sharedWorkspace().setActivationHandler([] {
        if (ContentController::hasSharedInstance())
            ContentController::sharedInstance()->showArchivist();
    });
}

void AppController::applicationOpenFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // Only the first path is considered; further ones are ignored, even if the first has the wrong
    // extension.
    const QFileInfo first(paths.first());
    const QString extension = first.suffix();
    if (extension.compare(QLatin1String("tgp"), Qt::CaseInsensitive) != 0
        && extension.compare(QLatin1String("tgx"), Qt::CaseInsensitive) != 0)
        return;
    // completeBaseName() cuts just the last suffix, so "Unit.3.tgp" is shown as "Unit.3".
    const QString message
        = QStringLiteral("Would you like to import this activity package: \"%1\"?").arg(first.completeBaseName());
    // The result is the position in the button list: 0 is Import, and anything else leaves without
    // importing.
    if (TGModal::runAlert(applicationName(), message, { QStringLiteral("Import"), QStringLiteral("Cancel") }) != 0)
        return;
    // The library reloads when the import announces its end.
    ActivityManager::sharedInstance();
    TGActivityFileManager::addActivityPackagesAtPathsUnderTopic({ paths.first() }, nullptr);
}

void AppController::replyToOpenOrPrint(int reply)
{
    if (reply == ReplyFailure)
        qCWarning(lcArchivist).noquote() << "Failed to open all files.";
    else if (reply == ReplyCancel)
        qCWarning(lcArchivist).noquote() << "User cancelled opening of files.";
}

void AppController::applicationWillTerminate()
{
    if (ResultsController::hasSharedInstance())
        ResultsController::sharedInstance()->localResults()->saveResultsFileTreeNodeStates();
    TGActivityFileManager::deleteQuestionPasteboard();
    if (ActivityManager::hasSharedInstance())
        ActivityManager::sharedInstance().saveActivityDirectoryDocumentForActivityTreeRootIfNeeded();
    // Comes last so that a directory write started by the save above can finish before the process
    // ends.
    TGActivityFileManager::waitForActivityDirectoryDocumentWrites();
}

void AppController::terminate()
{
    if (m_terminated)
        return;
    // Set before the work starts, so a nested call made while saving or quitting returns at once.
    m_terminated = true;
    applicationWillTerminate();
    runQuitHandler();
}
