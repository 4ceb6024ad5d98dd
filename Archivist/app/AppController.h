#pragma once

#include "Platform/TGApplicationDelegate.h"

#include <QString>
#include <QStringList>

// Archivist's application delegate: the launch sequence, the saves at shut-down, and activity
// packages handed over by the desktop. One instance per process.
class AppController : public TGApplicationDelegate
{
    Q_OBJECT

public:
    enum OpenOrPrintReply : int { ReplySuccess = 0, ReplyCancel = 1, ReplyFailure = 2 };

    AppController();
    ~AppController() override;

    static AppController *sharedDelegate();

    static QString applicationBundleID();
    static QString applicationName();
    static QString applicationVersion();

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    bool applicationShouldOpenUntitledFile() const { return false; }
    // Only the first path counts: a package (tgp, tgx) is imported when the user agrees.
    void applicationOpenFiles(const QStringList &paths);
    void replyToOpenOrPrint(int reply);

    // Shut-down: the saves, then the end of the event loop (tests replace the latter with
    // setQuitHandler).
    void terminate();
    bool isTerminated() const { return m_terminated; }

private:
    bool m_terminated = false;
};
