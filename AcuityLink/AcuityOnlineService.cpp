#include "AcuityLink/AcuityOnlineService.h"

#include "AcuityLink/AcuityDataService.h"
#include "AcuityLink/AcuityPlugInSettings.h"
#include "AcuityLink/AcuityResultsFileManager.h"
#include "AcuityLink/AcuitySoapText.h"
#include "AcuityLink/TGAcuityLinkLog.h"
#include "Platform/TGModal.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGAdvancedAnswer.h"
#include "Quizbase/TGAnswer.h"
#include "Quizbase/TGSelfPacedQuestion.h"
#include "Rosterkit/TGParticipant.h"
#include "Rosterkit/TGParticipantList.h"
#include "Scorebook/TGResultsFileManager.h"
#include "Scorebook/TGResultsInfo.h"
#include "Toolbelt/TGEncryption.h"
#include "Toolbelt/TGXMLElement.h"

#include "soapClickerServicePortBindingProxy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <openssl/crypto.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sys/socket.h>

using AcuitySoapText::text;
using AcuitySoapText::utf8;

namespace {

const QStringList kOK = { QStringLiteral("OK") };

const QString kNoSchoolsMessage
    = QStringLiteral("There are no schools matching your selected criteria. Please contact your Acuity "
                     "representative to correct this condition before proceeding.");
const QString kNoClassesMessage = QStringLiteral(
    "There are no classes matching your selected criteria. This condition must be corrected in Acuity before "
    "proceeding.");
const QString kNoSubjectsMessage = QStringLiteral(
    "There are no subjects matching your selected criteria. This condition must be corrected in Acuity before "
    "proceeding.");
const QString kNoAssessmentsMessage = QStringLiteral(
    "There are no assessments matching your selected criteria. Please verify that the requested assessments "
    "have been made in Acuity before proceeding.");
const QString kNoAssignmentsMessage = QStringLiteral(
    "There are no assignments matching your selected criteria. Please verify that the requested assignments "
    "have been made in Acuity before proceeding.");

// Copies at most size - 1 bytes of UTF-8 into buffer, never cutting a character in two, and
// always ends it with a NUL.
void copyUTF8(char *buffer, size_t size, const QByteArray &bytes)
{
    qsizetype length = qMin(bytes.size(), qsizetype(size) - 1);
    while (length > 0 && length < bytes.size() && (uchar(bytes.at(length)) & 0xC0) == 0x80)
        --length;
    std::memcpy(buffer, bytes.constData(), size_t(length));
    std::memset(buffer + length, 0, size - size_t(length));
}

// In strict reading an unknown element would fail the message; we only want strictness about
// elements that must be there, so unknown ones are still skipped.
int skipUnknownElement(struct soap *, const char *)
{
    return SOAP_OK;
}

QUrl escapedURL(const QString &address)
{
    for (QChar c : address) {
        if (c.unicode() > 127)
            return {};
    }
    return QUrl::fromEncoded(QUrl::toPercentEncoding(address, "!#$&'()*+,/:;=?@[]"), QUrl::TolerantMode);
}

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

// Around every call: deciphers the proxy password into the transport for this call only, and
// afterwards wipes it and the transport's buffers, which held the request (passwords
// included) and the proxy's credentials. OpenSSL writes to a socket the peer has closed raise
// SIGPIPE, which would end the host: the signal is held back for this thread during the call
// and any raised one is taken away unseen, leaving the host's own handling untouched.
class AcuityOnlineService::CallScope
{
public:
    explicit CallScope(AcuityOnlineService &client)
        : m_client(client)
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_pipeWasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_savedMask);

        ClickerServicePortBindingProxy *service = client.m_service.get();
        if (service->proxy_host && service->proxy_userid && !client.m_proxyPasswordCipher.isEmpty()) {
            QByteArray plain
                = TGEncryption::decryptDataUsingKey(client.m_proxyPasswordCipher, AcuityPlugInSettings::cipherKey());
            copyUTF8(client.m_proxy_pw, sizeof client.m_proxy_pw, plain);
            OPENSSL_cleanse(plain.data(), size_t(plain.size()));
            if (client.m_proxy_pw[0])
                service->proxy_passwd = client.m_proxy_pw;
        }
    }

    ~CallScope()
    {
        ClickerServicePortBindingProxy *service = m_client.m_service.get();
        service->proxy_passwd = nullptr;
        OPENSSL_cleanse(m_client.m_proxy_pw, sizeof m_client.m_proxy_pw);
        OPENSSL_cleanse(service->buf, sizeof service->buf);
        OPENSSL_cleanse(service->msgbuf, sizeof service->msgbuf);
        OPENSSL_cleanse(service->tmpbuf, sizeof service->tmpbuf);

        sigset_t pending;
        sigpending(&pending);
        if (!m_pipeWasPending && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now = { 0, 0 };
            sigtimedwait(&m_pipe, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &m_savedMask, nullptr);
    }

    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;

private:
    AcuityOnlineService &m_client;
    sigset_t m_pipe;
    sigset_t m_savedMask;
    bool m_pipeWasPending = false;
};

