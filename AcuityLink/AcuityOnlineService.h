#pragma once

#include "AcuityLink/AcuityConnectionInfo.h"
#include "AcuityLink/AcuityEndpoint.h"
#include "AcuityLink/AcuityOutcomes.h"
#include "AcuityLink/AcuityServiceCall.h"
#include "AcuityLink/TGAssessment.h"
#include "AcuityLink/TGAssignment.h"
#include "AcuityLink/TGClass.h"
#include "AcuityLink/TGDistrict.h"
#include "AcuityLink/TGSchool.h"
#include "AcuityLink/TGSubject.h"

#include "Platform/TGNotificationCenter.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AcuityResultsUploader;
class ClickerServicePortBindingProxy;
class TGActivity;
class TGParticipantList;
class ns1__assessmentInfoVO;
class ns1__assignmentInfoVO;
class ns1__nameIdVO;
class ns1__testSessionInfoVO;

// The plug-in's client of the Acuity service. It owns the SOAP transport, points it at the
// endpoint of the typed server address (AcuityEndpoint), applies the HTTP proxy, holds the login
// and offers what the panels need: test the connection, log in and out, and the chooser's lists.
// It asks for the roster of the ticked assignments (AcuityRosterConverter makes the host's
// participant list and activity of it) and has the host's results uploaded when a session ends
// (AcuityResultsUploader).
//
// Operations answer what happened (AcuityOutcomes.h, or no list for a transport error) and tell
// the user nothing: the panels show the alerts (AcuityServiceAlerts). loginQuietly,
// testServerConnection and uploadResultsFileAtPath are the wrappers that do both.
//
// Every call is synchronous, runs on the main thread, and ends within the transport's limits
// (AcuityTransportLimits: 15 s time-outs, whole messages included, and a reply size limit). The
// token and every password stay in memory (passwords enciphered, deciphered into a request only
// and wiped after it); none is ever logged.
class AcuityOnlineService
{
public:
    // The host's defaults key of the stored connection settings.
    static inline const QString ServerOptionsKey = QStringLiteral("serverOpts");
    static inline const QString ServiceConstantPortion = AcuityEndpoint::ServiceConstantPortion;
    static constexpr qint64 RefusedCredentialsToken = -99;

    // Posted (synchronously) by the host bridge when the host's session has ended; every client
    // uploads the host's Acuity results files before the post returns.
    static inline const QString ResultsUploadNotification = QStringLiteral("AcuityResultsUpload");
    // The host's results files of Acuity sessions begin with this (letter case as written); so do
    // the titles of the participant lists made from rosters.
    static inline const QString ResultsFilePrefix = QStringLiteral("Acuity_");
    // Keys of uploadResults' answer.
    static inline const QString ResultsKey = QStringLiteral("results");
    static inline const QString SuccessKey = QStringLiteral("success");

    static AcuityOnlineService &sharedInstance();

    // A client of its own (the shared one is sharedInstance()); it reads the trusted
    // certificate authorities of the plug-in's settings now.
    AcuityOnlineService();
    ~AcuityOnlineService();
    AcuityOnlineService(const AcuityOnlineService &) = delete;
    AcuityOnlineService &operator=(const AcuityOnlineService &) = delete;

    // Applies the proxy of the shared connection settings.
    void setProxySettingsForService(ClickerServicePortBindingProxy *service);
    // Sets the transport's proxy, or clears it (port 8080) when proxyServer is empty. The proxy
    // password comes enciphered and is deciphered into each request only.
    void setProxySettingsForServiceProxyServerProxyUserProxyPasswordProxyPort(ClickerServicePortBindingProxy *service,
        const QString &proxyServer, const QString &proxyUser, const QByteArray &encipheredProxyPassword,
        quint16 proxyPort);

    // The status line for a gSOAP error code, by the runtime's error class.
    static QString statusForSoapErrorCode(int errorCode);

    // ---- Test connection, login and logout ----

    // Tries the shared settings' server, user name and password; the status line is
    // "Connection: OK", "Connection: Failed" (credentials refused) or the error's status.
    // Neither the endpoint nor the login in force changes, so a token of the tried server never
    // reaches another one.
    AcuityConnectionTest tryServerConnection();
    // tryServerConnection with its alert; answers the status line.
    QString testServerConnection();
    // Logs in with the shared settings. On success the tried endpoint and the new token are in
    // force; otherwise both stay as they were. A reply without a token is a failed login.
    AcuityLoginOutcome logIn();
    // logIn, with its alert unless quiet (the automatic login); true when logged in.
    bool loginQuietly(bool quiet);
    // Forgets the token, its user and the endpoint: until the next login no call goes out (each
    // is refused for want of a server) and no results are uploaded.
    void logOut();
    bool isLoggedIn() const { return m_token.has_value(); }
    // The user name the token was given for; empty while logged out.
    QString loggedInUsername() const { return m_loggedInUsername; }

    // ---- The chooser's lists ----

