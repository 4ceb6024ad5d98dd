#pragma once

#include "AcuityLink/AcuityConnectionInfo.h"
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
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class ClickerServicePortBindingProxy;
class TGActivity;
class TGParticipantList;
class TGResultsInfo;
class TGSelfPacedQuestion;
class ns1__assessmentInfoVO;
class ns1__assignmentInfoVO;
class ns1__nameIdVO;
class ns1__questionInfoVO;
class ns1__studentResponseVO;
class ns1__testSessionInfoVO;

// The plug-in's client of the Acuity service. It owns the SOAP transport, turns the typed
// server address into the service endpoint, applies the HTTP proxy, holds the login token and
// offers what the panels need: test the connection, log in, and the chooser's lists. It turns
// the roster of the ticked assignments into the host's participant list and self-paced
// activity, and uploads the host's results when a session ends. Failures
// reach the user as modal alerts; nothing here throws.
//
// Every call is synchronous and runs on the main thread, bounded by the transport's send,
// receive and connect time-outs. The token and every password stay in memory (passwords
// enciphered, deciphered into a request only and wiped after it); none is ever logged.
class AcuityOnlineService
{
public:
    // The host's defaults key of the stored connection settings.
    static inline const QString ServerOptionsKey = QStringLiteral("serverOpts");
    static inline const QString ServiceConstantPortion = QStringLiteral("WebServices/Clicker");
    static constexpr qint64 RefusedCredentialsToken = -99;
    static constexpr int DefaultTimeoutSeconds = 15;

    // Alert texts.
    static inline const QString ConnectionFailedTitle = QStringLiteral("Connection Failed");
    static inline const QString ConnectionFailedMessage = QStringLiteral(
        "There was a problem connecting to the server. Please verify the server address with your Acuity "
        "administrator and try again.");
    static inline const QString ValidationFailedTitle = QStringLiteral("Validation Failed");
    static inline const QString ValidationFailedMessage = QStringLiteral(
        "The Acuity username and/or password is invalid. Please verify your username and password with your "
        "Acuity administrator and try again.");
    static inline const QString ErrorTitle = QStringLiteral("Error");
    static inline const QString NetworkProblemMessage
        = QStringLiteral("There is a problem connecting to the server. Please verify the network connection.");
    static inline const QString UploadSucceededTitle = QStringLiteral("Acuity Results Uploaded");
    static inline const QString UploadSucceededMessage = QStringLiteral(
        "Your file has been submitted for processing. Please log into Acuity to view and work on any errors related "
        "to this upload. Go to Tests / Scoring and Scan Processing / Scanned Results upload Status. Your reports will "
        "be ready for viewing in Acuity within 24 hours.");
    static inline const QString UploadFailedTitle = QStringLiteral("Acuity Results Updaload Failed!");
    static inline const QString UploadFailedMessage = QStringLiteral(
        "There was an error during the transmission of your file. You can resubmit this file through the 'Status' "
        "link in the blue shortcut bar.");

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

    // The service endpoint for a typed server address: a trailing page whose name holds
    // "index" is dropped, "https://" is put in front of an address without a scheme, and
    // "/WebServices/Clicker" is appended unless the address already ends with it (any case).
    static QString clickerServiceStringForServerString(const QString &serverString);
    // The server's base address: a trailing "WebServices/Clicker" and then one trailing "/"
    // removed.
    static QString clickerServerForServerString(const QString &serverString);
    // The base and the service endpoint as URLs (characters not allowed in a URL escaped);
    // invalid when the address is not ASCII.
    static QUrl clickerServerURLForServerString(const QString &serverString);
    static QUrl clickerServiceURLForServerString(const QString &serverString);

    // Applies the proxy of the shared connection settings.
    void setProxySettingsForService(ClickerServicePortBindingProxy *service);
    // Sets the transport's proxy, or clears it (port 8080) when proxyServer is empty. The proxy
    // password comes enciphered and is deciphered into each request only.
    void setProxySettingsForServiceProxyServerProxyUserProxyPasswordProxyPort(ClickerServicePortBindingProxy *service,
        const QString &proxyServer, const QString &proxyUser, const QByteArray &encipheredProxyPassword,
        quint16 proxyPort);

    // The status line for a gSOAP error code, by the runtime's error class.
    static QString statusForSoapErrorCode(int errorCode);

    // Tries the shared settings' server, user name and password and answers a status line
    // ("Connection: OK", "Connection: Failed" or the error's status). Neither the endpoint nor
    // the token in force changes, so a token of the tried server never reaches another one.
    QString testServerConnection();
    // Logs in with the shared settings. On success the tried endpoint and the new token are in
    // force; otherwise both stay as they were. quiet suppresses the alerts (automatic login).
    // A reply without a token is a failed login.
    bool loginQuietly(bool quiet);

    // The chooser's lists. districts() answers nothing on a transport error (no alert); the
    // others alert and answer an empty list, and alert when the service has nothing. A missing
    // choice is sent as ID 0 or an empty test ID.
    std::optional<TGDistrictList> districts();
    TGSchoolList schoolsForDistrict(const TGDistrict *district);
    TGClassList classesForSchool(const TGSchool *school);
    TGSubjectList subjectsForClass(const TGClass *schoolClass);
    TGAssessmentList assessmentsForClassAndSubject(const TGClass *schoolClass, const TGSubject *subject);
    // Every assignment listed starts ticked.
    TGAssignmentList assignmentsForClassSubjectAndAssessment(
        const TGClass *schoolClass, const TGSubject *subject, const TGAssessment *assessment);

