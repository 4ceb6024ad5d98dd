/*
 * Makes the calls to the Acuity web service over one gSOAP transport: trying a connection, logging
 * in and out, fetching lists, building rosters and activities, and starting results uploads. The
 * connection settings come from AcuityDataService, while the endpoint, token, user name and proxy
 * texts in force are kept in this object. The transport holds plain pointers into this object's
 * buffers, so the buffers are rewritten in place and have to outlive it in use. A successful
 * logIn() replaces endpoint and token together, and logOut() drops both. List calls answer nullopt
 * when the call fails and an empty list when the reply holds no container.
 */
#include "AcuityLink/AcuityOnlineService.h"

#include "AcuityLink/AcuityDataService.h"
#include "AcuityLink/AcuityPlugInSettings.h"
#include "AcuityLink/AcuityResultsUploader.h"
#include "AcuityLink/AcuityRosterConverter.h"
#include "AcuityLink/AcuityServiceAlerts.h"
#include "AcuityLink/AcuitySoapText.h"
#include "AcuityLink/TGAcuityLinkLog.h"
#include "Quizbase/TGActivity.h"
#include "Rosterkit/TGParticipantList.h"

#include "soapClickerServicePortBindingProxy.h"

#include <QFile>
#include <QSettings>

#include <openssl/crypto.h>

#include <cstring>
#include <sys/socket.h>

using AcuitySoapText::copyUTF8;
using AcuitySoapText::text;
using AcuitySoapText::utf8;

namespace {

// Strict reading of the login's reply fails it when the token is missing; unknown elements are
// still skipped, except a header block the server marked mustUnderstand (gSOAP leaves that check
// to a hook like this one once there is one).
int skipUnknownElement(struct soap *soap, const char *)
{
    // gSOAP sets other when a header block is addressed to a different actor, so a mustUnderstand
    // mark on such a block doesn't fail the reply.
    return soap->mustUnderstand && !soap->other ? SOAP_MUSTUNDERSTAND : SOAP_OK;
}

// Strict reading, with the hook above, for one scope.
class StrictReading
{
public:
    // The mode and the hook are saved by the initializers before the body changes them.
    // soap_set_imode adds its flag to the mode already set, so the other input flags stay in
    // force.
    explicit StrictReading(ClickerServicePortBindingProxy &transport)
        : m_transport(transport)
        , m_mode(transport.imode)
        , m_hook(transport.fignore)
    {
        soap_set_imode(&transport, SOAP_XML_STRICT);
        transport.fignore = skipUnknownElement;
    }
    ~StrictReading()
    {
        // The whole saved mode is put back rather than the one flag cleared, so strict reading
        // stays on afterwards if it was on before.
        m_transport.imode = m_mode;
        m_transport.fignore = m_hook;
    }
    // A copy would restore the transport a second time, possibly in the middle of another strict
    // scope.
    StrictReading(const StrictReading &) = delete;
    StrictReading &operator=(const StrictReading &) = delete;

private:
    ClickerServicePortBindingProxy &m_transport;
    soap_mode m_mode;
    int (*m_hook)(struct soap *, const char *);
};

// Makes one Model from each entry of a reply's list, in the same order. The results are shared
// pointers so that several parents can hold the same object, as districts() needs.
template <typename Model, typename ValueObject>
QList<std::shared_ptr<Model>> convertList(const std::vector<ValueObject *> &list)
{
    QList<std::shared_ptr<Model>> objects;
    objects.reserve(qsizetype(list.size()));
    for (const ValueObject *vo : list)
        objects.append(std::make_shared<Model>(vo));
    return objects;
}

} // namespace

AcuityOnlineService &AcuityOnlineService::sharedInstance()
{
    // Lives until the host quits; never destroyed, so no call can find it gone.
    static AcuityOnlineService *instance = new AcuityOnlineService;
    return *instance;
}