template <typename Operation> int AcuityOnlineService::call(Operation operation)
{
    // An endpoint without a host would make gSOAP write the request (passwords included) to
    // standard output and read the answer from standard input: refuse it as a transport error.
    ClickerServicePortBindingProxy *service = m_service.get();
    if (service->soap_endpoint) {
        soap_set_endpoint(service, service->soap_endpoint);
        if (!*service->host)
            return soap_set_sender_error(
                service, "No Acuity server address", "the endpoint names no host", SOAP_TCP_ERROR);
    }
    CallScope scope(*this);
    return operation(service);
}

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
{
    m_uploadObserver = TGNotificationCenter::defaultCenter().addObserver(ResultsUploadNotification, nullptr,
        [this](const TGNotification &notification) { uploadResultsFiles(notification); });

    ClickerServicePortBindingProxy *service = m_service.get();
    // UTF-8 texts pass to and from the XML unchanged.
    soap_set_mode(service, SOAP_C_UTFSTRING);
    // Never fall back on the host's standard input and output for a message.
    service->sendfd = -1;
    service->recvfd = -1;
    service->socket_flags = MSG_NOSIGNAL;
    soap_set_namespaces(service, namespaces);
    setTimeoutSeconds(DefaultTimeoutSeconds);

    // The server must prove itself: its certificate must chain to a trusted authority, be valid
    // now and name the endpoint's host. The system's store applies unless the plug-in's
    // settings name other authorities.
    if (soap_ssl_client_context(service, SOAP_SSL_DEFAULT, nullptr, nullptr,
            m_caFile.isEmpty() ? nullptr : m_caFile.constData(), m_caPath.isEmpty() ? nullptr : m_caPath.constData(),
            nullptr)
        != SOAP_OK)
        logTransportFault("TLS set-up");
}

AcuityOnlineService::~AcuityOnlineService()
{
    TGNotificationCenter::defaultCenter().removeObserver(m_uploadObserver);
    OPENSSL_cleanse(m_proxy_pw, sizeof m_proxy_pw);
}

// ---- Endpoint ---------------------------------------------------------------------------------

QString AcuityOnlineService::clickerServiceStringForServerString(const QString &serverString)
{
    QString address = serverString.trimmed();
    if (address.isEmpty())
        return QString(QLatin1String(""));
    // Without a scheme gSOAP would speak plain HTTP and send the password in the clear.
    if (!address.contains(QLatin1String("://")))
        address.prepend(QLatin1String("https://"));
    if (address.size() >= 1024)
        address.truncate(1023);

    // A trailing page such as ".../index.html" is the address of the site, not of the service.
    const qsizetype end = address.endsWith(QLatin1Char('/')) ? address.size() - 1 : address.size();
    const qsizetype slash = end > 0 ? address.lastIndexOf(QLatin1Char('/'), end - 1) : -1;
    if (slash > 0 && address.at(slash - 1) != QLatin1Char('/')) { // never the host after "//"
        const QString component = address.mid(slash + 1, end - slash - 1);
        if (component.contains(QLatin1String("index"), Qt::CaseInsensitive))
            address.truncate(slash);
    }

    // ".../WebServices/Clicker/" is the service already; appending the path again would not be.
    if (address.endsWith(QLatin1Char('/')) && address.chopped(1).endsWith(ServiceConstantPortion, Qt::CaseInsensitive))
        address.chop(1);
    const qsizetype at = address.indexOf(ServiceConstantPortion, 0, Qt::CaseInsensitive);
    if (at >= 0 && at + ServiceConstantPortion.size() == address.size())
        return address;
    if (!address.endsWith(QLatin1Char('/')))
        address.append(QLatin1Char('/'));
    address.append(ServiceConstantPortion);
    return address;
}

