#pragma once

#include "Scorebook/TGResultsOnlineStatus.h"

#include <QList>
#include <QString>

#include <optional>

class TGXMLDocument;

// The upload bookkeeping a results file carries in its online-status element:
//
//   <OnlineStatus Status="1" AccountID="77" DistrictID="12" TaskID="..."/>
//
// AccountID and DistrictID are written when the file is made for an online class; TaskID and
// Status when it is uploaded and while its upload is followed.
class TGOnlineStatusManager
{
public:
    static inline const QString AccountIDAttribute = QStringLiteral("AccountID");
    static inline const QString DistrictIDAttribute = QStringLiteral("DistrictID");
    static inline const QString TaskIDAttribute = QStringLiteral("TaskID");

    struct OnlineStatusData
    {
        TGResultsOnlineStatus status = TGResultsOnlineStatus::Local;
        QString accountID;
        QString districtID;
    };
    // The document's online-status data; nullopt when it has no status element or the element
    // names no account.
    static std::optional<OnlineStatusData> onlineStatusFromRootElementOfDocument(const TGXMLDocument &document);
    static void removeOnlineStatusFromRootElementOfDocument(TGXMLDocument &document);
    // Both false when the document has no status element.
    static bool setOnlineStatusWithTaskIDInRootElementOfDocument(const QString &taskID, TGXMLDocument &document);
    static bool updateOnlineStatusInRootElementOfDocument(TGResultsOnlineStatus status, TGXMLDocument &document);

    struct PendingResultsFile
    {
        QString onlineTaskID;
        TGResultsOnlineStatus onlineStatus = TGResultsOnlineStatus::Pending;
        QString resultsFilePath;
    };
    // The stored results files whose status is pending or processing and that have a task ID.
    static QList<PendingResultsFile> resultsStatusForPendingOrProcessingResultsFiles();
};