AcuityOnlineService::AcuityOnlineService()
    : m_service(std::make_unique<ClickerServicePortBindingProxy>())
    , m_caFile(QFile::encodeName(AcuityPlugInSettings::trustedCertificateAuthorityFile()))
    , m_caPath(QFile::encodeName(AcuityPlugInSettings::trustedCertificateAuthorityDirectory()))
    , m_uploader(std::make_unique<AcuityResultsUploader>(*this))
{
    // The handler captures this object, so the destructor has to remove the observer again.
    m_uploadObserver = TGNotificationCenter::defaultCenter().addObserver(ResultsUploadNotification, nullptr,
        [this](const TGNotification &notification) { uploadResultsFiles(notification); });

    ClickerServicePortBindingProxy *service = m_service.get();
    // UTF-8 texts pass to and from the XML unchanged.
    soap_set_mode(service, SOAP_C_UTFSTRING);
    // Never fall back on the host's standard input and output for a message.
    service->sendfd = -1;
    service->recvfd = -1;
    // Writing to a connection the server has closed would otherwise raise SIGPIPE, which by
    // default ends the whole host process. With this flag the write fails with an error code
    // instead.
    service->socket_flags = MSG_NOSIGNAL;
    soap_set_namespaces(service, namespaces);
    setTransportLimits(AcuityTransportLimits());

    // The server must prove itself: its certificate must chain to a trusted authority, be valid
    // now and name the endpoint's host. The system's store applies unless the plug-in's
    // settings name other authorities.
    if (soap_ssl_client_context(service, SOAP_SSL_DEFAULT, nullptr, nullptr,
            m_caFile.isEmpty() ? nullptr : m_caFile.constData(), m_caPath.isEmpty() ? nullptr : m_caPath.constData(),
            nullptr)
        != SOAP_OK) {
        // A failed set-up is only logged, and the object is still built. The buffer starts zeroed
        // so that it is a valid string whatever is written to it, and simplified() folds line
        // breaks so that the log entry stays on one line.
        char description[256] = {};
        soap_sprint_fault(service, description, sizeof description);
        qCWarning(lcAcuityLink).noquote() << "Acuity TLS set-up failed:" << QString::fromUtf8(description).simplified();
    }
}

AcuityOnlineService::~AcuityOnlineService()
{
    // The observer's handler uses this object, so it goes before the members are destroyed.
    TGNotificationCenter::defaultCenter().removeObserver(m_uploadObserver);
    // A plain memset of memory about to be released may be optimised away; OPENSSL_cleanse is made
    // not to be.
    OPENSSL_cleanse(m_proxy_pw, sizeof m_proxy_pw);
}

// ---- Endpoint and transport -------------------------------------------------------------------

void AcuityOnlineService::applyEndpoint(const QString &endpoint)
{
    // soap_endpoint is a bare pointer, so the text has to stay in a member buffer for as long as
    // calls may use it.
    copyUTF8(m_url, sizeof m_url, endpoint.toUtf8());
    m_service->soap_endpoint = m_url;
}

void AcuityOnlineService::restoreEndpoint(const QByteArray &endpoint)
{
    // Null and empty differ here: null means that no endpoint was set, while the empty one that
    // logOut() leaves is a real value and is copied back as such.
    if (endpoint.isNull()) {
        m_service->soap_endpoint = nullptr;
        return;
    }
    copyUTF8(m_url, sizeof m_url, endpoint);
    m_service->soap_endpoint = m_url;
}

QByteArray AcuityOnlineService::endpointInForce() const
{
    // Returns a copy of the text. soap_endpoint usually points into m_url, which the next
    // applyEndpoint() overwrites, so a kept pointer would show the new address.
    return m_service->soap_endpoint ? QByteArray(m_service->soap_endpoint) : QByteArray();
}

QString AcuityOnlineService::endpoint() const
{
    return m_service->soap_endpoint ? QString::fromUtf8(m_service->soap_endpoint) : QString();
}

void AcuityOnlineService::setTransportLimits(const AcuityTransportLimits &limits)
{
    // Kept so that setTimeoutSeconds() can carry the reply limit over. gSOAP reads a positive
    // timeout as seconds, a negative one as microseconds and zero as no timeout.
    m_limits = limits;
    ClickerServicePortBindingProxy *service = m_service.get();
    service->connect_timeout = limits.connectTimeoutSeconds;
    service->send_timeout = limits.sendTimeoutSeconds;
    service->recv_timeout = limits.receiveTimeoutSeconds;
    service->accept_timeout = limits.receiveTimeoutSeconds;
    // Each whole message, however slowly it trickles in, so a server can't hold a call open.
    service->transfer_timeout = limits.transferTimeoutSeconds;
    // Counted after inflating, so a small compressed reply can't grow past it either.
    service->recv_maxlength = limits.maximumReplyBytes;
}

