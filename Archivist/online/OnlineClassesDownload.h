#pragma once

#include "Archivist/online/TGTanagerOnlineService.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Brings an account's online classes down as local participant lists. A local list of a class's
// name that is no copy of an online class (it has no online status) is never overwritten: it is a
// conflict, and the conflicts are shown in one alert. A list uploaded in this run is no conflict;
// its online class replaces it. One request after the other, never blocking.
class OnlineClassesDownload : public QObject
{
public:
    static inline const QString DistrictIDElementName = QStringLiteral("DistrictID");
    static inline const QString InstructorIDElementName = QStringLiteral("InstructorID");

    struct Result
    {
        QStringList downloadedClassNames; // to be forgotten as uploaded
        QStringList conflicts;
    };
    // recentlyUploaded: the names of the lists uploaded in this run. completion runs once
    // everything has come down. Nothing happens for account 0 (nobody logged in) or while a
    // download runs.
    void downloadOnlineClassesForAccountIDInDistrictWithID(qint64 accountID, qint64 districtID,
        const QStringList &recentlyUploaded, std::function<void(const Result &)> completion);

    // The "Class List Conflict" text for the names.
    static QString conflictMessage(const QStringList &conflicts);

private:
    void downloadNext();
    void finish();

    qint64 m_accountID = 0;
    qint64 m_districtID = 0;
    QList<TGTanagerOnlineService::OnlineClass> m_queue;
    Result m_result;
    std::function<void(const Result &)> m_completion;
    bool m_running = false;
};
