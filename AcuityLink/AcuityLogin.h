#pragma once

#include "AcuityLink/AcuityConnectionInfo.h"
#include "AcuityLink/AcuityUnwiredProtocol.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AcuityOnlineService;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login panel: server address, Acuity user name and password, HTTP proxy; Test Connection,
// Log In and Log Out. Its controller also runs the quiet automatic login at start.
//
// Creating it reads the stored connection settings and makes them the shared ones (as the
// client's restoreConnectionSettings does). The shared settings change only through the
// panel's buttons and the automatic login: a controller released without either (the panel
// closed with its window's close button or Escape) puts back the shared settings that held
// before it was created.
//
// The password fields never show their text, and nothing here logs them.
class AcuityLogin : public QObject, public AcuityUnwiredProtocol
{
    Q_OBJECT

public:
    // Tags of the panel's two buttons.
    enum Tag { LogOutTag = 0, LogInTag = 1 };

    // Field keys, as the controls are bound to them.
    static inline const QString ServerAddressKey = QStringLiteral("serverAddress");
    static inline const QString UsernameKey = QStringLiteral("username");
    static inline const QString PasswordKey = QStringLiteral("password");
    static inline const QString RememberUserCredentialsKey = QStringLiteral("rememberUserCredentials");
    static inline const QString ProxyServerKey = QStringLiteral("proxyServer");
    static inline const QString ProxyPortKey = QStringLiteral("proxyPort");
    static inline const QString ProxyUsernameKey = QStringLiteral("proxyUsername");
    static inline const QString ProxyPasswordKey = QStringLiteral("proxyPassword");
    static inline const QString TestConnectionStatusKey = QStringLiteral("testConnectionStatus");

    // Uses the shared client unless another is given.
    explicit AcuityLogin(AcuityOnlineService *client = nullptr);
    ~AcuityLogin() override;

    // AcuityUnwiredProtocol
    void releaseTopLevelNibObjects() override;
    QWidget *view() const override { return m_view; }

    // Fills the fields from the stored settings (which become the shared ones).
    void updateConnectionInfo();
    // A new record of the fields: passwords enciphered, only the server address stored unless
    // remember is ticked.
    AcuityConnectionInfo connectionInfo() const;

    // The buttons' actions. Each alerts the user to what went wrong.
    void testConnection();
    // Log In or Log Out. Log Out forgets the login (no call and no upload goes out until the
    // next one) and the stored settings.
    void login(Tag tag);
    // The automatic login: quiet, with the settings read at creation; a failure leaves the
    // plug-in logged out.
    bool loginQuietly();

    // A control cleared the field of key: texts become empty, the port 0, the tick clear.
    void setNilValueForKey(const QString &key);

    // Moves what is being typed into the fields.
    void endEditing();

    QString serverAddress() const { return m_serverAddress; }
    void setServerAddress(const QString &serverAddress);
    QString username() const { return m_username; }
    void setUsername(const QString &username);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    bool rememberUserCredentials() const { return m_rememberUserCredentials; }
    void setRememberUserCredentials(bool remember);
    QString proxyServer() const { return m_proxyServer; }
    void setProxyServer(const QString &proxyServer);
    quint16 proxyPort() const { return m_proxyPort; }
    void setProxyPort(quint16 proxyPort);
    QString proxyUsername() const { return m_proxyUsername; }
    void setProxyUsername(const QString &proxyUsername);
    QString proxyPassword() const { return m_proxyPassword; }
    void setProxyPassword(const QString &proxyPassword);
    QString testConnectionStatus() const { return m_testConnectionStatus; }
    void setTestConnectionStatus(const QString &status);

    // The panel's controls, bound to the fields (for the panel host and tests).
    QLineEdit *serverAddressField() const { return m_serverAddressField; }
    QLineEdit *usernameField() const { return m_usernameField; }
    QLineEdit *passwordField() const { return m_passwordField; }
    QCheckBox *rememberUserCredentialsBox() const { return m_rememberBox; }
    QLineEdit *proxyServerField() const { return m_proxyServerField; }
    QLineEdit *proxyPortField() const { return m_proxyPortField; }
    QLineEdit *proxyUsernameField() const { return m_proxyUsernameField; }
    QLineEdit *proxyPasswordField() const { return m_proxyPasswordField; }
    QLabel *testConnectionStatusLabel() const { return m_statusLabel; }
    QPushButton *logInButton() const { return m_logInButton; }
    QPushButton *logOutButton() const { return m_logOutButton; }
    QPushButton *testConnectionButton() const { return m_testConnectionButton; }

private:
    void buildView();
    void closeWindow();
    void wipeSecrets();
    // The port field's text: empty is no port.
    void setProxyPortFromText(const QString &text);

    QPointer<QWidget> m_view;
    // The fields, in the order the controls are bound to them.
    QString m_serverAddress;
    QString m_username;
    QString m_password;
    bool m_rememberUserCredentials = false;
    QString m_proxyServer;
    quint16 m_proxyPort = 0;
    QString m_proxyUsername;
    QString m_proxyPassword;
    QString m_testConnectionStatus;

    AcuityOnlineService *m_client = nullptr;
    // What was shared before this controller read the stored settings, and whether a button or
    // the automatic login has since decided the shared settings.
    std::optional<AcuityConnectionInfo> m_sharedInfoBeforeOpening;
    bool m_sharedInfoSettled = false;

    QLineEdit *m_serverAddressField = nullptr;
    QLineEdit *m_usernameField = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QCheckBox *m_rememberBox = nullptr;
    QLineEdit *m_proxyServerField = nullptr;
    QLineEdit *m_proxyPortField = nullptr;
    QLineEdit *m_proxyUsernameField = nullptr;
    QLineEdit *m_proxyPasswordField = nullptr;
    QLabel *m_statusLabel = nullptr;
    QPushButton *m_testConnectionButton = nullptr;
    QPushButton *m_logOutButton = nullptr;
    QPushButton *m_logInButton = nullptr;
};