void AcuityOnlineService::setTimeoutSeconds(int seconds)
{
    // Only the times change: if the reply limit was set to 5000000 bytes, a call with 30 gives new
    // timeouts and leaves 5000000 in force.
    AcuityTransportLimits limits = AcuityTransportLimits::withTimeoutSeconds(seconds);
    limits.maximumReplyBytes = m_limits.maximumReplyBytes;
    setTransportLimits(limits);
}

// ---- Proxy ------------------------------------------------------------------------------------

void AcuityOnlineService::setProxySettingsForService(ClickerServicePortBindingProxy *service)
{
    // With no proxy in the settings and none on the transport there is nothing to do. If the
    // transport still has one, the empty server name goes on to the next method, which clears it.
    const AcuityConnectionInfo info = sharedConnectionInfo();
    if (info.proxyServerAddress().isEmpty() && !service->proxy_host)
        return;
    setProxySettingsForServiceProxyServerProxyUserProxyPasswordProxyPort(
        service, info.proxyServerAddress(), info.proxyUsername(), info.proxyPassword(), info.proxyPort());
}

void AcuityOnlineService::setProxySettingsForServiceProxyServerProxyUserProxyPasswordProxyPort(
    ClickerServicePortBindingProxy *service, const QString &proxyServer, const QString &proxyUser,
    const QByteArray &encipheredProxyPassword, quint16 proxyPort)
{
    if (proxyServer.isEmpty()) {
        // The transport's pointers are dropped before the buffers they point to are emptied.
        service->proxy_host = nullptr;
        service->proxy_userid = nullptr;
        service->proxy_passwd = nullptr;
        service->proxy_port = 8080;
        std::memset(m_proxy_host, 0, sizeof m_proxy_host);
        std::memset(m_proxy_user, 0, sizeof m_proxy_user);
        OPENSSL_cleanse(m_proxy_pw, sizeof m_proxy_pw);
        m_proxyPasswordCipher.clear();
        return;
    }
    copyUTF8(m_proxy_host, sizeof m_proxy_host, proxyServer.toUtf8());
    copyUTF8(m_proxy_user, sizeof m_proxy_user, proxyUser.toUtf8());
    // The password is kept in its enciphered form between calls.
    m_proxyPasswordCipher = encipheredProxyPassword;
    m_proxy_portNum = proxyPort;
    service->proxy_host = m_proxy_host;
    service->proxy_port = proxyPort;
    // An empty user name becomes a null pointer, so the transport sees no proxy user rather than
    // one with an empty name.
    service->proxy_userid = m_proxy_user[0] ? m_proxy_user : nullptr;
    service->proxy_passwd = nullptr; // set by each call (AcuityServiceCall)
}

// ---- Status texts -----------------------------------------------------------------------------

QString AcuityOnlineService::statusForSoapErrorCode(int errorCode)
{
    // The tests run from top to bottom and the first match decides the wording. The transport
    // reports an HTTP status as its error code, so 404 falls within 100 to 599 and gives
    // "Connection: http error 404", while 7 matches no group and ends as "Connection: error 7".
    const auto isOneOf = [errorCode](std::initializer_list<int> codes) {
        return std::find(codes.begin(), codes.end(), errorCode) != codes.end();
    };
    const auto within = [errorCode](int low, int high) { return errorCode >= low && errorCode <= high; };

    if (isOneOf({ SOAP_TCP_ERROR, SOAP_EOF }))
        return QStringLiteral("Connection: tcp error %1 (probably timed out or proxy server settings are incorrect)")
            .arg(errorCode);
    if (within(14, 19) || errorCode == SOAP_HTTP_ERROR || within(100, 599))
        return QStringLiteral("Connection: http error %1").arg(errorCode);
    if (isOneOf({ 3, 5, 6, 9 }) || within(23, 26) || within(42, 45))
        return QStringLiteral("Connection: soap xml error %1").arg(errorCode);
    if (isOneOf({ 1, 2, 8, 12, 13, 39 }))
        return QStringLiteral("Connection: soap error %1").arg(errorCode);
    if (errorCode == SOAP_SSL_ERROR)
        return QStringLiteral("Connection: ssl error %1").arg(errorCode);
    if (errorCode == SOAP_ZLIB_ERROR)
        return QStringLiteral("Connection: zlib error %1").arg(errorCode);
    return QStringLiteral("Connection: error %1").arg(errorCode);
}

