/*
 * Runs two kinds of loopback server, each on its own thread and on a port the system picks, so
 * that a client can be tested over real sockets. The scenario server decodes SOAP calls with the
 * generated gSOAP service, records their arguments and answers from its scenario; the canned
 * server keeps the raw request and lets a script or responder decide what goes back. Both listen
 * before their thread starts, serve one connection at a time, look at a stop flag between
 * connections and are joined on destruction. Their request lists are shared with the test's thread
 * under a mutex.
 */
#include "AcuityTestServers.h"

#include "AcuityLink/AcuitySoapText.h"

#include "soapClickerServicePortBindingService.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

using AcuitySoapText::text;

namespace {

using Clock = std::chrono::steady_clock;
// Without any client, 200000 rounds last 20000 seconds, about five and a half hours; an accepted
// connection uses up a round as well.
constexpr int kMaxAcceptRounds = 200000; // of 100 ms each: a bound, not a schedule

// Reads back the port the system chose after a bind to port 0. The address holds it in network
// byte order, hence ntohs. On 0, which means failure, the callers start no thread.
quint16 localPort(int socket)
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

// A write to a connection the client has given up raises SIGPIPE in the writing thread; the
// servers' threads hold it back so that it never ends the test process.
void holdBackBrokenPipes()
{
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // The mask belongs to the calling thread, so both run() methods call this themselves before
    // they touch a connection. A write to a closed connection then fails with an error instead.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

// Decides from the bytes so far whether serve() can stop reading. A CONNECT request, or one
// without Content-Length, ends with its blank line. Otherwise the body is counted: with the blank
// line at 120, a total of 174 and a length of 50, 174 - 124 = 50 completes the request.
bool requestIsComplete(const QByteArray &request)
{
    const qsizetype headerEnd = request.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    if (request.startsWith("CONNECT "))
        return true;
    const QByteArray length = acuityRequestHeader(request, "Content-Length");
    if (length.isNull())
        return true;
    return request.size() - (headerEnd + 4) >= length.trimmed().toLongLong();
}

} // namespace

// ---- Scenario server ----------------------------------------------------------------------------

class AcuityScenarioServer::Service : public ClickerServicePortBindingService
{
public:
    explicit Service(AcuityScenarioServer *owner)
        : m_owner(owner)
    {
        // Keeps strings as UTF-8 inside gSOAP, which is what QString::fromStdString expects when
        // the handlers record arguments.
        soap_set_mode(this, SOAP_C_UTFSTRING);
    }

    int getVersion(ns1__getVersion *, ns1__getVersionResponse &response) override
    {
        // The handlers record a call before they look for a fault, so a call answered with a fault
        // also shows up in requests().
        m_owner->record({ QStringLiteral("getVersion"), {} });
        if (const AcuityScenario::Fault *f = scenarioFault("getVersion"))
            return answerFault(*f);
        response.return_ = string(m_owner->m_scenario.version);
        return SOAP_OK;
    }

    int authenticate(ns1__authenticate *request, ns1__authenticateResponse &response) override
    {
        const QString user = text(request ? request->arg0 : nullptr);
        const QString password = text(request ? request->arg1 : nullptr);
        m_owner->record({ QStringLiteral("authenticate"), { user, password } });
        if (const AcuityScenario::Fault *f = scenarioFault("authenticate"))
            return answerFault(*f);
        const auto account = m_owner->m_scenario.accounts.constFind(user);
        // The iterator is compared with the end before it is read. An account holds the password
        // and the number to answer: with { "pw", 42 } the right password answers 42, while a wrong
        // one or an unknown user gets -99 as a normal response, not as a fault.
        const bool accepted = account != m_owner->m_scenario.accounts.cend() && account->first == password;
        response.return_ = accepted ? account->second : -99;
        return SOAP_OK;
    }

    // The user id is only recorded and selects nothing: the six lists of the scenario go back
    // whole.
    int getDistrictListByUser(
        ns1__getDistrictListByUser *request, ns1__getDistrictListByUserResponse &response) override
    {
        m_owner->record({ QStringLiteral("getDistrictListByUser"), { QString::number(request->arg0) } });
        if (const AcuityScenario::Fault *f = scenarioFault("getDistrictListByUser"))
            return answerFault(*f);
        const AcuityScenario &s = m_owner->m_scenario;
        // Objects from the soap_new functions belong to the service's gSOAP context and live until
        // destroy() runs after the reply, so they must not be deleted here.
        response.return_ = soap_new_ns1__nameIdContainerVO(this);
        fill(response.return_->districtList, s.districts);
        fill(response.return_->schoolList, s.schools);
        fill(response.return_->classList, s.classes);
        fill(response.return_->subjectList, s.subjects);
        fillAssessments(response.return_->assessmentList);
        fillAssignments(response.return_->assignmentList);
        return SOAP_OK;
    }

