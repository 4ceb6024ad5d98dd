/*
 * Stores typed preferences in one INI file per application, as strings that can be turned back
 * into values. A write passes through setObjectForKey and storedForm to QSettings; a read passes
 * through objectForKey and valueOfStoredForm, after which the typed getters either convert the
 * result or return an empty value or zero. encodeValue and decodeValue mirror each other, so a new
 * tag or type in one needs its counterpart in the other. The settings object is created by open,
 * which the shared instance runs again when the application name or storage directory has changed.
 */
#include "Platform/TGUserDefaults.h"

#include "Platform/TGPlatformLog.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>

// Stored form. QSettings' INI format keeps strings exactly but turns numbers and booleans into
// text and lists into comma-separated strings, so types would not survive. A string is therefore
// stored as itself, and every other value (and a string that itself starts with "@") as "@"
// followed by a JSON text of the value; JSON types carry strings, booleans, integers, lists and
// maps, and a one-key object tagged "@..." carries the rest:
//   {"@real": "2"}     a double JSON would read back as an integer (integral or not finite)
//   {"@data": base64}  data
//   {"@date": ISO}     a date and time
//   {"@map": {...}}    a map that has keys starting with "@" itself
//   {"@variant": b64}  any other streamable Qt value, through QDataStream
namespace {

// The tags are part of the file format: if one were renamed, values already stored under it would
// be read as ordinary one-key maps.
const QLatin1StringView RealTag("@real");
const QLatin1StringView DataTag("@data");
const QLatin1StringView DateTag("@date");
const QLatin1StringView MapTag("@map");
const QLatin1StringView VariantTag("@variant");
// Writer and reader both set this version, since the byte layout of streamed types can differ
// between stream versions.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

// Stays null until a directory is set, and null selects the default location.
QString g_storageDirectory;

// Bool is left out because it has a JSON type of its own, and QChar because it is stored as text.
bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isRealType(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

// Declared ahead because values nest: encodeMap calls this function for its entries, and this
// function calls encodeMap.
std::optional<QJsonValue> encodeValue(const QVariant &value);

// Writes the whole QVariant, not just its content, so the type travels with the bytes and the
// reader need not know it beforehand. A type without registered stream operators gives nullopt.
std::optional<QJsonValue> encodeStreamed(const QVariant &value)
{
    if (!value.metaType().hasRegisteredDataStreamOperators())
        return std::nullopt;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(StreamVersion);
    stream << value;
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    return QJsonObject { { VariantTag, QString::fromLatin1(bytes.toBase64()) } };
}

// One entry that cannot be encoded fails the whole map, so a map is not stored with entries
// silently left out.
std::optional<QJsonValue> encodeMap(const QVariantMap &map)
{
    QJsonObject object;
    bool taggedKeys = false;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const std::optional<QJsonValue> encoded = encodeValue(it.value());
        if (!encoded)
            return std::nullopt;
        object.insert(it.key(), *encoded);
        taggedKeys = taggedKeys || it.key().startsWith(QLatin1Char('@'));
    }
    // Without the wrapper a caller's map such as {"@real": 5} would be read back as a tagged
    // number. It is stored as {"@map": {"@real": 5}} instead.
    if (taggedKeys)
        return QJsonObject { { MapTag, object } };
    return object;
}

std::optional<QJsonValue> encodeValue(const QVariant &value)
{
    const int typeId = value.metaType().id();
    // Matters for entries inside lists and maps, where null keeps the place; an invalid value at
    // the top level removes the key before it gets here.
    if (!value.isValid() || typeId == QMetaType::Nullptr)
        return QJsonValue(QJsonValue::Null);
    if (typeId == QMetaType::QString || typeId == QMetaType::QChar)
        return QJsonValue(value.toString());
    if (typeId == QMetaType::Bool)
        return QJsonValue(value.toBool());
    if (isIntegerType(typeId)) {
        if (typeId == QMetaType::ULongLong || typeId == QMetaType::ULong) {
            // A JSON integer is a signed 64-bit number here, so an unsigned value above
            // 9223372036854775807 goes through the stream form to keep its value and type.
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                return encodeStreamed(value);
        }
        return QJsonValue(value.toLongLong());
    }
    if (isRealType(typeId)) {
        const double number = value.toDouble();
        // 0.5 can stand as a plain JSON number because its fraction marks it as a double. 2.0
        // would be written as 2 and return as an integer, so it becomes {"@real": "2"}; 17
        // significant digits are enough to restore a double exactly.
        if (std::isfinite(number) && std::trunc(number) != number)
            return QJsonValue(number);
        return QJsonObject { { RealTag, QString::number(number, 'g', 17) } };
    }
    if (typeId == QMetaType::QByteArray)
        return QJsonObject { { DataTag, QString::fromLatin1(value.toByteArray().toBase64()) } };
    if (typeId == QMetaType::QDateTime)
        return QJsonObject { { DateTag, value.toDateTime().toString(Qt::ISODateWithMs) } };
    // Both list types become a JSON array, so a QStringList is read back as a QVariantList. In the
    // same way a hash below is read back as a map.
    if (typeId == QMetaType::QVariantList || typeId == QMetaType::QStringList) {
        QJsonArray array;
        for (const QVariant &element : value.toList()) {
            const std::optional<QJsonValue> encoded = encodeValue(element);
            if (!encoded)
                return std::nullopt;
            array.append(*encoded);
        }
        return array;
    }
    if (typeId == QMetaType::QVariantMap || typeId == QMetaType::QVariantHash)
        return encodeMap(value.toMap());
    return encodeStreamed(value);
}

QVariant decodeValue(const QJsonValue &json);

QVariantMap decodeMap(const QJsonObject &object)
{
    QVariantMap map;
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), decodeValue(it.value()));
    return map;
}