AcuityConnectionInfo AcuityOnlineService::sharedConnectionInfo() const
{
    // Without shared settings callers get a default record, so they can read its values without
    // first checking for a login.
    return AcuityDataService::sharedInstance().connectionInfo().value_or(AcuityConnectionInfo());
}

// ---- Test connection, login and logout --------------------------------------------------------

int AcuityOnlineService::authenticate(const AcuityConnectionInfo &info, qint64 *token)
{
    // The request holds pointers to these strings, so they are locals that live until the call is
    // over.
    std::string username = utf8(info.username());
    QByteArray passwordBytes = info.decryptedPasswordData();
    std::string password(passwordBytes.constData(), size_t(passwordBytes.size()));
    // The password has been copied into the string the request needs, so this first copy is
    // overwritten at once; the string follows after the call.
    OPENSSL_cleanse(passwordBytes.data(), size_t(passwordBytes.size()));

    ns1__authenticate request;
    request.arg0 = &username;
    request.arg1 = &password;
    ns1__authenticateResponse response;

    // The code is declared outside the block so that it outlives the call. When the block ends,
    // the reading mode is put back first and the call object goes next, both before the password
    // is overwritten.
    int code = SOAP_OK;
    {
        AcuityServiceCall call(*this, "authenticate");
        // A reply without its token must fail rather than read as token 0.
        const StrictReading strict(call.transport());
        code = call.run(
            [&](ClickerServicePortBindingProxy &transport) { return transport.authenticate(&request, response); });
        // After a failed call the caller's token keeps the value it had, so callers have to look
        // at the code before the token.
        if (code == SOAP_OK)
            *token = response.return_;
    }
    OPENSSL_cleanse(password.data(), password.size());
    return code;
}

AcuityConnectionTest AcuityOnlineService::tryServerConnection()
{
    const AcuityConnectionInfo info = sharedConnectionInfo();
    // The proxy has to be in place before the call, and it comes from the same shared settings as
    // the address tried.
    setProxySettingsForService(m_service.get());
    // This must be read before applyEndpoint() writes over the buffer.
    const QByteArray keptEndpoint = endpointInForce();
    applyEndpoint(AcuityEndpoint::clickerServiceStringForServerString(info.serverAddress()));

    // The token answered here belongs to the tried server; it is not kept, so that the token in
    // force always matches the endpoint in force.
    qint64 triedToken = 0;
    const int code = authenticate(info, &triedToken);
    // Three results are told apart: a call that failed gets the text for its error code, a call
    // that worked but answered with the refusal token gets "Connection: Failed", and any other
    // token gets "Connection: OK".
    AcuityConnectionTest result;
    if (code != SOAP_OK)
        result = { AcuityLoginOutcome::ConnectionFailed, statusForSoapErrorCode(code) };
    else if (triedToken == RefusedCredentialsToken)
        result = { AcuityLoginOutcome::CredentialsRefused, QStringLiteral("Connection: Failed") };
    else
        result = { AcuityLoginOutcome::LoggedIn, QStringLiteral("Connection: OK") };

    // No path returns before this line, so the earlier endpoint comes back whether the trial
    // worked or not.
    restoreEndpoint(keptEndpoint);
    setProxySettingsForService(m_service.get());
    return result;
}

QString AcuityOnlineService::testServerConnection()
{
    // By the time the alert is shown the trial is over and the earlier endpoint is back in force.
    const AcuityConnectionTest result = tryServerConnection();
    AcuityServiceAlerts::showLoginAlert(result.outcome);
    return result.status;
}

