// Connection settings: the record, its stored form under "serverOpts", the cipher key, and the
// shared plug-in state.
#include "AcuityClientFixture.h"

#include "AcuityLink/TGAssignment.h"
#include "AcuityLink/TGDistrict.h"
#include "Toolbelt/TGEncryption.h"

#include "soapClickerServicePortBindingProxy.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Checks how connection settings are held, stored and read back. A record enciphers its passwords
// as they are set and turns into a map, which the client saves in QSettings from the shared
// AcuityDataService; restoring goes the other way and also sets the client's endpoint and proxy.
// What can be deciphered depends on the cipher key in force: the fixture overrides it for its
// tests, while the plug-in settings test works with the generated key and its file. The last test
// covers the model objects built from the service's value objects.
AcuityConnectionInfo fullRecord()
{
    AcuityConnectionInfo info;
    info.setServerAddress(QStringLiteral("https://acuity.example.org"));
    info.setUsername(QStringLiteral("teacher"));
    info.setAndEncryptPassword(QStringLiteral("S3cret-Pässword"));
    info.setProxyServerAddress(QStringLiteral("proxy.example.org"));
    info.setProxyUsername(QStringLiteral("proxy-user"));
    info.setAndEncryptProxyPassword(QStringLiteral("proxy-secret"));
    info.setProxyPort(3128);
    return info;
}

// Gives an empty map when nothing is stored, so a missing entry reads as an invalid value.
QVariantMap storedSettings()
{
    return QSettings().value(AcuityOnlineService::ServerOptionsKey).toMap();
}