    int getSchoolListByUserAndDistrict(
        ns1__getSchoolListByUserAndDistrict *request, ns1__getSchoolListByUserAndDistrictResponse &response) override
    {
        return answerList("getSchoolListByUserAndDistrict", { request->arg0, request->arg1 }, response.return_,
            &ns1__nameIdContainerVO::schoolList, m_owner->m_scenario.schools);
    }

    int getClassListByUserAndSchool(
        ns1__getClassListByUserAndSchool *request, ns1__getClassListByUserAndSchoolResponse &response) override
    {
        return answerList("getClassListByUserAndSchool", { request->arg0, request->arg1 }, response.return_,
            &ns1__nameIdContainerVO::classList, m_owner->m_scenario.classes);
    }

    int getSubjectsByUserAndClass(
        ns1__getSubjectsByUserAndClass *request, ns1__getSubjectsByUserAndClassResponse &response) override
    {
        return answerList("getSubjectsByUserAndClass", { request->arg0, request->arg1 }, response.return_,
            &ns1__nameIdContainerVO::subjectList, m_owner->m_scenario.subjects);
    }

    int getAssessmentList(ns1__getAssessmentList *request, ns1__getAssessmentListResponse &response) override
    {
        m_owner->record({ QStringLiteral("getAssessmentList"),
            { QString::number(request->arg0), QString::number(request->arg1) } });
        if (const AcuityScenario::Fault *f = scenarioFault("getAssessmentList"))
            return answerFault(*f);
        response.return_ = soap_new_ns1__nameIdContainerVO(this);
        fillAssessments(response.return_->assessmentList);
        return SOAP_OK;
    }

    int getAssignmentList(ns1__getAssignmentList *request, ns1__getAssignmentListResponse &response) override
    {
        // A missing third argument is recorded as "(absent)", which lets a test tell it from an
        // empty one.
        m_owner->record({ QStringLiteral("getAssignmentList"),
            { QString::number(request->arg0), QString::number(request->arg1),
                request->arg2 ? text(request->arg2) : QStringLiteral("(absent)") } });
        if (const AcuityScenario::Fault *f = scenarioFault("getAssignmentList"))
            return answerFault(*f);
        response.return_ = soap_new_ns1__nameIdContainerVO(this);
        fillAssignments(response.return_->assignmentList);
        return SOAP_OK;
    }

    int generateClassRosterForAssignments(ns1__generateClassRosterForAssignments *request,
        ns1__generateClassRosterForAssignmentsResponse &response) override
    {
        // The assignments follow the two numbers in one flat list: 7 and 12 with assignments "a"
        // and "b" are recorded as 7, 12, a, b.
        QStringList arguments = { QString::number(request->arg0), QString::number(request->arg1) };
        for (const std::string &assignment : request->arg2)
            arguments << QString::fromStdString(assignment);
        m_owner->record({ QStringLiteral("generateClassRosterForAssignments"), arguments });
        if (const AcuityScenario::Fault *f = scenarioFault("generateClassRosterForAssignments"))
            return answerFault(*f);
        const AcuityScenario::Roster &roster = m_owner->m_scenario.roster;
        response.return_ = soap_new_ns1__testSessionInfoVO(this);
        response.return_->testId = string(roster.testId);
        for (const AcuityScenario::Question &question : roster.questions) {
            auto *vo = soap_new_ns1__questionInfoVO(this);
            // A null QString leaves the pointer null, meaning no value, while an empty but
            // non-null one is passed on as an empty string.
            vo->correctAnswer = question.correctAnswer.isNull() ? nullptr : string(question.correctAnswer);
            vo->noOfChoices = question.noOfChoices;
            vo->questionNo = question.questionNo;
            response.return_->questionList.push_back(vo);
        }
        for (const AcuityScenario::Student &student : roster.students) {
            auto *vo = soap_new_ns1__studentInfoVO(this);
            vo->firstName = string(student.firstName);
            vo->lastName = string(student.lastName);
            vo->queueKey = student.queueKey;
            vo->studentId = student.studentId.isNull() ? nullptr : string(student.studentId);
            response.return_->studentList.push_back(vo);
        }
        return SOAP_OK;
    }