AcuityLoginOutcome AcuityOnlineService::logIn()
{
    const AcuityConnectionInfo info = sharedConnectionInfo();
    // An address of spaces alone counts as none. This return comes before anything is changed, so
    // proxy, endpoint and token stay as they were.
    if (info.serverAddress().trimmed().isEmpty())
        return AcuityLoginOutcome::NoServerAddress;

    setProxySettingsForService(m_service.get());
    const QByteArray keptEndpoint = endpointInForce();
    applyEndpoint(AcuityEndpoint::clickerServiceStringForServerString(info.serverAddress()));

    qint64 newToken = 0;
    const int code = authenticate(info, &newToken);
    // Both tests are needed: a refused login is a call that succeeded, and only its token tells.
    // In either case the earlier token and user name are left alone, so the endpoint they belong
    // to is put back.
    if (code != SOAP_OK || newToken == RefusedCredentialsToken) {
        restoreEndpoint(keptEndpoint);
        // The code is tested first, because after a failed call newToken is still its initial 0
        // and says nothing about the credentials.
        return code != SOAP_OK ? AcuityLoginOutcome::ConnectionFailed : AcuityLoginOutcome::CredentialsRefused;
    }
    // Endpoint, token and user change together.
    m_token = newToken;
    m_loggedInUsername = info.username();
    return AcuityLoginOutcome::LoggedIn;
}

bool AcuityOnlineService::loginQuietly(bool quiet)
{
    // The login itself is the same either way; quiet only leaves out the alert, which is otherwise
    // shown for success as well as failure.
    const AcuityLoginOutcome outcome = logIn();
    if (!quiet)
        AcuityServiceAlerts::showLoginAlert(outcome);
    return outcome == AcuityLoginOutcome::LoggedIn;
}

void AcuityOnlineService::logOut()
{
    // The token is reset to no value rather than to 0, so being logged out can't be mistaken for
    // holding a token.
    m_token.reset();
    m_loggedInUsername.clear();
    // An empty endpoint, not none: none would send the next call to the built-in endpoint.
    std::memset(m_url, 0, sizeof m_url);
    m_service->soap_endpoint = m_url;
}

QString AcuityOnlineService::versionOfAcuity()
{
    // Needs no login, since the request carries no token. The caller gets a text to show in either
    // case: the version, or the status for the error code.
    ns1__getVersion request;
    ns1__getVersionResponse response;
    AcuityServiceCall call(*this, "getVersion");
    const int code
        = call.run([&](ClickerServicePortBindingProxy &transport) { return transport.getVersion(&request, response); });
    if (code != SOAP_OK)
        return statusForSoapErrorCode(code);
    return QStringLiteral("Connected to Acuity version %1").arg(text(response.return_));
}

// ---- Lists ------------------------------------------------------------------------------------

TGDistrictList AcuityOnlineService::processDistrictList(const std::vector<ns1__nameIdVO *> &list)
{
    // Four kinds of list arrive as the same id and name records, so the reply doesn't say what an
    // entry is; the method chosen decides the model type.
    return convertList<TGDistrict>(list);
}

TGSchoolList AcuityOnlineService::processSchoolList(const std::vector<ns1__nameIdVO *> &list)
{
    return convertList<TGSchool>(list);
}

TGClassList AcuityOnlineService::processClassList(const std::vector<ns1__nameIdVO *> &list)
{
    return convertList<TGClass>(list);
}

TGSubjectList AcuityOnlineService::processSubjectList(const std::vector<ns1__nameIdVO *> &list)
{
    return convertList<TGSubject>(list);
}

TGAssessmentList AcuityOnlineService::processAssessmentList(const std::vector<ns1__assessmentInfoVO *> &list)
{
    return convertList<TGAssessment>(list);
}

TGAssignmentList AcuityOnlineService::processAssignmentList(const std::vector<ns1__assignmentInfoVO *> &list)
{
    return convertList<TGAssignment>(list);
}

