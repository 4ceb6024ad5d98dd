/*
 * Holds a slide picture in two states, the plain one and the one shown after tinting or turning,
 * and moves it between document XML, media files and the screen. Drawing and export use the shown
 * picture and fall back to the plain one when there is none. Replacing the plain picture drops the
 * shown one, so setColor() has to run afterwards to bring the tint back. Reading XML therefore
 * takes geometry first, then picture, then colour. A blank reference means the picture is base64
 * text inside the Image element; otherwise a file path is asked for.
 */
#include "Slidework/objects/TGImage.h"

#include "Slidework/TGSlideworkLog.h"
#include "Slidework/objects/TGGeometryElements.h"
#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGColorExtensions.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGXMLElement.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>

namespace {

const QString kImageType = QStringLiteral("Image");
const QString kTypeAttribute = QStringLiteral("Type");
const QString kColorElementName = QStringLiteral("Color");
const QString kImageElementName = QStringLiteral("Image");
const QString kShadowElementName = QStringLiteral("Shadow");
const QString kLinkElementName = QStringLiteral("Link");
const QString kNameAttribute = QStringLiteral("Name");
const QString kFileExtensionAttribute = QStringLiteral("FileExtension");
const QString kReferenceAttribute = QStringLiteral("Reference");
const QString kFriendlyNameAttribute = QStringLiteral("FriendlyName");
const QString kDocumentLinkType = QStringLiteral("Document");
const QString kURLLinkType = QStringLiteral("URL");

// Ties the Type name to this class during static initialisation. It must stay below kImageType,
// because objects in one source file are initialised from top to bottom.
[[maybe_unused]] const bool s_imageRegistered = TGSlide::registerScreenObjectKind<TGImage>(kImageType);

// Null does not count as blank: a null string means there is no reference at all, while a blank
// one marks an inline picture.
bool isBlank(const QString &string)
{
    return !string.isNull() && string.trimmed().isEmpty();
}

// The picture as file data in the given format, or an empty array when Qt cannot write it.
QByteArray encodedImage(const QImage &image, const char *format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        return QByteArray();
    return data;
}

// Cuts at the last dot, so "a.b.png" gives "a.b". A dot in first place is kept as part of the
// name, so ".hidden" stays whole.
QString fileNameWithoutExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

} // namespace

TGImage::TGImage() = default;

// A null picture leaves the size untouched. The colour comes last because setColor() derives the
// shown picture from m_image; with the clear colour both are the same.
TGImage::TGImage(const QImage &image, const QPointF &position)
    : m_image(image)
{
    if (!m_image.isNull())
        setSize(m_image.size());
    setOrigin(position);
    setColor(Qt::transparent);
}

TGImage::~TGImage() = default;

// The constructor sizes the copy to its picture and clears the tint, so the size and colour are
// set again afterwards. setColor() also builds the copy's own shown picture.
std::unique_ptr<TGScreenObject> TGImage::copy() const
{
    auto image = std::make_unique<TGImage>(m_image, origin());
    image->setFileReference(fileReference());
    image->setPathExtension(pathExtension());
    image->setTitle(title());
    image->setShadow(shadow());
    image->setColor(color());
    // A copy must look like the original: a resized, turned or faded picture stays so.
    image->setSize(size());
    image->setAngleOfRotation(angleOfRotation());
    image->setOpacityLevel(opacityLevel());
    image->setLink(m_link);
    return image;
}

QVariant TGImage::objectData() const
{
    return QVariant::fromValue(shownImage());
}

