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
    TGTextLink(const TGLink &link, const TGTextRange &linkRange);

    TGTextRange linkRange() const { return m_linkRange; }

    // A document is written with Type "Document", its path without extension as Reference and
    // the title as FriendlyName; an address with Type "URL" and its text as Reference. Start and
    // Length give the range.
    std::unique_ptr<TGXMLElement> linkElement() const;
    // nullptr when the element has no reference, or names a document outside the media folder.
    static std::unique_ptr<TGTextLink> textLinkForElement(const TGXMLElement &element);

private:
    TGTextRange m_linkRange;
};
