/*
 * Sends equations out over D-Bus and brings the answers back onto a slide. An insert or an edit
 * goes through sendRequest, which stamps it with a token, hands it to the request sender and files
 * a PendingRequest once the sender has named a peer. An answer enters through SetData, is checked
 * against that table in handleEquationReply and ends in EquationPlacement. The table of pending
 * requests is what links the two halves, so an answer whose entry is gone is refused.
 */
#include "Draftboard/equations/FormularyController.h"

#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/document/AppController.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/equations/EquationAppController.h"
#include "Draftboard/equations/EquationPlacement.h"
#include "Draftboard/equations/TGEquationPicture.h"
#include "Draftboard/equations/TGEquationProtocol.h"
#include "Platform/TGDistributedNotificationCenter.h"
#include "Slidework/objects/TGEquation.h"
#include "Slidework/slide/TGSlide.h"

#include <QBuffer>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QImageReader>
#include <QRandomGenerator>

using TGEquationProtocol::ReplyError;

namespace {

// The rendered equation is read with a cap on its size: the bytes come from another program.
constexpr qsizetype MaximumPNGBytes = 16 * 1024 * 1024;
// Limits each side in pixels. The byte cap alone would not bound the decoded size, since PNG
// compresses: 8000 by 8000 pixels at four bytes each already take 256,000,000 bytes.
constexpr int MaximumPictureSide = 8000;

// Gives a null image for whatever it refuses, so the caller needs a single isNull test.
QImage imageForPNG(const QByteArray &png)
{
    if (png.isEmpty() || png.size() > MaximumPNGBytes)
        return QImage();
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // PNG keeps its dimensions in the header, so an oversized picture is turned away before its
    // pixels are decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaximumPictureSide || size.height() > MaximumPictureSide)
        return QImage();
    return reader.read();
}

} // namespace

FormularyController::FormularyController(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
    // Only slots marked Q_SCRIPTABLE are exported, so the bus can call SetData but not
    // handleEquationReply, which takes the peer's name on the caller's word.
    m_registered = m_connection.isConnected()
        && m_connection.registerObject(
            TGEquationProtocol::ReplyObjectPath, this, QDBusConnection::ExportScriptableSlots);
    if (!m_registered)
        qCWarning(lcDraftboard) << "The equation reply object could not be registered on the bus.";
    m_requestSender = [this](const QVariantMap &request) { return sendOverBus(request); };
}

FormularyController::~FormularyController()
{
    // After a failed registration the path may belong to another object on this connection, which
    // must not be unregistered from here.
    if (m_registered)
        m_connection.unregisterObject(TGEquationProtocol::ReplyObjectPath);
}

// An empty function is allowed: sendRequest then treats each request as not sent.
void FormularyController::setRequestSender(const RequestSender &sender)
{
    m_requestSender = sender;
}

bool FormularyController::openFormularyWindow()
{
    return EquationAppController::selectedEquation() ? terEditOle() : insertOle();
}

bool FormularyController::insertOle()
{
    SlideController *controller = SlideController::existingInstance();
    TGSlide *slide = controller ? controller->clientSlide() : nullptr;
    if (!slide)
        return false;
    // UniqKey is 1 for an insert and 0 for an edit. The peer stays empty here because sendRequest
    // fills it in.
    return sendRequest({ { TGEquationProtocol::UniqKey, 1 } }, { slide->thumbnailID(), 0, QString() });
}

bool FormularyController::terEditOle()
{
    SlideController *controller = SlideController::existingInstance();
    TGSlide *slide = controller ? controller->clientSlide() : nullptr;
    TGEquation *equation = EquationAppController::selectedEquation();
    if (!slide || !equation)
        return false;
    // The math data travels inside a picture. The only reason for nullopt is data above
    // MaximumMathDataLength, which is why the warning can name the cause.
    const std::optional<QByteArray> picture
        = TGEquationPicture::editPictureForMathData(equation->mathData(), equation->size());
    if (!picture) {
        qCWarning(lcDraftboard) << "The equation's data is too long to be edited.";
        return false;
    }
    return sendRequest({ { TGEquationProtocol::DataKey, *picture }, { TGEquationProtocol::UniqKey, 0 } },
        { slide->thumbnailID(), equation->screenObjectID(), QString() });
}

