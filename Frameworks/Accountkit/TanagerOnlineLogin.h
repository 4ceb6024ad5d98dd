#pragma once

#include "Accountkit/TGLoginInfo.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <optional>

// Logging into the suite's online service. The login is one HTTPS POST to the address the online
// configuration names "LoginURL" (form fields username, password, districtID); the reply is a
// LoginResult document (see docs/formats.md). Only https addresses are used and the server's
// certificate is verified. Passwords and the credentials text are never logged.
class TanagerOnlineLogin
{
public:
    // What the login panel hands back.
    struct PanelAnswer
    {
        QString username;
        QString password;
        qint64 districtID = 0;
        bool saveCredentials = false;
    };

    TanagerOnlineLogin();
    ~TanagerOnlineLogin();

    // The login panel: asks for the account, logs in, and saves the credentials when asked to
    // and the login succeeded. A cancelled panel gives a failed result.
    static TGLoginResult showOnlineLogin();

    void setUsername(const QString &username) { m_username = username; }
    void setPassword(const QString &password) { m_password = password; }
    void setDistrictID(qint64 districtID) { m_districtID = districtID; }
    // login: the call with the values set; true on success.
    bool login();
    TGLoginResult loginResults() const { return m_results; }
    // Logs in with the saved credentials; a failed result when there are none. A failed login
    // leaves the saved credentials as they are.
    TGLoginResult loginUsingSavedCredentials();
    // Nothing to release: the panel is made and dropped by showOnlineLogin.
    void releaseTopLevelNibObjects() { }

    // Tests: the panel's answer (nullopt: cancelled) instead of a window, and the authorities
    // the loopback server's certificate is signed by.
    static void setPanelHandlerForTesting(std::function<std::optional<PanelAnswer>()> handler);
    static void setCACertificatesForTesting(const QList<QSslCertificate> &certificates);

private:
    QString m_username;
    QString m_password;
    qint64 m_districtID = 0;
    TGLoginResult m_results;
};
