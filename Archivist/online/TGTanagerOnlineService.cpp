/*
 * Posts requests to the online service and turns each answer into a typed reply with an Outcome.
 * The public calls build their parameters and body and hand them to send(), which finds the
 * address by its configuration element, posts, and sorts failures from answers. Each call's lambda
 * then parses the body of a successful answer and may still turn Succeeded into InvalidReply. For
 * the other outcomes the lambda passes the outcome on with its default data, so callers must look
 * at the outcome first.
 */
#include "Archivist/online/TGTanagerOnlineService.h"

#include "Accountkit/TanagerOnlineLogin.h"
#include "Archivist/TGArchivistLog.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

namespace {

constexpr int kTimeoutMilliseconds = 15000;

} // namespace

TGTanagerOnlineService &TGTanagerOnlineService::sharedInstance()
{
    // Owned by the application, so that its network goes before Qt does.
    static QPointer<TGTanagerOnlineService> service;
    // The QPointer turns null when the application deletes the service, so the pointer tested here
    // never dangles.
    if (!service)
        service = new TGTanagerOnlineService(QCoreApplication::instance());
    return *service;
}

void TGTanagerOnlineService::send(const QString &elementName, const QUrlQuery &query, const QByteArray &body,
    const QString &contentType, QObject *context, std::function<void(Outcome, const QByteArray &)> completion)
{
    QUrl address(TGFileManager::URLStringFromMeridianConfigFileForElementNamed(elementName));
    // An http address is turned down just like a missing one, before anything is sent.
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty()) {
        qCWarning(lcArchivist).noquote()
            << QStringLiteral("The online configuration names no https address for %1").arg(elementName);
        // Queued, so that the completion doesn't run inside the caller's own call, just as with a
        // network answer. If the context is destroyed first, the completion is dropped.
        QMetaObject::invokeMethod(
            context, [completion] { completion(Outcome::NoServiceAddress, {}); }, Qt::QueuedConnection);
        return;
    }
    // Replaces whatever query the configured address had. The form calls pass an empty query,
    // which leaves the address without one.
    address.setQuery(query);
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // Qt counts the time in which no bytes move, not the length of the whole request: a large
    // upload may take longer than 15 seconds as long as it keeps going.
    request.setTransferTimeout(kTimeoutMilliseconds);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setSslConfiguration(TanagerOnlineLogin::tlsConfiguration());
    QNetworkReply *reply = m_network.post(request, body);
    // The reply is its own receiver here, so it is freed even when the context has gone and the
    // handler below no longer runs. The deletion waits for the event loop, so the handler can
    // still read the reply.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    connect(reply, &QNetworkReply::finished, context, [reply, elementName, completion] {
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Qt sets error() for HTTP errors as well, so the status code tells the cases apart. A
        // refused connection has an error and code 0 and ends here; a 404 has an error and code
        // 404 and goes on to the refusal below.
        if (reply->error() != QNetworkReply::NoError && code == 0) {
            // The address is the configuration's own; only its element is named in the log.
            qCWarning(lcArchivist).noquote() << QStringLiteral("The online service (%1) could not be reached: %2")
                                                    .arg(elementName, reply->errorString());
            completion(Outcome::Unreachable, {});
            return;
        }
        // Nothing but 200 counts as success; a 204, for instance, is reported as Refused.
        if (code != 200) {
            qCWarning(lcArchivist).noquote()
                << QStringLiteral("The online service (%1) refused the request with HTTP status %2")
                       .arg(elementName)
                       .arg(code);
            completion(Outcome::Refused, {});
            return;
        }
        completion(Outcome::Succeeded, reply->readAll());
    });
}

void TGTanagerOnlineService::submitResultsDocumentForAccountIDInDistrictWithID(const TGXMLDocument &document,
    const QString &accountID, const QString &districtID, QObject *context,
    std::function<void(const SubmitReply &)> completion)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("accountID"), accountID);
    query.addQueryItem(QStringLiteral("districtID"), districtID);
    // The IDs travel in the address's query because the document takes up the whole body. The
    // document is serialized before send() starts, so the caller needn't keep it until the answer
    // comes.
    send(UploadURLElementName, query, document.XMLData(), QStringLiteral("application/xml"), context,
        [completion](Outcome outcome, const QByteArray &body) {
            SubmitReply reply { outcome, {} };
            if (outcome == Outcome::Succeeded) {
                const auto root = TGXMLElement::elementWithXMLString(QString::fromUtf8(body));
                // A reply of <SubmitResult TaskID=" 42 "/> gives "42". Unreadable XML, another
                // root or a blank TaskID gives an empty string and so InvalidReply, since an
                // upload without a task ID can't be followed.
                reply.taskID = root && root->name() == QLatin1String("SubmitResult")
                    ? root->stringValueOfAttributeForName(QStringLiteral("TaskID")).trimmed()
                    : QString();
                if (reply.taskID.isEmpty())
                    reply.outcome = Outcome::InvalidReply;
            }
            completion(reply);
        });
}

