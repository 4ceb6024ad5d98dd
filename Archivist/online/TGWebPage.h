#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

class QWebEngineProfile;

// The page of Archivist's web views (content site, class management, district reporting and
// administration). The online pages talk back through JavaScript alerts, which are read as
// commands and never shown; confirm questions go through the modal layer; a link that asks for a
// new window opens in the default browser when it is http(s), and no window opens. Pages share one
// in-memory profile, so the site's cookies reach our own downloads and nothing is written to disk.
class TGWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit TGWebPage(QObject *parent = nullptr);

    static QWebEngineProfile *sharedProfile();

    // The alert's text and the origin of the frame that raised it, delivered after the alert has
    // returned to the page (a handler may run an event loop of its own).
    using AlertHandler = std::function<void(const QUrl &securityOrigin, const QString &message)>;
    void setAlertHandler(AlertHandler handler) { m_alertHandler = std::move(handler); }
    // The page's confirm question; without a handler every question is answered no.
    using ConfirmHandler = std::function<bool(const QString &message)>;
    void setConfirmHandler(ConfirmHandler handler) { m_confirmHandler = std::move(handler); }

    // True when the frame's origin and the page's own address both have the site's https origin:
    // commands are taken from the configured site only.
    static bool isFromSite(const QUrl &securityOrigin, const QUrl &pageURL, const QUrl &site);

    // Tests: certificates the loopback servers present, trusted in addition to the system's.
    static void setTrustedCertificatesForTesting(const QList<QSslCertificate> &certificates);

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptPrompt(
        const QUrl &securityOrigin, const QString &message, const QString &defaultValue, QString *result) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    AlertHandler m_alertHandler;
    ConfirmHandler m_confirmHandler;
};

// A web view over a TGWebPage with the settings the online pages need.
class TGWebView : public QWebEngineView
{
    Q_OBJECT

public:
    explicit TGWebView(QWidget *parent = nullptr);
    TGWebPage *webPage() const { return m_page; }

private:
    TGWebPage *m_page;
};
