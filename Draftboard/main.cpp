// Draftboard, the suite's activity editor.
#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/document/AppController.h"
#include "Draftboard/document/TerminationSignalHandler.h"
#include "Platform/TGWorkspace.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

// One editor per session: two would share one working copy. A second start hands its documents
// to the running editor, which opens them as if the desktop had, and comes to the front.
int handOverToRunningEditor(TGWorkspace &workspace, const QStringList &paths)
{
    if (!workspace.openFilesWithApplicationBundleIdentifier(paths, AppController::applicationBundleID())) {
        std::fprintf(stderr, "Draftboard is already running, but did not take the request.\n");
        return 1;
    }
    if (paths.isEmpty())
        std::fprintf(stderr, "Draftboard is already running.\n");
    else
        std::fprintf(stderr, "Draftboard is already running: the documents were handed to it.\n");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Mouse moves arrive merged into the latest one, so a drag redraws once per frame; the pen
    // switches merging off while it draws, to keep every point of its stroke.
    QApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents);
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tanager"));
    QApplication::setApplicationName(AppController::applicationName());
    QApplication::setApplicationVersion(AppController::applicationVersion());
    // The editor ends through its quit prompts, never because a window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    // In place before the editor can be found on the bus, so that whoever sees it running may
    // also ask it to quit. The quit itself waits for the event loop, by then the delegate exists.
    TerminationSignalHandler terminationSignal([] { AppController::requestTermination(); });

    // Documents named on the command line stand for those the desktop hands over.
    QStringList paths = QApplication::arguments();
    paths.removeFirst();

    TGWorkspace &workspace = TGWorkspace::sharedWorkspace();
    if (!workspace.registerApplication(AppController::applicationBundleID())
        && workspace.isApplicationRunningWithBundleIdentifier(AppController::applicationBundleID()))
        return handOverToRunningEditor(workspace, paths);

    AppController controller;
    QObject::connect(
        &application, &QGuiApplication::applicationStateChanged, &controller, [&](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                controller.applicationDidBecomeActive();
            else
                controller.applicationDidResignActive();
        });
    workspace.setOpenFilesHandler([&controller](const QStringList &handedOver) {
        if (!controller.isTerminated())
            controller.applicationOpenFiles(handedOver);
    });

    if (!paths.isEmpty())
        controller.applicationOpenFiles(paths);
    // A quit while an alert of the launch was up (the session ending) has ended the launch.
    if (!controller.isTerminated())
        controller.applicationDidFinishLaunching();
    const int status = controller.isTerminated() ? 0 : QApplication::exec();
    workspace.setOpenFilesHandler({});
    // The shared controllers own windows: they go while the application object still exists.
    AppController::releaseSharedControllers();
    return status;
}