    // Records the optional first argument, then one text per student: id "S1", queue key 3, test
    // "T9" and answers A and C become "S1|3|T9|A,C". The single arg() call fills the four places
    // at once, so a "%1" inside a value is not replaced again.
    int submitStudentResponses(ns1__submitStudentResponses *request, ns1__submitStudentResponsesResponse &) override
    {
        QStringList arguments;
        arguments << (request->arg0 ? QString::number(qint64(*request->arg0)) : QStringLiteral("(absent)"));
        for (const ns1__studentResponseVO *vo : request->arg1) {
            QStringList answers;
            for (const std::string &answer : vo->answers)
                answers << QString::fromStdString(answer);
            arguments << QStringLiteral("%1|%2|%3|%4")
                             .arg(text(vo->studentId), QString::number(vo->queueKey), text(vo->testId),
                                 answers.join(QLatin1Char(',')));
        }
        m_owner->record({ QStringLiteral("submitStudentResponses"), arguments });
        if (const AcuityScenario::Fault *f = scenarioFault("submitStudentResponses"))
            return answerFault(*f);
        return SOAP_OK;
    }

private:
    // Copies the text into a string owned by the gSOAP context. The pointer is good until
    // destroy(), so nothing may keep it beyond the call being answered.
    std::string *string(const QString &value)
    {
        std::string *s = soap_new_std__string(this);
        *s = AcuitySoapText::utf8(value);
        return s;
    }

    // Looks the operation up by the same name the handlers record. Null means answer normally;
    // otherwise the pointer leads into the scenario itself, not to a copy.
    const AcuityScenario::Fault *scenarioFault(const char *operation) const
    {
        const auto found = m_owner->m_scenario.faults.constFind(QString::fromLatin1(operation));
        return found == m_owner->m_scenario.faults.cend() ? nullptr : &*found;
    }

    // Turns a scenario fault into the gSOAP code that a handler must return for the fault to be
    // sent. A receiver fault puts the blame on the server, a sender fault on the client. The
    // message is first copied into gSOAP memory, because it has to last until the reply is
    // written.
    int answerFault(const AcuityScenario::Fault &f)
    {
        const char *message = soap_strdup(this, AcuitySoapText::utf8(f.string).c_str());
        const int code
            = f.server ? ::soap_receiver_fault(this, message, nullptr) : ::soap_sender_fault(this, message, nullptr);
        if (!f.authenticationMessage.isNull()) {
            // The typed detail is attached after the fault call above, since that call creates
            // this->fault.
            SOAP_ENV__Detail *detail = soap_new_SOAP_ENV__Detail(this);
            auto *exception = soap_new_ns1__AuthenticationException(this);
            exception->message = string(f.authenticationMessage);
            detail->ns1__AuthenticationException_ = exception;
            this->fault->detail = detail;
        }
        return code;
    }

    // Appends in scenario order without clearing the list first; the callers pass lists of a
    // container they have just created.
    void fill(std::vector<ns1__nameIdVO *> &list, const QList<AcuityScenario::NameId> &items)
    {
        for (const AcuityScenario::NameId &item : items) {
            auto *vo = soap_new_ns1__nameIdVO(this);
            vo->id = item.id;
            vo->name = item.name.isNull() ? nullptr : string(item.name);
            list.push_back(vo);
        }
    }

    void fillAssessments(std::vector<ns1__assessmentInfoVO *> &list)
    {
        for (const AcuityScenario::Assessment &item : m_owner->m_scenario.assessments) {
            auto *vo = soap_new_ns1__assessmentInfoVO(this);
            vo->testId = string(item.testId);
            vo->testName = string(item.testName);
            list.push_back(vo);
        }
    }

    void fillAssignments(std::vector<ns1__assignmentInfoVO *> &list)
    {
        for (const AcuityScenario::Assignment &item : m_owner->m_scenario.assignments) {
            auto *vo = soap_new_ns1__assignmentInfoVO(this);
            vo->assignmentId = string(item.assignmentId);
            vo->name = string(item.name);
            vo->startDate = string(item.startDate);
            vo->endDate = string(item.endDate);
            list.push_back(vo);
        }
    }

