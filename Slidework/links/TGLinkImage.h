#pragma once

#include "Slidework/media/TGMedia.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QPainter;
class TGXMLElement;

// A link icon standing on a slide by itself: a web link, or a link to a document of the media
// library (a PDF, an office document or a media file), shown as the icon of its kind. A double
// click opens it. Stored as a ScreenObject of Type "ImageLink".
class TGLinkImage : public TGMedia
{
public:
    enum LinkType : qint32 {
        NoLinkType = 0,
        URLLinkType = 1,
        DocumentLinkType = 2,
        PDFLinkType = 3,
        MediaLinkType = 4,
    };

    // No link yet, at the origin.
    explicit TGLinkImage(const QPointF &origin = QPointF(0, 0));
    // A link to the media-library file at the path (its last component without extension is the
    // reference), shown under the name, centred on the point.
    TGLinkImage(const QString &linkReference, const QString &linkName, const QPointF &centerPoint);
    // A web link centred on the point.
    TGLinkImage(const QUrl &linkURL, const QPointF &centerPoint);
    ~TGLinkImage() override;

    // The same frame, link and look.
    std::unique_ptr<TGScreenObject> copy() const override;

    // The document's name as shown (its last path component, extension included); the title is
    // the name without extension and the tool tip says where the link leads.
    QString friendlyFileName() const { return m_friendlyFileName; }
    void setFriendlyFileName(const QString &friendlyFileName);
    // A document's media reference, or a web link's address.
    QString linkReference() const { return m_linkReference; }
    void setLinkReference(const QString &linkReference) { m_linkReference = linkReference; }
    LinkType linkType() const { return m_linkType; }
    QUrl fileURL() const { return m_fileURL; } // the web address; empty for a document
    QImage image() const { return m_image; } // the icon; null for a document of no known kind

    // The document's path in the media library (reference plus the friendly name's extension).
    QString localFilePath() const;
    bool isMediaManagerLinkType() const;
    QStringList mediaFileNames() const override;
    // Web link first, then "pdf", then the document and the media file types; a document of none
    // of these kinds keeps its type and shows no icon.
    void updateLinkType();

    QString inspectorPropertiesClassName() const override { return QStringLiteral("TGLinkProperties"); }
    bool carriesHyperLink() const override { return true; }
    void performDoubleClickAction() override;
    void drawWithControlKnobs(QPainter *painter, bool withControlKnobs) override;

    // The ImageLink element.
    bool setScreenObjectDataForXMLElement(const TGXMLElement &element) override;
    std::unique_ptr<TGXMLElement> screenObjectXMLElement() const override;
    static std::unique_ptr<TGLinkImage> instanceForXMLElement(const TGXMLElement &element);

    // The icons of the link kinds ("URLLink", "DocLink", "PDFLink", "MediaLink"); null for
    // other names.
    static QImage iconNamed(const QString &name);
    static QString iconNameForLinkType(LinkType linkType);
    static QString toolTipForLinkText(const QString &text);

private:
    void setIconForLinkType();

    QImage m_image;
    QUrl m_fileURL;
    QString m_friendlyFileName;
    QString m_linkReference;
    LinkType m_linkType = NoLinkType;
};
