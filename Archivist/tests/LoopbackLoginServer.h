#pragma once

// An HTTPS server on the loopback interface that plays the online service's login, with a
// certificate made at test time (by the openssl program) that the login is told to trust.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslServer>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

class LoopbackLoginServer : public QObject
{
public:
    LoopbackLoginServer();
    bool isListening() const { return m_server.isListening(); }
    QUrl url(const QString &path) const;
    QSslCertificate certificate() const { return m_certificate; }

    // The reply body for a request body; the default accepts everything as account "teacher".
    void setHandler(std::function<QByteArray(const QByteArray &body)> handler) { m_handler = std::move(handler); }
    // Tests of other endpoints: the reply (status and body) for a request's path and body; when
    // set it answers every request.
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/xml";
        bool announcesLength = true; // false: the body ends when the connection closes
        bool holds = false; // true: no answer until the server goes
    };
    void setRouteHandler(std::function<Reply(const QByteArray &path, const QByteArray &body)> handler)
    {
        m_routeHandler = std::move(handler);
    }
    QList<QByteArray> requestBodies() const { return m_bodies; }
    QList<QByteArray> requestPaths() const { return m_paths; }
    int requestCount(const QByteArray &pathPrefix) const;

    static QByteArray successReply(const QString &username, int role);
    static QByteArray failureReply();

private:
    void serve(QSslSocket *socket);

    QTemporaryDir m_folder;
    QSslServer m_server;
    QSslCertificate m_certificate;
    std::function<QByteArray(const QByteArray &)> m_handler;
    std::function<Reply(const QByteArray &, const QByteArray &)> m_routeHandler;
    QList<QByteArray> m_bodies;
    QList<QByteArray> m_paths;
};
