// Archivist, the suite's activity library manager.
#include "Archivist/app/AppController.h"
#include "Archivist/app/DocumentHandover.h"
#include "Platform/TGWorkspace.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tanager"));
    QApplication::setApplicationName(AppController::applicationName());
    QApplication::setApplicationDisplayName(QStringLiteral("Archivist"));
    QApplication::setApplicationVersion(AppController::applicationVersion());
    QApplication::setDesktopFileName(QStringLiteral("com.Tanager.Archivist"));
    // Archivist ends when its main window closes, through its own shut-down.
    QApplication::setQuitOnLastWindowClosed(false);

    // Documents named on the command line stand for those the desktop hands over.
    QStringList paths;
    for (const QString &argument : QApplication::arguments().mid(1))
        paths << QFileInfo(argument).absoluteFilePath();

    // One Archivist per session: a second start hands its documents to the running one.
    TGWorkspace &workspace = TGWorkspace::sharedWorkspace();
    if (!workspace.registerApplication(AppController::applicationBundleID())
        && workspace.isApplicationRunningWithBundleIdentifier(AppController::applicationBundleID())) {
        if (!paths.isEmpty())
            DocumentHandover::handOverToRunningApplication(paths);
        workspace.launchApplicationWithBundleIdentifier(AppController::applicationBundleID());
        std::fprintf(stderr, "Archivist is already running.\n");
        return 1;
    }

    AppController controller;
    DocumentHandover handover([&controller](const QStringList &handed) { controller.applicationOpenFiles(handed); });
    controller.applicationDidFinishLaunching();
    if (!paths.isEmpty())
        controller.applicationOpenFiles(paths);
    return QApplication::exec();
}
