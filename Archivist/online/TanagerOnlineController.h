#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>
#include <utility>

#include "Archivist/online/TGWebPage.h"

// The online tab: the maker's content site in a web view. The site's alerts are its commands:
// log in, log out, and download content (handed to the downloads dialog). One instance.
class TanagerOnlineController : public QObject
{
    Q_OBJECT

public:
    static inline const QString ContentSiteURLElementName = QStringLiteral("ContentSiteURL");

    static TanagerOnlineController *sharedInstance();
    static bool hasSharedInstance();
    static void releaseSharedInstance(); // tests

    QWidget *onlineSearchTabViewItem() const { return m_onlineSearchView; }
    TGWebView *onlineSearchWebView() const { return m_onlineSearchWebView; }
    QUrl contentSiteURL() const { return m_contentSiteURL; }

    void createNewWebView();
    void createNewWebViewIfNeeded();
    void releaseWebView();

    // The configured address, once it answers (checked without blocking); then a reload. An
    // address that doesn't answer is reported and leaves the site without an address.
    void updateURL();
    // The same with the account's credentials appended directly (https addresses only).
    void updateURLWithUserCredentials(const QString &credentials);
    void reloadWebService();
    void updateWebServiceWithURL(const QUrl &url);

    // Carries out "Logout" and "Login" messages; true for them, false for every other message.
    bool checkJavaScriptMessageForLogin(const QString &message);
    // A page's login waits for the service's answer.
    bool isLoginInProgress() const { return m_loginInProgress; }
    // The site's alert: a login command or a content download. Only the main frame of the
    // configured https site is heard; anything else is logged without its text and ignored.
    void webViewRunJavaScriptAlertPanelWithMessage(const QUrl &securityOrigin, const QString &message);

    // The address the site's commands must come from: the current address, else the configured one.
    QUrl siteAddress() const;

Q_SIGNALS:
    // The address check ended (tests and the screenshot wait on it).
    void contentSiteURLChanged(const QUrl &url);

private:
    TanagerOnlineController();
    ~TanagerOnlineController() override;

    void updateURLWithAddress(const QString &address);

    QPointer<QWidget> m_onlineSearchView;
    QPointer<TGWebView> m_onlineSearchWebView;
    QUrl m_contentSiteURL;
    QNetworkAccessManager m_network;
    int m_addressCheck = 0; // the latest check; earlier answers are dropped
    // The account of the page's last login command that succeeded.
    std::optional<std::pair<QString, qint64>> m_appliedLogin;
    bool m_loginInProgress = false;
};