QString AcuityOnlineService::clickerServerForServerString(const QString &serverString)
{
    QString base = serverString;
    if (base.isEmpty())
        return QString(QLatin1String(""));
    if (base.endsWith(ServiceConstantPortion, Qt::CaseInsensitive))
        base.chop(ServiceConstantPortion.size());
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QUrl AcuityOnlineService::clickerServerURLForServerString(const QString &serverString)
{
    return escapedURL(clickerServerForServerString(serverString));
}

QUrl AcuityOnlineService::clickerServiceURLForServerString(const QString &serverString)
{
    return escapedURL(clickerServiceStringForServerString(serverString));
}

void AcuityOnlineService::applyEndpoint(const QString &endpoint)
{
    copyUTF8(m_url, sizeof m_url, endpoint.toUtf8());
    m_service->soap_endpoint = m_url;
}

void AcuityOnlineService::restoreEndpoint(const QByteArray &endpoint)
{
    if (endpoint.isNull()) {
        m_service->soap_endpoint = nullptr;
        return;
    }
    copyUTF8(m_url, sizeof m_url, endpoint);
    m_service->soap_endpoint = m_url;
}

QString AcuityOnlineService::endpoint() const
{
    return m_service->soap_endpoint ? QString::fromUtf8(m_service->soap_endpoint) : QString();
}

void AcuityOnlineService::setTimeoutSeconds(int seconds)
{
    ClickerServicePortBindingProxy *service = m_service.get();
    service->recv_timeout = seconds;
    service->send_timeout = seconds;
    service->connect_timeout = seconds;
    service->accept_timeout = seconds;
}

// ---- Proxy ------------------------------------------------------------------------------------

void AcuityOnlineService::setProxySettingsForService(ClickerServicePortBindingProxy *service)
{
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
    m_proxyPasswordCipher = encipheredProxyPassword;
    m_proxy_portNum = proxyPort;
    service->proxy_host = m_proxy_host;
    service->proxy_port = proxyPort;
    service->proxy_userid = m_proxy_user[0] ? m_proxy_user : nullptr;
    service->proxy_passwd = nullptr; // set by each call's CallScope
}

// ---- Status texts -----------------------------------------------------------------------------

QString AcuityOnlineService::statusForSoapErrorCode(int errorCode)
{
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

void AcuityOnlineService::logTransportFault(const char *operation) const
{
    // The runtime's description names the error, the fault code and string and the server's
    // detail: nothing of the request, so no password or token.
    char description[1024] = {};
    soap_sprint_fault(m_service.get(), description, sizeof description);
    qCWarning(lcAcuityLink).noquote() << "Acuity" << operation
                                      << "failed:" << QString::fromUtf8(description).simplified();
}

void AcuityOnlineService::releaseTransportData()
{
    soap_destroy(m_service.get());
    soap_end(m_service.get());
}

AcuityConnectionInfo AcuityOnlineService::sharedConnectionInfo() const
{
    return AcuityDataService::sharedInstance().connectionInfo().value_or(AcuityConnectionInfo());
}

// ---- Test connection and login ----------------------------------------------------------------

int AcuityOnlineService::authenticate(const AcuityConnectionInfo &info, qint64 *token)
{
    ClickerServicePortBindingProxy *service = m_service.get();
    std::string username = utf8(info.username());
    QByteArray passwordBytes = info.decryptedPasswordData();
    std::string password(passwordBytes.constData(), size_t(passwordBytes.size()));
    OPENSSL_cleanse(passwordBytes.data(), size_t(passwordBytes.size()));

    ns1__authenticate request;
    request.arg0 = &username;
    request.arg1 = &password;
    ns1__authenticateResponse response;

    // A reply without its token must fail rather than read as token 0: strict reading makes a
    // missing "return" an error (SOAP_OCCURS); unknown elements are still skipped.
    const soap_mode readMode = service->imode;
    const auto ignoreHook = service->fignore;
    soap_set_imode(service, SOAP_XML_STRICT);
    service->fignore = skipUnknownElement;
    const int code
        = call([&](ClickerServicePortBindingProxy *transport) { return transport->authenticate(&request, response); });
    service->imode = readMode;
    service->fignore = ignoreHook;
    OPENSSL_cleanse(password.data(), password.size());

    if (code == SOAP_OK)
        *token = response.return_;
    else
        logTransportFault("authenticate");
    releaseTransportData();
    return code;
}

QString AcuityOnlineService::testServerConnection()
{
    const AcuityConnectionInfo info = sharedConnectionInfo();
    setProxySettingsForService(m_service.get());
    const QByteArray keptEndpoint = m_service->soap_endpoint ? QByteArray(m_service->soap_endpoint) : QByteArray();
    applyEndpoint(clickerServiceStringForServerString(info.serverAddress()));

    // The token answered here belongs to the tried server; it is not kept, so that the token in
    // force always matches the endpoint in force.
    qint64 triedToken = 0;
    const int code = authenticate(info, &triedToken);
    QString status;
    if (code != SOAP_OK) {
        status = statusForSoapErrorCode(code);
        TGModal::runAlert(ConnectionFailedTitle, ConnectionFailedMessage, kOK, TGModalAlertStyle::Informational);
    } else if (triedToken == RefusedCredentialsToken) {
        TGModal::runAlert(ValidationFailedTitle, ValidationFailedMessage, kOK, TGModalAlertStyle::Informational);
        status = QStringLiteral("Connection: Failed");
    } else {
        status = QStringLiteral("Connection: OK");
    }

    restoreEndpoint(keptEndpoint);
    setProxySettingsForService(m_service.get());
    return status;
}

bool AcuityOnlineService::loginQuietly(bool quiet)
{
    const AcuityConnectionInfo info = sharedConnectionInfo();
    if (info.serverAddress().trimmed().isEmpty()) {
        if (!quiet)
            TGModal::runAlert(ConnectionFailedTitle, ConnectionFailedMessage, kOK, TGModalAlertStyle::Informational);
        return false;
    }

    setProxySettingsForService(m_service.get());
    const QByteArray keptEndpoint = m_service->soap_endpoint ? QByteArray(m_service->soap_endpoint) : QByteArray();
    applyEndpoint(clickerServiceStringForServerString(info.serverAddress()));

    qint64 newToken = 0;
    const int code = authenticate(info, &newToken);
    if (code != SOAP_OK) {
        if (!quiet)
            TGModal::runAlert(ConnectionFailedTitle, ConnectionFailedMessage, kOK, TGModalAlertStyle::Informational);
        restoreEndpoint(keptEndpoint);
        return false;
    }
    if (newToken == RefusedCredentialsToken) {
        if (!quiet)
            TGModal::runAlert(ValidationFailedTitle, ValidationFailedMessage, kOK, TGModalAlertStyle::Informational);
        restoreEndpoint(keptEndpoint);
        return false;
    }
    // Endpoint and token change together.
    m_token = newToken;
    return true;
}

QString AcuityOnlineService::versionOfAcuity()
{
    ns1__getVersion request;
    ns1__getVersionResponse response;
    const int code
        = call([&](ClickerServicePortBindingProxy *service) { return service->getVersion(&request, response); });
    QString result;
    if (code == SOAP_OK) {
        result = QStringLiteral("Connected to Acuity version %1").arg(text(response.return_));
    } else {
        logTransportFault("getVersion");
        result = statusForSoapErrorCode(code);
    }
    releaseTransportData();
    return result;
}

// ---- Lists ------------------------------------------------------------------------------------

TGDistrictList AcuityOnlineService::processDistrictList(const std::vector<ns1__nameIdVO *> &list)
{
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
    ns1__getDistrictListByUser request;
    request.arg0 = m_token;
    ns1__getDistrictListByUserResponse response;
    const int code = call(
        [&](ClickerServicePortBindingProxy *service) { return service->getDistrictListByUser(&request, response); });
    if (code != SOAP_OK) {
        logTransportFault("getDistrictListByUser");
        releaseTransportData();
        return std::nullopt;
    }

    // The answer holds six flat lists with no links between them: every district gets all the
    // schools, every school all the classes, and so on down. Each level is converted once and
    // shared by all its parents, instead of a copy of the levels below under every parent.
    TGDistrictList districts;
    if (const ns1__nameIdContainerVO *container = response.return_) {
        districts = processDistrictList(container->districtList);
        const TGSchoolList schools = processSchoolList(container->schoolList);
        const TGClassList classes = processClassList(container->classList);
        const TGSubjectList subjects = processSubjectList(container->subjectList);
        const TGAssessmentList assessments = processAssessmentList(container->assessmentList);
        const TGAssignmentList assignments = processAssignmentList(container->assignmentList);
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
    releaseTransportData();
    return districts;
}

namespace {

// The common end of the five chooser lists below the districts: a transport error alerts and
// answers nothing, an empty answer alerts with the level's message.
template <typename List> List finishListCall(int code, List list, const QString &emptyMessage)
{
    if (code != SOAP_OK) {
        TGModal::runAlert(AcuityOnlineService::ErrorTitle, AcuityOnlineService::NetworkProblemMessage, kOK);
        return {};
    }
    if (list.isEmpty())
        TGModal::runAlert(AcuityOnlineService::ErrorTitle, emptyMessage, kOK);
    return list;
}

} // namespace

TGSchoolList AcuityOnlineService::schoolsForDistrict(const TGDistrict *district)
{
    ns1__getSchoolListByUserAndDistrict request;
    request.arg0 = m_token;
    request.arg1 = district ? district->ID() : 0;
    ns1__getSchoolListByUserAndDistrictResponse response;
    const int code = call([&](ClickerServicePortBindingProxy *service) {
        return service->getSchoolListByUserAndDistrict(&request, response);
    });
    TGSchoolList schools;
    if (code != SOAP_OK)
        logTransportFault("getSchoolListByUserAndDistrict");
    else if (response.return_)
        schools = processSchoolList(response.return_->schoolList);
    releaseTransportData();
    return finishListCall(code, schools, kNoSchoolsMessage);
}

TGClassList AcuityOnlineService::classesForSchool(const TGSchool *school)
{
    ns1__getClassListByUserAndSchool request;
    request.arg0 = m_token;
    request.arg1 = school ? school->ID() : 0;
    ns1__getClassListByUserAndSchoolResponse response;
    const int code = call([&](ClickerServicePortBindingProxy *service) {
        return service->getClassListByUserAndSchool(&request, response);
    });
    TGClassList classes;
    if (code != SOAP_OK)
        logTransportFault("getClassListByUserAndSchool");
    else if (response.return_)
        classes = processClassList(response.return_->classList);
    releaseTransportData();
    return finishListCall(code, classes, kNoClassesMessage);
}

TGSubjectList AcuityOnlineService::subjectsForClass(const TGClass *schoolClass)
{
    ns1__getSubjectsByUserAndClass request;
    request.arg0 = m_token;
    request.arg1 = schoolClass ? schoolClass->ID() : 0;
    ns1__getSubjectsByUserAndClassResponse response;
    const int code = call([&](ClickerServicePortBindingProxy *service) {
        return service->getSubjectsByUserAndClass(&request, response);
    });
    TGSubjectList subjects;
    if (code != SOAP_OK)
        logTransportFault("getSubjectsByUserAndClass");
    else if (response.return_)
        subjects = processSubjectList(response.return_->subjectList);
    releaseTransportData();
    return finishListCall(code, subjects, kNoSubjectsMessage);
}

TGAssessmentList AcuityOnlineService::assessmentsForClassAndSubject(
    const TGClass *schoolClass, const TGSubject *subject)
{
    ns1__getAssessmentList request;
    request.arg0 = schoolClass ? schoolClass->ID() : 0;
    request.arg1 = subject ? subject->ID() : 0;
    ns1__getAssessmentListResponse response;
    const int code
        = call([&](ClickerServicePortBindingProxy *service) { return service->getAssessmentList(&request, response); });
    TGAssessmentList assessments;
    if (code != SOAP_OK)
        logTransportFault("getAssessmentList");
    else if (response.return_)
        assessments = processAssessmentList(response.return_->assessmentList);
    releaseTransportData();
    return finishListCall(code, assessments, kNoAssessmentsMessage);
}

TGAssignmentList AcuityOnlineService::assignmentsForClassSubjectAndAssessment(
    const TGClass *schoolClass, const TGSubject *subject, const TGAssessment *assessment)
{
    std::string testId = utf8(assessment ? assessment->testId() : QString());
    ns1__getAssignmentList request;
    request.arg0 = schoolClass ? schoolClass->ID() : 0;
    request.arg1 = subject ? subject->ID() : 0;
    request.arg2 = &testId;
    ns1__getAssignmentListResponse response;
    const int code
        = call([&](ClickerServicePortBindingProxy *service) { return service->getAssignmentList(&request, response); });
    TGAssignmentList assignments;
    if (code != SOAP_OK)
        logTransportFault("getAssignmentList");
    else if (response.return_)
        assignments = processAssignmentList(response.return_->assignmentList);
    releaseTransportData();
    for (const auto &assignment : assignments)
        assignment->setSelected(true);
    return finishListCall(code, assignments, kNoAssignmentsMessage);
}

// ---- Stored settings --------------------------------------------------------------------------

void AcuityOnlineService::saveConnectionSettings()
{
    QSettings settings;
    const std::optional<AcuityConnectionInfo> &info = AcuityDataService::sharedInstance().connectionInfo();
    if (info)
        settings.setValue(ServerOptionsKey, info->connectionAttributes());
    else
        settings.remove(ServerOptionsKey);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qCWarning(lcAcuityLink) << "Could not write the Acuity connection settings to" << settings.fileName();
}

AcuityConnectionInfo AcuityOnlineService::restoreConnectionSettings()
{
    QSettings settings;
    AcuityConnectionInfo info;
    const QVariant stored = settings.value(ServerOptionsKey);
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
                if (attributes.value(key).typeId() != QMetaType::QString)
                    return;
                if (sealed.isEmpty())
                    rewritable = false;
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

    if (!info.serverAddress().isEmpty())
        applyEndpoint(clickerServiceStringForServerString(info.serverAddress()));
    else
        m_service->soap_endpoint = m_url;
    // The record is made current before the proxy is applied, so that its own proxy applies.
    AcuityDataService::sharedInstance().setConnectionInfo(info);
    setProxySettingsForService(m_service.get());
    return info;
}

// ---- Roster and self-paced activity -----------------------------------------------------------

ns1__testSessionInfoVO *AcuityOnlineService::testInfoForClassSubjectAndAssessment(
    const TGClass *schoolClass, const TGSubject *subject, const TGAssessment *assessment)
{
    if (!assessment)
        return nullptr;
    ns1__generateClassRosterForAssignments request;
    request.arg0 = schoolClass ? schoolClass->ID() : 0;
    request.arg1 = subject ? subject->ID() : 0;
    for (const auto &assignment : assessment->assignments()) {
        if (assignment && assignment->isSelected())
            request.arg2.push_back(utf8(assignment->assignmentId()));
    }
    if (request.arg2.empty())
        return nullptr;

    ns1__generateClassRosterForAssignmentsResponse response;
    const int code = call([&](ClickerServicePortBindingProxy *service) {
        return service->generateClassRosterForAssignments(&request, response);
    });
    if (code != SOAP_OK) {
        logTransportFault("generateClassRosterForAssignments");
        releaseTransportData();
        return nullptr;
    }
    // Allocated in the transport: valid until its data is released.
    return response.return_;
}

std::unique_ptr<TGParticipantList> AcuityOnlineService::participantListForClassSubjectAndAssessment(
    const TGClass *schoolClass, const TGSubject *subject, const TGAssessment *assessment)
{
    const ns1__testSessionInfoVO *testInfo = testInfoForClassSubjectAndAssessment(schoolClass, subject, assessment);
    if (!testInfo)
        return nullptr;
    std::unique_ptr<TGParticipantList> list = participantListForTestInfoAndClass(testInfo, schoolClass);
    releaseTransportData();
    return list;
}

std::unique_ptr<TGActivity> AcuityOnlineService::activityForClassSubjectAndAssessment(
    const TGClass *schoolClass, const TGSubject *subject, const TGAssessment *assessment)
{
    const ns1__testSessionInfoVO *testInfo = testInfoForClassSubjectAndAssessment(schoolClass, subject, assessment);
    if (!testInfo)
        return nullptr;
    std::unique_ptr<TGActivity> activity = activityForTestInfo(testInfo);
    releaseTransportData();
    activity->setTitle(QStringLiteral("Acuity_%1-%2").arg(assessment->testId(), assessment->testName()));
    return activity;
}

std::unique_ptr<TGParticipantList> AcuityOnlineService::participantListForTestInfoAndClass(
    const ns1__testSessionInfoVO *testInfo, const TGClass *schoolClass)
{
    auto list = std::make_unique<TGParticipantList>(0);
    list->setTitle(QStringLiteral("%1%2_%3").arg(ResultsFilePrefix,
        schoolClass ? schoolClass->name() : QString(QLatin1String("")), text(testInfo ? testInfo->testId : nullptr)));
    if (!testInfo)
        return list;
    const TGXMLElement emptyElement(TGParticipant::ParticipantElementName);
    quint16 remoteID = 0;
    for (const ns1__studentInfoVO *student : testInfo->studentList) {
        if (!student)
            continue;
        auto participant = std::make_unique<TGParticipant>(emptyElement);
        participant->setParticipantID(text(student->studentId));
        participant->setFirstName(text(student->firstName));
        participant->setLastName(text(student->lastName));
        participant->setRemoteID(++remoteID);
        participant->setAcuityQueueKey(student->queueKey);
        participant->setAttendance(1);
        participant->setLoggedIn(true);
        list->addParticipant(std::move(participant));
    }
    return list;
}

std::unique_ptr<TGActivity> AcuityOnlineService::activityForTestInfo(const ns1__testSessionInfoVO *testInfo)
{
    std::unique_ptr<TGActivity> activity = TGActivity::activity();
    activity->setActivityType(2);
    std::vector<std::unique_ptr<TGQuestion>> questions;
    if (testInfo) {
        for (const ns1__questionInfoVO *questionInfo : testInfo->questionList) {
            if (questionInfo)
                questions.push_back(questionFromQuestionInfo(questionInfo));
        }
    }
    activity->setQuestions(std::move(questions));
    return activity;
}

std::unique_ptr<TGSelfPacedQuestion> AcuityOnlineService::questionFromQuestionInfo(
    const ns1__questionInfoVO *questionInfo)
{
    auto question = std::make_unique<TGSelfPacedQuestion>(questionInfo ? quint32(questionInfo->questionNo) : 0);
    const QString correctAnswer = text(questionInfo ? questionInfo->correctAnswer : nullptr);
    if (correctAnswer.isEmpty()) {
        // Nothing to grade against: an ungraded question worth nothing.
        question->setAnswer(std::make_unique<TGAnswer>(QStringLiteral("-")));
        question->setQuestionType(0);
        question->setPoints(0);
        return question;
    }
    auto answer = std::make_unique<TGAnswer>(correctAnswer);
    auto advancedAnswer = std::make_unique<TGAdvancedAnswer>();
    advancedAnswer->addNewAnswerWithTextPoints(correctAnswer, 1);
    answer->setAdvancedAnswer(std::move(advancedAnswer));
    question->setAnswer(std::move(answer));
    question->setQuestionType(questionTypeForNumberOfChoices(unsigned(questionInfo->noOfChoices)));
    question->setPoints(1);
    return question;
}

int AcuityOnlineService::questionTypeForNumberOfChoices(unsigned int numberOfChoices)
{
    switch (numberOfChoices) {
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    case 5:
        return 4;
    case 6:
        return 5;
    default:
        return 3;
    }
}

// ---- Results upload ---------------------------------------------------------------------------

namespace {

// path when nothing is there yet, else "<name> 2.<extension>", "<name> 3.<extension>", ...: a kept
// results file is the only copy of its results once the host's store has let it go, so a later
// upload of the same name never replaces it.
QString freePathInDirectory(const QString &directory, const QString &fileName)
{
    const QDir folder(directory);
    if (!folder.exists(fileName))
        return folder.filePath(fileName);
    const QFileInfo info(fileName);
    for (int n = 2; n < 10000; ++n) {
        const QString candidate = info.suffix().isEmpty()
            ? QStringLiteral("%1 %2").arg(info.completeBaseName(), QString::number(n))
            : QStringLiteral("%1 %2.%3").arg(info.completeBaseName(), QString::number(n), info.suffix());
        if (!folder.exists(candidate))
            return folder.filePath(candidate);
    }
    return QString();
}

bool isInDirectory(const QString &path, const QString &directory)
{
    const QString parent = QFileInfo(path).absoluteDir().canonicalPath();
    return !parent.isEmpty() && parent == QFileInfo(directory).canonicalFilePath();
}

} // namespace

void AcuityOnlineService::uploadResultsFiles(const TGNotification &)
{
    for (const QString &path : TGResultsFileManager::participantResultListPaths()) {
        if (QFileInfo(path).fileName().startsWith(ResultsFilePrefix, Qt::CaseSensitive))
            uploadResultsFileAtPath(path);
    }
}

bool AcuityOnlineService::uploadResultsFileAtPath(const QString &path)
{
    const std::unique_ptr<TGResultsInfo> resultsInfo = TGResultsInfo::resultsInfoForResultsFilePath(path);
    if (!resultsInfo) {
        qCWarning(lcAcuityLink) << "Nothing was uploaded from the unreadable results file" << path;
        showUploadResultsAlert(false);
        return false;
    }
    const QVariantMap answer = uploadResults(*resultsInfo);
    const bool success = answer.value(SuccessKey).toBool();

    // Keep the uploaded file in the results store and take it out of the host's, so that the
    // next session end does not send it again. A kept copy being sent again stays where it is.
    const QString fileName = QFileInfo(path).fileName();
    const QString resultsDirectory = AcuityResultsFileManager::acuityResultsDirectory();
    QString keptPath;
    if (isInDirectory(path, resultsDirectory)) {
        keptPath = path;
    } else {
        const QString destination = freePathInDirectory(resultsDirectory, fileName);
        if (!destination.isNull()
            && TGResultsFileManager::copyExistingParticipantResultsListNamedToDestination(
                QFileInfo(fileName).completeBaseName(), destination)) {
            keptPath = destination;
            if (!TGResultsFileManager::deleteParticipantResultsListNamed(fileName))
                qCWarning(lcAcuityLink) << "Could not remove the uploaded results file" << fileName
                                        << "from the host's results";
        } else {
            qCWarning(lcAcuityLink) << "Could not keep a copy of the results file" << path;
        }
    }

    // The results text file takes its title and test number from the shared activity.
    const QMap<QString, QString> attributes
        = TGResultsFileManager::activityAttributesForResultsFileAtPath(keptPath.isNull() ? path : keptPath);
    auto activity = std::make_shared<TGActivity>(attributes.value(TGResultsFileManager::ActivityIDKey),
        attributes.value(TGResultsFileManager::TestNumberKey).trimmed().toUInt());
    activity->setTitle(attributes.value(TGResultsFileManager::ActivityNameKey));
    AcuityDataService::sharedInstance().setActivity(activity);

    const QString textPath
        = AcuityResultsFileManager::saveResultsFileWithUserResults(answer.value(ResultsKey).toList());
    std::vector<std::unique_ptr<TGXMLElement>> entries;
    entries.push_back(
        AcuityResultsFileManager::resultsStatusElementforUserAssessmentResultsFileNameUploadStatusTgrFileName(
            sharedConnectionInfo().username(), activity->title(),
            textPath.isNull() ? QString(QLatin1String("")) : QFileInfo(textPath).fileName(),
            success ? AcuityResultsFileManager::SuccessStatus : AcuityResultsFileManager::FailedStatus,
            keptPath.isNull() ? fileName : QFileInfo(keptPath).fileName()));
    if (!AcuityResultsFileManager::addAndSaveResultsStatusWithElements(std::move(entries)))
        qCWarning(lcAcuityLink) << "The upload of" << fileName << "could not be recorded";

    showUploadResultsAlert(success);
    return success;
}

QVariantMap AcuityOnlineService::uploadResults(const TGResultsInfo &resultsInfo)
{
    std::vector<ns1__studentResponseVO *> responses;
    bool documentRead = false;
    const QVariantList rows = fillStudentResponsesFromResponseInfo(responses, resultsInfo, &documentRead);

    bool success = false;
    if (!documentRead) {
        // An empty list would be accepted, and the results reported as sent.
        qCWarning(lcAcuityLink) << "Nothing was sent: the results of" << resultsInfo.path() << "could not be read";
    } else {
        ns1__submitStudentResponses request;
        time_t dateTaken = 0;
        if (resultsInfo.dateTaken().isValid()) {
            dateTaken = time_t(resultsInfo.dateTaken().toSecsSinceEpoch());
            request.arg0 = &dateTaken;
        }
        request.arg1 = responses;
        ns1__submitStudentResponsesResponse response;
        const int code = call([&](ClickerServicePortBindingProxy *service) {
            return service->submitStudentResponses(&request, response);
        });
        if (code != SOAP_OK)
            logTransportFault("submitStudentResponses");
        success = code == SOAP_OK;
    }
    // Frees the response objects, which were made in the transport.
    releaseTransportData();

    QVariantMap answer;
    answer.insert(ResultsKey, rows);
    answer.insert(SuccessKey, success);
    return answer;
}

QVariantList AcuityOnlineService::fillStudentResponsesFromResponseInfo(
    std::vector<ns1__studentResponseVO *> &responses, const TGResultsInfo &resultsInfo, bool *documentRead)
{
    QString error;
    const std::unique_ptr<TGXMLDocument> document
        = TGResultsFileManager::participantResultListDocumentAtPath(resultsInfo.path(), &error);
    const std::unique_ptr<TGParticipantList> participants
        = TGParticipantList::participantListFromResultsDocument(document.get());
    if (documentRead)
        *documentRead = participants != nullptr;
    if (!participants) {
        qCWarning(lcAcuityLink).noquote() << error;
        return {};
    }

    ClickerServicePortBindingProxy *service = m_service.get();
    const int numberOfQuestions = qMax(0, resultsInfo.numberOfQuestions());
    QVariantList rows;
    for (const auto &participant : participants->participants()) {
        if (!participant->loggedIn())
            continue;
        ns1__studentResponseVO *response = soap_new_ns1__studentResponseVO(service);
        response->answers.assign(size_t(numberOfQuestions), std::string("-"));
        QString answerText(numberOfQuestions, QLatin1Char('-'));
        const QList<TGParticipantResponse> given = participant->responses();
        for (int i = 0; i < given.size() && i < numberOfQuestions; ++i) {
            const QString givenAnswer = given.at(i).givenAnswer;
            if (givenAnswer.isEmpty())
                continue;
            response->answers[size_t(i)] = utf8(givenAnswer);
            answerText.replace(i, 1, givenAnswer);
        }
        response->queueKey = participant->acuityQueueKey();
        response->studentId = soap_new_std__string(service);
        *response->studentId = utf8(participant->participantID());
        response->testId = soap_new_std__string(service);
        *response->testId = utf8(resultsInfo.activityID());
        responses.push_back(response);

        QVariantMap row;
        row.insert(AcuityResultsFileManager::ClickerKey, QStringLiteral("CLICKER%1").arg(participant->remoteID()));
        row.insert(AcuityResultsFileManager::IDKey, participant->participantID());
        row.insert(AcuityResultsFileManager::ActivityNameKey, resultsInfo.activityName());
        row.insert(AcuityResultsFileManager::TestNumberKey, resultsInfo.testNumberString());
        row.insert(AcuityResultsFileManager::AnswersKey, answerText);
        rows.append(row);
    }
    return rows;
}

void AcuityOnlineService::showUploadResultsAlert(bool success)
{
    if (success)
        TGModal::runAlert(UploadSucceededTitle, UploadSucceededMessage, kOK, TGModalAlertStyle::Informational);
    else
        TGModal::runAlert(UploadFailedTitle, UploadFailedMessage, kOK, TGModalAlertStyle::Critical);
}
