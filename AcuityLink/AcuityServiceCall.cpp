/*
 * Wraps one gSOAP call so that what it needs exists only while the object lives. The constructor
 * holds back SIGPIPE, hooks the transport's receive function and deciphers the proxy password;
 * run() checks the endpoint, runs the operation and logs a failure; the destructor wipes, releases
 * and restores. The transport is reached through the client and outlives the call, so answers and
 * fault texts must be read before the destructor runs.
 */
#include "AcuityLink/AcuityServiceCall.h"

#include "AcuityLink/AcuityDataService.h"
#include "AcuityLink/AcuityOnlineService.h"
#include "AcuityLink/AcuityPlugInSettings.h"
#include "AcuityLink/AcuitySoapText.h"
#include "AcuityLink/TGAcuityLinkLog.h"
#include "Toolbelt/TGEncryption.h"

#include "soapClickerServicePortBindingProxy.h"

#include <QStringList>

#include <openssl/crypto.h>

#include <ctime>
#include <pthread.h>

namespace {

// Enough of a fault to tell what went wrong; a server's text may be as long as it likes.
constexpr qsizetype kMaximumFaultTextLength = 200;
const QString kHidden = QStringLiteral("(hidden)");

QString faultText(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

AcuityTransportLimits AcuityTransportLimits::withTimeoutSeconds(int seconds)
{
    AcuityTransportLimits limits;
    limits.connectTimeoutSeconds = seconds;
    limits.sendTimeoutSeconds = seconds;
    limits.receiveTimeoutSeconds = seconds;
    limits.transferTimeoutSeconds = seconds;
    return limits;
}

AcuityServiceCall::AcuityServiceCall(AcuityOnlineService &client, const char *operation)
    : m_client(client)
    , m_operation(operation)
{
    sigemptyset(&m_pipe);
    sigaddset(&m_pipe, SIGPIPE);
    // Noted before blocking: a SIGPIPE already pending here belongs to the host, and the
    // destructor must leave it pending.
    sigset_t pending;
    sigpending(&pending);
    m_pipeWasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &m_pipe, &m_savedMask);

    ClickerServicePortBindingProxy &service = transport();
    // gSOAP hands its callbacks only the transport, so user carries this object to receive(); the
    // previous values are kept for the destructor to restore.
    m_receive = service.frecv;
    m_user = service.user;
    service.frecv = receive;
    service.user = this;
    if (service.proxy_host && service.proxy_userid && !client.m_proxyPasswordCipher.isEmpty()) {
        QByteArray plain
            = TGEncryption::decryptDataUsingKey(client.m_proxyPasswordCipher, AcuityPlugInSettings::cipherKey());
        // The transport gets a pointer to the client's fixed buffer, not a copy, so the buffer
        // must stay filled until the destructor has cleared proxy_passwd.
        AcuitySoapText::copyUTF8(client.m_proxy_pw, sizeof client.m_proxy_pw, plain);
        OPENSSL_cleanse(plain.data(), size_t(plain.size()));
        if (client.m_proxy_pw[0])
            service.proxy_passwd = client.m_proxy_pw;
    }
}

AcuityServiceCall::~AcuityServiceCall()
{
    ClickerServicePortBindingProxy &service = transport();
    service.proxy_passwd = nullptr;
    OPENSSL_cleanse(m_client.m_proxy_pw, sizeof m_client.m_proxy_pw);
    OPENSSL_cleanse(service.buf, sizeof service.buf);
    OPENSSL_cleanse(service.msgbuf, sizeof service.msgbuf);
    OPENSSL_cleanse(service.tmpbuf, sizeof service.tmpbuf);
    // soap_destroy() deletes the C++ objects and must come before soap_end(), which frees the
    // remaining data.
    soap_destroy(&service);
    soap_end(&service);
    service.frecv = m_receive;
    service.user = m_user;

    sigset_t pending;
    sigpending(&pending);
    // Takes away a SIGPIPE raised during the call, with a zero time-out so that it cannot block.
    // This must precede restoring the mask, which would otherwise deliver the signal to the host.
    if (!m_pipeWasPending && sigismember(&pending, SIGPIPE) == 1) {
        const timespec now = { 0, 0 };
        sigtimedwait(&m_pipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &m_savedMask, nullptr);
}

ClickerServicePortBindingProxy &AcuityServiceCall::transport() const
{
    return *m_client.m_service;
}

size_t AcuityServiceCall::receive(struct soap *transport, char *buffer, size_t length)
{
    auto *call = static_cast<AcuityServiceCall *>(transport->user);
    call->m_replyBegun = true;
    return call->m_receive(transport, buffer, length);
}

int AcuityServiceCall::run(const Operation &operation)
{
    ClickerServicePortBindingProxy &service = transport();
    int code = SOAP_OK;
    if (service.soap_endpoint) {
        // Parses the endpoint early to learn its host. With an empty host the operation below is
        // skipped, yet the refusal is logged like any other failure.
        soap_set_endpoint(&service, service.soap_endpoint);
        if (!*service.host)
            code = soap_set_sender_error(
                &service, "No Acuity server address", "the endpoint names no host", SOAP_TCP_ERROR);
    }
    if (code == SOAP_OK)
        code = operation(service);
    if (code != SOAP_OK)
        logFailure(code);
    return code;
}

QString AcuityServiceCall::loggableText(const QString &text, const QStringList &secrets, qsizetype maximumLength)
{
    QString loggable = text;
    // Secrets go first, while the text is as received: folding or cutting could alter a secret so
    // that it no longer matched. Empty ones are skipped because replacing an empty string would
    // insert the marker between the characters.
    for (const QString &secret : secrets) {
        if (!secret.isEmpty())
            loggable.replace(secret, kHidden);
    }
    for (QChar &c : loggable) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    loggable = loggable.simplified();
    if (loggable.size() > maximumLength) {
        // The dots come on top of the limit: 250 characters with a limit of 200 become 203, or 202
        // when the cut splits a surrogate pair and its first half goes too. The limit must be at
        // least 1, as the last character is inspected.
        loggable.truncate(maximumLength);
        if (loggable.at(loggable.size() - 1).isHighSurrogate())
            loggable.chop(1);
        loggable.append(QStringLiteral("..."));
    }
    return loggable;
}

void AcuityServiceCall::logFailure(int code) const
{
    ClickerServicePortBindingProxy &service = transport();

    // A server may echo anything of the request in its fault: whatever the plug-in holds secret
    // is taken out of the text before it is logged.
    QStringList secrets;
    if (const std::optional<AcuityConnectionInfo> &info = AcuityDataService::sharedInstance().connectionInfo()) {
        secrets << info->decryptedPassword() << info->decryptedProxyPassword();
    }
    if (!m_client.m_proxyPasswordCipher.isEmpty()) {
        QByteArray plain
            = TGEncryption::decryptDataUsingKey(m_client.m_proxyPasswordCipher, AcuityPlugInSettings::cipherKey());
        secrets << QString::fromUtf8(plain);
        OPENSSL_cleanse(plain.data(), size_t(plain.size()));
    }
    if (m_client.m_token)
        secrets << QString::number(*m_client.m_token);

    // A failure of the transport itself has no fault yet: the runtime words one from its error.
    if (!*soap_faultcode(&service))
        soap_set_fault(&service);
    const QString faultCode = faultText(*soap_faultcode(&service));
    QString text = faultText(*soap_faultstring(&service));
    QString detail;
    if (service.fault && service.fault->detail && service.fault->detail->ns1__AuthenticationException_
        && service.fault->detail->ns1__AuthenticationException_->message)
        detail = QString::fromStdString(*service.fault->detail->ns1__AuthenticationException_->message);
    else
        detail = faultText(soap_fault_detail(&service));
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');

    // The multi-argument arg() fills the places in one pass, so a "%1" inside a server's text is
    // not taken for a placeholder.
    QString line = QStringLiteral("Acuity %1 failed: error %2, fault code %3: %4")
                       .arg(QString::fromLatin1(m_operation), QString::number(code),
                           loggableText(faultCode, secrets, 40), loggableText(text, secrets, kMaximumFaultTextLength));
    // Until the reply begins, count may still be the request's, hence m_replyBegun; a limit of 0
    // means none.
    if (m_replyBegun && service.recv_maxlength && service.count > service.recv_maxlength)
        line += QStringLiteral("; the reply passed the size limit of %1 bytes").arg(service.recv_maxlength);
    qCWarning(lcAcuityLink).noquote() << line;
}
