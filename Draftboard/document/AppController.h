#pragma once

#include "Platform/TGApplicationDelegate.h"

#include <QString>
#include <QStringList>

// Draftboard's application delegate: the launch sequence, documents handed over at launch, the
// quit prompts and the clean-up at termination, the menu-bar height and the hidden-features flag.
// It also serves the application's identifier, name and version. One instance per process.
class AppController : public TGApplicationDelegate
{
    Q_OBJECT

public:
    enum class TerminateReply { TerminateCancel, TerminateNow };
    // Codes of replyToOpenOrPrint.
    enum OpenOrPrintReply : int { ReplySuccess = 0, ReplyCancel = 1, ReplyFailure = 2 };

    // Delay between the launch and the untitled activity, in milliseconds.
    static constexpr int UntitledActivityDelay = 1000;

    AppController();
    ~AppController() override;

    // The application's delegate; nullptr before one is made.
    static AppController *sharedDelegate();
    // The quit sequence of the running application (terminate()), when it has a delegate.
    static void requestTermination();

    static QString applicationBundleID();
    static QString applicationName();
    static QString applicationVersion();
    // The address offered when Flash Player is missing: the "FlashPlayerDownloadAddress" user
    // default, else Adobe's page.
    static QString flashPlayerDownloadAddress();

    void applicationDidFinishLaunching();
    TerminateReply applicationShouldTerminate();
    void applicationWillTerminate();
    void applicationDidBecomeActive();
    void applicationDidResignActive();
    float menuBarHeight() const { return m_menuBarHeight; }
    void applicationOpenFiles(const QStringList &paths);
    void replyToOpenOrPrint(OpenOrPrintReply reply);

    // The application is asked to quit: the quit prompts, then the clean-up and the end of the
    // event loop. False when the user cancelled (or a quit is under way already).
    // What ends the process once termination is approved is the quit handler (tests replace it).
    bool terminate();
    bool isTerminated() const { return m_terminated; }

    // Ends the shared controllers, the windows they own with them. The program calls it when its
    // event loop has ended, while the application object still exists.
    static void releaseSharedControllers();

private:
    float m_menuBarHeight = 0;
    bool m_terminating = false;
    bool m_terminated = false;
    bool m_failedToOpenActivityDocument = false;
};
