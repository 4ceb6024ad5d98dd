/*
 * Turns SIGTERM into an ordinary callback run from the event loop. The signal handler writes a
 * byte to one end of a socket pair, the notifier sees the other end become readable, and
 * signalArrived() empties it and calls the handler. The sockets are process-wide because a signal
 * handler is given no object to work on.
 */
#include "Draftboard/document/TerminationSignalHandler.h"

#include "Draftboard/TGDraftboardLog.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The signal handler only writes a byte here; the notifier reads it on the main thread.
int g_signalSockets[2] = { -1, -1 };

void onTerminationSignal(int)
{
    // write() may be called inside a signal handler. If the socket is full the byte is dropped,
    // which does no harm: the unread bytes already wake the notifier.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalSockets[0], &byte, 1);
}

} // namespace

TerminationSignalHandler::TerminationSignalHandler(std::function<void()> handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    if (g_signalSockets[0] != -1) {
        qCWarning(lcDraftboard) << "The termination signal is handled already";
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSockets) != 0) {
        qCWarning(lcDraftboard) << "The termination signal can't be handled: no socket pair";
        g_signalSockets[0] = g_signalSockets[1] = -1;
        return;
    }
    // Neither a burst of signals nor draining them may block.
    for (const int socket : g_signalSockets)
        ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(g_signalSockets[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignalHandler::signalArrived);

    // Installed last, so that the first signal finds the sockets and the notifier ready.
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    m_installed = ::sigaction(SIGTERM, &action, nullptr) == 0;
    if (!m_installed)
        qCWarning(lcDraftboard) << "The termination signal can't be handled";
}

TerminationSignalHandler::~TerminationSignalHandler()
{
    if (m_installed)
        std::signal(SIGTERM, SIG_DFL);
    // The notifier goes before the descriptor it watches is closed.
    m_notifier.reset();
    if (g_signalSockets[0] != -1) {
        ::close(g_signalSockets[0]);
        ::close(g_signalSockets[1]);
        g_signalSockets[0] = g_signalSockets[1] = -1;
    }
}

void TerminationSignalHandler::signalArrived()
{
    char bytes[16];
    // Reads up to 16 bytes a pass until the non-blocking socket is empty, so three signals waiting
    // together give one callback.
    while (::read(g_signalSockets[1], bytes, sizeof bytes) > 0) { }
    if (m_handler)
        m_handler();
}
