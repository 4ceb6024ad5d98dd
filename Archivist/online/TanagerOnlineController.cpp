/*
 * Shows the content site in a web view and acts on what its pages send as JavaScript alerts. A
 * usable new address is first checked with a HEAD request; the reply settles m_contentSiteURL,
 * reloads the view and emits contentSiteURLChanged. An alert has to come from the site; it is
 * tried as a login or logout message and after that as a download request, which goes to the
 * downloads dialog. A login waits with the event loop running, so alerts can arrive in the middle
 * of it.
 */
#include "Archivist/online/TanagerOnlineController.h"

#include "Accountkit/TanagerOnlineLogin.h"
#include "Archivist/TGArchivistLog.h"
#include "Archivist/app/AppController.h"
#include "Archivist/app/ContentController.h"
#include "Archivist/online/TGAlertMessage.h"
#include "Archivist/online/TGWebPage.h"
#include "Archivist/online/TanagerDownloadDialog.h"
#include "Platform/TGModal.h"
#include "Toolbelt/TGFileManager.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVBoxLayout>

namespace {

TanagerOnlineController *g_sharedInstance = nullptr;

constexpr int kAddressCheckTimeoutMilliseconds = 15000;

} // namespace

TanagerOnlineController *TanagerOnlineController::sharedInstance()
{
    if (!g_sharedInstance)
        g_sharedInstance = new TanagerOnlineController;
    return g_sharedInstance;
}

bool TanagerOnlineController::hasSharedInstance()
{
    return g_sharedInstance != nullptr;
}

void TanagerOnlineController::releaseSharedInstance()
{
    delete g_sharedInstance;
    g_sharedInstance = nullptr;
}

TanagerOnlineController::TanagerOnlineController()
{
    m_onlineSearchView = new QWidget;
    m_onlineSearchView->setObjectName(QStringLiteral("online"));
    auto *layout = new QVBoxLayout(m_onlineSearchView);
    layout->setContentsMargins(0, 0, 0, 0);
    // No address has been checked yet, so the view starts blank until one of the updateURL methods
    // gets a good answer.
    createNewWebView();
}

TanagerOnlineController::~TanagerOnlineController()
{
    delete m_onlineSearchView;
}

void TanagerOnlineController::createNewWebView()
{
    releaseWebView();
    createNewWebViewIfNeeded();
}

void TanagerOnlineController::createNewWebViewIfNeeded()
{
    if (m_onlineSearchWebView)
        return;
    m_onlineSearchWebView = new TGWebView(m_onlineSearchView);
    m_onlineSearchWebView->setObjectName(QStringLiteral("onlineSearchWebView"));
    m_onlineSearchWebView->webPage()->setAlertHandler([this](const QUrl &origin, const QString &message) {
        webViewRunJavaScriptAlertPanelWithMessage(origin, message);
    });
    m_onlineSearchView->layout()->addWidget(m_onlineSearchWebView);
    reloadWebService();
}

void TanagerOnlineController::releaseWebView()
{
    delete m_onlineSearchWebView;
    m_onlineSearchWebView = nullptr;
}

void TanagerOnlineController::updateURL()
{
    updateURLWithAddress(TGFileManager::URLStringFromMeridianConfigFileForElementNamed(ContentSiteURLElementName));
}

void TanagerOnlineController::updateURLWithUserCredentials(const QString &credentials)
{
    const QString address = TGFileManager::URLStringFromMeridianConfigFileForElementNamed(ContentSiteURLElementName);
    // The credentials are a session token: they go to an https site or nowhere.
    const bool secure = QUrl(address).scheme() == QLatin1String("https");
    // A missing address stays null, so updateURLWithAddress still sees that there is none. An http
    // site is loaded without the credentials.
    updateURLWithAddress(address.isNull() ? address : address + (secure ? credentials : QString()));
}

void TanagerOnlineController::updateURLWithAddress(const QString &address)
{
    // Cleared until the answer comes, so siteAddress() falls back to the configured address
    // meanwhile.
    m_contentSiteURL = QUrl();
    // Numbers the checks so that a late answer is dropped: if check 2 starts while 1 is waiting,
    // the reply to 1 finds the counter at 2 and does nothing. A call with an unusable address
    // counts as well, so it also overrides an earlier check.
    const int check = ++m_addressCheck;
    const QUrl url(address);
    if (address.isNull() || !url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        reloadWebService();
        Q_EMIT contentSiteURLChanged(m_contentSiteURL);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kAddressCheckTimeoutMilliseconds);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setSslConfiguration(TanagerOnlineLogin::tlsConfiguration());
    QNetworkReply *reply = m_network.head(request);
    // A connection of its own, so the reply is freed even when the handler below returns early.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, check] {
        if (check != m_addressCheck)
            return;
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Without an HTTP answer the status is 0 and the check fails. On success the address asked
        // for is kept, not the one a redirect led to.
        if (reply->error() == QNetworkReply::NoError && code >= 200 && code < 400) {
            m_contentSiteURL = url;
        } else {
            // Neither the address (it may hold credentials) nor the reply's text, which names it.
            qCWarning(lcArchivist).noquote()
                << QStringLiteral("The content site did not answer (HTTP status %1).").arg(code);
            TGModal::runAlert(AppController::applicationName(),
                QStringLiteral("The Tanager Online content site could not be reached. Please check your network "
                               "connection and try again."),
                { QStringLiteral("OK") });
        }
        // Runs after a failure too: the address is then empty and the view goes blank.
        reloadWebService();
        Q_EMIT contentSiteURLChanged(m_contentSiteURL);
    });
}