bool FormularyController::sendRequest(const QVariantMap &parameters, const PendingRequest &request)
{
    qint32 token = 0;
    // A live token must not be drawn again, because inserting it would overwrite the earlier
    // request's entry. The 32 random bits are read as signed, so a token may be negative:
    // 0xFFFFFFFF becomes -1.
    do
        token = static_cast<qint32>(QRandomGenerator::system()->generate());
    while (token == 0 || m_pendingRequests.contains(token));
    QVariantMap message = parameters;
    message.insert(TGEquationProtocol::TokenKey, token);
    message.insert(TGEquationProtocol::FromKey, AppController::applicationName());
    // The entry is filed only when a peer name comes back, so a failed send leaves nothing
    // pending.
    const QString peer = m_requestSender ? m_requestSender(message) : QString();
    if (peer.isEmpty())
        return false;
    PendingRequest pending = request;
    pending.peer = peer;
    m_pendingRequests.insert(token, pending);
    return true;
}

QString FormularyController::sendOverBus(const QVariantMap &request)
{
    const QString busName
        = TGDistributedNotificationCenter::busNameForBundleIdentifier(TGEquationProtocol::FormularyBundleIdentifier);
    QDBusConnectionInterface *bus = m_connection.interface();
    if (!bus)
        return QString();
    const QString peer = bus->serviceOwner(busName).value();
    if (peer.isEmpty())
        return QString();
    QVariantMap message = request;
    message.insert(TGEquationProtocol::KickKey, static_cast<qlonglong>(bus->servicePid(busName).value()));
    // Sent to the peer's unique name, so the reply is known to come from where the request went.
    QDBusMessage call = QDBusMessage::createMethodCall(peer, TGEquationProtocol::FormularyObjectPath,
        TGEquationProtocol::FormularyInterface, TGEquationProtocol::EditMethod);
    call << message;
    call.setAutoStartService(false);
    // Sending only queues the message: a returned peer name does not mean that the peer has
    // received or accepted the request.
    if (!m_connection.send(call))
        return QString();
    return peer;
}

int FormularyController::SetData(const QVariantMap &reply)
{
    // Outside a bus call the peer is passed as empty. That matches no entry, since sendRequest
    // never files one without a peer.
    return handleEquationReply(reply, calledFromDBus() ? message().service() : QString());
}

// The pending entry is erased only after the last check, so a refused reply leaves the request
// open and the same peer can still answer it with the same token.
int FormularyController::handleEquationReply(const QVariantMap &reply, const QString &peer)
{
    const QVariant token = reply.value(TGEquationProtocol::TokenKey);
    const QVariant picture = reply.value(TGEquationProtocol::DataKey);
    const QVariant uniq = reply.value(TGEquationProtocol::UniqKey);
    // Types must match exactly, without conversion. A missing key yields an invalid variant and
    // fails the same test. For uniq only the presence and the type count; its value is not used.
    if (token.typeId() != QMetaType::Int || picture.typeId() != QMetaType::QByteArray
        || uniq.typeId() != QMetaType::Int)
        return static_cast<int>(ReplyError::ParameterMissing);
    const auto pending = m_pendingRequests.constFind(token.toInt());
    if (pending == m_pendingRequests.cend() || pending->peer != peer) {
        qCWarning(lcDraftboard) << "An equation reply that answers no request was ignored.";
        return static_cast<int>(ReplyError::NotHandled);
    }
    const TGEquationPicture::ParsedReplyPicture parsed = TGEquationPicture::parseReplyPicture(picture.toByteArray());
    // NoMathData is let through: the rendering is then placed without math data from the reply.
    if (parsed.result == TGEquationPicture::ReplyParse::TooShort
        || parsed.result == TGEquationPicture::ReplyParse::Overlong) {
        qCWarning(lcDraftboard) << "An equation reply with an unreadable picture was ignored.";
        return static_cast<int>(ReplyError::BadData);
    }
    QImage image = imageForPNG(reply.value(TGEquationProtocol::PNGKey).toByteArray());
    if (image.isNull()) {
        qCWarning(lcDraftboard) << "An equation reply without a readable rendering was ignored.";
        return static_cast<int>(ReplyError::BadData);
    }
    // Copied first, because erasing invalidates the iterator. Erasing before the equation is
    // placed means the token is already spent while the slide is being changed.
    const PendingRequest request = *pending;
    m_pendingRequests.erase(pending);
    createEquationObjectWithImageMathData(request, image, parsed.mathData);
    return static_cast<int>(ReplyError::None);
}

void FormularyController::createEquationObjectWithImageMathData(
    const PendingRequest &request, const QImage &image, const QByteArray &mathData)
{
    EquationPlacement::placeEquation({ request.thumbnailID, request.equationID }, image, mathData);
}