// Syncs first so that pending changes are on disk, then returns the raw bytes. This lets a test
// search for plain passwords in the file itself and not only in what QSettings reports. A file
// that cannot be opened gives an empty array.
QByteArray hostSettingsFileContents()
{
    QSettings settings;
    settings.sync();
    QFile file(settings.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The record hands out the enciphered bytes through password() and the plain text only through the
// decrypting getters. The "ä" checks that the text passes through as UTF-8.
TEST_F(AcuityClientTest, PasswordsAreHeldEnciphered)
{
    const AcuityConnectionInfo info = fullRecord();
    EXPECT_FALSE(info.password().isEmpty());
    EXPECT_FALSE(info.password().contains("S3cret"));
    EXPECT_EQ(info.decryptedPassword(), QStringLiteral("S3cret-Pässword"));
    EXPECT_EQ(info.decryptedProxyPassword(), QStringLiteral("proxy-secret"));
    EXPECT_EQ(info.decryptedPasswordData(), QStringLiteral("S3cret-Pässword").toUtf8());
    EXPECT_TRUE(AcuityConnectionInfo().decryptedPassword().isEmpty());

    AcuityConnectionInfo empty;
    empty.setAndEncryptPassword(QString());
    // A password set to nothing still yields enciphered bytes, which tells it apart from one never
    // set, although both decipher to an empty string.
    EXPECT_FALSE(empty.password().isEmpty()); // an empty password is still a password
    EXPECT_TRUE(empty.decryptedPassword().isEmpty());
}

TEST_F(AcuityClientTest, StoredFormHoldsEveryKeyOrTheServerAlone)
{
    AcuityConnectionInfo info = fullRecord();
    const QVariantMap attributes = info.connectionAttributes();
    // QVariantMap keeps its keys sorted, so the expected names have to be in alphabetical order.
    EXPECT_EQ(attributes.keys(),
        (QStringList {
            "Password", "ProxyPassword", "ProxyPort", "ProxyServer", "ProxyUser", "ServerAddress", "Username" }));
    // The type matters when reading back: a byte array is taken as enciphered, a string as plain
    // text from older settings.
    EXPECT_EQ(attributes.value("Password").typeId(), QMetaType::QByteArray);
    EXPECT_EQ(attributes.value("Password").toByteArray(), info.password());
    EXPECT_EQ(attributes.value("ProxyPort").toInt(), 3128);

    const QVariantMap none = AcuityConnectionInfo().connectionAttributes();
    EXPECT_FALSE(none.value("Password").isValid()); // the null placeholder
    EXPECT_EQ(none.value("ServerAddress").toString(), QString());
    // An address never set is stored as an empty string, unlike the password, which is stored as
    // an invalid value.
    EXPECT_EQ(none.value("ServerAddress").typeId(), QMetaType::QString);

    // The flag acts when the map is built; the record itself keeps its user name and passwords.
    info.setOnlySaveServerAddress(true);
    EXPECT_EQ(info.connectionAttributes().keys(), QStringList { "ServerAddress" });
}

// Saves the same record with and without the restriction to the server address, and restores it
// through a new client, so nothing can carry over from the one that saved it.
TEST_F(AcuityClientTest, SaveAndRestoreRoundTrip)
{
    for (const bool remember : { true, false }) {
        SCOPED_TRACE(remember ? "remembered" : "server only");
        AcuityConnectionInfo info = fullRecord();
        info.setOnlySaveServerAddress(!remember);
        useConnection(info);
        client->saveConnectionSettings();
        EXPECT_FALSE(hostSettingsFileContents().contains("S3cret"));

        // Empties the shared record, so that what is found there afterwards can only have come
        // from the restore.
        AcuityDataService::sharedInstance().setConnectionInfo(std::nullopt);
        AcuityOnlineService fresh;
        const AcuityConnectionInfo restored = fresh.restoreConnectionSettings();
        ASSERT_TRUE(AcuityDataService::sharedInstance().connectionInfo().has_value());
        EXPECT_EQ(*AcuityDataService::sharedInstance().connectionInfo(), restored);
        EXPECT_EQ(restored.serverAddress(), info.serverAddress());
        // The endpoint is the stored server address with the service path added.
        EXPECT_EQ(fresh.endpoint(), QStringLiteral("https://acuity.example.org/WebServices/Clicker"));
        if (remember) {
            EXPECT_EQ(restored.username(), QStringLiteral("teacher"));
            EXPECT_EQ(restored.decryptedPassword(), QStringLiteral("S3cret-Pässword"));
            EXPECT_EQ(restored.decryptedProxyPassword(), QStringLiteral("proxy-secret"));
            EXPECT_EQ(restored.proxyServerAddress(), QStringLiteral("proxy.example.org"));
            EXPECT_EQ(restored.proxyUsername(), QStringLiteral("proxy-user"));
            EXPECT_EQ(restored.proxyPort(), 3128);
            // The restored proxy is in force on the transport.
            EXPECT_STREQ(fresh.service()->proxy_host, "proxy.example.org");
            EXPECT_EQ(fresh.service()->proxy_port, 3128);
        } else {
            // Only the address was stored, so the other fields return to their empty defaults and
            // the transport gets no proxy.
            EXPECT_TRUE(restored.username().isEmpty());
            EXPECT_TRUE(restored.password().isEmpty());
            EXPECT_TRUE(restored.proxyPassword().isEmpty());
            EXPECT_TRUE(restored.proxyServerAddress().isEmpty());
            EXPECT_EQ(restored.proxyPort(), 0);
            EXPECT_EQ(fresh.service()->proxy_host, nullptr);
        }
    }
}

// Saving while there is no shared record means logged out, and removes the whole entry instead of
// writing an empty one.
TEST_F(AcuityClientTest, LoggingOutRemovesTheStoredSettings)
{
    useConnection(fullRecord());
    client->saveConnectionSettings();
    ASSERT_TRUE(QSettings().contains(AcuityOnlineService::ServerOptionsKey));
    AcuityDataService::sharedInstance().setConnectionInfo(std::nullopt);
    client->saveConnectionSettings();
    EXPECT_FALSE(QSettings().contains(AcuityOnlineService::ServerOptionsKey));

    // Nothing stored: an empty shared record and an empty endpoint, so calls fail.
    const AcuityConnectionInfo restored = client->restoreConnectionSettings();
    EXPECT_EQ(restored, AcuityConnectionInfo());
    // The restore puts a record in place even when nothing was stored: an empty one, not a missing
    // one.
    EXPECT_TRUE(AcuityDataService::sharedInstance().connectionInfo().has_value());
    EXPECT_EQ(client->endpoint(), QStringLiteral(""));
    // A call without an endpoint returns no value, which callers can tell apart from an empty list
    // of districts.
    EXPECT_FALSE(client->districts().has_value());
}

// Passwords stored as strings count as plain text. The restore reads them, enciphers them and
// writes the settings back by itself; the test never calls saveConnectionSettings.
TEST_F(AcuityClientTest, PlainTextPasswordsOfOlderSettingsAreEncipheredAtOnce)
{
    QVariantMap legacy;
    legacy.insert("ServerAddress", QStringLiteral("https://acuity.example.org"));
    legacy.insert("Username", QStringLiteral("teacher"));
    legacy.insert("Password", QStringLiteral("plain-Pässword"));
    legacy.insert("ProxyServer", QString(QLatin1String(""))); // empty, yet the proxy entries count
    legacy.insert("ProxyUser", QStringLiteral("pu"));
    legacy.insert("ProxyPassword", QStringLiteral("plain-proxy"));
    legacy.insert("ProxyPort", 8081);
    // An entry the client does not know must survive the rewriting, so the stored map has to be
    // updated and not rebuilt from the record.
    legacy.insert("Extra", QStringLiteral("kept"));
    QSettings().setValue(AcuityOnlineService::ServerOptionsKey, legacy);

    const AcuityConnectionInfo restored = client->restoreConnectionSettings();
    EXPECT_EQ(restored.decryptedPassword(), QStringLiteral("plain-Pässword"));
    EXPECT_EQ(restored.decryptedProxyPassword(), QStringLiteral("plain-proxy"));
    EXPECT_EQ(restored.proxyUsername(), QStringLiteral("pu"));
    EXPECT_EQ(restored.proxyPort(), 8081);

    const QVariantMap stored = storedSettings();
    EXPECT_EQ(stored.value("Password").typeId(), QMetaType::QByteArray);
    EXPECT_EQ(stored.value("ProxyPassword").typeId(), QMetaType::QByteArray);
    EXPECT_EQ(stored.value("Extra").toString(), QStringLiteral("kept"));
    EXPECT_EQ(stored.value("ProxyPort").toInt(), 8081);
    const QByteArray file = hostSettingsFileContents();
    // Searches only up to the letter before "ä", since the settings file may write a letter
    // outside ASCII in escaped form.
    EXPECT_FALSE(file.contains("plain-P")) << "plain password still on disk";
    EXPECT_FALSE(file.contains("plain-proxy"));

    // And it reads back the same from the enciphered form.
    AcuityOnlineService fresh;
    EXPECT_EQ(fresh.restoreConnectionSettings().decryptedPassword(), QStringLiteral("plain-Pässword"));
}

// A password that cannot be deciphered costs only the password: the restore goes on and the user
// name is still there.
TEST_F(AcuityClientTest, UnreadablePasswordsGiveEmptyPasswordsAndTheRestStays)
{
    struct Row
    {
        const char *what;
        QVariant password;
        QString expected;
    };
    // Properly enciphered data under a different key of the usual 28 characters, so the key is the
    // only thing wrong with it.
    const QByteArray underOtherKey
        = TGEncryption::encryptDataUsingKey("other", QStringLiteral("AnotherKeyOf28Characters0000"));
    // Covers a missing value, a wrong type, a wrong key and bytes that were never enciphered.
    const QList<Row> rows = {
        { "null placeholder", QVariant(), QString() },
        { "a number", QVariant(42), QString() },
        { "enciphered under another key", QVariant(underOtherKey), QString() },
        { "data that is not ours", QVariant(QByteArray("garbage")), QString() },
    };
    for (const Row &row : rows) {
        QVariantMap stored;
        stored.insert("ServerAddress", QStringLiteral("https://acuity.example.org"));
        stored.insert("Username", QStringLiteral("teacher"));
        stored.insert("Password", row.password);
        QSettings().setValue(AcuityOnlineService::ServerOptionsKey, stored);
        const AcuityConnectionInfo restored = client->restoreConnectionSettings();
        EXPECT_EQ(restored.decryptedPassword(), row.expected) << row.what;
        EXPECT_EQ(restored.username(), QStringLiteral("teacher")) << row.what;
    }

    // Without a ProxyServer entry the proxy entries are not read.
    QVariantMap stored;
    stored.insert("ServerAddress", QStringLiteral("https://acuity.example.org"));
    stored.insert("ProxyUser", QStringLiteral("pu"));
    stored.insert("ProxyPassword", QStringLiteral("pp"));
    stored.insert("ProxyPort", 99);
    QSettings().setValue(AcuityOnlineService::ServerOptionsKey, stored);
    const AcuityConnectionInfo restored = client->restoreConnectionSettings();
    // It is the presence of ProxyServer that counts: the older settings above had it with an empty
    // text and their proxy entries were read. Here it is absent, so the stored port 99 comes back
    // as 0.
    EXPECT_TRUE(restored.proxyUsername().isEmpty());
    EXPECT_TRUE(restored.proxyPassword().isEmpty());
    EXPECT_EQ(restored.proxyPort(), 0);
}

// Changes the key between saving and restoring. Both passwords are lost, while the user name,
// which is stored unenciphered, is not.
TEST_F(AcuityClientTest, SettingsWrittenUnderOneKeyGiveEmptyPasswordsUnderAnother)
{
    useConnection(fullRecord());
    client->saveConnectionSettings();
    AcuityPlugInSettings::setCipherKeyOverride(QStringLiteral("DifferentKey0123456789abcdef"));
    const AcuityConnectionInfo restored = client->restoreConnectionSettings();
    EXPECT_EQ(restored.username(), QStringLiteral("teacher"));
    EXPECT_TRUE(restored.decryptedPassword().isEmpty());
    EXPECT_TRUE(restored.decryptedProxyPassword().isEmpty());
}

// Does without the fixture, whose key override would hide the generated key. It clears any
// override first and leaves none behind.
TEST(AcuityPlugInSettings, CipherKeyIsMadeOnceAndKeptForItsOwnerOnly)
{
    AcuityPlugInSettings::setCipherKeyOverride({});
    const QString key = AcuityPlugInSettings::cipherKey();
    EXPECT_EQ(key.size(), 28);
    // A second call must return the same key; a new one would make passwords already stored
    // unreadable.
    EXPECT_EQ(AcuityPlugInSettings::cipherKey(), key);

    const QString path = AcuityPlugInSettings::settingsFilePath();
    EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME"))) << path.toStdString();
    ASSERT_TRUE(QFileInfo::exists(path));
    // The word struct is needed because a function and a type are both called stat.
    struct stat status
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &status), 0);
    // The mask drops the file type bits and keeps the permissions: reading and writing for the
    // owner, nothing for group and others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    QSettings stored(path, QSettings::IniFormat);
    EXPECT_EQ(stored.value("CipherKey").toString(), key);

    // An override takes precedence without replacing the generated key, which is back once the
    // override is cleared.
    AcuityPlugInSettings::setCipherKeyOverride(QStringLiteral("InjectedKey0123456789abcdefg"));
    EXPECT_EQ(AcuityPlugInSettings::cipherKey(), QStringLiteral("InjectedKey0123456789abcdefg"));
    AcuityPlugInSettings::setCipherKeyOverride({});
    EXPECT_EQ(AcuityPlugInSettings::cipherKey(), key);
}

