#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Archivist's application delegate: the launch sequence, the saves at shut-down, and activity
// packages handed over by the desktop. One instance per process.
class AppController : public QObject
{
    Q_OBJECT

public:
    enum OpenOrPrintReply : int { ReplySuccess = 0, ReplyCancel = 1, ReplyFailure = 2 };

    AppController();
    ~AppController() override;

    static AppController *sharedDelegate();

    static void checkHiddenFeaturesEnabled();
    // The marker file "EnableHiddenFeatures.txt" in the folder given.
    static void checkHiddenFeaturesEnabledInDirectory(const QString &directory);
    static bool hiddenFeaturesEnabled();
    static QString applicationBundleID();
    static QString applicationName();
    static QString applicationVersion();

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    bool applicationShouldOpenUntitledFile() const { return false; }
    // Only the first path counts: a package (tgp, tgx) is imported when the user agrees.
    void applicationOpenFiles(const QStringList &paths);
    void replyToOpenOrPrint(int reply);

    // Shut-down: the saves, then the end of the event loop (tests replace the latter).
    void terminate();
    void setQuitHandler(std::function<void()> quitHandler) { m_quitHandler = std::move(quitHandler); }
    bool isTerminated() const { return m_terminated; }

private:
    bool m_terminated = false;
    std::function<void()> m_quitHandler;
};