// Called with one of the five known tags, so what matches none of the first four is a streamed
// value.
QVariant decodeTagged(const QString &tag, const QJsonValue &payload)
{
    if (tag == RealTag)
        return payload.toString().toDouble();
    if (tag == DataTag)
        return QByteArray::fromBase64(payload.toString().toLatin1());
    if (tag == DateTag)
        return QDateTime::fromString(payload.toString(), Qt::ISODateWithMs);
    // The payload goes to decodeMap and not to decodeValue, which would take a single key such as
    // "@real" inside it for a tag again.
    if (tag == MapTag)
        return decodeMap(payload.toObject());
    // VariantTag
    const QByteArray bytes = QByteArray::fromBase64(payload.toString().toLatin1());
    QDataStream stream(bytes);
    stream.setVersion(StreamVersion);
    QVariant value;
    stream >> value;
    // A failed read yields an invalid value, which a caller of objectForKey cannot tell from a
    // missing key.
    if (stream.status() != QDataStream::Ok) {
        qCWarning(lcPlatform) << "TGUserDefaults: unreadable stored value ignored";
        return {};
    }
    return value;
}

QVariant decodeValue(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::String:
        return json.toString();
    case QJsonValue::Double: {
        const QVariant number = json.toVariant();
        if (number.metaType().id() == QMetaType::LongLong) {
            const qint64 integer = number.toLongLong();
            // The original width is not stored, so the smallest fitting of two types is chosen: 70
            // returns as int, 3000000000 as qint64.
            if (integer >= std::numeric_limits<int>::min() && integer <= std::numeric_limits<int>::max())
                return int(integer);
            return integer;
        }
        return json.toDouble();
    }
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue &element : json.toArray())
            list.append(decodeValue(element));
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        // Tagged forms have exactly one key. A larger object, or one whose key is not a known tag,
        // is an ordinary map.
        if (object.size() == 1) {
            const QString key = object.begin().key();
            if (key == RealTag || key == DataTag || key == DateTag || key == MapTag || key == VariantTag)
                return decodeTagged(key, object.begin().value());
        }
        return decodeMap(object);
    }
    }
    return {};
}

