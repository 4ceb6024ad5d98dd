#include "Toolbelt/TGFoundationExtensions.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVariant>

#include <cmath>
#include <limits>

namespace Toolbelt {

bool isNullOrEmptyString(const QString &string)
{
    return string.isEmpty();
}

bool isEmptyString(const QString &string)
{
    return string.isEmpty();
}

bool isEmptyStringAfterTrimmingWhitespaceAndNewlineCharacters(const QString &string)
{
    return string.trimmed().isEmpty();
}

bool startsWithString(const QString &string, const QString &prefix)
{
    return startsWithStringCaseInsensitiveCompare(string, prefix, false);
}

bool startsWithStringCaseInsensitiveCompare(const QString &string, const QString &prefix, bool caseInsensitiveCompare)
{
    if (prefix.isEmpty())
        return false;
    return string.startsWith(prefix, caseInsensitiveCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

QString stringURLBeginningWithHTTP(const QString &string)
{
    const QString trimmed = string.trimmed();
    if (trimmed.isEmpty())
        return trimmed;
    static const QRegularExpression withAuthority(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (withAuthority.match(trimmed).hasMatch() || trimmed.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return trimmed;
    return QStringLiteral("http://") + trimmed;
}

bool hasExtension(const QString &path, const QString &extension)
{
    return QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) == 0;
}

QStringList fileNamesAtPathWithExtension(const QString &directory, const QString &extension)
{
    QStringList names;
    // By name, so that lists do not depend on the file system's order.
    const QStringList entries = QDir(directory).entryList(QDir::Files, QDir::Name);
    for (const QString &entry : entries) {
        if (hasExtension(entry, extension))
            names.append(entry);
    }
    return names;
}

QStringList pathsWithExtensionInDirectory(const QString &extension, const QString &directory)
{
    const QDir folder(directory);
    QStringList paths = fileNamesAtPathWithExtension(directory, extension);
    for (QString &path : paths)
        path = folder.filePath(path);
    return paths;
}

QStringList documentFileTypes()
{
    static const QStringList types = [] {
        const QStringList lowerCase = { QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"),
            QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ppt"), QStringLiteral("pptx"),
            QStringLiteral("pps"), QStringLiteral("ppsx"), QStringLiteral("odt"), QStringLiteral("ods"),
            QStringLiteral("odp"), QStringLiteral("rtf"), QStringLiteral("txt"), QStringLiteral("csv"),
            QStringLiteral("pages"), QStringLiteral("numbers"), QStringLiteral("key") };
        QStringList all = lowerCase;
        for (const QString &type : lowerCase)
            all.append(type.toUpper());
        return all;
    }();
    return types;
}

namespace {

qsizetype skipSpaceAndSign(const QString &s, bool *negative)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    *negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        *negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    return i;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

qint64 integerValueOfString(const QString &string)
{
    bool negative = false;
    qsizetype i = skipSpaceAndSign(string, &negative);
    quint64 value = 0;
    const quint64 limit
        = negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    for (; i < string.size() && isDigit(string.at(i)); ++i) {
        const quint64 digit = quint64(string.at(i).unicode() - '0');
        if (value > (limit - digit) / 10) {
            value = limit;
            while (i < string.size() && isDigit(string.at(i)))
                ++i;
            break;
        }
        value = value * 10 + digit;
    }
    if (negative)
        return value == limit ? std::numeric_limits<qint64>::min() : -qint64(value);
    return qint64(value);
}

bool boolValueOfString(const QString &string)
{
    bool negative = false;
    qsizetype i = skipSpaceAndSign(string, &negative);
    while (i < string.size() && string.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= string.size())
        return false;
    const QChar c = string.at(i);
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t')
        || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

double doubleValueOfString(const QString &string)
{
    bool negative = false;
    const qsizetype start = skipSpaceAndSign(string, &negative);
    qsizetype end = start;
    while (end < string.size() && isDigit(string.at(end)))
        ++end;
    if (end < string.size() && string.at(end) == QLatin1Char('.')) {
        ++end;
        while (end < string.size() && isDigit(string.at(end)))
            ++end;
    }
    if (end > start && end < string.size()
        && (string.at(end) == QLatin1Char('e') || string.at(end) == QLatin1Char('E'))) {
        qsizetype e = end + 1;
        if (e < string.size() && (string.at(e) == QLatin1Char('+') || string.at(e) == QLatin1Char('-')))
            ++e;
        if (e < string.size() && isDigit(string.at(e))) {
            while (e < string.size() && isDigit(string.at(e)))
                ++e;
            end = e;
        }
    }
    bool ok = false;
    const double value = string.mid(start, end - start).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

namespace {

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

} // namespace

qint64 integerForKey(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = dictionary.value(key);
    if (!value.isValid())
        return 0;
    if (isText(value))
        return integerValueOfString(value.toString());
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        return std::isfinite(d) ? qint64(d) : 0;
    }
    return value.toLongLong();
}

bool boolForKey(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = dictionary.value(key);
    if (!value.isValid())
        return false;
    if (isText(value))
        return boolValueOfString(value.toString());
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return value.toDouble() != 0.0;
    return value.toBool();
}

quint64 unsignedLongForKey(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = dictionary.value(key);
    if (!value.isValid())
        return 0;
    if (isText(value)) {
        // Unsigned texts may exceed the signed range (64-bit screen-object IDs).
        const QString text = value.toString().trimmed();
        bool ok = false;
        const quint64 direct = text.toULongLong(&ok);
        if (ok)
            return direct;
        const qint64 signedValue = integerValueOfString(text);
        return signedValue < 0 ? 0 : quint64(signedValue);
    }
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::UInt
        || value.typeId() == QMetaType::ULong)
        return value.toULongLong();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        return std::isfinite(d) && d > 0 ? quint64(d) : 0;
    }
    const qint64 signedValue = value.toLongLong();
    return signedValue < 0 ? 0 : quint64(signedValue);
}

double floatForKey(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = dictionary.value(key);
    if (!value.isValid())
        return 0.0;
    if (isText(value))
        return doubleValueOfString(value.toString());
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

qint64 integerForKey(const QMap<QString, QString> &dictionary, const QString &key)
{
    return integerValueOfString(dictionary.value(key));
}

bool boolForKey(const QMap<QString, QString> &dictionary, const QString &key)
{
    return boolValueOfString(dictionary.value(key));
}

quint64 unsignedLongForKey(const QMap<QString, QString> &dictionary, const QString &key)
{
    QVariantMap single;
    if (dictionary.contains(key))
        single.insert(key, dictionary.value(key));
    return unsignedLongForKey(single, key);
}

double floatForKey(const QMap<QString, QString> &dictionary, const QString &key)
{
    return doubleValueOfString(dictionary.value(key));
}

} // namespace Toolbelt
