#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusContext>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class TGEquation;

// The side of the equation bridge that talks to Formulary, the suite's equation application.
// A request asks Formulary to make a new equation (nothing selected) or to edit the selected
// one; it carries a fresh random token, which Formulary echoes in its reply. The token is
// remembered with the slide and the equation it was for and the peer it went to, so a reply
// acts only on that equation (never on whatever is selected when it arrives), only once, and
// only when it comes from that peer. Replies are outside input: every length is checked.
class FormularyController : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.Tanager.Draftboard.EquationReply")

public:
    // Answers replies on the connection's reply object.
    explicit FormularyController(const QDBusConnection &connection, QObject *parent = nullptr);
    ~FormularyController() override;

    // Sends an edit request when an equation is selected, else an insert request. False when
    // nothing was sent (no slide, math data too long, Formulary not on the bus).
    bool openFormularyWindow();
    bool insertOle();
    bool terEditOle();

    // How a request reaches Formulary: the request's parameters in, the unique bus name of the
    // peer it went to out (null: not sent). By default a call on the session bus without waiting
    // for an answer; tests put their own.
    using RequestSender = std::function<QString(const QVariantMap &request)>;
    void setRequestSender(const RequestSender &sender);

    // A reply from the peer with the unique name: 0 when it was taken, else a
    // TGEquationProtocol::ReplyError.
    int handleEquationReply(const QVariantMap &reply, const QString &peer);
    int pendingRequestCount() const { return m_pendingRequests.size(); }

public Q_SLOTS:
    // The bus's entry for handleEquationReply.
    Q_SCRIPTABLE int SetData(const QVariantMap &reply);

private:
    struct PendingRequest
    {
        QString thumbnailID; // the slide the request was made on
        quint64 equationID = 0; // 0 for an insert
        QString peer;
    };
    bool sendRequest(const QVariantMap &parameters, const PendingRequest &request);
    QString sendOverBus(const QVariantMap &request);
    // The new equation at (10, 10), or the requested one updated, through the editor's edits.
    void createEquationObjectWithImageMathData(
        const PendingRequest &request, const QImage &image, const QByteArray &mathData);

    QDBusConnection m_connection;
    QHash<qint32, PendingRequest> m_pendingRequests;
    RequestSender m_requestSender;
    bool m_registered = false;
};
