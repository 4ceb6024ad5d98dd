/*
 * Makes link values from URLs, file paths, typed text and LinkedItem elements, and opens them.
 * Each maker ends in one of two constructors, and that choice fixes whether the link is an address
 * or a document. A file name read from an element becomes a path only through
 * mediaPathForReferenceWithExtensionOfName(), whose null answer makes the caller give up the link.
 * Opening goes through TGLinkOpener, which also supplies the form of the URL that is logged.
 */
#include "Slidework/links/TGLink.h"

#include "Medialib/TGMediaManager.h"
#include "Slidework/TGSlideworkLog.h"
#include "Slidework/links/TGLinkOpener.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QFileInfo>

#include <algorithm>

TGLink::TGLink(const QUrl &url)
    : m_title(url.toString())
    , m_linkURL(url)
    , m_addressText(url.toString(QUrl::FullyEncoded))
{
}

// The address text stays null here, because a document link is identified by its file URL.
TGLink::TGLink(const QString &path)
    : m_title(QFileInfo(path).fileName())
    , m_linkURL(QUrl::fromLocalFile(path))
    , m_isDocumentLink(true)
{
}

TGLink TGLink::linkForAddressText(const QString &text)
{
    TGLink link { QUrl(text) };
    link.m_addressText = text;
    // An invalid QUrl turns into an empty string, so without this the link would have a blank
    // title.
    if (!link.m_linkURL.isValid())
        link.m_title = text;
    return link;
}

std::optional<TGLink> TGLink::linkForLinkedItemElement(const TGXMLElement &element)
{
    const QString fileName = element.stringValueOfAttributeForName(QStringLiteral("FileName"));
    if (fileName.trimmed().isEmpty())
        return std::nullopt;
    const QString friendlyName = element.stringValueOfAttributeForName(QStringLiteral("FriendlyName"));
    if (friendlyName.isEmpty())
        return linkForAddressText(Toolbelt::stringURLBeginningWithHTTP(fileName));

    // FileName holds the reference with its extension, so the extension of the name is not added.
    const QString path = mediaPathForReferenceWithExtensionOfName(fileName, QString(), StoredPath);
    if (path.isNull())
        return std::nullopt;
    TGLink link(path);
    link.setTitle(friendlyName);
    return link;
}

bool TGLink::performLinkAction() const
{
    if (TGLinkOpener::openLinkURL(m_linkURL))
        return true;
    qCWarning(lcSlidework).noquote()
        << QStringLiteral("Failed to open URL: %1").arg(TGLinkOpener::loggableURLString(m_linkURL));
    return false;
}

QString TGLink::mediaPathForReferenceWithExtensionOfName(
    const QString &reference, const QString &name, ReferenceForm form)
{
    QString bareReference = reference.trimmed();
    if (form == StoredPath) {
        // Stored paths may have been written on Windows.
        const qsizetype separator
            = std::max(bareReference.lastIndexOf(QLatin1Char('/')), bareReference.lastIndexOf(QLatin1Char('\\')));
        // For "C:\media\a1.pdf" the last separator is at 8, so mid(9) leaves "a1.pdf". With no
        // separator the index is -1 and mid(0) keeps the whole text.
        bareReference = bareReference.mid(separator + 1);
    }
    const QString extension = name.isEmpty() ? QString() : QFileInfo(name).suffix();
    const QString fileName = extension.isEmpty() ? bareReference : bareReference + QLatin1Char('.') + extension;
    // The reference is tested by itself too, since the extension can mask it: an empty reference
    // with the name "a.pdf" would be seen only as ".pdf".
    if (!Toolbelt::isSafeFileNameComponent(bareReference) || !Toolbelt::isSafeFileNameComponent(fileName)) {
        qCWarning(lcSlidework).noquote()
            << QStringLiteral("Refused a link to \"%1\": not a file of the media library").arg(reference);
        return QString();
    }
    return TGMediaManager::localMediaPathForFileName(fileName);
}
