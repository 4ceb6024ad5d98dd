/*
 * Converts a link over a range of text to and from its stored XML element. Writing splits on the
 * kind of link: a document gives up its file extension and keeps its title beside the path, while
 * an address is stored as its text. Reading takes the same attributes, uses the stored title to
 * find the document's file again, and returns null for a link that cannot be restored, so callers
 * must be ready to skip it.
 */
#include "Slidework/links/TGTextLink.h"

#include "Slidework/TGSlideworkLog.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGXMLElement.h"

namespace {

const QString kLinkElementName = QStringLiteral("Link");
const QString kTypeAttribute = QStringLiteral("Type");
const QString kReferenceAttribute = QStringLiteral("Reference");
const QString kFriendlyNameAttribute = QStringLiteral("FriendlyName");
const QString kStartAttribute = QStringLiteral("Start");
const QString kLengthAttribute = QStringLiteral("Length");
const QString kDocumentType = QStringLiteral("Document");
const QString kURLType = QStringLiteral("URL");

// The path without the extension of its last component.
QString pathWithoutExtension(const QString &path)
{
    // "/media/report.pdf" has its slash at 6 and its dot at 13 and becomes "/media/report".
    // "/media.d/report" stays whole because the dot comes before the last slash, and so does
    // "/media/.notes", where 7 is not greater than 6 + 1.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A leading dot of a name is not an extension.
    if (dot > slash + 1)
        return path.left(dot);
    return path;
}

// Missing, negative, too large or non-numeric text gives 0, so " 12 " reads as 12 and "-3" as 0. A
// bad Start or Length therefore does not make the link fail to load.
quint32 unsignedValue(const QString &text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok);
    return ok ? value : 0;
}

} // namespace

TGTextLink::TGTextLink(const QString &path, const TGTextRange &linkRange)
    : TGLink(path)
    , m_linkRange(linkRange)
{
}

TGTextLink::TGTextLink(const QUrl &url, const TGTextRange &linkRange)
    : TGLink(url)
    , m_linkRange(linkRange)
{
}

TGTextLink::TGTextLink(const TGLink &link, const TGTextRange &linkRange)
    : TGLink(link)
    , m_linkRange(linkRange)
{
}

std::unique_ptr<TGXMLElement> TGTextLink::linkElement() const
{
    auto element = std::make_unique<TGXMLElement>(kLinkElementName);
    if (isDocumentLink()) {
        element->setAttributeWithStringValue(kTypeAttribute, kDocumentType);
        element->setAttributeWithStringValue(kReferenceAttribute, pathWithoutExtension(linkURL().toLocalFile()));
        // Tests for null and not for empty, so an empty title is still written as an attribute.
        // Reading needs the title, since the reference has lost its extension.
        if (!title().isNull())
            element->setAttributeWithStringValue(kFriendlyNameAttribute, title());
    } else {
        element->setAttributeWithStringValue(kTypeAttribute, kURLType);
        element->setAttributeWithStringValue(kReferenceAttribute, addressText());
    }
    element->setAttributeWithStringValue(kStartAttribute, QString::number(m_linkRange.location));
    element->setAttributeWithStringValue(kLengthAttribute, QString::number(m_linkRange.length));
    return element;
}

std::unique_ptr<TGTextLink> TGTextLink::textLinkForElement(const TGXMLElement &element)
{
    TGTextRange range;
    range.location = unsignedValue(element.stringValueOfAttributeForName(kStartAttribute));
    range.length = unsignedValue(element.stringValueOfAttributeForName(kLengthAttribute));
    const QString reference = element.stringValueOfAttributeForName(kReferenceAttribute);
    if (reference.trimmed().isEmpty()) {
        qCWarning(lcSlidework) << "A text link without a reference was left out";
        return nullptr;
    }

    // The type is compared without regard to case. Whatever is not "Document", a missing type
    // included, is read as an address.
    if (element.stringValueOfAttributeForName(kTypeAttribute).compare(kDocumentType, Qt::CaseInsensitive) == 0) {
        const QString path = TGLink::mediaPathForReferenceWithExtensionOfName(
            reference, element.stringValueOfAttributeForName(kFriendlyNameAttribute), TGLink::StoredPath);
        // The document did not resolve to a media path, so the link is dropped and the caller gets
        // null.
        if (path.isNull())
            return nullptr;
        return std::make_unique<TGTextLink>(path, range);
    }
    // An address that makes no valid URL is kept as written: it opens nothing, but is not lost.
    return std::make_unique<TGTextLink>(
        TGLink::linkForAddressText(Toolbelt::stringURLBeginningWithHTTP(reference)), range);
}