std::optional<TGDistrictList> AcuityOnlineService::districts()
{
    // A failed call answers nullopt, while a user without districts gets an empty list, so callers
    // can tell the two apart.
    ns1__getDistrictListByUser request;
    request.arg0 = token();
    ns1__getDistrictListByUserResponse response;
    AcuityServiceCall call(*this, "getDistrictListByUser");
    if (call.run([&](ClickerServicePortBindingProxy &transport) {
            return transport.getDistrictListByUser(&request, response);
        })
        != SOAP_OK)
        return std::nullopt;

    // The answer holds six flat lists with no links between them: every district gets all the
    // schools, every school all the classes, and so on down. Each level is converted once and
    // shared by all its parents, instead of a copy of the levels below under every parent.
    TGDistrictList districts;
    // In gSOAP the reply's objects belong to the transport, so they are turned into models while
    // the call is still in scope, and only the models are returned.
    if (const ns1__nameIdContainerVO *container = response.return_) {
        districts = processDistrictList(container->districtList);
        const TGSchoolList schools = processSchoolList(container->schoolList);
        const TGClassList classes = processClassList(container->classList);
        const TGSubjectList subjects = processSubjectList(container->subjectList);
        const TGAssessmentList assessments = processAssessmentList(container->assessmentList);
        const TGAssignmentList assignments = processAssignmentList(container->assignmentList);
        // The levels are linked from the bottom up. With two schools and three classes, three
        // class objects are made, not six, and both schools are handed the same three.
        for (const auto &assessment : assessments)
            assessment->setAssignments(assignments);
        for (const auto &subject : subjects)
            subject->setAssessments(assessments);
        for (const auto &schoolClass : classes)
            schoolClass->setSubjects(subjects);
        for (const auto &school : schools)
            school->setClasses(classes);
        for (const auto &district : districts)
            district->setSchools(schools);
    }
    return districts;
}

std::optional<TGSchoolList> AcuityOnlineService::schoolsForDistrict(const TGDistrict *district)
{
    ns1__getSchoolListByUserAndDistrict request;
    request.arg0 = token();
    // Without a district the request goes out with ID 0 instead of being dropped; the other list
    // calls treat a missing parent the same way.
    request.arg1 = district ? district->ID() : 0;
    ns1__getSchoolListByUserAndDistrictResponse response;
    AcuityServiceCall call(*this, "getSchoolListByUserAndDistrict");
    if (call.run([&](ClickerServicePortBindingProxy &transport) {
            return transport.getSchoolListByUserAndDistrict(&request, response);
        })
        != SOAP_OK)
        return std::nullopt;
    // A reply without a container is a success with nothing in it, so it gives an empty list
    // rather than nullopt.
    return response.return_ ? processSchoolList(response.return_->schoolList) : TGSchoolList();
}

std::optional<TGClassList> AcuityOnlineService::classesForSchool(const TGSchool *school)
{
    ns1__getClassListByUserAndSchool request;
    // The token tells the service whose classes are meant, and the ID narrows them to one school.
    request.arg0 = token();
    request.arg1 = school ? school->ID() : 0;
    ns1__getClassListByUserAndSchoolResponse response;
    AcuityServiceCall call(*this, "getClassListByUserAndSchool");
    if (call.run([&](ClickerServicePortBindingProxy &transport) {
            return transport.getClassListByUserAndSchool(&request, response);
        })
        != SOAP_OK)
        return std::nullopt;
    return response.return_ ? processClassList(response.return_->classList) : TGClassList();
}

std::optional<TGSubjectList> AcuityOnlineService::subjectsForClass(const TGClass *schoolClass)
{
    ns1__getSubjectsByUserAndClass request;
    request.arg0 = token();
    // The service is asked with the class ID alone, so only the ID of the model passed in matters
    // here.
    request.arg1 = schoolClass ? schoolClass->ID() : 0;
    ns1__getSubjectsByUserAndClassResponse response;
    AcuityServiceCall call(*this, "getSubjectsByUserAndClass");
    if (call.run([&](ClickerServicePortBindingProxy &transport) {
            return transport.getSubjectsByUserAndClass(&request, response);
        })
        != SOAP_OK)
        return std::nullopt;
    return response.return_ ? processSubjectList(response.return_->subjectList) : TGSubjectList();
}

std::optional<TGAssessmentList> AcuityOnlineService::assessmentsForClassAndSubject(
    const TGClass *schoolClass, const TGSubject *subject)
{
    ns1__getAssessmentList request;
    // Unlike the calls above, this request carries no token, only the class and subject IDs.
    request.arg0 = schoolClass ? schoolClass->ID() : 0;
    request.arg1 = subject ? subject->ID() : 0;
    ns1__getAssessmentListResponse response;
    AcuityServiceCall call(*this, "getAssessmentList");
    if (call.run(
            [&](ClickerServicePortBindingProxy &transport) { return transport.getAssessmentList(&request, response); })
        != SOAP_OK)
        return std::nullopt;
    return response.return_ ? processAssessmentList(response.return_->assessmentList) : TGAssessmentList();
}

