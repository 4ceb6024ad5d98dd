#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Loopback servers for the service client's tests. Each listens on 127.0.0.1 on a port the
// system picks, serves from its own thread and stops when destroyed; every wait is bounded.

// What the scenario server answers.
struct AcuityScenario
{
    struct NameId
    {
        qint64 id = 0;
        QString name;
    };
    struct Assessment
    {
        QString testId;
        QString testName;
    };
    struct Assignment
    {
        QString assignmentId;
        QString name;
        QString startDate;
        QString endDate;
    };
    struct Student
    {
        QString firstName;
        QString lastName;
        qint64 queueKey = 0;
        QString studentId; // null: absent
    };
    struct Question
    {
        QString correctAnswer; // null: absent
        int noOfChoices = 0;
        int questionNo = 0;
    };
    struct Roster
    {
        QString testId;
        QList<Question> questions;
        QList<Student> students;
    };
    struct Fault
    {
        bool server = true; // SOAP-ENV:Server, else SOAP-ENV:Client
        QString string;
        QString authenticationMessage; // null: no ns1:AuthenticationException detail
    };

    QString version = QStringLiteral("10.2");
    QHash<QString, QPair<QString, qint64>> accounts; // user name -> (password, token)
    QList<NameId> districts;
    QList<NameId> schools;
    QList<NameId> classes;
    QList<NameId> subjects;
    QList<Assessment> assessments;
    QList<Assignment> assignments;
    Roster roster; // generateClassRosterForAssignments' answer
    QHash<QString, Fault> faults; // operation name -> the fault it answers with
};

// One request as the scenario server read it: the operation and its arguments as text.
// generateClassRosterForAssignments: class ID, subject ID, then each assignment ID.
// submitStudentResponses: the date (seconds since 1970, or "(absent)"), then one
// "studentId|queueKey|testId|answer,answer,..." per response.
struct AcuityReceivedRequest
{
    QString operation;
    QStringList arguments;
};

// The service side generated from the same schema, answering from a scenario, over HTTP or,
// given a key-and-certificate file, HTTPS.
class AcuityScenarioServer
{
public:
    explicit AcuityScenarioServer(const AcuityScenario &scenario, const QString &keyAndCertificateFile = {});
    ~AcuityScenarioServer();
    AcuityScenarioServer(const AcuityScenarioServer &) = delete;
    AcuityScenarioServer &operator=(const AcuityScenarioServer &) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" or "https://localhost:<port>".
    QString address() const;
    QList<AcuityReceivedRequest> requests() const;
    int failedHandshakes() const { return m_failedHandshakes; }

    class Service;

private:
    void run();
    void record(const AcuityReceivedRequest &request);

    AcuityScenario m_scenario;
    QString m_keyAndCertificateFile;
    std::unique_ptr<Service> m_service;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_failedHandshakes { 0 };
    quint16 m_port = 0;
    mutable std::mutex m_mutex;
    QList<AcuityReceivedRequest> m_requests;
    std::thread m_thread;
};

// One connection of the canned server, as a script plays it: the request read whole, then
// whatever the script sends, as slowly as it likes.
class AcuityCannedConnection
{
public:
    AcuityCannedConnection(int socket, QByteArray request, const std::atomic<bool> &stop);

    const QByteArray &request() const { return m_request; }
    // Sends bytes whole; false once the client has hung up (or the server stops, or 30 s pass).
    bool send(const QByteArray &bytes);
    // Waits up to milliseconds for the client to hang up; true when it did.
    bool waitForHangUp(int milliseconds);
    bool clientHungUp() const { return m_clientHungUp; }
    qint64 sentBytes() const { return m_sentBytes; }

private:
    int m_socket;
    QByteArray m_request;
    const std::atomic<bool> &m_stop;
    bool m_clientHungUp = false;
    qint64 m_sentBytes = 0;
};

// A server that answers every connection with bytes the test gives, for replies that gSOAP
// would never write, and that records each request whole. Also stands in for an HTTP proxy.
class AcuityCannedServer
{
public:
    // The reply to a request, read whole (up to 4 MB); an empty reply keeps the connection open
    // without answering until the client gives up (at most ten seconds).
    using Responder = std::function<QByteArray(const QByteArray &request)>;
    explicit AcuityCannedServer(Responder responder);
    explicit AcuityCannedServer(const QByteArray &reply);
    // What to do with each connection once its request is read: replies that trickle, never
    // end or are too large to build in memory.
    struct Script
    {
        std::function<void(AcuityCannedConnection &connection)> play;
    };
    explicit AcuityCannedServer(Script script);
    // A reply that resets the connection instead of answering.
    static QByteArray resetReply();
    ~AcuityCannedServer();
    AcuityCannedServer(const AcuityCannedServer &) = delete;
    AcuityCannedServer &operator=(const AcuityCannedServer &) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString address() const; // "http://127.0.0.1:<port>"
    QList<QByteArray> requests() const;
    // Waits (at most milliseconds) until the server is done with the connection it serves.
    void waitUntilIdle(int milliseconds = 5000) const;
    // Connections whose client hung up while the server was still sending or holding them open
    // (rather than the server finishing first). Ask once the server is idle.
    int clientHangUps() const { return m_clientHangUps; }
    // Reply bytes the clients took, all connections together.
    qint64 sentBytes() const { return m_sentBytes; }

private:
    void start();
    void run();
    void serve(int connection);

    Responder m_responder;
    Script m_script;
    std::atomic<bool> m_busy { false };
    std::atomic<int> m_clientHangUps { 0 };
    std::atomic<qint64> m_sentBytes { 0 };
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop { false };
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
    std::thread m_thread;
};

// Reply builders for the canned server.
QByteArray acuityHTTPReply(
    int status, const QByteArray &body, const QByteArray &contentType = QByteArrayLiteral("text/xml; charset=utf-8"));
// A SOAP 1.1 envelope around body, with "ns1" bound to the given namespace (the service's by
// default).
QByteArray acuitySoapEnvelope(const QByteArray &body, const QByteArray &serviceNamespace = {});
// The body of a request as received (after the blank line).
QByteArray acuityRequestBody(const QByteArray &request);
// The value of a request header, or a null QByteArray.
QByteArray acuityRequestHeader(const QByteArray &request, const QByteArray &name);
