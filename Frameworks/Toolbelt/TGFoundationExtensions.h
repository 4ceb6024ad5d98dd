#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace Toolbelt {

// Strings.
bool isNullOrEmptyString(const QString &string); // null or ""
bool isEmptyString(const QString &string); // the same test, under the name some callers use
bool isEmptyStringAfterTrimmingWhitespaceAndNewlineCharacters(const QString &string);
bool startsWithString(const QString &string, const QString &prefix); // case-sensitive
bool startsWithStringCaseInsensitiveCompare(const QString &string, const QString &prefix, bool caseInsensitiveCompare);

// A typed or stored address completed to a web address: text that names no scheme gets
// "http://" in front; addresses with a scheme ("https://...", "mailto:...") stay as they are.
QString stringURLBeginningWithHTTP(const QString &string);

// Extensions of the documents a link may point to (office files, PDF, text), in lower and
// upper case.
QStringList documentFileTypes();

// Files by extension. Extensions are given without their dot and compare without regard to case;
// a file's extension is what follows the last dot of its name.
bool hasExtension(const QString &path, const QString &extension);
// The names of the folder's files (folders left out) with that extension, sorted by name;
// empty for a missing folder.
QStringList fileNamesAtPathWithExtension(const QString &directory, const QString &extension);
// The same files as paths: the folder joined with each name.
QStringList pathsWithExtensionInDirectory(const QString &extension, const QString &directory);

// Dictionary values. Text is read the way stored documents hold numbers and flags: a leading
// number ("12", " -3", "4.7" gives 4 as an integer; "12px" gives 12), and a flag is true for
// text starting with "Y", "y", "T", "t" or a non-zero digit (so "True", "YES", "1"). A missing
// key or unreadable text gives 0 or false. Negative values give 0 as unsigned.
qint64 integerForKey(const QVariantMap &dictionary, const QString &key);
bool boolForKey(const QVariantMap &dictionary, const QString &key);
quint64 unsignedLongForKey(const QVariantMap &dictionary, const QString &key);
double floatForKey(const QVariantMap &dictionary, const QString &key);

qint64 integerForKey(const QMap<QString, QString> &dictionary, const QString &key);
bool boolForKey(const QMap<QString, QString> &dictionary, const QString &key);
quint64 unsignedLongForKey(const QMap<QString, QString> &dictionary, const QString &key);
double floatForKey(const QMap<QString, QString> &dictionary, const QString &key);

// The same readings of one text.
qint64 integerValueOfString(const QString &string);
bool boolValueOfString(const QString &string);
double doubleValueOfString(const QString &string);

} // namespace Toolbelt