std::optional<TGAssignmentList> AcuityOnlineService::assignmentsForClassSubjectAndAssessment(
    const TGClass *schoolClass, const TGSubject *subject, const TGAssessment *assessment)
{
    // The request takes a pointer to this string, so it has to stay alive until the call has run.
    // Without an assessment an empty text is sent.
    std::string testId = utf8(assessment ? assessment->testId() : QString());
    ns1__getAssignmentList request;
    request.arg0 = schoolClass ? schoolClass->ID() : 0;
    request.arg1 = subject ? subject->ID() : 0;
    request.arg2 = &testId;
    ns1__getAssignmentListResponse response;
    AcuityServiceCall call(*this, "getAssignmentList");
    if (call.run(
            [&](ClickerServicePortBindingProxy &transport) { return transport.getAssignmentList(&request, response); })
        != SOAP_OK)
        return std::nullopt;
    TGAssignmentList assignments
        = response.return_ ? processAssignmentList(response.return_->assignmentList) : TGAssignmentList();
    // Assignments start out selected, so a roster covers all of them until the user clears some.
    // The list isn't attached to the assessment here; the caller has to do that before it asks for
    // a roster or an activity.
    for (const auto &assignment : assignments)
        assignment->setSelected(true);
    return assignments;
}

// ---- Stored settings --------------------------------------------------------------------------

void AcuityOnlineService::saveConnectionSettings()
{
    // A QSettings made without arguments uses the organization and application names of the
    // running program, so the entry is kept among the host's own settings.
    QSettings settings;
    const std::optional<AcuityConnectionInfo> &info = AcuityDataService::sharedInstance().connectionInfo();
    // Having no shared settings means logged out, and the stored entry is then removed rather than
    // left for the next start.
    if (info)
        settings.setValue(ServerOptionsKey, info->connectionAttributes());
    else
        settings.remove(ServerOptionsKey);
    // QSettings normally writes later; syncing now makes the status below show whether this write
    // worked.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qCWarning(lcAcuityLink) << "Could not write the Acuity connection settings to" << settings.fileName();
}

AcuityConnectionInfo AcuityOnlineService::restoreConnectionSettings()
{
    QSettings settings;
    AcuityConnectionInfo info;
    const QVariant stored = settings.value(ServerOptionsKey);
    // A missing entry or one of another type is skipped, which leaves the default record and
    // counts as having no stored settings.
    if (stored.typeId() == QMetaType::QVariantMap) {
        QVariantMap attributes = stored.toMap();
        bool plainTextFound = false;
        info = AcuityConnectionInfo::connectionInfoFromAttributes(attributes, &plainTextFound);
        if (plainTextFound) {
            // Settings of an older version held passwords in the clear: store them enciphered
            // at once, keeping every other entry as it was. When enciphering failed nothing is
            // rewritten, so nothing is lost.
            bool rewritable = true;
            const auto replace = [&](const QString &key, const QByteArray &sealed) {
                // The stored type tells the two forms apart: a clear password is a QString, an
                // enciphered one is not. A value already enciphered is left as it is.
                if (attributes.value(key).typeId() != QMetaType::QString)
                    return;
                if (sealed.isEmpty())
                    rewritable = false;
                // This changes only the local copy of the map. The stored entry is replaced
                // further down, and only if no replacement came out empty.
                attributes.insert(key, sealed);
            };
            replace(AcuityConnectionInfo::PasswordKey, info.password());
            if (attributes.contains(AcuityConnectionInfo::ProxyServerKey))
                replace(AcuityConnectionInfo::ProxyPasswordKey, info.proxyPassword());
            if (rewritable) {
                settings.setValue(ServerOptionsKey, attributes);
                settings.sync();
            } else {
                qCWarning(lcAcuityLink) << "Could not encipher the stored Acuity passwords";
            }
        }
    }

    // Without a stored address the endpoint is pointed at the buffer as it stands and not left
    // null, because a null endpoint would stand for the built-in one.
    if (!info.serverAddress().isEmpty())
        applyEndpoint(AcuityEndpoint::clickerServiceStringForServerString(info.serverAddress()));
    else
        m_service->soap_endpoint = m_url;
    // The record is made current before the proxy is applied, so that its own proxy applies.
    AcuityDataService::sharedInstance().setConnectionInfo(info);
    setProxySettingsForService(m_service.get());
    // Address and proxy are now in force, but no token has been fetched; that takes a logIn().
    return info;
}

