/*
 * Keeps the plug-in's own settings in one INI file: the cipher key for stored passwords and the
 * locations of the trusted certificate authorities. The authority settings are read from the file
 * at each call, while the cipher key is held in a state shared by the whole process once it has
 * been read or made. A key is made on first need, and the file is restricted to its owner before
 * the key goes in.
 */
#include "AcuityLink/AcuityPlugInSettings.h"

#include "AcuityLink/TGAcuityLinkLog.h"
#include "Toolbelt/TGEncryption.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kCipherKey = QStringLiteral("CipherKey");
const QString kTrustedCAFile = QStringLiteral("TrustedCAFile");
const QString kTrustedCAPath = QStringLiteral("TrustedCAPath");
constexpr int kCipherKeyLength = 28;
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOthersAccess
    = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

struct KeyState
{
    // While not empty, this wins over the stored key and is never written to the file.
    QString override;
    QString stored; // read or made once per process
};

KeyState &keyState()
{
    static KeyState state;
    return state;
}

// Makes sure the file exists with owner-only permissions before anything is written to it, so
// that the key is never readable by others, not even for a moment.
bool prepareOwnerOnlyFile(const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // An existing file is not opened, so its other settings survive. NewOnly makes the open fail
    // if the file appears after the check; the key then stays in memory only.
    if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        return false;
    file.close();
    return file.setPermissions(kOwnerOnly);
}

QString readSetting(const QString &key)
{
    QSettings settings(AcuityPlugInSettings::settingsFilePath(), QSettings::IniFormat);
    // A missing entry reads as an empty string, which cipherKey takes as no key yet.
    return settings.value(key).toString();
}

} // namespace

QString AcuityPlugInSettings::settingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Tanager/AcuityLink.conf");
}

QString AcuityPlugInSettings::cipherKey()
{
    KeyState &state = keyState();
    if (!state.override.isEmpty())
        return state.override;
    if (!state.stored.isEmpty())
        return state.stored;

    const QString path = settingsFilePath();
    const QString existing = readSetting(kCipherKey);
    if (!existing.isEmpty()) {
        state.stored = existing;
        // An older file may have been made with the umask's permissions.
        if (QFile::permissions(path) & kOthersAccess)
            QFile::setPermissions(path, kOwnerOnly);
        return state.stored;
    }

    // On failure nothing is remembered, so the caller gets an empty key and the next call tries
    // again.
    const QString key = TGEncryption::randomKey(kCipherKeyLength);
    if (key.isEmpty()) {
        qCWarning(lcAcuityLink) << "Could not make a cipher key for stored passwords";
        return {};
    }
    // Remembered before any file work: if writing fails, later calls still answer this key instead
    // of making another that could not decipher passwords already enciphered.
    state.stored = key;
    if (!prepareOwnerOnlyFile(path)) {
        qCWarning(lcAcuityLink) << "Could not keep the cipher key in" << path
                                << "; passwords stored now can be read back only by this session";
        return key;
    }
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(kCipherKey, key);
    // Writes now, so that the permissions and status below concern the finished file.
    settings.sync();
    // QSettings replaces the file on writing; keep it owner-only whatever it did.
    QFile::setPermissions(path, kOwnerOnly);
    if (settings.status() != QSettings::NoError)
        qCWarning(lcAcuityLink) << "Could not keep the cipher key in" << path
                                << "; passwords stored now can be read back only by this session";
    return key;
}

// An empty key ends the override, and cipherKey goes back to the stored key.
void AcuityPlugInSettings::setCipherKeyOverride(const QString &key)
{
    keyState().override = key;
}

QString AcuityPlugInSettings::trustedCertificateAuthorityFile()
{
    return readSetting(kTrustedCAFile);
}

QString AcuityPlugInSettings::trustedCertificateAuthorityDirectory()
{
    return readSetting(kTrustedCAPath);
}
