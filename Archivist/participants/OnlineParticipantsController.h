#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

#include "Archivist/online/TGWebPage.h"

class TGClientAPIDocument;

// The online page of the participants tab: the online service's class-management page. Its
// alerts may log in or out; its confirm questions ask before the page deletes.
class OnlineParticipantsController : public QObject
{
    Q_OBJECT

public:
    OnlineParticipantsController();
    ~OnlineParticipantsController() override;

    QWidget *onlineParticipantsTabViewItem() const { return m_participantsView; }
    // Builds the class-management, list-upload and uploaded-class addresses from the client-API
    // document (fetched without blocking), makes the first current and reloads. A document that
    // can't be read keeps the addresses as they were.
    void updateClassManagementURLsWithCredentials(const QString &credentials);
    bool hasCredentials() const { return !m_credentials.isEmpty(); }

    QUrl currentURL() const { return m_currentURL; }
    void setCurrentURLWithString(const QString &string) { m_currentURL = QUrl(string); }
    QString classManagementURLString() const { return m_classManagementURLString; }
    QString addFileURLString() const { return m_addFileURLString; }
    QString uploadClassURLString() const { return m_uploadClassURLString; }
    // Loads the current address (an empty page without one).
    void reloadWebService();
    int reloadCount() const { return m_reloads; }
    TGWebView *participantsWebView() const { return m_participantsWebView; }
    bool webViewRunJavaScriptConfirmPanelWithMessage(const QString &message);
    void webViewRunJavaScriptAlertPanelWithMessage(const QUrl &securityOrigin, const QString &message);

private:
    QPointer<QWidget> m_participantsView;
    QPointer<TGWebView> m_participantsWebView;
    QString m_credentials;
    QUrl m_currentURL;
    QString m_classManagementURLString;
    QString m_addFileURLString;
    QString m_uploadClassURLString;
    int m_reloads = 0;
    std::unique_ptr<TGClientAPIDocument> m_clientAPI;
};
