/*
 * Fetches the XML document that lists the service's pages and builds a page's address from it.
 * fetch hands the parsed root to completion, and pageAddress then reads one element of that root,
 * so it can be called for several pages after one fetch. A missing configuration entry, an
 * unusable address, a network error and unreadable XML all reach completion as nullptr.
 */
#include "Archivist/online/TGClientAPIDocument.h"

#include "Accountkit/TanagerOnlineLogin.h"
#include "Archivist/TGArchivistLog.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

constexpr int kTimeoutMilliseconds = 15000;

} // namespace

void TGClientAPIDocument::fetch(QObject *context, std::function<void(std::unique_ptr<TGXMLElement>)> completion)
{
    const QString named = TGFileManager::URLStringFromMeridianConfigFileForElementNamed(ConfigurationElementName);
    // Queued, so completion doesn't run before fetch has returned, even when no request is made.
    const auto fail = [context, completion](bool log) {
        if (log)
            qCWarning(lcArchivist).noquote() << QStringLiteral("Client API URL failed to open!");
        QMetaObject::invokeMethod(
            context, [completion] { completion(nullptr); }, Qt::QueuedConnection);
    };
    // No configured address is a normal state and stays out of the log.
    if (named.isNull()) {
        fail(false);
        return;
    }
    const QUrl address(named);
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty()) {
        fail(true);
        return;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(kTimeoutMilliseconds);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setSslConfiguration(TanagerOnlineLogin::tlsConfiguration());
    QNetworkReply *reply = m_network.get(request);
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    connect(reply, &QNetworkReply::finished, context, [reply, completion] {
        std::unique_ptr<TGXMLElement> root;
        // A network error leaves root null, just as text that doesn't parse does, so both share
        // the warning below.
        if (reply->error() == QNetworkReply::NoError)
            root = TGXMLElement::elementWithXMLString(QString::fromUtf8(reply->readAll()));
        if (!root)
            qCWarning(lcArchivist).noquote() << QStringLiteral("Client API URL failed to open!");
        completion(std::move(root));
    });
}

QString TGClientAPIDocument::pageAddress(
    const TGXMLElement &root, const QString &elementName, const QString &credentials)
{
    const TGXMLElement *page = root.firstChildElementNamedRecursiveSearch(elementName, false);
    if (!page)
        return {};
    const QString text = page->stringValue().trimmed();
    const bool secure = QUrl(text).scheme() == QLatin1String("https");
    return text + QStringLiteral("?platform=mac") + (secure ? credentials : QString());
}
