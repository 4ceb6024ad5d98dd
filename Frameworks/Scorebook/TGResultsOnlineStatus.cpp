/*
 * Reads, formats and removes the online status in a results document. Lookup and decoding are
 * separate steps: a null element from the first is valid input to the second, which turns it into
 * Local.
 */
#include "Scorebook/TGResultsOnlineStatus.h"

#include "Toolbelt/TGXMLElement.h"

namespace TGResultsOnlineStatusXML {

TGXMLElement *onlineStatusElementFromRootElementOfDocument(const TGXMLDocument &document)
{
    const TGXMLElement *root = document.rootElement();
    return root ? root->firstChildElementNamedRecursiveSearch(ElementName, false) : nullptr;
}

TGResultsOnlineStatus onlineStatusOfElement(const TGXMLElement *element)
{
    if (!element)
        return TGResultsOnlineStatus::Local;
    bool ok = false;
    const int value = element->stringValueOfAttributeForName(StatusAttribute).trimmed().toInt(&ok);
    // The upper bound relies on Online being the highest value, with no gaps below it: "4" gives
    // Online, "5" and "abc" give Local.
    if (!ok || value < 0 || value > int(TGResultsOnlineStatus::Online))
        return TGResultsOnlineStatus::Local;
    return TGResultsOnlineStatus(value);
}

QString stringForOnlineStatus(TGResultsOnlineStatus status)
{
    return QString::number(int(status));
}

void removeOnlineStatusFromRootElementOfDocument(TGXMLDocument &document)
{
    if (TGXMLElement *root = document.rootElement())
        root->removeChildElementsNamedRecursively(ElementName, false);
}

} // namespace TGResultsOnlineStatusXML
