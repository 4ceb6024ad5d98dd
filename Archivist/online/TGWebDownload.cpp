/*
 * Fetches one file at a time with the web pages' cookies and writes it through a QSaveFile.
 * start() opens the file and sends the request, readAvailable() moves the bytes across as they
 * arrive, and finished() takes the rest and then commits or reports the failure. A set m_reply
 * means a download is running; it is cleared before the end is signalled, and the slots do nothing
 * once it is null. m_file outlives finished(), so destinationPath() still answers in a didFinish
 * handler, whereas cancelling a running download drops it.
 */
#include "Archivist/online/TGWebDownload.h"

#include "Accountkit/TanagerOnlineLogin.h"
#include "Archivist/online/TGWebPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace {

// The web pages' cookies, kept as the profile's cookie store reports them.
class ProfileCookieJar : public QNetworkCookieJar
{
public:
    explicit ProfileCookieJar(QWebEngineCookieStore *store)
    {
        connect(store, &QWebEngineCookieStore::cookieAdded, this,
            [this](const QNetworkCookie &cookie) { insertCookie(cookie); });
        connect(store, &QWebEngineCookieStore::cookieRemoved, this,
            [this](const QNetworkCookie &cookie) { deleteCookie(cookie); });
        // Makes the store report the cookies it already holds through cookieAdded, which is why
        // the connections come first.
        store->loadAllCookies();
    }
};

} // namespace

QNetworkAccessManager &TGWebDownload::network()
{
    static QPointer<QNetworkAccessManager> network;
    if (!network) {
        network = new QNetworkAccessManager(QCoreApplication::instance());
        network->setCookieJar(new ProfileCookieJar(TGWebPage::sharedProfile()->cookieStore()));
    }
    return *network;
}

TGWebDownload::TGWebDownload(QObject *parent)
    : QObject(parent)
{
}

TGWebDownload::~TGWebDownload()
{
    // The reply belongs to the shared network manager, not to this object, so a running one has to
    // be ended here.
    cancel();
}

QString TGWebDownload::freePathForPath(const QString &path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // Only the last suffix is split off: "a.tar.gz" has the suffix "gz", loses three characters
    // and becomes "a.tar-1.gz". A name without a suffix, such as "notes", becomes "notes-1".
    const QString base = suffix.isEmpty() ? info.fileName() : info.fileName().chopped(suffix.size() + 1);
    for (int number = 1;; ++number) {
        const QString name
            = base + QStringLiteral("-%1").arg(number) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
        const QString candidate = info.dir().filePath(name);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool TGWebDownload::start(
    const QUrl &url, const QString &destinationPath, TGExistingDownload existing, std::chrono::milliseconds timeout)
{
    // A running download is dropped without a signal, even when the new address is then turned
    // down.
    cancel();
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        || url.host().isEmpty())
        return false;
    const QString path
        = existing == TGExistingDownload::ChooseNewName ? freePathForPath(destinationPath) : destinationPath;
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_file.reset();
        return false;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(int(timeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setSslConfiguration(TanagerOnlineLogin::tlsConfiguration());
    // Reset for each download, so that didReceiveResponse is emitted once for each.
    m_responded = false;
    m_reply = network().get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &TGWebDownload::readAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &TGWebDownload::finished);
    return true;
}

void TGWebDownload::cancel()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    // abort() emits finished() at once. Clearing m_reply and disconnecting first keeps a cancel
    // from coming back through finished() as a failure.
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}

void TGWebDownload::readAvailable()
{
    if (!m_reply)
        return;
    // Only the body of a 200 answer is stored, so a 404's error page never ends up in the file.
    const int code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (code != 200)
        return; // the error comes with the end
    if (!m_responded) {
        m_responded = true;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        Q_EMIT didReceiveResponse(length.isValid() ? length.toLongLong() : -1);
    }
    const QByteArray data = m_reply->readAll();
    if (data.isEmpty())
        return;
    if (m_file->write(data) != data.size()) {
        // The text is taken before cancel(), which destroys m_file.
        const QString error = m_file->errorString();
        cancel();
        Q_EMIT didFail(error);
        return;
    }
    Q_EMIT didReceiveDataOfLength(data.size());
}

void TGWebDownload::finished()
{
    if (!m_reply)
        return;
    // Fetches bytes that arrived without a readyRead of their own. If writing them fails, the
    // download has already been cancelled and didFail emitted, hence the second check of m_reply.
    readAvailable();
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    // Cleared before any signal goes out, so a handler sees isRunning() as false and may start the
    // next download.
    m_reply = nullptr;
    reply->deleteLater();
    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString error;
    if (reply->error() != QNetworkReply::NoError)
        error = reply->errorString();
    else if (code != 200)
        error = QStringLiteral("The server answered with HTTP status %1.").arg(code);
    // The destination is replaced only here, and only when neither the network nor the status code
    // reported an error.
    if (error.isEmpty() && !m_file->commit())
        error = m_file->errorString();
    if (!error.isEmpty()) {
        // The file is still open when the transfer failed. A failed commit() has already closed
        // it, leaving nothing to cancel.
        if (m_file->isOpen())
            m_file->cancelWriting();
        // The address may carry credentials: the reply's own text is replaced by a plain one.
        if (reply->error() != QNetworkReply::NoError)
            error = QStringLiteral("The download could not be completed (%1).")
                        .arg(QLatin1String(
                            QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error())));
        Q_EMIT didFail(error);
        return;
    }
    Q_EMIT didFinish();
}