// A null value object gives an object with ID 0 and empty texts instead of a crash.
TEST(AcuityModel, ObjectsFromValueObjectsAndTheirCopies)
{
    TGDistrict district(nullptr);
    EXPECT_EQ(district.ID(), 0);
    EXPECT_TRUE(district.name().isEmpty());

    district.setID(5);
    district.setName(QStringLiteral("North"));
    district.setSchools({ std::make_shared<TGSchool>() });
    // The copy carries the ID and the name, which description() returns, but is a plain
    // TGIDObject. Code that needs the schools must keep the district itself.
    const std::unique_ptr<TGIDObject> copy = district.copy();
    EXPECT_EQ(copy->ID(), 5);
    EXPECT_EQ(copy->description(), QStringLiteral("North"));
    EXPECT_EQ(dynamic_cast<TGDistrict *>(copy.get()), nullptr); // a plain object, without schools

    ns1__nameIdVO vo;
    std::string name = "Zürich";
    vo.id = -7;
    // The value object only points to the string, so name has to live as long as vo is read.
    vo.name = &name;
    // The service's text is read as UTF-8, which the "ü" would show if it went wrong; a negative
    // ID is taken over unchanged.
    EXPECT_EQ(TGSchool(&vo).name(), QStringLiteral("Zürich"));
    EXPECT_EQ(TGSchool(&vo).ID(), -7);

    EXPECT_FALSE(TGAssignment().isSelected());
    EXPECT_TRUE(TGAssignment(nullptr).assignmentId().isEmpty());
}