// Gives "blue" for the string "blue", "@5" for the integer 5 and @"@home" for the string "@home".
// The marker in the last case keeps a string that starts with "@" from being parsed as an encoded
// value.
std::optional<QString> storedForm(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString) {
        const QString string = value.toString();
        if (!string.startsWith(QLatin1Char('@')))
            return string;
    }
    const std::optional<QJsonValue> encoded = encodeValue(value);
    if (!encoded)
        return std::nullopt;
    // JSON documents are arrays or objects; wrap the value and drop the brackets again.
    const QByteArray text = QJsonDocument(QJsonArray { *encoded }).toJson(QJsonDocument::Compact);
    // For the integer 5 the text is "[5]", 3 bytes long; taking 1 byte from position 1 leaves "5",
    // and the result is "@5".
    return QLatin1Char('@') + QString::fromUtf8(text.mid(1, text.size() - 2));
}

QVariant valueOfStoredForm(const QVariant &stored)
{
    // Anything but a string was written by hand or by another tool: take it as QSettings reads it.
    if (stored.metaType().id() != QMetaType::QString)
        return stored;
    const QString string = stored.toString();
    if (!string.startsWith(QLatin1Char('@')))
        return string;
    QJsonParseError error;
    // Puts back the brackets that storedForm dropped, so "@5" is parsed as "[5]".
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArray("[") + QStringView(string).mid(1).toUtf8() + QByteArray("]"), &error);
    // Text such as "@home" is not valid JSON, and "@1,2" gives two elements. Both are returned
    // whole, as plain strings.
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return string;
    return decodeValue(document.array().first());
}

// Bool counts as a number, so a stored true reads as 1 through the integer and double getters.
bool isNumber(const QVariant &value)
{
    const int typeId = value.metaType().id();
    return typeId == QMetaType::Bool || isIntegerType(typeId) || isRealType(typeId);
}

qint64 integerOfDouble(double number)
{
    if (!std::isfinite(number))
        return 0;
    // Converting a double outside the target range is undefined in C++, so the ends are handled
    // first. The literal is 2 to the power 63, one more than the largest qint64, hence the test
    // includes equality: 1e19 gives the maximum, while -2.7 passes both tests and becomes -2.
    if (number >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (number <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(number); // truncates, as integer reads of numbers do
}

} // namespace

TGUserDefaults::TGUserDefaults(const QString &applicationName)
{
    open(applicationName);
}

TGUserDefaults::~TGUserDefaults() = default;

// Compares name and directory on every call, so a change to either takes effect at the next call.
// The same object is reopened on the new file, so references obtained earlier follow it there.
TGUserDefaults &TGUserDefaults::standardUserDefaults()
{
    static TGUserDefaults defaults(QCoreApplication::applicationName());
    if (defaults.m_applicationName != QCoreApplication::applicationName() || defaults.m_directory != storageDirectory())
        defaults.open(QCoreApplication::applicationName());
    return defaults;
}

// Touches no open file. An instance constructed directly keeps the directory it was opened with.
void TGUserDefaults::setStorageDirectory(const QString &directory)
{
    g_storageDirectory = directory;
}

QString TGUserDefaults::storageDirectory()
{
    if (!g_storageDirectory.isNull())
        return g_storageDirectory;
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + QStringLiteral("/Tanager");
}

void TGUserDefaults::open(const QString &applicationName)
{
    // The new settings object is built before the old one is released, so pending changes are
    // written out first.
    if (m_settings)
        m_settings->sync();
    // Keeps the name as given, even when it is empty and the file name falls back below. Storing
    // the fallback would make standardUserDefaults see a difference, and reopen, on every call.
    m_applicationName = applicationName;
    m_directory = storageDirectory();
    QString fileName = applicationName;
    if (fileName.isEmpty()) {
        qCWarning(lcPlatform) << "TGUserDefaults: no application name; using \"Defaults\"";
        fileName = QStringLiteral("Defaults");
    }
    QDir().mkpath(m_directory);
    m_settings = std::make_unique<QSettings>(
        m_directory + QLatin1Char('/') + fileName + QStringLiteral(".conf"), QSettings::IniFormat);
    if (m_settings->status() == QSettings::FormatError)
        qCWarning(lcPlatform) << "TGUserDefaults: unreadable lines in" << m_settings->fileName() << "were skipped";
}

QString TGUserDefaults::applicationName() const
{
    return m_applicationName;
}

QString TGUserDefaults::filePath() const
{
    return m_settings->fileName();
}

QVariant TGUserDefaults::objectForKey(const QString &key) const
{
    if (key.isEmpty())
        return {};
    const QVariant stored = m_settings->value(key);
    // A missing key gives an invalid QVariant, which the typed getters turn into their empty value
    // or zero.
    if (!stored.isValid())
        return {};
    return valueOfStoredForm(stored);
}

// A boolean is given as "1" or "0" and not as "true" or "false". Data, dates, lists and maps give
// a null string.
QString TGUserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    if (value.metaType().id() == QMetaType::Bool)
        return QString::number(value.toBool() ? 1 : 0);
    if (isNumber(value))
        return value.toString();
    return {};
}

