#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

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
    void updateClassManagementURLsWithCredentials(const QString &credentials) { m_credentials = credentials; }
    bool hasCredentials() const { return !m_credentials.isEmpty(); }

private:
    QPointer<QWidget> m_participantsView;
    QString m_credentials;
};
