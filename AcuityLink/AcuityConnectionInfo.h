#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// What the user typed to reach the Acuity service: server address, user name, password and
// HTTP proxy. Passwords are only ever held enciphered (under the plug-in's cipher key); they are
// deciphered on demand, for a field of the login panel or for one request.
class AcuityConnectionInfo
{
public:
    // Keys of the stored form, the host's "serverOpts" dictionary.
    static inline const QString ServerAddressKey = QStringLiteral("ServerAddress");
    static inline const QString UsernameKey = QStringLiteral("Username");
    static inline const QString PasswordKey = QStringLiteral("Password");
    static inline const QString ProxyServerKey = QStringLiteral("ProxyServer");
    static inline const QString ProxyUserKey = QStringLiteral("ProxyUser");
    static inline const QString ProxyPasswordKey = QStringLiteral("ProxyPassword");
    static inline const QString ProxyPortKey = QStringLiteral("ProxyPort");

    QString serverAddress() const { return m_serverAddress; }
    void setServerAddress(const QString &serverAddress) { m_serverAddress = serverAddress; }
    QString username() const { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    // The enciphered password; null when there is none.
    QByteArray password() const { return m_password; }
    void setPassword(const QByteArray &password) { m_password = password; }
    QString proxyServerAddress() const { return m_proxyServerAddress; }
    void setProxyServerAddress(const QString &address) { m_proxyServerAddress = address; }
    QString proxyUsername() const { return m_proxyUsername; }
    void setProxyUsername(const QString &username) { m_proxyUsername = username; }
    QByteArray proxyPassword() const { return m_proxyPassword; }
    void setProxyPassword(const QByteArray &password) { m_proxyPassword = password; }
    quint16 proxyPort() const { return m_proxyPort; }
    void setProxyPort(quint16 port) { m_proxyPort = port; }
    bool onlySaveServerAddress() const { return m_onlySaveServerAddress; }
    void setOnlySaveServerAddress(bool only) { m_onlySaveServerAddress = only; }

    // Enciphers the UTF-8 bytes of password and keeps them, replacing the previous password.
    void setAndEncryptPassword(const QString &password);
    // The password as text; empty when there is none or it cannot be deciphered (another key).
    QString decryptedPassword() const;
    void setAndEncryptProxyPassword(const QString &password);
    QString decryptedProxyPassword() const;

    // The deciphered UTF-8 bytes, for a request. The caller wipes them when done.
    QByteArray decryptedPasswordData() const;
    QByteArray decryptedProxyPasswordData() const;

    // The stored form, built afresh: the server address alone when onlySaveServerAddress is
    // set, otherwise every key, with the passwords as enciphered data (an invalid QVariant when
    // there is none).
    QVariantMap connectionAttributes() const;

    // Reads a stored form. Passwords stored as data are taken as enciphered; passwords stored
    // as text (settings of an older version) are enciphered now, and plainTextPasswordsFound
    // tells the caller to store them again. Anything else gives no password.
    static AcuityConnectionInfo connectionInfoFromAttributes(
        const QVariantMap &attributes, bool *plainTextPasswordsFound = nullptr);

    friend bool operator==(const AcuityConnectionInfo &, const AcuityConnectionInfo &) = default;

private:
    QString m_serverAddress;
    QString m_username;
    QByteArray m_password;
    QString m_proxyServerAddress;
    QString m_proxyUsername;
    QByteArray m_proxyPassword;
    quint16 m_proxyPort = 0;
    bool m_onlySaveServerAddress = false;
};
