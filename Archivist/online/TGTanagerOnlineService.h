#pragma once

#include "Scorebook/TGResultsOnlineStatus.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>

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
    static inline const QString OnlineClassesURLElementName = QStringLiteral("OnlineClassesURL");
    static inline const QString OnlineClassURLElementName = QStringLiteral("OnlineClassURL");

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

    // An online class of an account.
    struct OnlineClass
    {
        QString name;
        qint64 classID = 0;
    };
    struct ClassesReply
    {
        Outcome outcome = Outcome::InvalidReply;
        QList<OnlineClass> classes;
    };
    struct ClassReply
    {
        Outcome outcome = Outcome::InvalidReply;
        std::shared_ptr<TGXMLDocument> document; // a participant list; nullptr when none came
    };

    static TGTanagerOnlineService &sharedInstance();

    void submitResultsDocumentForAccountIDInDistrictWithID(const TGXMLDocument &document, const QString &accountID,
        const QString &districtID, QObject *context, std::function<void(const SubmitReply &)> completion);
    void statusForResultsFileWithTaskID(
        const QString &taskID, QObject *context, std::function<void(const StatusReply &)> completion);

    void onlineClassesForAccountID(
        qint64 accountID, QObject *context, std::function<void(const ClassesReply &)> completion);
    void onlineParticipantsDocumentForClassID(
        qint64 classID, QObject *context, std::function<void(const ClassReply &)> completion);

    static QString descriptionOfOutcome(Outcome outcome);

private:
    using QObject::QObject;

    // The reply's body, or the outcome that stands in for it.
    void send(const QString &elementName, const QUrlQuery &query, const QByteArray &body, const QString &contentType,
        QObject *context, std::function<void(Outcome, const QByteArray &)> completion);

    QNetworkAccessManager m_network;
};
