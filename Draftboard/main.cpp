// Draftboard, the suite's activity editor.
#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/document/AppController.h"
#include "Platform/TGWorkspace.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tanager"));
    QApplication::setApplicationName(AppController::applicationName());
    QApplication::setApplicationVersion(AppController::applicationVersion());
    // The editor ends through its quit prompts, never because a window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    // One editor per session: two would share one working copy. A second start brings the
    // running editor to the front instead.
    TGWorkspace &workspace = TGWorkspace::sharedWorkspace();
    if (!workspace.registerApplication(AppController::applicationBundleID())
        && workspace.isApplicationRunningWithBundleIdentifier(AppController::applicationBundleID())) {
        std::fprintf(stderr, "Draftboard is already running.\n");
        workspace.launchApplicationWithBundleIdentifier(AppController::applicationBundleID());
        return 1;
    }

    AppController controller;
    QObject::connect(
        &application, &QGuiApplication::applicationStateChanged, &controller, [&](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                controller.applicationDidBecomeActive();
            else
                controller.applicationDidResignActive();
        });

    // Documents named on the command line stand for those the desktop hands over at launch.
    QStringList paths = QApplication::arguments();
    paths.removeFirst();
    if (!paths.isEmpty())
        controller.applicationOpenFiles(paths);
    controller.applicationDidFinishLaunching();
    return QApplication::exec();
}
