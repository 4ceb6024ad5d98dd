/*
 * Answers HTTPS requests on localhost with replies chosen by the test and records the path and
 * body of each complete request. New connections go to serve(), which gathers bytes until the
 * headers and body are in, asks a handler for the reply and closes the connection unless the reply
 * is to be held. A route handler, once set, takes the place of the login handler. The work is
 * driven by Qt signals, so a waiting test has to keep the event loop running.
 */
#include "LoopbackLoginServer.h"

#include "Testkit/TGLoopbackTLS.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>

LoopbackLoginServer::LoopbackLoginServer()
{
    m_certificate = Testkit::configureLoopbackTLS(m_server, m_folder);
    // Without a certificate the server never starts listening, which callers can see from
    // isListening().
    if (m_certificate.isNull())
        return;
    m_handler = [](const QByteArray &) { return successReply(QStringLiteral("teacher"), 1); };
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(static_cast<QSslSocket *>(socket));
    });
    m_server.listen(QHostAddress::LocalHost);
}

QUrl LoopbackLoginServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("https://localhost:%1%2").arg(m_server.serverPort()).arg(path));
}

void LoopbackLoginServer::serve(QSslSocket *socket)
{
    // A request may arrive in pieces; the shared buffer keeps them between calls and lives as long
    // as the lambda connected below.
    auto buffer = std::make_shared<QByteArray>();
    auto process = [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer->left(end);
        qsizetype length = 0;
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // The 4 is the blank line's "\r\n\r\n": with headers ending at 100 and a length of 20, 124
        // bytes are needed.
        if (buffer->size() < end + 4 + length)
            return;
        const QByteArray body = buffer->mid(end + 4, length);
        const QByteArray path = head.split(' ').value(1);
        m_paths << path;
        m_bodies << body;
        const Reply answer = m_routeHandler ? m_routeHandler(path, body) : Reply { 200, m_handler(body) };
        const bool isHead = buffer->startsWith("HEAD ");
        buffer->clear();
        // A held request is already recorded, so tests can count it although its socket stays
        // open.
        if (answer.holds)
            return;
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status)
            + " Status\r\nContent-Type: " + answer.contentType + "\r\nConnection: close\r\n";
        if (answer.announcesLength)
            response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        response += "\r\n";
        if (!isHead)
            response += answer.body;
        socket->write(response);
        socket->disconnectFromHost();
    };
    connect(socket, &QIODevice::readyRead, socket, process);
    // Bytes that came before the connection to readyRead would raise no further signal, so they
    // are read now.
    process();
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
}

int LoopbackLoginServer::requestCount(const QByteArray &pathPrefix) const
{
    return int(std::count_if(m_paths.cbegin(), m_paths.cend(),
        [&pathPrefix](const QByteArray &path) { return path.startsWith(pathPrefix); }));
}

QByteArray LoopbackLoginServer::successReply(const QString &username, int role)
{
    return QStringLiteral("<LoginResult Success=\"True\"><Username>%1</Username>"
                          "<FormattedCredentials>token=abc</FormattedCredentials><AccountRole>%2</AccountRole>"
                          "<AccountID>77</AccountID><DistrictID>12</DistrictID></LoginResult>")
        .arg(username)
        .arg(role)
        .toUtf8();
}

QByteArray LoopbackLoginServer::failureReply()
{
    return "<LoginResult Success=\"False\"/>";
}
