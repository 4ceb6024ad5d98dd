/*
 * Checks a participant list's class name and the target address, posts the list as a one-part
 * form, and turns the service's answer into an outcome and a page address. Failures found before
 * sending are reported through a queued call, later ones from the reply's finished signal, so
 * completion runs after uploadParticipantsDocument has returned in both cases. The name check must
 * come before multipartBody, which puts the name into a header unescaped.
 */
#include "Archivist/online/ParticipantListUpload.h"

#include "Accountkit/TanagerOnlineLogin.h"
#include "Archivist/TGArchivistLog.h"
#include "Platform/TGModal.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Fifteen seconds without any data moving, not a limit on the whole transfer.
constexpr int kTimeoutMilliseconds = 15000;
const QString kIllegalCharacters = QStringLiteral("\\/:*?\"<>|");

} // namespace

// "Math/1" is refused for its slash and "Math", tab, "1" for its control character. An empty name
// passes here, so the caller tests for that first.
bool ParticipantListUpload::classNameHasIllegalCharacters(const QString &className)
{
    for (const QChar c : className) {
        if (c.category() == QChar::Other_Control || kIllegalCharacters.contains(c))
            return true;
    }
    return false;
}

// The boundary must not occur within documentXML, whose bytes go in unchanged. Each boundary line
// starts with "--", and the closing one also ends with "--", which tells the receiver that no part
// follows. A class "Math 1" is sent with the file name "Math 1.tgl".
QByteArray ParticipantListUpload::multipartBody(
    const QString &className, const QByteArray &documentXML, const QString &boundary)
{
    QByteArray body;
    body += QStringLiteral("\r\n--%1\r\n").arg(boundary).toUtf8();
    body += QStringLiteral("Content-Disposition: form-data; name=\"%1\"; filename=\"%1.tgl\"\r\n")
                .arg(className)
                .toUtf8();
    body += "Content-Type: application/octet-stream\r\n\r\n";
    body += documentXML;
    body += QStringLiteral("\r\n--%1--\r\n").arg(boundary).toUtf8();
    return body;
}

// The second replacement runs over the filled-in text, so a reply that brings its own query joins
// up with the platform parameter: "page{0}?platform=mac" with the reply "?id=7" becomes
// "page?id=7&platform=mac".
QUrl ParticipantListUpload::uploadClassURL(const QString &uploadClassURLString, const QString &reply)
{
    QString address = uploadClassURLString;
    address.replace(QStringLiteral("{0}"), reply);
    address.replace(QStringLiteral("?platform"), QStringLiteral("&platform"));
    // The listed characters stay unescaped so that the address keeps its structure. "%" is among
    // them, so an existing "%20" is not turned into "%2520", while a plain space becomes "%20".
    return QUrl::fromEncoded(QUrl::toPercentEncoding(address, "!$&'()*+,;=:@/?#[]%-._~"));
}

// The document is serialized before this method returns, so it need not outlive the call. If
// context is destroyed first, completion is not called.
void ParticipantListUpload::uploadParticipantsDocument(const TGXMLDocument &document, const QString &addFileURLString,
    const QString &uploadClassURLString, QObject *context, Completion completion)
{
    const TGXMLElement *root = document.rootElement();
    const TGXMLElement *classNameElement
        = root ? root->firstChildElementNamedRecursiveSearch(QStringLiteral("ClassName"), false) : nullptr;
    const QString className = classNameElement ? classNameElement->stringValue() : QString();
    // Queued so that a caller can finish its own setup before completion runs, just as with a
    // network reply.
    const auto answer = [context, completion](Outcome outcome, const QUrl &page = {}) {
        QMetaObject::invokeMethod(
            context, [completion, outcome, page] { completion(outcome, page); }, Qt::QueuedConnection);
    };
    if (className.isEmpty()) {
        qCWarning(lcArchivist).noquote() << QStringLiteral("No class name found in the participants list document.");
        answer(Outcome::NoClassName);
        return;
    }
    if (classNameHasIllegalCharacters(className)) {
        TGModal::runAlert(QCoreApplication::applicationName(),
            QStringLiteral("Please note that a participant list you are trying to upload contains illegal characters "
                           "in its file name. You will need to rename it before uploading."),
            { QStringLiteral("OK") }, TGModalAlertStyle::Informational);
        answer(Outcome::IllegalCharacters);
        return;
    }
    const QUrl address(addFileURLString);
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty()) {
        // The address carries the account's credentials: it is never logged.
        qCWarning(lcArchivist).noquote() << QStringLiteral("No https address to upload participant lists to");
        answer(Outcome::NoAddress);
        return;
    }
    // The header and the body must carry the same boundary, or the receiver can't find the part.
    const QString boundary = TGUtilities::generatedUUID();
    QNetworkRequest request(address);
    request.setHeader(
        QNetworkRequest::ContentTypeHeader, QStringLiteral("multipart/form-data; boundary=%1").arg(boundary));
    request.setTransferTimeout(kTimeoutMilliseconds);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setSslConfiguration(TanagerOnlineLogin::tlsConfiguration());
    QNetworkReply *reply
        = m_network.post(request, multipartBody(className, root->compactXMLString().toUtf8(), boundary));
    // Tied to the reply itself, so the reply is freed even when context is gone. deleteLater waits
    // for the event loop, which leaves the reply readable in the handler below.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    connect(reply, &QNetworkReply::finished, context, [reply, uploadClassURLString, completion] {
        // Without an HTTP answer the attribute is empty and the code becomes 0, logged as "no
        // response". Only 200 counts as success; a 201 or 204 ends as Refused.
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (code != 200) {
            const QString text = code ? reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()
                                      : QStringLiteral("no response");
            qCWarning(lcArchivist).noquote() << QStringLiteral("Status code: %1\n%2").arg(code).arg(text);
            completion(Outcome::Refused, {});
            return;
        }
        const QString text = QString::fromUtf8(reply->readAll());
        // Trimming serves only this test: a reply of mere whitespace is empty, but any other goes
        // into the address with its whitespace.
        if (text.trimmed().isEmpty()) {
            completion(Outcome::EmptyReply, {});
            return;
        }
        completion(Outcome::Uploaded, uploadClassURL(uploadClassURLString, text));
    });
}
