#pragma once

#include "Toolbelt/TGThumbnail.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TGSlideLayersDataSource;
class TGXMLDocument;

// A named, reusable slide look as the style library shows it (identifier, title, thumbnail), and
// the bridge between a look in memory and the style's document on disk. The identifier is a UUID
// and also the document's file name in the Styles folder (TGStylesFileManager).
class TGStyle : public TGThumbnail
{
public:
    // A null identifier is replaced by a new UUID. Title "untitled", tool tip the title, marked
    // modified.
    explicit TGStyle(const QString &identifier = QString());
    ~TGStyle() override;

    // A new style with a new UUID.
    static std::shared_ptr<TGStyle> style();
    // The record of a style document: title and tool tip from the root's Name, identifier from
    // its ID, else from the file name the document was read from (documentPath, when given),
    // else a new UUID (logged). A document in the Windows layout is turned into the local layout
    // in place. nullptr for a document without a root.
    static std::unique_ptr<TGStyle> newStyleForDocument(
        TGXMLDocument *document, const QString &documentPath = QString());
    static std::shared_ptr<TGStyle> styleForDocument(TGXMLDocument *document, const QString &documentPath = QString());

    // A new UUID with the same title and tool tip; no thumbnail; marked modified.
    std::unique_ptr<TGStyle> copy() const;

    // The style document of a look, with this style's identifier and title, in the Windows
    // layout, carrying the thumbnail (when there is one) as a Base64 JPEG preview. The caller
    // saves it under TGStylesFileManager::pathForFileName(identifier()).
    std::unique_ptr<TGXMLDocument> styleDocumentForDataSource(const TGSlideLayersDataSource *dataSource) const;

    // The Category texts of the stored document's Categories element; nullopt when the document
    // has none or cannot be read.
    std::optional<QStringList> categories() const;

    // Reads the stored document afresh into the look: text levels (with the stored bullet type
    // and cap), shapes, shadow, content area and background. A document that cannot be read
    // leaves the look as it was and is logged; false then.
    bool applyStyleToDataSource(TGSlideLayersDataSource *dataSource) const;

    // Renders the style's thumbnail from the look on an 800 x 600 canvas: the background layer
    // and, unless only the background is wanted, the Heading, Body and AnswerChoices levels,
    // which are moved to their sample places (the move stays on the levels).
    void updateThumbnailImageWithDataSourceDrawOnlyBackground(
        TGSlideLayersDataSource *dataSource, bool drawOnlyBackground);

    // The look was changed and not yet saved; the style editor sets and clears it.
    bool styleHasBeenModified() const { return m_styleHasBeenModified; }
    void setStyleHasBeenModified(bool styleHasBeenModified) { m_styleHasBeenModified = styleHasBeenModified; }

    static QSize thumbnailCanvasSize() { return QSize(800, 600); }

private:
    bool m_styleHasBeenModified = true;
};