void TGTanagerOnlineService::statusForResultsFileWithTaskID(
    const QString &taskID, QObject *context, std::function<void(const StatusReply &)> completion)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("taskID"), taskID);
    // The form is percent-encoded so that a separator inside the value doesn't split it: the task
    // ID "a&b" is sent as taskID=a%26b.
    send(StatusURLElementName, {}, form.query(QUrl::FullyEncoded).toUtf8(),
        QStringLiteral("application/x-www-form-urlencoded"), context,
        [completion](Outcome outcome, const QByteArray &body) {
            StatusReply reply { outcome, TGResultsOnlineStatus::Pending };
            if (outcome == Outcome::Succeeded) {
                const auto root = TGXMLElement::elementWithXMLString(QString::fromUtf8(body));
                // Stays false unless a TaskStatus root is found and its Status parses as a number,
                // so the -1 below is never taken for a status.
                bool ok = false;
                const int value = root && root->name() == QLatin1String("TaskStatus")
                    ? root->stringValueOfAttributeForName(QStringLiteral("Status")).trimmed().toInt(&ok)
                    : -1;
                // The range is checked before the cast, so a number outside the enum can't become
                // a status. This relies on Local and Online being the lowest and highest values; a
                // status added outside them would be rejected as InvalidReply.
                if (ok && value >= int(TGResultsOnlineStatus::Local) && value <= int(TGResultsOnlineStatus::Online))
                    reply.status = TGResultsOnlineStatus(value);
                else
                    reply.outcome = Outcome::InvalidReply;
            }
            completion(reply);
        });
}

void TGTanagerOnlineService::onlineClassesForAccountID(
    qint64 accountID, QObject *context, std::function<void(const ClassesReply &)> completion)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("accountID"), QString::number(accountID));
    send(OnlineClassesURLElementName, {}, form.query(QUrl::FullyEncoded).toUtf8(),
        QStringLiteral("application/x-www-form-urlencoded"), context,
        [completion](Outcome outcome, const QByteArray &body) {
            ClassesReply reply { outcome, {} };
            if (outcome == Outcome::Succeeded) {
                const auto root = TGXMLElement::elementWithXMLString(QString::fromUtf8(body));
                // Only a missing or different root is an error. An OnlineClasses root without
                // classes is a success with an empty list.
                if (!root || root->name() != QLatin1String("OnlineClasses")) {
                    reply.outcome = Outcome::InvalidReply;
                } else {
                    for (const TGXMLElement *element :
                        root->childElementsNamedRecursiveSearch(QStringLiteral("Class"), false)) {
                        bool ok = false;
                        const qint64 classID
                            = element->stringValueOfAttributeForName(QStringLiteral("ClassID")).toLongLong(&ok);
                        const QString name = element->stringValueOfAttributeForName(QStringLiteral("Name"));
                        // An entry with an unreadable ID or a blank name is left out by itself and
                        // the others are kept. The name is trimmed only for this test and handed
                        // on with its spaces.
                        if (ok && !name.trimmed().isEmpty())
                            reply.classes.append({ name, classID });
                    }
                }
            }
            completion(reply);
        });
}

void TGTanagerOnlineService::onlineParticipantsDocumentForClassID(
    qint64 classID, QObject *context, std::function<void(const ClassReply &)> completion)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("classID"), QString::number(classID));
    send(OnlineClassURLElementName, {}, form.query(QUrl::FullyEncoded).toUtf8(),
        QStringLiteral("application/x-www-form-urlencoded"), context,
        [completion](Outcome outcome, const QByteArray &body) {
            ClassReply reply { outcome, nullptr };
            if (outcome == Outcome::Succeeded) {
                std::shared_ptr<TGXMLDocument> document = TGXMLDocument::documentWithData(body);
                // Only the root's name is checked, so the list's contents are still unverified
                // when the caller gets them. A document with another root is not handed on:
                // reply.document is set only when the outcome is Succeeded.
                if (document && document->rootElement()
                    && document->rootElement()->name() == QLatin1String("ParticipantList"))
                    reply.document = std::move(document);
                else
                    reply.outcome = Outcome::InvalidReply;
            }
            completion(reply);
        });
}

QString TGTanagerOnlineService::descriptionOfOutcome(Outcome outcome)
{
    // There is no default case, so a compiler can warn when a new Outcome lacks its text. A value
    // outside the enum falls through to the empty string.
    switch (outcome) {
    case Outcome::Succeeded:
        return QStringLiteral("succeeded");
    case Outcome::NoServiceAddress:
        return QStringLiteral("no service address is configured");
    case Outcome::Unreachable:
        return QStringLiteral("the online service could not be reached");
    case Outcome::Refused:
        return QStringLiteral("the online service refused the request");
    case Outcome::InvalidReply:
        return QStringLiteral("the online service's reply could not be read");
    }
    return {};
}
