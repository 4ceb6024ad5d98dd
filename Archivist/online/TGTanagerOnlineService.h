#pragma once

#include "Scorebook/TGResultsOnlineStatus.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrlQuery>

#include <functional>

class QNetworkReply;
class TGXMLDocument;

// Our client of the online service's results endpoints (docs/formats.md, "Results upload"):
// every call is asynchronous and hands its outcome to a callback on the calling (main) thread.
// Only https addresses from the online configuration are used; peers are verified.
class TGTanagerOnlineService : public QObject
{
public:
    static inline const QString UploadURLElementName = QStringLiteral("ResultsUploadURL");
    static inline const QString StatusURLElementName = QStringLiteral("ResultsStatusURL");

    enum class Outcome : int { Succeeded = 0, NoServiceAddress, Unreachable, Refused, InvalidReply };
    struct SubmitReply
    {
        Outcome outcome = Outcome::InvalidReply;
        QString taskID;
    };
    struct StatusReply
    {
        Outcome outcome = Outcome::InvalidReply;
        TGResultsOnlineStatus status = TGResultsOnlineStatus::Pending;
    };

    static TGTanagerOnlineService &sharedInstance();

    void submitResultsDocumentForAccountIDInDistrictWithID(const TGXMLDocument &document, const QString &accountID,
        const QString &districtID, QObject *context, std::function<void(const SubmitReply &)> completion);
    void statusForResultsFileWithTaskID(
        const QString &taskID, QObject *context, std::function<void(const StatusReply &)> completion);

    static QString descriptionOfOutcome(Outcome outcome);

private:
    using QObject::QObject;

    // The reply's body, or the outcome that stands in for it.
    void send(const QString &elementName, const QUrlQuery &query, const QByteArray &body, const QString &contentType,
        QObject *context, std::function<void(Outcome, const QByteArray &)> completion);

    QNetworkAccessManager m_network;
};
