/*
 * Stores one set of online credentials as compact JSON, in the desktop keychain or, when that
 * fails, in an encrypted file whose key lies in a second file. Saving and reading try the keychain
 * first and fall back to the file; removing goes through both. Keychain jobs are asynchronous, and
 * run turns each into a blocking call. The switch g_keychainEnabled applies to the whole process,
 * and turning it off leaves only the file.
 */
#include "Accountkit/TGSavedCredentials.h"

#include "Accountkit/TGAccountkitLog.h"
#include "Toolbelt/TGEncryption.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Tanager Online");
const QString kKey = QStringLiteral("credentials");
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
bool g_keychainEnabled = true;

QString configurationFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tanager");
}

QString keyFilePath()
{
    return configurationFolder() + QStringLiteral("/OnlineCredentials.key");
}

// Written owner-only from the first byte on.
bool writeOwnerOnly(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(kOwnerOnly);
    // commit moves the finished temporary file over the old one, so a failed write leaves the
    // earlier contents in place.
    return file.write(data) == data.size() && file.commit() && QFile::setPermissions(path, kOwnerOnly);
}

// Returns the stored key, or an empty string when there is none and create is false. A blank key
// file counts as none. A new key is returned only once it has been written, since data sealed
// under an unsaved key could not be read again.
QString fallbackKey(bool create)
{
    QFile file(keyFilePath());
    if (file.open(QIODevice::ReadOnly)) {
        const QString key = QString::fromLatin1(file.readAll()).trimmed();
        if (!key.isEmpty())
            return key;
    }
    if (!create)
        return {};
    const QString key = TGEncryption::randomKey();
    if (key.isEmpty() || !writeOwnerOnly(keyFilePath(), key.toLatin1()))
        return {};
    return key;
}

QByteArray encoded(const TGSavedCredentials::Credentials &credentials)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("username"), credentials.username },
                             { QStringLiteral("password"), credentials.password },
                             { QStringLiteral("districtID"), double(credentials.districtID) } })
        .toJson(QJsonDocument::Compact);
}

std::optional<TGSavedCredentials::Credentials> decoded(const QByteArray &data)
{
    const QJsonObject object = QJsonDocument::fromJson(data).object();
    // Malformed data parses to an empty object and ends here too.
    if (object.isEmpty() || object.value(QStringLiteral("username")).toString().isEmpty())
        return std::nullopt;
    return TGSavedCredentials::Credentials { object.value(QStringLiteral("username")).toString(),
        object.value(QStringLiteral("password")).toString(),
        static_cast<qint64>(object.value(QStringLiteral("districtID")).toDouble()) };
}

// Runs a keychain job to its end; true when it succeeded.
bool run(QKeychain::Job &job)
{
    // The callers keep their jobs on the stack, so a job must not delete itself when it finishes.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // Other events are still handled during this wait, so the application's code can be entered
    // again before run returns.
    loop.exec();
    return job.error() == QKeychain::NoError;
}

} // namespace

bool TGSavedCredentials::saveCredentials(const Credentials &credentials)
{
    const QByteArray data = encoded(credentials);
    if (g_keychainEnabled) {
        QKeychain::WritePasswordJob job(kService);
        job.setKey(kKey);
        job.setBinaryData(data);
        if (run(job)) {
            // Drops an older fallback copy, which savedCredentials could otherwise return if the
            // keychain fails later.
            QFile::remove(fallbackFilePath());
            return true;
        }
        qCInfo(lcAccountkit) << "No secret service answered; the credentials are kept enciphered in a file";
    }
    const QString key = fallbackKey(true);
    const QByteArray sealed = key.isEmpty() ? QByteArray() : TGEncryption::encryptDataUsingKey(data, key);
    if (sealed.isNull() || !writeOwnerOnly(fallbackFilePath(), sealed)) {
        qCWarning(lcAccountkit) << "Could not save the online credentials";
        return false;
    }
    return true;
}

std::optional<TGSavedCredentials::Credentials> TGSavedCredentials::savedCredentials()
{
    if (g_keychainEnabled) {
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(kKey);
        // A failed read, including one that finds no entry, goes on to the file; an entry that is
        // found but cannot be decoded gives nullopt without trying it.
        if (run(job))
            return decoded(job.binaryData());
    }
    QFile file(fallbackFilePath());
    // Passing false keeps a mere read from creating a key file.
    const QString key = fallbackKey(false);
    if (key.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = TGEncryption::decryptDataUsingKey(file.readAll(), key);
    if (data.isNull()) {
        qCWarning(lcAccountkit) << "The saved online credentials could not be read";
        return std::nullopt;
    }
    return decoded(data);
}

void TGSavedCredentials::removeSavedCredentials()
{
    if (g_keychainEnabled) {
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(kKey);
        run(job);
    }
    // The key file stays, and the next fallback save uses it again.
    QFile::remove(fallbackFilePath());
}

void TGSavedCredentials::setKeychainEnabled(bool enabled)
{
    g_keychainEnabled = enabled;
}

QString TGSavedCredentials::fallbackFilePath()
{
    return configurationFolder() + QStringLiteral("/OnlineCredentials.dat");
}
