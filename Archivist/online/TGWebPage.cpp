#include "Archivist/online/TGWebPage.h"

#include "Archivist/TGArchivistLog.h"
#include "FlashKit/ESFlashEngine.h"
#include "Platform/TGWorkspace.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

QList<QSslCertificate> &trustedCertificates()
{
    static QList<QSslCertificate> certificates;
    return certificates;
}

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        && !url.host().isEmpty();
}

// The page a new-window request gets: it hands the first address it is asked to load to the
// desktop's browser and goes away without ever showing anything.
class NewWindowPage : public QWebEnginePage
{
public:
    NewWindowPage(QWebEngineProfile *profile, QObject *parent)
        : QWebEnginePage(profile, parent)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (!m_handled) {
            m_handled = true;
            if (isWebAddress(url))
                TGWorkspace::sharedWorkspace().openURL(url);
            else
                qCWarning(lcArchivist).noquote()
                    << QStringLiteral("A page asked to open a window that is not a web page.");
            deleteLater();
        }
        return false;
    }

private:
    bool m_handled = false;
};

} // namespace

QWebEngineProfile *TGWebPage::sharedProfile()
{
    // Off the record: cookies and caches stay in memory. Owned by the application, so that it
    // goes after every page.
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        // The engine's start-up flags (no sandbox as root, no GPU when headless) are the suite's.
        ESFlashEngine::prepareWebEngine();
        profile = new QWebEngineProfile(QCoreApplication::instance());
        // Files only ever come down through our own downloads, into folders we chose.
        QObject::connect(
            profile, &QWebEngineProfile::downloadRequested, profile, [](QWebEngineDownloadRequest *request) {
                qCWarning(lcArchivist).noquote() << QStringLiteral("A page's own download was refused.");
                request->cancel();
            });
    }
    return profile;
}

TGWebPage::TGWebPage(QObject *parent)
    : QWebEnginePage(sharedProfile(), parent)
{
    QWebEngineSettings *preferences = settings();
    preferences->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    preferences->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    preferences->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    preferences->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    preferences->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);

    connect(
        this, &QWebEnginePage::certificateError, this, [](QWebEngineCertificateError error) {
            const QList<QSslCertificate> chain = error.certificateChain();
            const bool trusted = error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid
                && !chain.isEmpty() && trustedCertificates().contains(chain.first());
            if (trusted) {
                error.acceptCertificate();
                return;
            }
            qCWarning(lcArchivist).noquote()
                << QStringLiteral("A web page's certificate was refused: %1").arg(error.description());
            error.rejectCertificate();
        });
    connect(this, &QWebEnginePage::loadingChanged, this, [](const QWebEngineLoadingInfo &info) {
        // The address may carry the account's credentials, so only the error is logged.
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && !info.errorString().isEmpty())
            qCWarning(lcArchivist).noquote() << info.errorString();
    });
}

bool TGWebPage::isFromSite(const QUrl &securityOrigin, const QUrl &pageURL, const QUrl &site)
{
    const auto sameOrigin = [&site](const QUrl &url) {
        return url.scheme() == QLatin1String("https") && site.scheme() == QLatin1String("https")
            && !url.host().isEmpty() && url.host().compare(site.host(), Qt::CaseInsensitive) == 0
            && url.port(443) == site.port(443);
    };
    return sameOrigin(securityOrigin) && sameOrigin(pageURL);
}

void TGWebPage::setTrustedCertificatesForTesting(const QList<QSslCertificate> &certificates)
{
    trustedCertificates() = certificates;
}

void TGWebPage::javaScriptAlert(const QUrl &securityOrigin, const QString &message)
{
    if (!m_alertHandler)
        return;
    // Carried out once the page has its alert answered, so a login's own waiting can't stall the
    // page that asked for it.
    QMetaObject::invokeMethod(
        this, [this, securityOrigin, message] { m_alertHandler(securityOrigin, message); }, Qt::QueuedConnection);
}

bool TGWebPage::javaScriptConfirm(const QUrl &, const QString &message)
{
    return m_confirmHandler && m_confirmHandler(message);
}

bool TGWebPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}

QWebEnginePage *TGWebPage::createWindow(WebWindowType)
{
    return new NewWindowPage(profile(), this);
}

TGWebView::TGWebView(QWidget *parent)
    : QWebEngineView(parent)
    , m_page(new TGWebPage(this))
{
    setPage(m_page);
}