// Not const: for extensions other than PNG and JPEG it changes the object's extension to match the
// data. Callers need to read pathExtension() after this call, not before it. Returns an empty
// array when there is no picture.
QByteArray TGImage::imageDataFlipped(bool flipped)
{
    QImage picture = shownImage();
    if (picture.isNull())
        return QByteArray();
    if (flipped)
        picture = Toolbelt::flippedImage(picture);
    const QString extension = pathExtension();
    if (extension.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        return encodedImage(picture, "PNG");
    if (extension.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0
        || extension.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0)
        return Toolbelt::JPEGDataWithCompressionFactor(picture, 0.5);
    // Other kinds are stored as TIFF; where this system can't write TIFF, as PNG, so that the
    // extension always tells what the data is.
    if (QImageWriter::supportedImageFormats().contains("tiff")) {
        setPathExtension(QStringLiteral("tiff"));
        return encodedImage(picture, "TIFF");
    }
    setPathExtension(QStringLiteral("png"));
    return encodedImage(picture, "PNG");
}

QStringList TGImage::mediaFileNames() const
{
    // An inline picture (blank reference) is not a media file.
    if (fileReference().trimmed().isEmpty())
        return {};
    return { fileName() };
}

// Works from the plain picture each time, so changing the tint twice does not blend the second
// colour over the first.
QImage TGImage::colorizedImage() const
{
    if (color().alpha() > 0)
        return Toolbelt::imageWithBlendedColor(m_image, color());
    return m_image;
}

void TGImage::setColor(const QColor &color)
{
    // The base stores the colour first, because colorizedImage() reads it back through color(). An
    // invalid colour leaves no shown picture, and shownImage() then returns the plain one.
    TGMedia::setColor(color);
    m_alteredImage = QImage();
    if (color.isValid())
        m_alteredImage = colorizedImage();
}

void TGImage::setOpacityLevel(qreal opacityLevel)
{
    // Not the base's: it would give a clear tint the level as alpha, and the picture would be
    // tinted black once the colour is written and read back.
    setOpacityLevelKeepingColors(std::clamp(opacityLevel, 0.0, 1.0));
}

// Turns the picture already shown, so repeated calls add up: 30 and then 30 degrees make 60. The
// result lives only in the shown picture, and a later setColor() replaces it with an unturned one.
void TGImage::rotateAtAngle(qreal degrees)
{
    if (m_image.isNull())
        return;
    m_alteredImage = Toolbelt::imageRotatedAtAngle(shownImage(), degrees);
    const QSizeF oldSize = size();
    const QSizeF newSize = m_alteredImage.size();
    // Half of the growth is taken off the origin on each axis. A 100 x 50 frame at (10, 20) whose
    // picture becomes 50 x 100 moves to (35, -5), and the centre stays at (60, 45).
    const QPointF newOrigin(origin().x() - (newSize.width() - oldSize.width()) * 0.5,
        origin().y() - (newSize.height() - oldSize.height()) * 0.5);
    setFrame(QRectF(newOrigin, newSize));
}

void TGImage::drawWithControlKnobs(QPainter *painter, bool withControlKnobs)
{
    QImage picture = shownImage();
    if (!picture.isNull()) {
        // Only this local picture is turned, so the stored ones keep their pixels and repeated
        // drawing does not degrade them.
        if (angleOfRotation() != 0)
            picture = Toolbelt::imageRotatedAtAngle(picture, angleOfRotation());
        const QRectF target = frame();
        const qreal opacity = opacityLevel();
        // The lambda captures local variables by reference, so it may run only while this call
        // lasts.
        drawWithShadow(
            painter,
            [&picture, &target, opacity](QPainter *p) {
                p->save();
                p->setRenderHint(QPainter::SmoothPixmapTransform, true);
                p->setCompositionMode(QPainter::CompositionMode_SourceOver);
                // Multiplied into the painter's own opacity, so a half-opaque picture on a painter
                // already at 0.5 is drawn at 0.25.
                p->setOpacity(p->opacity() * opacity);
                p->drawImage(target, picture, QRectF(picture.rect()));
                p->restore();
            },
            target);
    }
    // The base runs last and also when there is no picture, so an empty image can still show its
    // knobs.
    TGMedia::drawWithControlKnobs(painter, withControlKnobs);
}

void TGImage::performDoubleClickAction()
{
    if (m_link)
        m_link->performLinkAction();
}

// The order matters. Position and size come before the picture, because setImageForElement() may
// scale to size(). The colour comes after it, because loading drops the shown picture and
// setColor() makes it again. A missing Position or Size child leaves the present value.
bool TGImage::setScreenObjectDataForXMLElement(const TGXMLElement &element)
{
    if (!TGMedia::setScreenObjectDataForXMLElement(element))
        return false;
    if (const auto position = TGGeometryElements::positionOfElement(element))
        setOrigin(*position);
    if (const auto elementSize = TGGeometryElements::sizeOfElement(element))
        setSize(*elementSize);
    if (const TGXMLElement *imageChild = element.firstChildElementNamedRecursiveSearch(kImageElementName, false))
        setImageForElement(*imageChild);
    const QColor tint = Toolbelt::colorForARGBHexString(
        element.stringValueOfFirstChildElementNamedRecursiveSearch(kColorElementName, false));
    // The writer leaves out a clear colour, so a missing or unreadable Color element is read as no
    // tint.
    setColor(tint.isValid() ? tint : QColor(Qt::transparent));
    setShadowForAttributes(element.attributesOfFirstChildElementNamedRecursiveSearch(kShadowElementName, false));

    // Reading into an object that already has a link must not keep the old one when the element
    // has none.
    m_link.reset();
    if (const TGXMLElement *linkChild = element.firstChildElementNamedRecursiveSearch(kLinkElementName, false)) {
        const QString reference = linkChild->stringValueOfAttributeForName(kReferenceAttribute);
        const QString type = linkChild->stringValueOfAttributeForName(kTypeAttribute);
        if (reference.trimmed().isEmpty()) {
            qCWarning(lcSlidework) << "An image link without a reference was left out";
        } else if (type.isNull() || type.compare(kDocumentLinkType, Qt::CaseInsensitive) == 0) {
            const QString path = TGLink::mediaPathForReferenceWithExtensionOfName(
                reference, linkChild->stringValueOfAttributeForName(kFriendlyNameAttribute), TGLink::BareReference);
            if (!path.isNull())
                m_link = TGLink(path);
        } else {
            // Every other type is treated as an address, not just "URL".
            m_link = TGLink::linkForAddressText(Toolbelt::stringURLBeginningWithHTTP(reference));
        }
    }
    return true;
}

void TGImage::setImageForElement(const TGXMLElement &imageElement)
{
    // The attributes come first, because the reference they set decides below between inline data
    // and a file.
    setFileAttributesForImageElement(imageElement);
    dropImages();
    if (isBlank(fileReference())) {
        m_image = Toolbelt::imageForBase64EncodedString(imageElement.stringValue());
    } else {
        const QString path = filePath();
        if (!path.isNull())
            m_image = Toolbelt::imageForPathFlipped(path, true);
    }
    // A turned picture is stretched to the stored size before it is drawn. A size that rounds to
    // nothing, such as 0.4 x 10, leaves the picture as loaded, since scaling to an empty size
    // would give a null image.
    if (angleOfRotation() != 0 && !m_image.isNull() && QSizeF(m_image.size()) != size()) {
        const QSize target = size().toSize();
        if (!target.isEmpty())
            m_image = m_image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
}

std::unique_ptr<TGXMLElement> TGImage::screenObjectXMLElement() const
{
    std::unique_ptr<TGXMLElement> element = TGMedia::screenObjectXMLElement();
    element->setAttributeWithStringValue(kTypeAttribute, kImageType);
    TGGeometryElements::appendPositionAndSize(*element, origin(), size());
    if (color().alpha() > 0)
        element->createAndAddChildNamedWithStringValue(kColorElementName, Toolbelt::ARGBHexString(color()));
    // imageElement() is virtual, so a subclass such as TGEquation puts its own element here.
    element->appendChild(imageElement());
    element->appendChild(shadowXMLElement());
    if (m_link) {
        TGXMLElement *linkChild = element->createAndAddChildNamed(kLinkElementName);
        if (m_link->isDocumentLink()) {
            linkChild->setAttributeWithStringValue(kTypeAttribute, kDocumentLinkType);
            // Only the bare file name goes into the document, without folder or extension: a link
            // to "/media/abc.pdf" is stored as "abc". The reader gets its path back by giving
            // TGLink this reference and the FriendlyName.
            linkChild->setAttributeWithStringValue(
                kReferenceAttribute, fileNameWithoutExtension(QFileInfo(m_link->linkURL().toLocalFile()).fileName()));
            if (!m_link->title().isEmpty())
                linkChild->setAttributeWithStringValue(kFriendlyNameAttribute, m_link->title());
        } else {
            linkChild->setAttributeWithStringValue(kTypeAttribute, kURLLinkType);
            linkChild->setAttributeWithStringValue(kReferenceAttribute, m_link->addressText());
        }
    }
    return element;
}

std::unique_ptr<TGXMLElement> TGImage::imageElement() const
{
    auto element = std::make_unique<TGXMLElement>(kImageElementName);
    addNameAndExtensionAttributesToImageElement(*element);
    // A picture that no media file holds goes inline, under a blank reference, so it isn't lost.
    const bool inlinePicture = isBlank(fileReference()) || (fileReference().isNull() && !m_image.isNull());
    if (!fileReference().isNull() || inlinePicture)
        element->setAttributeWithStringValue(
            kReferenceAttribute, fileReference().isNull() ? QString(QLatin1String("")) : fileReference());
    if (inlinePicture)
        element->setStringValue(Toolbelt::base64EncodedPNGString(m_image));
    return element;
}

// Starts from an empty image at (0, 0) with a clear colour, and gives nullptr when the base class
// rejects the element.
std::unique_ptr<TGImage> TGImage::instanceForXMLElement(const TGXMLElement &element)
{
    auto image = std::make_unique<TGImage>(QImage(), QPointF(0, 0));
    if (!image->setScreenObjectDataForXMLElement(element))
        return nullptr;
    return image;
}

// No file reference is set here, so until the caller sets one, imageElement() would write the
// picture inline.
std::unique_ptr<TGImage> TGImage::imageElementForPath(const QString &path)
{
    if (path.isNull())
        return nullptr;
    auto image = std::make_unique<TGImage>(Toolbelt::imageForPathFlipped(path, true), QPointF(0, 0));
    const QFileInfo file(path);
    image->setTitle(fileNameWithoutExtension(file.fileName()));
    image->setPathExtension(file.suffix());
    return image;
}

std::unique_ptr<TGImage> TGImage::imageElementForURL(const QUrl &url)
{
    if (!url.isValid() || !url.isLocalFile())
        return nullptr;
    return imageElementForPath(url.toLocalFile());
}

// The tint is not applied again here: until setColor() is called, shownImage() returns the new
// picture untinted.
void TGImage::setPlainImage(const QImage &image)
{
    m_image = image;
    m_alteredImage = QImage();
}

void TGImage::dropImages()
{
    m_image = QImage();
    m_alteredImage = QImage();
}

void TGImage::setFileAttributesForImageElement(const TGXMLElement &imageElement)
{
    setTitle(imageElement.stringValueOfAttributeForName(kNameAttribute));
    const QString extension = imageElement.stringValueOfAttributeForName(kFileExtensionAttribute);
    // A refused value becomes null rather than empty, so
    // addNameAndExtensionAttributesToImageElement() leaves out the attribute when the image is
    // saved.
    setPathExtension(isAcceptableDocumentPathExtension(extension) ? extension : QString());
    const QString reference = imageElement.stringValueOfAttributeForName(kReferenceAttribute);
    setFileReference(isAcceptableDocumentReference(reference) ? reference : QString());
}

void TGImage::addNameAndExtensionAttributesToImageElement(TGXMLElement &imageElement) const
{
    if (!title().isNull())
        imageElement.setAttributeWithStringValue(kNameAttribute, title());
    if (!pathExtension().isNull())
        imageElement.setAttributeWithStringValue(kFileExtensionAttribute, pathExtension());
}