    // One model object per value object of an answer, in answer order.
    static TGDistrictList processDistrictList(const std::vector<ns1__nameIdVO *> &list);
    static TGSchoolList processSchoolList(const std::vector<ns1__nameIdVO *> &list);
    static TGClassList processClassList(const std::vector<ns1__nameIdVO *> &list);
    static TGSubjectList processSubjectList(const std::vector<ns1__nameIdVO *> &list);
    static TGAssessmentList processAssessmentList(const std::vector<ns1__assessmentInfoVO *> &list);
    static TGAssignmentList processAssignmentList(const std::vector<ns1__assignmentInfoVO *> &list);

    // ---- Roster and self-paced activity ----

    // The roster of the assessment's ticked assignments (the chooser keeps the assignments it
    // shows as the assessment's assignments). Nothing without an assessment, without a ticked
    // assignment, or on a transport error (no alert). The answer belongs to the transport and
    // stays valid until its data is released (releaseTransportData).
    ns1__testSessionInfoVO *testInfoForClassSubjectAndAssessment(
        const TGClass *schoolClass, const TGSubject *subject, const TGAssessment *assessment);
    // Each asks for its own roster and builds from it; nothing when no roster came.
    std::unique_ptr<TGParticipantList> participantListForClassSubjectAndAssessment(
        const TGClass *schoolClass, const TGSubject *subject, const TGAssessment *assessment);
    // Titled "Acuity_<test ID>-<test name>" of the assessment.
    std::unique_ptr<TGActivity> activityForClassSubjectAndAssessment(
        const TGClass *schoolClass, const TGSubject *subject, const TGAssessment *assessment);
    // The roster's students as participants numbered as remotes from 1, all logged in, in a list
    // of type 0 titled "Acuity_<class name>_<roster's test ID>".
    static std::unique_ptr<TGParticipantList> participantListForTestInfoAndClass(
        const ns1__testSessionInfoVO *testInfo, const TGClass *schoolClass);
    // A new untitled answer key (activity type 2) of the roster's questions.
    static std::unique_ptr<TGActivity> activityForTestInfo(const ns1__testSessionInfoVO *testInfo);
    static std::unique_ptr<TGSelfPacedQuestion> questionFromQuestionInfo(const ns1__questionInfoVO *questionInfo);
    // 2 to 6 choices give the multiple-choice types A-B to A-F (1 to 5); any other count A-D (3).
    static int questionTypeForNumberOfChoices(unsigned int numberOfChoices);

    // ---- Results upload ----

    // The handler of ResultsUploadNotification: uploads, one after the other, every results file
    // of the host's store whose name begins with "Acuity_".
    void uploadResultsFiles(const TGNotification &notification);
    // Uploads one results file, keeps a copy of it in the results store (moving it out of the
    // host's store), writes its results text file and status entry, and tells the user the
    // outcome. True when the service accepted the responses. A path already inside the results
    // store (a resubmission of a kept copy) is uploaded where it is.
    bool uploadResultsFileAtPath(const QString &path);
    // Sends the responses of the results file: ResultsKey holds the rows for the results text
    // file (a QVariantList of QVariantMaps), SuccessKey whether the service took them.
    QVariantMap uploadResults(const TGResultsInfo &resultsInfo);
    // The upload rows of the logged-in participants of the results file, in file order; appends
    // one response object per row to responses, made in the transport (released with its
    // data). *documentRead (when given) tells whether the results document could be read.
    QVariantList fillStudentResponsesFromResponseInfo(std::vector<ns1__studentResponseVO *> &responses,
        const TGResultsInfo &resultsInfo, bool *documentRead = nullptr);
    static void showUploadResultsAlert(bool success);

    // Releases what the transport holds of the last call's answer.
    void releaseTransportData();

    // "Connected to Acuity version %s" with the service's version, or the failure's status.
    QString versionOfAcuity();

    // Stores the shared settings under "serverOpts" in the host's defaults (removes them when
    // there are none) and writes the defaults at once.
    void saveConnectionSettings();
    // Reads the stored settings, points the endpoint and proxy at them and makes them the
    // shared settings. Plain-text passwords of older settings are stored again enciphered.
    AcuityConnectionInfo restoreConnectionSettings();

    // The transport (the gSOAP context), for the roster and upload operations and for tests.
    ClickerServicePortBindingProxy *service() const { return m_service.get(); }
    // The endpoint in force; null while none has been set (calls then go to the built-in one).
    QString endpoint() const;
    qint64 token() const { return m_token; }
    // Send, receive, connect and accept time-outs of the transport (15 s unless changed).
    void setTimeoutSeconds(int seconds);

private:
    class CallScope;
    template <typename Operation> int call(Operation operation);

    AcuityConnectionInfo sharedConnectionInfo() const;
    void applyEndpoint(const QString &endpoint);
    void restoreEndpoint(const QByteArray &endpoint);
    int authenticate(const AcuityConnectionInfo &info, qint64 *token);
    void logTransportFault(const char *operation) const;

    std::unique_ptr<ClickerServicePortBindingProxy> m_service;
    char m_url[1024] = {};
    char m_proxy_host[1024] = {};
    char m_proxy_user[81] = {};
    char m_proxy_pw[81] = {};
    int m_proxy_portNum = 0;
    QString m_serviceConstantPortion = ServiceConstantPortion;
    qint64 m_token = 0;
    QByteArray m_proxyPasswordCipher; // deciphered into m_proxy_pw for the length of one call
    QByteArray m_caFile; // the trusted authorities, kept for the TLS context
    QByteArray m_caPath;
    TGNotificationCenter::Token m_uploadObserver = 0;
};
