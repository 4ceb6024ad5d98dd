/*
 * Translates ExternalInterface calls between XML text and JSON values, in both directions.
 * valueXML and requestXML write; parseRequest reads the invoke element and hands each argument to
 * readValue, which goes through readProperties and back into itself for nested arrays and objects.
 * The two readers share one QXmlStreamReader and rely on its position: each is entered on a start
 * tag and, when it succeeds, leaves the reader on the matching end tag. A value that can't be read
 * makes the whole request fail.
 */
#include "FlashKit/ESExternalInterface.h"

#include <QJsonObject>
#include <QXmlStreamReader>

#include <optional>

namespace {

// Covers the double quote as well as angle brackets and the ampersand, so the result fits both
// element text and the double-quoted attributes written here.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString numberText(double number)
{
    return QString::number(number, 'g', 17);
}

std::optional<QJsonValue> readValue(QXmlStreamReader &reader, const QString &source);

// Reads the children of an <array> or <object> (the reader is on its start tag).
std::optional<QJsonValue> readProperties(QXmlStreamReader &reader, const QString &source, bool isArray)
{
    QJsonArray array;
    QJsonObject object;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("property"))
            return std::nullopt;
        const QString id = reader.attributes().value(QLatin1String("id")).toString();
        if (!reader.readNextStartElement())
            return std::nullopt;
        const std::optional<QJsonValue> value = readValue(reader, source);
        if (!value)
            return std::nullopt;
        if (isArray) {
            bool ok = false;
            // The id is the slot number and need not come in order: id 2 first makes three slots,
            // and a later id 0 fills the first. The upper limit keeps a single large id from
            // forcing a huge padded array.
            const int index = id.toInt(&ok);
            if (!ok || index < 0 || index > 100000)
                return std::nullopt;
            while (array.size() <= index)
                array.append(QJsonValue(QJsonValue::Undefined));
            array[index] = *value;
        } else {
            object.insert(id, *value);
        }
        reader.skipCurrentElement(); // the end of <property>
    }
    // readNextStartElement answers false both at the closing tag and on broken XML, so only
    // hasError tells them apart.
    if (reader.hasError())
        return std::nullopt;
    return isArray ? QJsonValue(array) : QJsonValue(object);
}

// Reads one value element (the reader is on its start tag) up to its end tag.
std::optional<QJsonValue> readValue(QXmlStreamReader &reader, const QString &source)
{
    const QString name = reader.name().toString();
    if (name == QLatin1String("string")) {
        const qint64 start = reader.characterOffset();
        QString text;
        bool hasElements = false;
        // Counts open child elements, so the end tag of a nested string element is not taken for
        // the end of this one.
        int depth = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement()) {
                hasElements = true;
                ++depth;
            } else if (reader.isEndElement()) {
                if (depth == 0)
                    break;
                --depth;
            } else if (reader.isCharacters() && depth == 0) {
                text += reader.text();
            }
        }
        if (reader.hasError())
            return std::nullopt;
        if (!hasElements)
            return QJsonValue(text);
        // The markup between the tags, as it was written.
        const qint64 end = reader.characterOffset() - qint64(QStringLiteral("</string>").size());
        // If the content starts at offset 40 and is four characters long, the reader stands at 53
        // after the end tag; 53 - 9 = 44, so the four characters from 40 are cut out of the
        // source.
        return QJsonValue(source.mid(start, qMax<qint64>(0, end - start)));
    }
    if (name == QLatin1String("number")) {
        bool ok = false;
        const double number = reader.readElementText().trimmed().toDouble(&ok);
        return ok ? std::optional<QJsonValue>(QJsonValue(number)) : std::nullopt;
    }
    if (name == QLatin1String("array") || name == QLatin1String("object"))
        return readProperties(reader, source, name == QLatin1String("array"));
    std::optional<QJsonValue> value;
    if (name == QLatin1String("true"))
        value = QJsonValue(true);
    else if (name == QLatin1String("false"))
        value = QJsonValue(false);
    else if (name == QLatin1String("null"))
        value = QJsonValue(QJsonValue::Null);
    else if (name == QLatin1String("undefined"))
        value = QJsonValue(QJsonValue::Undefined);
    // The reader must still move to the end tag of these elements, where the caller goes on. An
    // unknown element name leaves the value empty and so fails the call.
    if (value)
        reader.skipCurrentElement();
    return value;
}

} // namespace

namespace ESExternalInterface {

QString valueXML(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return QStringLiteral("<string>%1</string>").arg(escaped(value.toString()));
    case QJsonValue::Double:
        return QStringLiteral("<number>%1</number>").arg(numberText(value.toDouble()));
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("<true/>") : QStringLiteral("<false/>");
    case QJsonValue::Null:
        return QStringLiteral("<null/>");
    case QJsonValue::Array: {
        QString xml = QStringLiteral("<array>");
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            xml += QStringLiteral("<property id=\"%1\">%2</property>").arg(i).arg(valueXML(array.at(i)));
        return xml + QStringLiteral("</array>");
    }
    case QJsonValue::Object: {
        QString xml = QStringLiteral("<object>");
        const QJsonObject object = value.toObject();
        // Key and value go into one arg call, so a key that contains %2 is not itself filled in.
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            xml += QStringLiteral("<property id=\"%1\">%2</property>").arg(escaped(it.key()), valueXML(it.value()));
        return xml + QStringLiteral("</object>");
    }
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("<undefined/>");
}

QString requestXML(const QString &name, const QJsonArray &arguments)
{
    QString xml = QStringLiteral("<invoke name=\"%1\" returntype=\"xml\">").arg(escaped(name));
    // Without arguments the element is left out; parseRequest then yields an empty list.
    if (!arguments.isEmpty()) {
        xml += QStringLiteral("<arguments>");
        for (const QJsonValue &argument : arguments)
            xml += valueXML(argument);
        xml += QStringLiteral("</arguments>");
    }
    return xml + QStringLiteral("</invoke>");
}

bool parseRequest(const QString &request, QString *name, QJsonArray *arguments)
{
    QXmlStreamReader reader(request);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("invoke"))
        return false;
    const QString functionName = reader.attributes().value(QLatin1String("name")).toString();
    if (functionName.isEmpty())
        return false;
    QJsonArray values;
    while (reader.readNextStartElement()) {
        // Other children of the invoke element are passed over rather than refused.
        if (reader.name() != QLatin1String("arguments")) {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            const std::optional<QJsonValue> value = readValue(reader, request);
            if (!value)
                return false;
            values.append(*value);
        }
    }
    if (reader.hasError())
        return false;
    // The outputs are written only after the whole element has parsed, and either pointer may be
    // null.
    if (name)
        *name = functionName;
    if (arguments)
        *arguments = values;
    return true;
}

} // namespace ESExternalInterface