void TanagerOnlineController::reloadWebService()
{
    updateWebServiceWithURL(m_contentSiteURL);
}

void TanagerOnlineController::updateWebServiceWithURL(const QUrl &url)
{
    if (!m_onlineSearchWebView)
        return;
    if (url.isValid())
        m_onlineSearchWebView->load(url);
    else
        m_onlineSearchWebView->setHtml(QString());
}

QUrl TanagerOnlineController::siteAddress() const
{
    // Alerts are checked against this address, so the configured one stands in while no check has
    // succeeded.
    if (m_contentSiteURL.isValid())
        return m_contentSiteURL;
    return QUrl(TGFileManager::URLStringFromMeridianConfigFileForElementNamed(ContentSiteURLElementName));
}

// True means the message was dealt with and must not be read as a download request; only a message
// that is no login command gives false.
bool TanagerOnlineController::checkJavaScriptMessageForLogin(const QString &message)
{
    const TGAlertMessage::LoginMessage login = TGAlertMessage::loginMessage(message);
    switch (login.command) {
    case TGAlertMessage::LoginCommand::None:
        return false;
    case TGAlertMessage::LoginCommand::Logout:
        // Forgotten, so that a later login by the same account is not taken for a repeat.
        m_appliedLogin.reset();
        ContentController::sharedInstance()->logout();
        return true;
    case TGAlertMessage::LoginCommand::Login: {
        ContentController *content = ContentController::sharedInstance();
        // The pages reload with the new credentials after a login; one that sends its login again
        // then must not start the login over and over.
        const auto account = std::make_pair(login.username, login.districtID);
        // Alerts that arrive while a login is waiting are swallowed. So is a repeat of the applied
        // user name and district while logged in, even with another password; the same name with a
        // different district starts a new attempt.
        if (m_loginInProgress || (content->isLoggedIn() && m_appliedLogin == account))
            return true;
        m_appliedLogin.reset();
        // Only a login that succeeds changes the state: a page's failed attempt neither logs the
        // account out nor touches its saved credentials.
        TanagerOnlineLogin attempt;
        attempt.setUsername(login.username);
        attempt.setPassword(login.password);
        attempt.setDistrictID(login.districtID);
        m_loginInProgress = true; // the login waits for its answer with the event loop running
        const bool loggedIn = attempt.login();
        m_loginInProgress = false;
        if (loggedIn) {
            // Noted before the results are processed, so that a page sending the same login again
            // is recognised as a repeat.
            m_appliedLogin = account;
            content->processLoginWithResults(attempt.loginResults());
        }
        return true;
    }
    // Taken as handled without a login attempt, so it is not read as a download request.
    case TGAlertMessage::LoginCommand::IncompleteLogin:
        return true;
    }
    return true;
}

void TanagerOnlineController::webViewRunJavaScriptAlertPanelWithMessage(
    const QUrl &securityOrigin, const QString &message)
{
    const QUrl page = m_onlineSearchWebView ? m_onlineSearchWebView->url() : QUrl();
    // Tested before the text is looked at, so a message from elsewhere starts neither a login nor
    // a download.
    if (!TGWebPage::isFromSite(securityOrigin, page, siteAddress())) {
        qCWarning(lcArchivist).noquote() << QStringLiteral(
            "Ignored an alert from a page that is not the content site.");
        return;
    }
    if (checkJavaScriptMessageForLogin(message))
        return;
    TGAlertMessage::ContentDownload download = TGAlertMessage::contentDownload(message);
    if (!download.isValid) {
        qCWarning(lcArchivist).noquote()
            << "Error: web service returned fewer parameters than expected for the desired content.";
        return;
    }
    // Done before the hand-over, because the dialog compares this name with the rows it has.
    if (download.contentType.compare(QLatin1String("BrowsePackage"), Qt::CaseInsensitive) == 0)
        download.fileName
            = TGAlertMessage::pathByRemovingExcessOccurrencesOfPathExtension(QStringLiteral("tgp"), download.fileName);
    if (TanagerDownloadDialog *dialog = TanagerDownloadDialog::sharedInstance())
        dialog->startDownloadingFileNamedOfTypeFromURL(download.fileName, download.contentType, download.url);
}