// ---- Roster and self-paced activity -----------------------------------------------------------

void AcuityOnlineService::testInfoForClassSubjectAndAssessment(const TGClass *schoolClass, const TGSubject *subject,
    const TGAssessment *assessment, const std::function<void(const ns1__testSessionInfoVO &testInfo)> &build)
{
    // Without an assessment there are no assignments to ask for, so build is not called and the
    // callers below end up with a null result.
    if (!assessment)
        return;
    ns1__generateClassRosterForAssignments request;
    request.arg0 = schoolClass ? schoolClass->ID() : 0;
    request.arg1 = subject ? subject->ID() : 0;
    for (const auto &assignment : assessment->assignments()) {
        // Only selected assignments are sent. Of three with the second cleared, the request
        // carries the first and the third, in that order.
        if (assignment && assignment->isSelected())
            request.arg2.push_back(utf8(assignment->assignmentId()));
    }
    // With nothing selected no call is made, which callers see in the same way as a failed call.
    if (request.arg2.empty())
        return;

    ns1__generateClassRosterForAssignmentsResponse response;
    AcuityServiceCall call(*this, "generateClassRosterForAssignments");
    // The builder runs at most once, before this method returns and while the call is still in
    // scope, so it can read the reply directly. It must not keep a reference to it.
    if (call.run([&](ClickerServicePortBindingProxy &transport) {
            return transport.generateClassRosterForAssignments(&request, response);
        }) == SOAP_OK
        && response.return_)
        build(*response.return_);
}

std::unique_ptr<TGParticipantList> AcuityOnlineService::participantListForClassSubjectAndAssessment(
    const TGClass *schoolClass, const TGSubject *subject, const TGAssessment *assessment)
{
    // Stays null unless the builder runs. The lambda can capture it by reference because it is run
    // before the method below returns.
    std::unique_ptr<TGParticipantList> list;
    testInfoForClassSubjectAndAssessment(schoolClass, subject, assessment, [&](const ns1__testSessionInfoVO &testInfo) {
        list = AcuityRosterConverter::participantListForTestInfoAndClass(&testInfo, schoolClass);
    });
    return list;
}

std::unique_ptr<TGActivity> AcuityOnlineService::activityForClassSubjectAndAssessment(
    const TGClass *schoolClass, const TGSubject *subject, const TGAssessment *assessment)
{
    std::unique_ptr<TGActivity> activity;
    testInfoForClassSubjectAndAssessment(schoolClass, subject, assessment, [&](const ns1__testSessionInfoVO &testInfo) {
        activity = AcuityRosterConverter::activityForTestInfo(&testInfo);
    });
    // An activity exists only if the builder ran, and that needs an assessment, so the pointer is
    // not null here. Both values go into one arg() call, so a "%2" inside the test ID is not
    // replaced by the name: ID "T7" and name "Fractions" give "Acuity_T7-Fractions".
    if (activity)
        activity->setTitle(QStringLiteral("Acuity_%1-%2").arg(assessment->testId(), assessment->testName()));
    return activity;
}

// ---- Results upload ---------------------------------------------------------------------------

void AcuityOnlineService::uploadResultsFiles(const TGNotification &)
{
    // Runs when the upload notification arrives and takes nothing from it. The files go up one
    // after another, each with its own alert, and a file that fails doesn't stop the ones after
    // it.
    for (const QString &path : AcuityResultsUploader::acuityResultsFilePaths())
        uploadResultsFileAtPath(path);
}

AcuityUploadOutcome AcuityOnlineService::uploadResultsFile(const QString &path)
{
    // Shows no alert and returns the full outcome, for callers that report it themselves.
    return m_uploader->uploadResultsFileAtPath(path);
}

bool AcuityOnlineService::uploadResultsFileAtPath(const QString &path)
{
    const AcuityUploadOutcome outcome = uploadResultsFile(path);
    AcuityServiceAlerts::showUploadResultsAlert(outcome);
    // Every outcome other than Accepted reads as false here; a caller that needs the reason has to
    // use uploadResultsFile().
    return outcome == AcuityUploadOutcome::Accepted;
}