    // Nothing on a transport error. A missing choice is sent as ID 0 or an empty test ID.
    std::optional<TGDistrictList> districts();
    std::optional<TGSchoolList> schoolsForDistrict(const TGDistrict *district);
    std::optional<TGClassList> classesForSchool(const TGSchool *school);
    std::optional<TGSubjectList> subjectsForClass(const TGClass *schoolClass);
    std::optional<TGAssessmentList> assessmentsForClassAndSubject(const TGClass *schoolClass, const TGSubject *subject);
    // Every assignment listed starts ticked.
    std::optional<TGAssignmentList> assignmentsForClassSubjectAndAssessment(
        const TGClass *schoolClass, const TGSubject *subject, const TGAssessment *assessment);

    // One model object per value object of an answer, in answer order.
    static TGDistrictList processDistrictList(const std::vector<ns1__nameIdVO *> &list);
    static TGSchoolList processSchoolList(const std::vector<ns1__nameIdVO *> &list);
    static TGClassList processClassList(const std::vector<ns1__nameIdVO *> &list);
    static TGSubjectList processSubjectList(const std::vector<ns1__nameIdVO *> &list);
    static TGAssessmentList processAssessmentList(const std::vector<ns1__assessmentInfoVO *> &list);
    static TGAssignmentList processAssignmentList(const std::vector<ns1__assignmentInfoVO *> &list);

    // ---- Roster and self-paced activity ----

    // Each asks for its own roster of the assessment's ticked assignments (the chooser keeps
    // the assignments it shows as the assessment's assignments) and builds from it; nothing
    // without an assessment, without a ticked assignment, or on a transport error.
    std::unique_ptr<TGParticipantList> participantListForClassSubjectAndAssessment(
        const TGClass *schoolClass, const TGSubject *subject, const TGAssessment *assessment);
    // Titled "Acuity_<test ID>-<test name>" of the assessment.
    std::unique_ptr<TGActivity> activityForClassSubjectAndAssessment(
        const TGClass *schoolClass, const TGSubject *subject, const TGAssessment *assessment);

    // ---- Results upload ----

    // The handler of ResultsUploadNotification: uploads, one after the other, every results file
    // of the host's store whose name begins with "Acuity_", each with its alert.
    void uploadResultsFiles(const TGNotification &notification);
    // Uploads one results file (AcuityResultsUploader) and answers how it went.
    AcuityUploadOutcome uploadResultsFile(const QString &path);
    // uploadResultsFile with its alert; true when the service accepted the responses.
    bool uploadResultsFileAtPath(const QString &path);

    // "Connected to Acuity version %s" with the service's version, or the failure's status.
    QString versionOfAcuity();

    // Stores the shared settings under "serverOpts" in the host's defaults (removes them when
    // there are none) and writes the defaults at once.
    void saveConnectionSettings();
    // Reads the stored settings, points the endpoint and proxy at them and makes them the
    // shared settings. Plain-text passwords of older settings are stored again enciphered.
    AcuityConnectionInfo restoreConnectionSettings();

    // The transport (the gSOAP context), for tests.
    ClickerServicePortBindingProxy *service() const { return m_service.get(); }
    // The endpoint in force; null while none has been set (calls then go to the built-in one),
    // empty after a logout (calls are refused).
    QString endpoint() const;
    // The token of the login in force; 0 while logged out.
    qint64 token() const { return m_token.value_or(0); }

    AcuityTransportLimits transportLimits() const { return m_limits; }
    void setTransportLimits(const AcuityTransportLimits &limits);
    // Every time-out of the transport at seconds (15 unless changed).
    void setTimeoutSeconds(int seconds);

private:
    friend class AcuityServiceCall;

    AcuityConnectionInfo sharedConnectionInfo() const;
    void applyEndpoint(const QString &endpoint);
    void restoreEndpoint(const QByteArray &endpoint);
    QByteArray endpointInForce() const;
    // authenticate with the shared settings at the endpoint in force: the call's code and, on
    // success, the answered token.
    int authenticate(const AcuityConnectionInfo &info, qint64 *token);
    // Asks for the roster of the ticked assignments and hands it to build while the transport
    // still holds it.
    void testInfoForClassSubjectAndAssessment(const TGClass *schoolClass, const TGSubject *subject,
        const TGAssessment *assessment, const std::function<void(const ns1__testSessionInfoVO &testInfo)> &build);

    std::unique_ptr<ClickerServicePortBindingProxy> m_service;
    char m_url[1024] = {};
    char m_proxy_host[1024] = {};
    char m_proxy_user[81] = {};
    char m_proxy_pw[81] = {};
    int m_proxy_portNum = 0;
    std::optional<qint64> m_token;
    QString m_loggedInUsername;
    QByteArray m_proxyPasswordCipher; // deciphered into m_proxy_pw for the length of one call
    QByteArray m_caFile; // the trusted authorities, kept for the TLS context
    QByteArray m_caPath;
    AcuityTransportLimits m_limits;
    std::unique_ptr<AcuityResultsUploader> m_uploader;
    TGNotificationCenter::Token m_uploadObserver = 0;
};
