#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

class TGClientAPIDocument;

// The online page of the participants tab: the online service's class-management page. The page
// itself arrives with the online classes; until then it says so, and keeps the credentials the
// class-management addresses are built with.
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
    // Loads the current address; until the page view arrives only counts the loads.
    void reloadWebService() { ++m_reloads; }
    int reloadCount() const { return m_reloads; }

private:
    QPointer<QWidget> m_participantsView;
    QString m_credentials;
    QUrl m_currentURL;
    QString m_classManagementURLString;
    QString m_addFileURLString;
    QString m_uploadClassURLString;
    int m_reloads = 0;
    std::unique_ptr<TGClientAPIDocument> m_clientAPI;
};