qint64 TGUserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    // Doubles go through the clamping conversion, so 2.7 reads as 2 and an infinite value as 0.
    if (isRealType(value.metaType().id()))
        return integerOfDouble(value.toDouble());
    if (isNumber(value))
        return value.toLongLong();
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        // Tried as an integer first, because a double cannot hold every integer above 2 to the
        // power 53 exactly. The second attempt accepts text such as "3.9", which gives 3; "abc"
        // fails both and gives 0.
        const qint64 integer = text.toLongLong(&ok);
        if (ok)
            return integer;
        const double number = text.toDouble(&ok);
        return ok ? integerOfDouble(number) : 0;
    }
    return 0;
}

bool TGUserDefaults::boolForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return value.toDouble() != 0.0;
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        // Text that is no number converts to 0, so "no" and "off" are false, but so is "on"; "1"
        // and "0.5" are true.
        return text.toDouble() != 0.0;
    }
    return false;
}

double TGUserDefaults::doubleForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (isNumber(value))
        return value.toDouble();
    // Text that cannot be parsed gives 0.0, the same result as a missing key.
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().trimmed().toDouble();
    return 0.0;
}

// Makes no conversion: a string stored under the key gives an empty array, not its bytes.
QByteArray TGUserDefaults::dataForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.metaType().id() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QVariantList TGUserDefaults::arrayForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    const int typeId = value.metaType().id();
    // Decoded values arrive as QVariantList. A QStringList can come from a hand-written line with
    // commas, which QSettings splits into a list itself.
    if (typeId == QMetaType::QVariantList || typeId == QMetaType::QStringList)
        return value.toList();
    return {};
}

QVariantMap TGUserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    const int typeId = value.metaType().id();
    if (typeId == QMetaType::QVariantMap || typeId == QMetaType::QVariantHash)
        return value.toMap();
    return {};
}

// True means that the settings object accepted the change, not that it has reached the disk;
// synchronize reports on that.
bool TGUserDefaults::setObjectForKey(const QVariant &value, const QString &key)
{
    if (key.isEmpty()) {
        qCWarning(lcPlatform) << "TGUserDefaults: a value needs a key; nothing stored";
        return false;
    }
    if (!value.isValid()) {
        removeObjectForKey(key);
        return true;
    }
    // The value is encoded completely before the settings are touched, so a failure leaves the
    // earlier value under the key in place.
    const std::optional<QString> stored = storedForm(value);
    if (!stored) {
        qCWarning(lcPlatform) << "TGUserDefaults: a value of type" << value.metaType().name() << "cannot be stored for"
                              << key;
        return false;
    }
    m_settings->setValue(key, *stored);
    return true;
}

void TGUserDefaults::removeObjectForKey(const QString &key)
{
    // QSettings treats an empty key in remove as the whole current group, which here would erase
    // every preference. Removing a key also removes keys below it, so "a" takes "a/b" along.
    if (!key.isEmpty())
        m_settings->remove(key);
}

bool TGUserDefaults::synchronize()
{
    // Writes pending changes and also loads what other processes have changed in the file, so
    // reads after this call may give different values.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
