#pragma once

#include <QString>

class TGXMLElement;
class TGXMLDocument;

// Where a results file stands with the online service, kept in the document as
//
//   <OnlineStatus Status="4"/>
//
// a child of the root. A file without the element has never been uploaded.
enum class TGResultsOnlineStatus : int { Local = 0, Pending = 1, Processing = 2, Failed = 3, Online = 4 };

namespace TGResultsOnlineStatusXML {

inline const QString ElementName = QStringLiteral("OnlineStatus");
inline const QString StatusAttribute = QStringLiteral("Status");

// The status element of the document's root; nullptr when there is none.
TGXMLElement *onlineStatusElementFromRootElementOfDocument(const TGXMLDocument &document);
// The status an element holds; Local for nullptr or a value outside 0 to 4.
TGResultsOnlineStatus onlineStatusOfElement(const TGXMLElement *element);
QString stringForOnlineStatus(TGResultsOnlineStatus status);
// Removes every status element of the root.
void removeOnlineStatusFromRootElementOfDocument(TGXMLDocument &document);

} // namespace TGResultsOnlineStatusXML
