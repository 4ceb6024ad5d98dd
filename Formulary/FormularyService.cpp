/*
 * Handles equation requests that arrive over D-Bus. Edit checks the request, takes the equation's
 * text out of the picture it carries, if any, and either answers at once or opens a
 * FormularyWindow whose OK triggers the answer. Both ways end in sendReply, which renders the text
 * and calls back the sender. The token and uniq numbers pass unchanged from the request to the
 * reply.
 */
#include "FormularyService.h"

#include "Draftboard/equations/TGEquationPicture.h"
#include "Draftboard/equations/TGEquationProtocol.h"
#include "FormularyWindow.h"

#include <QBuffer>
#include <QDBusMessage>
#include <QPointer>
#include <QTimer>

FormularyService::FormularyService(const QDBusConnection &connection, const QString &scriptedAnswer)
    : m_connection(connection)
    , m_scriptedAnswer(scriptedAnswer)
    , m_scripted(!scriptedAnswer.isNull())
{
}

void FormularyService::Edit(const QVariantMap &request)
{
    const QString peer = calledFromDBus() ? message().service() : QString();
    const QVariant token = request.value(TGEquationProtocol::TokenKey);
    const QVariant uniq = request.value(TGEquationProtocol::UniqKey);
    // A direct call from within the process has no peer to answer. Requests whose numbers are
    // missing or of another type than int are dropped as well, without a reply.
    if (peer.isEmpty() || token.typeId() != QMetaType::Int || uniq.typeId() != QMetaType::Int)
        return;
    QString equationText;
    if (const QVariant data = request.value(TGEquationProtocol::DataKey); data.typeId() == QMetaType::QByteArray) {
        const std::optional<QByteArray> mathData = TGEquationPicture::mathDataOfEditPicture(data.toByteArray());
        if (mathData)
            equationText = QString::fromUtf8(*mathData);
    }
    const qint32 requestToken = token.toInt();
    const qint32 requestUniq = uniq.toInt();
    if (m_scripted) {
        sendReply(peer, requestToken, requestUniq, equationText + m_scriptedAnswer);
        return;
    }
    // The window is answered later; the bus call returns at once.
    auto *window = new FormularyWindow(equationText);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The peer is captured by value because message() is valid only while the bus call is handled.
    // Cancel has no connection here, so it sends nothing.
    connect(window, &QDialog::accepted, this, [this, window, peer, requestToken, requestUniq] {
        sendReply(peer, requestToken, requestUniq, window->equationText());
    });
    window->show();
    window->raise();
    window->activateWindow();
}

void FormularyService::sendReply(const QString &peer, qint32 token, qint32 uniq, const QString &equationText)
{
    const QImage image = FormularyWindow::renderedEquation(equationText);
    const std::optional<QByteArray> picture
        = TGEquationPicture::replyPictureForMathData(equationText.toUtf8(), image.size());
    if (!picture)
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QVariantMap reply {
        { TGEquationProtocol::TokenKey, token },
        { TGEquationProtocol::DataKey, *picture },
        { TGEquationProtocol::UniqKey, uniq },
        { TGEquationProtocol::PNGKey, png },
    };
    QDBusMessage call = QDBusMessage::createMethodCall(peer, TGEquationProtocol::ReplyObjectPath,
        TGEquationProtocol::ReplyInterface, TGEquationProtocol::SetDataMethod);
    call << reply;
    // An editor that has quit in the meantime is not started again just to receive the reply.
    call.setAutoStartService(false);
    m_connection.send(call);
}
