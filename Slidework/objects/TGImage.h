#pragma once

#include "Slidework/links/TGLink.h"
#include "Slidework/media/TGMedia.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <optional>

class QPainter;
class TGXMLElement;

// A picture on a slide: a file of the media library, or a picture kept inline in the document
// (a blank reference). It is tinted by its colour, drawn turned by its rotation angle, and may
// carry a link that a double click opens. Stored as a ScreenObject of Type "Image".
class TGImage : public TGMedia
{
public:
    // No picture.
    TGImage();
    // The picture at the position, sized as the picture and not tinted (clear colour).
    TGImage(const QImage &image, const QPointF &position);
    ~TGImage() override;

    // The same picture, frame, rotation, opacity, reference, extension, title, shadow, colour
    // and link.
    std::unique_ptr<TGScreenObject> copy() const override;

    QImage image() const { return m_image; } // the plain picture
    QImage alteredImage() const { return m_alteredImage; } // the picture as shown
    QImage shownImage() const { return m_alteredImage.isNull() ? m_image : m_alteredImage; }
    QVariant objectData() const override; // the shown picture (QImage)
    // The shown picture as file data for the extension: PNG for "png", JPEG (factor 0.5) for
    // "jpg" and "jpeg"; any other extension becomes "tiff" with TIFF data (or "png" with PNG data
    // where TIFF cannot be written). flipped turns the picture upside down first.
    QByteArray imageDataFlipped(bool flipped);

    QStringList mediaFileNames() const override; // the file name; none for an inline picture
    QStringList mediaFileNamesCountedBySlide() const override { return mediaFileNames(); }

    // The plain picture blended with the colour, or the plain picture for a clear colour.
    QImage colorizedImage() const;
    // Tints the shown picture anew.
    void setColor(const QColor &color) override;
    // Opacity is how the picture is drawn; the tint keeps its own alpha.
    void setOpacityLevel(qreal opacityLevel) override;
    QString inspectorPropertiesClassName() const override { return QStringLiteral("TGImageProperties"); }
    // Turns the shown picture; the frame takes its new size around the same centre.
    void rotateAtAngle(qreal degrees) override;
    void drawWithControlKnobs(QPainter *painter, bool withControlKnobs) override;
    // Opens the link, if there is one.
    void performDoubleClickAction() override;

    std::optional<TGLink> link() const { return m_link; }
    void setLink(const std::optional<TGLink> &link) { m_link = link; }
    bool carriesHyperLink() const override { return m_link.has_value(); }

    // The Image element.
    bool setScreenObjectDataForXMLElement(const TGXMLElement &element) override;
    std::unique_ptr<TGXMLElement> screenObjectXMLElement() const override;
    // Loads the picture that an Image child names (or holds inline).
    virtual void setImageForElement(const TGXMLElement &imageElement);
    virtual std::unique_ptr<TGXMLElement> imageElement() const;

    static std::unique_ptr<TGImage> instanceForXMLElement(const TGXMLElement &element);
    // An image of the picture in the file, titled with the file's name; the caller sets the media
    // reference once the file is in the media library. nullptr for a null path.
    static std::unique_ptr<TGImage> imageElementForPath(const QString &path);
    static std::unique_ptr<TGImage> imageElementForURL(const QUrl &url);

protected:
    // Replaces the plain picture and drops the shown one.
    void setPlainImage(const QImage &image);
    void dropImages();
    void setAlteredImage(const QImage &image) { m_alteredImage = image; }
    // Takes the title, extension and reference that an Image element names; an extension or
    // reference that is refused is cleared.
    void setFileAttributesForImageElement(const TGXMLElement &imageElement);
    // Writes the Name and FileExtension attributes of an Image element (each only when set).
    void addNameAndExtensionAttributesToImageElement(TGXMLElement &imageElement) const;

private:
    QImage m_image;
    QImage m_alteredImage;
    std::optional<TGLink> m_link;
};
