#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class TGXMLElement;

// A hyperlink as a value: a web address, or a file URL of a document in the media library, with
// the name shown for it. Images carry one; text links add the characters they cover. Copies keep
// the title.
class TGLink
{
public:
    TGLink() = default;
    // A web link titled with the URL's text.
    explicit TGLink(const QUrl &url);
    // A document link to the file at the path, titled with the file's name.
    explicit TGLink(const QString &path);

    // A linked item of the activity (a LinkedItem element): with a FriendlyName, the media file
    // named by FileName titled with that name; without one, the web address in FileName. nullopt
    // when FileName is missing or does not name a file in the media folder.
    static std::optional<TGLink> linkForLinkedItemElement(const TGXMLElement &element);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QUrl linkURL() const { return m_linkURL; }
    bool isFileURL() const { return m_linkURL.isLocalFile(); }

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
};