    // Shared by the three operations that take two ids and answer one list of names. The member
    // pointer picks the list to fill, such as &ns1__nameIdContainerVO::classList, and the
    // container's other lists stay empty. result refers to the response's own pointer and is set
    // only when no fault is due.
    int answerList(const char *operation, std::initializer_list<LONG64> arguments, ns1__nameIdContainerVO *&result,
        std::vector<ns1__nameIdVO *> ns1__nameIdContainerVO::*member, const QList<AcuityScenario::NameId> &items)
    {
        QStringList texts;
        for (LONG64 argument : arguments)
            texts << QString::number(argument);
        m_owner->record({ QString::fromLatin1(operation), texts });
        if (const AcuityScenario::Fault *f = scenarioFault(operation))
            return answerFault(*f);
        result = soap_new_ns1__nameIdContainerVO(this);
        fill(result->*member, items);
        return SOAP_OK;
    }

    AcuityScenarioServer *m_owner;
};

// Binds before starting the thread, so the port is known on return and a client may connect at
// once; the system queues it until run() accepts. If loading the certificate or binding fails, the
// constructor returns early and no thread runs.
AcuityScenarioServer::AcuityScenarioServer(const AcuityScenario &scenario, const QString &keyAndCertificateFile)
    : m_scenario(scenario)
    , m_keyAndCertificateFile(keyAndCertificateFile)
    , m_service(std::make_unique<Service>(this))
{
    Service *service = m_service.get();
    service->bind_flags = SO_REUSEADDR;
    // gSOAP reads a negative time-out as microseconds and a positive one as seconds, so -100000 is
    // a tenth of a second while the 5 below is five seconds.
    service->accept_timeout = -100000; // 100 ms, so the loop sees the stop flag
    service->recv_timeout = 5;
    service->send_timeout = 5;
    service->recv_maxlength = 1 << 20; // larger requests are refused mid-way
    if (!keyAndCertificateFile.isEmpty()) {
        const QByteArray file = keyAndCertificateFile.toLocal8Bit();
        // One file supplies both private key and certificate. The password may be null because
        // writePEM stores the key unencrypted.
        if (soap_ssl_server_context(
                service, SOAP_SSL_DEFAULT, file.constData(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
            != SOAP_OK)
            return;
    }
    // Port 0 lets the system choose a free port, so test processes running side by side do not
    // collide.
    if (!soap_valid_socket(service->bind("127.0.0.1", 0, 16)))
        return;
    m_port = localPort(service->master);
    if (m_port != 0)
        m_thread = std::thread(&AcuityScenarioServer::run, this);
}

// The thread works on this object's members, so it has to end before they are destroyed. It
// notices the flag after the current accept time-out or, if a client is being served, once that
// connection is done.
AcuityScenarioServer::~AcuityScenarioServer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

QString AcuityScenarioServer::address() const
{
    return m_keyAndCertificateFile.isEmpty() ? QStringLiteral("http://127.0.0.1:%1").arg(m_port)
                                             : QStringLiteral("https://localhost:%1").arg(m_port);
}

// Returns a copy taken under the lock, so a test can look through it while the server's thread
// goes on recording.
QList<AcuityReceivedRequest> AcuityScenarioServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void AcuityScenarioServer::record(const AcuityReceivedRequest &request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests << request;
}

void AcuityScenarioServer::run()
{
    holdBackBrokenPipes();
    Service *service = m_service.get();
    for (int round = 0; round < kMaxAcceptRounds && !m_stop; ++round) {
        if (!soap_valid_socket(service->accept()))
            continue; // time-out (or a refused connection): look at the stop flag again
        // The handshake has to come between accept() and serve(), which reads the request through
        // the encrypted connection. A client that breaks it off, for example because it rejects
        // the certificate, is counted, and its socket is closed before the next round.
        if (!m_keyAndCertificateFile.isEmpty() && service->ssl_accept() != SOAP_OK) {
            ++m_failedHandshakes;
            soap_closesock(service);
            service->destroy();
            continue;
        }
        service->serve();
        // Frees what the handlers allocated for this connection; without it memory would grow with
        // each client.
        service->destroy();
    }
}

// ---- Canned server ------------------------------------------------------------------------------

AcuityCannedConnection::AcuityCannedConnection(int socket, QByteArray request, const std::atomic<bool> &stop)
    : m_socket(socket)
    , m_request(std::move(request))
    , m_stop(stop)
{
}

// Sends the bytes completely or answers false, which happens when the client has gone, the server
// is stopping or 30 seconds have passed. Waiting in slices of 100 ms keeps the stop flag in view.
// A partial write moves the start: if 65536 of 100000 bytes were taken, the next round offers the
// remaining 34464. Bytes sent before a failure still count in m_sentBytes.
bool AcuityCannedConnection::send(const QByteArray &bytes)
{
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    for (qsizetype sent = 0; sent < bytes.size();) {
        if (m_clientHungUp || m_stop || Clock::now() > deadline)
            return false;
        pollfd peer { m_socket, POLLOUT, 0 };
        if (poll(&peer, 1, 100) <= 0)
            continue;
        // poll() reports these two states without being asked for them, so they are checked before
        // trying to write.
        if (peer.revents & (POLLERR | POLLHUP)) {
            m_clientHungUp = true;
            return false;
        }
        // MSG_DONTWAIT keeps a full socket buffer from blocking the thread; the call then fails
        // with EAGAIN and the loop polls again.
        const ssize_t n
            = ::send(m_socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (n <= 0) {
            m_clientHungUp = true;
            return false;
        }
        sent += n;
        m_sentBytes += n;
    }
    return true;
}

// A closed connection becomes readable but yields no bytes, so a recv() result of 0 or an error
// counts as the hang-up. Data that still arrives is thrown away and does not end the wait. The
// answer is false when the time runs out or the server stops first.
bool AcuityCannedConnection::waitForHangUp(int milliseconds)
{
    char buffer[4096];
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!m_clientHungUp && !m_stop && Clock::now() < deadline) {
        pollfd peer { m_socket, POLLIN, 0 };
        if (poll(&peer, 1, 20) > 0 && recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT) <= 0)
            m_clientHungUp = true;
    }
    return m_clientHungUp;
}

// Hands over to the responder constructor with a function that keeps its own copy of the reply and
// gives it for any request.
AcuityCannedServer::AcuityCannedServer(const QByteArray &reply)
    : AcuityCannedServer([reply](const QByteArray &) { return reply; })
{
}

AcuityCannedServer::AcuityCannedServer(Script script)
    : m_script(std::move(script))
{
    start();
}

AcuityCannedServer::AcuityCannedServer(Responder responder)
    : m_responder(std::move(responder))
{
    start();
}

// Called last in the constructors, because the new thread may use m_script and m_responder at
// once. A failed step returns without a thread; a listener already opened is left for the
// destructor to close.
void AcuityCannedServer::start()
{
    // SOCK_CLOEXEC keeps the socket out of programs the test process may start, which could
    // otherwise hold the port open.
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return;
    const int yes = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(m_listener, 16) != 0)
        return;
    m_port = localPort(m_listener);
    if (m_port != 0)
        m_thread = std::thread(&AcuityCannedServer::run, this);
}

// The listener is closed only after the thread has ended; otherwise run() could poll a descriptor
// number that the system has meanwhile given to something else.
AcuityCannedServer::~AcuityCannedServer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        close(m_listener);
}

