#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class TGXMLElement;

// A hyperlink as a value: an address (a web address, or whatever URL the user or a document gave),
// or a document of the media library by its file URL, with the name shown for it. Images carry
// one; text links add the characters they cover. Copies keep the title.
//
// Which of the two a link is decides how it is stored, and is fixed when it is made: a document
// is stored by its media reference, an address as its text. So a "file:" address stays an
// address, and an address that is no valid URL keeps the text it was given, through any number
// of saves.
class TGLink
{
public:
    TGLink() = default;
    // An address, titled with the URL's text.
    explicit TGLink(const QUrl &url);
    // A document link to the file at the path (a media-library file), titled with the file's name.
    explicit TGLink(const QString &path);
    // An address as a document or the user wrote it: the URL made from the text, titled with the
    // URL's text, or with the text itself when it makes no valid URL.
    static TGLink linkForAddressText(const QString &text);

    // A linked item of the activity (a LinkedItem element): with a FriendlyName, the media file
    // named by FileName titled with that name; without one, the web address in FileName. nullopt
    // when FileName is missing or does not name a file in the media folder.
    static std::optional<TGLink> linkForLinkedItemElement(const TGXMLElement &element);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QUrl linkURL() const { return m_linkURL; }
    bool isFileURL() const { return m_linkURL.isLocalFile(); }
    // Made from a path: a document of the media library. False for every address.
    bool isDocumentLink() const { return m_isDocumentLink; }
    // An address as it is stored: the text it was made from (for a URL, its encoded text).
    QString addressText() const { return m_addressText; }

    // Opens the link through TGLinkOpener (web, mail or a file of the media library only); logs
    // "Failed to open URL: ..." when it can't. Answers whether it was opened.
    bool performLinkAction() const;

    // How a document names its media file.
    enum ReferenceForm {
        BareReference, // the reference alone (images, link icons)
        StoredPath, // a stored path whose last component is the reference (text links)
    };
    // The media-library path of a document's reference with the extension of a display name
    // appended (none when the name has none). Null, with a warning, unless the reference is a
    // safe file-name component (for a stored path: its last component), so that a document can
    // only ever name a file inside the media folder.
    static QString mediaPathForReferenceWithExtensionOfName(
        const QString &reference, const QString &name, ReferenceForm form);

private:
    QString m_title;
    QUrl m_linkURL;
    QString m_addressText;
    bool m_isDocumentLink = false;
};
