#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

// SIGTERM (what the session or `kill` sends an application it wants gone) is the quit command:
// the handler runs from the event loop, never from the signal itself, so it may ask the user and
// save as a quit from the menu does. One instance per process.
class TerminationSignalHandler : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignalHandler(std::function<void()> handler, QObject *parent = nullptr);
    ~TerminationSignalHandler() override;

    // False when the signal could not be taken over (it then ends the process as before).
    bool isInstalled() const { return m_installed; }

private:
    void signalArrived();

    std::function<void()> m_handler;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_installed = false;
};
