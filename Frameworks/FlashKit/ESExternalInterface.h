#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

// The XML of Flash's ExternalInterface, as the Flash Player plug-in speaks it with its host:
// a call is <invoke name="..." returntype="xml"><arguments>values</arguments></invoke>, and a
// value is <string>, <number>, <true/>, <false/>, <null/>, <undefined/>, <array> or <object>
// (whose members are <property id="...">value</property>). The engine's side speaks JSON, so
// values cross as QJsonValue; an undefined value is a QJsonValue of type Undefined.
namespace ESExternalInterface {

QString valueXML(const QJsonValue &value);
QString requestXML(const QString &name, const QJsonArray &arguments);

// The function name and arguments of a call; false (and nothing set) when the text is not an
// <invoke> element with a name. A <string> that holds elements is taken as the markup it holds:
// hosts hand XML to movies inside <string> without escaping it.
bool parseRequest(const QString &request, QString *name, QJsonArray *arguments);

} // namespace ESExternalInterface
