/*
 * Converts connection settings between their in-memory form and the stored attribute map, keeping
 * passwords enciphered in both. Setters pass text through encipher, and the decrypted… getters
 * reverse it on each call without keeping the result. Both directions take their key from
 * AcuityPlugInSettings, so a stored password is readable only while that key stays the same.
 */
#include "AcuityLink/AcuityConnectionInfo.h"

#include "AcuityLink/AcuityPlugInSettings.h"
#include "Toolbelt/TGEncryption.h"

#include <QMetaType>

#include <openssl/crypto.h>

namespace {

QByteArray encipher(const QString &text)
{
    QByteArray plain = text.toUtf8();
    QByteArray sealed = TGEncryption::encryptDataUsingKey(plain, AcuityPlugInSettings::cipherKey());
    // Wiped only after enciphering has read the bytes. OPENSSL_cleanse is used because a plain
    // memset on a buffer about to be freed may be optimised away.
    OPENSSL_cleanse(plain.data(), plain.size());
    return sealed;
}

QByteArray decipher(const QByteArray &sealed)
{
    // No stored password means no cipher call; the callers get an empty result.
    if (sealed.isEmpty())
        return {};
    return TGEncryption::decryptDataUsingKey(sealed, AcuityPlugInSettings::cipherKey());
}

QString decipherToText(const QByteArray &sealed)
{
    QByteArray plain = decipher(sealed);
    // The text is its own copy, so the bytes can be wiped once it exists.
    const QString text = QString::fromUtf8(plain);
    OPENSSL_cleanse(plain.data(), plain.size());
    return text;
}

QVariant storedPassword(const QByteArray &sealed)
{
    return sealed.isEmpty() ? QVariant() : QVariant(sealed);
}

// One stored password: data is already enciphered, text is enciphered now, anything else
// (the null placeholder, a number, nothing) is no password.
QByteArray readStoredPassword(const QVariant &value, bool *wasPlainText)
{
    // The flag is only ever raised here, never lowered, so the caller must pass a valid pointer to
    // a bool that starts as false. One bool can then serve both passwords.
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::QString:
        *wasPlainText = true;
        return encipher(value.toString());
    default:
        return {};
    }
}

} // namespace

void AcuityConnectionInfo::setAndEncryptPassword(const QString &password)
{
    m_password = encipher(password);
}

QString AcuityConnectionInfo::decryptedPassword() const
{
    return decipherToText(m_password);
}

void AcuityConnectionInfo::setAndEncryptProxyPassword(const QString &password)
{
    m_proxyPassword = encipher(password);
}

QString AcuityConnectionInfo::decryptedProxyPassword() const
{
    return decipherToText(m_proxyPassword);
}

QByteArray AcuityConnectionInfo::decryptedPasswordData() const
{
    return decipher(m_password);
}

QByteArray AcuityConnectionInfo::decryptedProxyPasswordData() const
{
    return decipher(m_proxyPassword);
}

QVariantMap AcuityConnectionInfo::connectionAttributes() const
{
    QVariantMap attributes;
    attributes.insert(ServerAddressKey, m_serverAddress.isNull() ? QString(QLatin1String("")) : m_serverAddress);
    // A map written this way has no ProxyServerKey, so reading it back leaves the proxy fields at
    // their defaults, with port 0. The flag itself is not stored either, and is false in whatever
    // is read back.
    if (m_onlySaveServerAddress)
        return attributes;
    attributes.insert(UsernameKey, m_username.isNull() ? QString(QLatin1String("")) : m_username);
    attributes.insert(PasswordKey, storedPassword(m_password));
    attributes.insert(
        ProxyServerKey, m_proxyServerAddress.isNull() ? QString(QLatin1String("")) : m_proxyServerAddress);
    attributes.insert(ProxyUserKey, m_proxyUsername.isNull() ? QString(QLatin1String("")) : m_proxyUsername);
    attributes.insert(ProxyPasswordKey, storedPassword(m_proxyPassword));
    attributes.insert(ProxyPortKey, int(m_proxyPort));
    return attributes;
}

AcuityConnectionInfo AcuityConnectionInfo::connectionInfoFromAttributes(
    const QVariantMap &attributes, bool *plainTextPasswordsFound)
{
    AcuityConnectionInfo info;
    bool plainText = false;
    info.m_password = readStoredPassword(attributes.value(PasswordKey), &plainText);
    info.m_serverAddress = attributes.value(ServerAddressKey).toString();
    info.m_username = attributes.value(UsernameKey).toString();
    // The proxy entries only count when the proxy server was stored, even as empty text.
    if (attributes.contains(ProxyServerKey)) {
        info.m_proxyPassword = readStoredPassword(attributes.value(ProxyPasswordKey), &plainText);
        info.m_proxyServerAddress = attributes.value(ProxyServerKey).toString();
        info.m_proxyUsername = attributes.value(ProxyUserKey).toString();
        // A missing or non-numeric entry converts to 0, the same as the default port.
        info.m_proxyPort = quint16(attributes.value(ProxyPortKey).toLongLong());
    }
    // The out parameter is optional, which is why the flag is gathered in a local variable first.
    if (plainTextPasswordsFound)
        *plainTextPasswordsFound = plainText;
    return info;
}
