#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QWebEngineProfile;

// What the web players of one process share: the web profile (kept in memory, nothing
// written to disk), the start-up switches of the web engine, and a window that
// is never on screen where a player keeps its web view while its Flash view is hidden (the web
// engine runs a page only while its view is shown).
//
// Calls into a movie wait for the answer. While one waits, calls from movies are held back and
// handed on once the outermost wait is over, so a host never hears a movie in the middle of its
// own call.
class ESFlashEngine : public QObject
{
    Q_OBJECT

public:
    static ESFlashEngine &sharedInstance();

    // Sets the web engine's switches: no sandbox when running as root (it refuses to start
    // otherwise), no GPU on the headless platforms. Only the first call before any web view
    // exists has an effect.
    static void prepareWebEngine();
    static bool isHeadless();

    QWebEngineProfile *profile();
    QWidget *parkingWindow();

    // Counts the waits in progress.
    class WaitScope
    {
    public:
        WaitScope();
        ~WaitScope();
        WaitScope(const WaitScope &) = delete;
        WaitScope &operator=(const WaitScope &) = delete;
    };
    bool isWaiting() const { return m_waits > 0; }
    // Runs the call now from the event loop, or after the outermost wait when one is running.
    void deliver(QObject *context, const std::function<void()> &call);

private:
    ESFlashEngine();
    void flush();

    QWidget *m_parkingWindow = nullptr;
    int m_waits = 0;
    struct PendingCall
    {
        QPointer<QObject> context;
        std::function<void()> call;
    };
    QList<PendingCall> m_pending;
};
