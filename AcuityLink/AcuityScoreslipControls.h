#pragma once

#include "AcuityLink/TGScoreslipPlugInProtocol.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPushButton;
class TGScoreslipControlInterface;

// The plug-in's object inside the Scoreslip host: the small control view the host shows under
// "Acuity" (log in, choose assignments, present, upload status, user guide). It logs in
// quietly when it is made, hands the activity built from the service to the host, starts the
// host's self-paced session, has the session's results uploaded when the session ends and
// removes its temporary participant lists when the host quits.
//
// The loadable module's entry object (AcuityLinkPlugIn) is one of these.
class AcuityScoreslipControls : public QObject, public TGScoreslipPlugInProtocol, public TGScoreslipPlugInSessionEvents
{
    Q_OBJECT
    Q_INTERFACES(TGScoreslipPlugInProtocol TGScoreslipPlugInSessionEvents)
    // Bound to the control view: the log-in button's title, and what only works logged in.
    Q_PROPERTY(QString loginLabel READ loginLabel NOTIFY loginLabelChanged)
    Q_PROPERTY(bool loggedIn READ isLoggedIn NOTIFY loggedInChanged)

public:
    static inline const QString Title = QStringLiteral("Acuity");
    static inline const QString LogInLabel = QStringLiteral("Log In");
    static inline const QString SettingsLabel = QStringLiteral("Settings");
    // Participant lists whose name holds this are the plug-in's own, removed at quit.
    static inline const QString ParticipantListMarker = QStringLiteral("Acuity_");
    static inline const QString UserGuideName = QStringLiteral("TanagerAcuityGuide");
    static inline const QString UserGuideType = QStringLiteral("pdf");

    // Builds the control view, then logs in quietly with the stored settings.
    explicit AcuityScoreslipControls(QObject *parent = nullptr);
    ~AcuityScoreslipControls() override;

    // TGScoreslipPlugInProtocol
    void releaseTopLevelNibObjects() override;
    QString title() const override { return Title; }
    QWidget *controlView() const override { return m_view; }
    void setScoreslipControlInterface(TGScoreslipControlInterface *scoreslipControlInterface) override;

    // TGScoreslipPlugInSessionEvents
    // Uploads the session's results (through "AcuityResultsUpload") before it returns.
    void sessionDidEnd() override;
    // Deletes the participant lists whose name holds "Acuity_".
    void appWillQuit() override;

    // The control view's actions.
    void logIn();
    void editAssignments();
    void present();
    void uploadStatus();
    void showHelp();

    void attemptAutoLogin();
    void updateControls();

    QString loginLabel() const { return m_loginLabel; }
    bool isLoggedIn() const { return m_loggedIn; }
    TGScoreslipControlInterface *scoreslipControlInterface() const { return m_scoreslipControlInterface; }

    // The folder of the plug-in's bundle: the one holding the module (or program) whose code
    // this is. Its resources are in "Resources" inside it.
    static QString bundleDirectory();
    // The path of a resource the plug-in ships, or null when there is no such file.
    static QString pathForResourceOfType(const QString &name, const QString &type);
    // Tests: the bundle folder to use instead of the module's; empty goes back to the module's.
    static void setBundleDirectoryForTesting(const QString &directory);

    // The control view's buttons.
    QPushButton *logInButton() const { return m_logInButton; }
    QPushButton *assignmentsButton() const { return m_assignmentsButton; }
    QPushButton *presentButton() const { return m_presentButton; }
    QPushButton *statusButton() const { return m_statusButton; }
    QPushButton *helpButton() const { return m_helpButton; }

Q_SIGNALS:
    void loginLabelChanged(const QString &loginLabel);
    void loggedInChanged(bool loggedIn);

private:
    void buildView();
    void setLoginLabel(const QString &loginLabel);
    void setLoggedIn(bool loggedIn);

    QPointer<QWidget> m_view;
    QString m_loginLabel;
    bool m_loggedIn = false;
    TGScoreslipControlInterface *m_scoreslipControlInterface = nullptr;

    QPushButton *m_logInButton = nullptr;
    QPushButton *m_assignmentsButton = nullptr;
    QPushButton *m_presentButton = nullptr;
    QPushButton *m_statusButton = nullptr;
    QPushButton *m_helpButton = nullptr;
};