// A marker that serve() compares with and never sends. QByteArrayLiteral takes the length from the
// array, so the leading zero byte does not cut the text short, as it would when building from a
// plain char pointer.
QByteArray AcuityCannedServer::resetReply()
{
    return QByteArrayLiteral("\0reset the connection");
}

QString AcuityCannedServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QList<QByteArray> AcuityCannedServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void AcuityCannedServer::run()
{
    holdBackBrokenPipes();
    for (int round = 0; round < kMaxAcceptRounds && !m_stop; ++round) {
        pollfd listener { m_listener, POLLIN, 0 };
        if (poll(&listener, 1, 100) <= 0)
            continue;
        // Set before accepting and cleared after closing, so waitUntilIdle() also covers the
        // update of the counters and the closing of the socket.
        m_busy = true;
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            serve(connection);
            close(connection);
        }
        m_busy = false;
    }
}

// Looks every 10 ms until the conversation in hand is over or the time is up, without telling
// which. A client still queued and not yet accepted does not count as busy.
void AcuityCannedServer::waitUntilIdle(int milliseconds) const
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (m_busy && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Handles one request on one connection; run() closes the socket afterwards. Whatever has arrived
// when reading ends is recorded and answered, even if it is incomplete or empty.
void AcuityCannedServer::serve(int connection)
{
    QByteArray request;
    char buffer[65536];
    const auto readDeadline = Clock::now() + std::chrono::seconds(5);
    // Reading ends with a complete request, after five seconds, on stop or at 4 MiB (4194304
    // bytes). The size is checked before a read of up to 65536 bytes, so the request can end up
    // slightly larger than that.
    while (!m_stop && Clock::now() < readDeadline && request.size() < (4 << 20) && !requestIsComplete(request)) {
        pollfd peer { connection, POLLIN, 0 };
        if (poll(&peer, 1, 100) <= 0)
            continue;
        const ssize_t received = recv(connection, buffer, sizeof buffer, 0);
        if (received <= 0)
            break;
        request.append(buffer, received);
    }
    {
        // Recorded before any answer goes out, so a client that has its reply already finds the
        // request in requests(). The braces release the lock before a script or responder runs,
        // which may take long.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests << request;
    }

    AcuityCannedConnection peer(connection, request, m_stop);
    // Adds this connection's results to the server's totals. The paths that use peer call it once,
    // when they are done with it; the reset path sends nothing and skips it.
    const auto finish = [&] {
        m_sentBytes += peer.sentBytes();
        if (peer.clientHungUp())
            ++m_clientHangUps;
    };
    // A script takes over the whole conversation, and the responder is then not asked.
    if (m_script.play) {
        m_script.play(peer);
        finish();
        return;
    }

    const QByteArray reply = m_responder(request);
    if (reply == resetReply()) {
        const linger abort = { 1, 0 }; // close with a reset, not a goodbye
        // Only prepares the reset: it happens when run() closes the socket after this return. With
        // lingering on and a time of 0, close() drops the connection instead of ending it in the
        // usual way.
        setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        return;
    }
    if (reply.isEmpty()) {
        // Say nothing until the client gives up.
        peer.waitForHangUp(10000);
        finish();
        return;
    }
    peer.send(reply);
    finish();
    // Ends only the sending direction, so the client sees the end of the reply while the server
    // can still read. Closing at once with unread input could cause a reset that destroys reply
    // bytes still under way.
    shutdown(connection, SHUT_WR);
    // Let the client read everything before the socket goes.
    const auto drainDeadline = Clock::now() + std::chrono::seconds(2);
    // Discards input until the client closes or two seconds have passed. The stop flag is not
    // looked at here, so the destructor may have to wait for this.
    while (Clock::now() < drainDeadline) {
        pollfd peer { connection, POLLIN, 0 };
        if (poll(&peer, 1, 100) > 0 && recv(connection, buffer, sizeof buffer, 0) <= 0)
            break;
    }
}

// ---- Reply builders -----------------------------------------------------------------------------

QByteArray acuityHTTPReply(int status, const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray reason = status == 200 ? "OK"
        : status == 404                     ? "Not Found"
        : status == 500                     ? "Internal Server Error"
                                            : "Status";
    // Content-Length counts bytes, not characters: "äb" in UTF-8 counts as 3. Connection: close
    // matches serve(), which answers one request per connection.
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + contentType
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray acuitySoapEnvelope(const QByteArray &body, const QByteArray &serviceNamespace)
{
    // A null namespace, as when the argument is left out, stands for the service's own; an empty
    // but non-null one is used as given. The body goes in unescaped, so it must be well-formed
    // XML, and it may use the prefixes declared here.
    const QByteArray ns1 = serviceNamespace.isNull() ? QByteArray(ACUITY_SERVICE_NAMESPACE) : serviceNamespace;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:ns1=\""
        + ns1 + "\"><SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// Skips the four bytes of the blank line: found at 120, the body starts at 124. Without a blank
// line the result is null.
QByteArray acuityRequestBody(const QByteArray &request)
{
    const qsizetype headerEnd = request.indexOf("\r\n\r\n");
    return headerEnd < 0 ? QByteArray() : request.mid(headerEnd + 4);
}

// Finds the first header of that name, ignoring case, and looks no further than the blank line.
// Splitting at the line feed leaves a carriage return behind, which trimmed() removes. Only the
// first colon separates name and value, so "Host: localhost:8080" gives "localhost:8080". A
// missing header gives a null array, on which requestIsComplete() relies.
QByteArray acuityRequestHeader(const QByteArray &request, const QByteArray &name)
{
    const qsizetype headerEnd = request.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = request.left(headerEnd < 0 ? request.size() : headerEnd).split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}
