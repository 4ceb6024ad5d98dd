#pragma once

#include <QString>
#include <QtGlobal>

#include <csignal>
#include <functional>

class AcuityOnlineService;
class ClickerServicePortBindingProxy;

// How long a call to the service may take and how much of a reply it reads. However slowly a
// server sends, a call ends within the connect time-out and then, for the request and again for
// the reply, the transfer time-out and one more stall of the send or receive time-out. A reply
// larger than maximumReplyBytes once inflated (a compressed one included) is refused part-way,
// so a hostile reply never takes more memory than that.
struct AcuityTransportLimits
{
    static constexpr int DefaultTimeoutSeconds = 15;
    // The answers are lists of names and rosters: a few MB is far more than any of them.
    static constexpr quint64 DefaultMaximumReplyBytes = 8 * 1024 * 1024;

    int connectTimeoutSeconds = DefaultTimeoutSeconds;
    int sendTimeoutSeconds = DefaultTimeoutSeconds; // the longest the peer may stall a write
    int receiveTimeoutSeconds = DefaultTimeoutSeconds; // the longest the peer may stay silent
    int transferTimeoutSeconds = DefaultTimeoutSeconds; // the longest one whole message may take
    quint64 maximumReplyBytes = DefaultMaximumReplyBytes;

    // Every time-out at seconds, the reply limit at its default.
    static AcuityTransportLimits withTimeoutSeconds(int seconds);
    friend bool operator==(const AcuityTransportLimits &, const AcuityTransportLimits &) = default;
};

// One call of the service, from its request to the end of reading its answer. While it lives:
// the proxy password is deciphered into the transport (and only then), and SIGPIPE is held
// back for this thread (OpenSSL writes to a socket the peer has closed raise it, which would end
// the host; a raised one is taken away unseen, the host's own handling stays untouched). run()
// refuses an endpoint without a host (gSOAP would write the request, passwords included, to
// standard output and read the answer from standard input) and logs a failure by its codes and
// a bounded text without secrets.
//
// When it ends, at every exit: the proxy password and the transport's buffers (which held the
// request, passwords included) are wiped, and the transport's data of the call is released
// (soap_destroy, soap_end), so nothing of an answer outlives its call. Read the answer, and make
// request objects in the transport, while the call lives.
class AcuityServiceCall
{
public:
    using Operation = std::function<int(ClickerServicePortBindingProxy &transport)>;

    // operation names the call in the log.
    AcuityServiceCall(AcuityOnlineService &client, const char *operation);
    ~AcuityServiceCall();
    AcuityServiceCall(const AcuityServiceCall &) = delete;
    AcuityServiceCall &operator=(const AcuityServiceCall &) = delete;

    ClickerServicePortBindingProxy &transport() const;
    // Runs the generated operation; answers gSOAP's code (SOAP_OK when it worked).
    int run(const Operation &operation);

private:
    // A fault text as it may be logged: control characters folded to spaces, each secret replaced
    // by "(hidden)", at most maximumLength characters.
    static QString loggableText(const QString &text, const QStringList &secrets, qsizetype maximumLength);
    // The transport's receive, noting that the reply has begun (from then on the transport's
    // count is the reply's).
    static size_t receive(struct soap *transport, char *buffer, size_t length);
    void logFailure(int code) const;

    AcuityOnlineService &m_client;
    const char *m_operation;
    size_t (*m_receive)(struct soap *, char *, size_t) = nullptr;
    void *m_user = nullptr;
    bool m_replyBegun = false;
    sigset_t m_pipe;
    sigset_t m_savedMask;
    bool m_pipeWasPending = false;
};
