#pragma once

#include "Slidework/links/TGLink.h"
#include "Slidework/text/TGTextSegment.h"

#include <QString>
#include <QUrl>

#include <memory>

class TGXMLElement;

// A link over a range of characters of a text object's display text. Stored as a Link element
// inside the text's Links element.
class TGTextLink : public TGLink
{
public:
    TGTextLink(const QString &path, const TGTextRange &linkRange);
    TGTextLink(const QUrl &url, const TGTextRange &linkRange);

    TGTextRange linkRange() const { return m_linkRange; }

    // A document is written with Type "Document", its path without extension as Reference and
    // the title as FriendlyName; a web link with Type "URL" and the address as Reference. Start
    // and Length give the range.
    std::unique_ptr<TGXMLElement> linkElement() const;
    // nullptr when the element names no web address, or a document outside the media folder.
    static std::unique_ptr<TGTextLink> textLinkForElement(const TGXMLElement &element);

private:
    TGTextRange m_linkRange;
};
