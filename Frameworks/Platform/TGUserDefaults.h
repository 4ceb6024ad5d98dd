#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>

#include <memory>

class QSettings;

// The user defaults of one application: one INI file, by default
// <config location>/Tanager/<application>.conf. Values are property-list values (strings,
// numbers, booleans, data, dates, and lists and maps of them, nested) and read back with the
// type they were stored with. A missing key reads as an invalid QVariant, a null string,
// 0, false, or an empty data, list or map.
class TGUserDefaults
{
public:
    explicit TGUserDefaults(const QString &applicationName);
    ~TGUserDefaults();
    TGUserDefaults(const TGUserDefaults &) = delete;
    TGUserDefaults &operator=(const TGUserDefaults &) = delete;

    // The defaults of the running application (QCoreApplication::applicationName()). The same
    // object is returned every time; it follows changes of the application name and of the
    // storage directory.
    static TGUserDefaults &standardUserDefaults();

    // Where defaults files are kept from now on (tests point this at their own folder); a null
    // string restores the standard location.
    static void setStorageDirectory(const QString &directory);
    static QString storageDirectory();

    QString applicationName() const;
    QString filePath() const;

    QVariant objectForKey(const QString &key) const;
    // A string, or a number's text; null otherwise.
    QString stringForKey(const QString &key) const;
    // Numbers and booleans, and strings that read as numbers ("YES"/"true" count as true).
    qint64 integerForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    QByteArray dataForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;

    // An invalid value removes the key. Returns false (storing nothing) for an empty key or a
    // value that cannot be stored.
    bool setObjectForKey(const QVariant &value, const QString &key);
    void removeObjectForKey(const QString &key);
    // Writes pending changes and picks up changes made by others; false when the file cannot be
    // written or read.
    bool synchronize();

private:
    void open(const QString &applicationName);

    QString m_applicationName;
    QString m_directory;
    std::unique_ptr<QSettings> m_settings;
};
