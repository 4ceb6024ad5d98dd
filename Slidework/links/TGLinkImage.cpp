/*
 * Puts a clickable link icon on a slide and converts it to and from its XML element. Two values
 * carry the state: a non-empty m_fileURL makes it a web link, otherwise the media reference and
 * friendly name describe a document. updateLinkType() derives the kind and the icon from them, so
 * it has to run after they are set, as the constructors, copy() and the XML reader do. The same
 * two values lead to the target on a double click. Icons are drawn in code once and then shared
 * from a locked cache.
 */
#include "Slidework/links/TGLinkImage.h"

#include "Medialib/TGMediaManager.h"
#include "Slidework/TGSlideworkLog.h"
#include "Slidework/links/TGLink.h"
#include "Slidework/links/TGLinkOpener.h"
#include "Slidework/objects/TGGeometryElements.h"
#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGXMLElement.h"

#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString kImageLinkType = QStringLiteral("ImageLink");
const QString kTypeAttribute = QStringLiteral("Type");
const QString kLinkElementName = QStringLiteral("Link");
const QString kShadowElementName = QStringLiteral("Shadow");
const QString kReferenceAttribute = QStringLiteral("Reference");
const QString kFriendlyNameAttribute = QStringLiteral("FriendlyName");
const QString kDocumentType = QStringLiteral("Document");
const QString kURLType = QStringLiteral("URL");

// Registration happens as a side effect of initialising this constant, which nothing reads, hence
// the attribute. It must stay below kImageLinkType, since statics of one source file are
// initialised in order and the type name has to exist already.
[[maybe_unused]] const bool s_linkImageRegistered = TGSlide::registerScreenObjectKind<TGLinkImage>(kImageLinkType);

// The shapes below use fixed coordinates laid out for this side, so changing it alone would crop
// the drawings or leave them in a corner.
constexpr int kIconSide = 64;

// Cuts at the last dot: "plan.v2.pdf" becomes "plan.v2". A name whose only dot comes first, such
// as ".pdf", is kept whole, because cutting it would leave nothing.
QString withoutExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString lastPathComponent(const QString &path)
{
    // Without a slash lastIndexOf() gives -1, so mid(0) returns the whole text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// A sheet of paper with a folded corner, the ground of the document icons.
void drawPage(QPainter &painter)
{
    QPainterPath page;
    page.moveTo(10, 2);
    page.lineTo(42, 2);
    page.lineTo(54, 14);
    page.lineTo(54, 62);
    page.lineTo(10, 62);
    page.closeSubpath();
    painter.setPen(QPen(QColor(110, 110, 110), 1.5));
    painter.setBrush(Qt::white);
    painter.drawPath(page);
    // The fold is left open on purpose of its outline: filling closes it implicitly, while the
    // diagonal edge is already stroked as part of the page.
    QPainterPath fold;
    fold.moveTo(42, 2);
    fold.lineTo(42, 14);
    fold.lineTo(54, 14);
    painter.setBrush(QColor(225, 225, 225));
    painter.drawPath(fold);
}

// Leaves its own pen, brush and font set on the painter, so anything drawn afterwards has to
// choose its own.
void drawLabel(QPainter &painter, const QRectF &band, const QColor &color, const QString &label)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(band, 3, 3);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // A pixel size keeps the text in proportion to the band whatever the screen's resolution; a
    // point size would vary with it.
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(band, Qt::AlignCenter, label);
}

// Answers a null image for a name it doesn't know, which iconNamed() passes on without caching.
QImage drawnIcon(const QString &name)
{
    QImage icon(kIconSide, kIconSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before anything is drawn over it.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (name == QLatin1String("URLLink")) {
        // A globe.
        const QRectF globe(6, 6, 52, 52);
        painter.setPen(QPen(QColor(20, 80, 170), 2.5));
        painter.setBrush(QColor(120, 180, 240));
        painter.drawEllipse(globe);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(21, 6, 22, 52));
        painter.drawLine(QPointF(32, 6), QPointF(32, 58));
        painter.drawLine(QPointF(6, 32), QPointF(58, 32));
        painter.drawLine(QPointF(11, 19), QPointF(53, 19));
        painter.drawLine(QPointF(11, 45), QPointF(53, 45));
    } else if (name == QLatin1String("DocLink")) {
        drawPage(painter);
        painter.setPen(QPen(QColor(60, 100, 180), 2));
        // Gives five text lines, at 22, 30, 38, 46 and 54.
        for (int y = 22; y <= 54; y += 8)
            painter.drawLine(QPointF(17, y), QPointF(47, y));
    } else if (name == QLatin1String("PDFLink")) {
        drawPage(painter);
        drawLabel(painter, QRectF(6, 30, 40, 18), QColor(200, 30, 30), QStringLiteral("PDF"));
    } else if (name == QLatin1String("MediaLink")) {
        drawPage(painter);
        QPainterPath play;
        play.moveTo(24, 24);
        play.lineTo(44, 37);
        play.lineTo(24, 50);
        play.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 150, 70));
        painter.drawPath(play);
    } else {
        return QImage();
    }
    // Painting is finished before the image is handed out and shared.
    painter.end();
    return icon;
}

} // namespace

// The other constructors delegate here and pass their centre as a provisional origin, which
// centerFrameAroundPoint() corrects once the size is known.
TGLinkImage::TGLinkImage(const QPointF &origin)
{
    setOrigin(origin);
    setOpacityLevel(1.0);
}

// The path "/media/a1.pdf" with the name "Plan.pdf" gives the reference "a1"; localFilePath()
// later adds the extension of the name again, for "a1.pdf". The name must be set before the kind
// is derived, the icon gives the size, and only then can the frame be centred.
TGLinkImage::TGLinkImage(const QString &linkReference, const QString &linkName, const QPointF &centerPoint)
    : TGLinkImage(centerPoint)
{
    m_linkReference = withoutExtension(lastPathComponent(linkReference));
    setFriendlyFileName(linkName);
    updateLinkType();
    // A document of no known kind has no icon and so gets an empty frame.
    setSize(m_image.isNull() ? QSizeF(0, 0) : QSizeF(m_image.size()));
    centerFrameAroundPoint(centerPoint);
}

TGLinkImage::TGLinkImage(const QUrl &linkURL, const QPointF &centerPoint)
    : TGLinkImage(centerPoint)
{
    // Set before updateLinkType(), which recognises a web link by this member alone.
    m_fileURL = linkURL;
    m_linkReference = linkURL.toString(QUrl::FullyEncoded);
    setToolTip(toolTipForLinkText(m_linkReference));
    updateLinkType();
    setSize(m_image.isNull() ? QSizeF(0, 0) : QSizeF(m_image.size()));
    centerFrameAroundPoint(centerPoint);
}

TGLinkImage::~TGLinkImage() = default;

std::unique_ptr<TGScreenObject> TGLinkImage::copy() const
{
    auto linkImage = std::make_unique<TGLinkImage>(origin());
    linkImage->setSize(size());
    linkImage->setLinkReference(m_linkReference);
    if (!m_friendlyFileName.isNull())
        linkImage->setFriendlyFileName(m_friendlyFileName);
    linkImage->m_fileURL = m_fileURL;
    // Kind and icon are not copied but derived again, so this has to follow the name and the URL.
    linkImage->updateLinkType();
    // What the element keeps, a copy keeps too.
    linkImage->setToolTip(toolTip());
    linkImage->setShadow(shadow());
    linkImage->setAngleOfRotation(angleOfRotation());
    linkImage->setOpacityLevel(opacityLevel());
    return linkImage;
}

// A null name only forgets the stored name; title and tool tip stay as they were. Any other name
// is cut to its last component and renews both: "docs/Plan.pdf" is stored as "Plan.pdf" and titled
// "Plan".
void TGLinkImage::setFriendlyFileName(const QString &friendlyFileName)
{
    if (friendlyFileName.isNull()) {
        m_friendlyFileName = QString();
        return;
    }
    m_friendlyFileName = lastPathComponent(friendlyFileName);
    setTitle(withoutExtension(m_friendlyFileName));
    setToolTip(toolTipForLinkText(m_friendlyFileName));
}

QString TGLinkImage::localFilePath() const
{
    // A web link's reference is its address, not a file.
    if (!m_fileURL.isEmpty() || m_linkReference.trimmed().isEmpty())
        return QString();
    // The reference "a1" with the name "Plan.pdf" leads to "a1.pdf" in the media library. A
    // refused reference gives null, which callers must check.
    return TGLink::mediaPathForReferenceWithExtensionOfName(m_linkReference, m_friendlyFileName, TGLink::BareReference);
}

bool TGLinkImage::isMediaManagerLinkType() const
{
    return m_linkType == DocumentLinkType || m_linkType == PDFLinkType || m_linkType == MediaLinkType;
}

QStringList TGLinkImage::mediaFileNames() const
{
    // Web links use no media file, so they report none.
    if (!isMediaManagerLinkType())
        return {};
    const QString path = localFilePath();
    if (path.isNull())
        return {};
    // Taken from the resolved path, so the name includes the extension and a refused reference is
    // not reported.
    return { QFileInfo(path).fileName() };
}

// Call this after every change to the URL or the friendly name; the setter for the name does not
// do it. The order of the tests settles overlaps: a URL wins over any name, and "pdf" is tested
// before the type lists, so a PDF keeps its own icon even if a list contains it.
void TGLinkImage::updateLinkType()
{
    if (!m_fileURL.isEmpty()) {
        m_linkType = URLLinkType;
    } else if (m_friendlyFileName.isNull()) {
        // A document stored without its name has no extension to tell its kind; such links were
        // always shown as PDF links.
        m_linkType = PDFLinkType;
    } else {
        const QString extension = QFileInfo(m_friendlyFileName).suffix();
        if (extension.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
            m_linkType = PDFLinkType;
        } else if (Toolbelt::documentFileTypes().contains(extension, Qt::CaseInsensitive)) {
            m_linkType = DocumentLinkType;
        } else if (TGMediaManager::mediaFileTypes().contains(extension, Qt::CaseInsensitive)) {
            m_linkType = MediaLinkType;
        } else {
            // The icon is cleared here and the lookup skipped, because m_linkType still holds the
            // previous kind and would bring back an icon that doesn't fit.
            m_image = QImage();
            return;
        }
    }
    setIconForLinkType();
}

void TGLinkImage::setIconForLinkType()
{
    m_image = iconNamed(iconNameForLinkType(m_linkType));
}

// A document's path is worked out at the moment of the click, from the reference and name then
// set. Web and document targets both go through TGLinkOpener, and a failure is logged without
// being reported to the caller.
void TGLinkImage::performDoubleClickAction()
{
    QUrl target = m_fileURL;
    if (target.isEmpty()) {
        const QString path = localFilePath();
        // Nothing is logged here: a refused reference has already been warned about while the path
        // was being made.
        if (path.isNull())
            return;
        target = QUrl::fromLocalFile(path);
        if (!target.isValid()) {
            qCWarning(lcSlidework).noquote() << QStringLiteral("Failed to open at path: %1").arg(path);
            return;
        }
    }
    if (!TGLinkOpener::openLinkURL(target)) {
        qCWarning(lcSlidework).noquote()
            << QStringLiteral("Failed to open URL: %1").arg(TGLinkOpener::loggableURLString(target));
    }
}

// The base class is called last, so the knobs lie over the icon, and it is called without an icon
// too, so such an object can still show them.
void TGLinkImage::drawWithControlKnobs(QPainter *painter, bool withControlKnobs)
{
    if (!m_image.isNull()) {
        const QRectF target = frame();
        const qreal opacity = opacityLevel();
        const QImage icon = m_image;
        drawWithShadow(
            painter,
            [&icon, &target, opacity](QPainter *p) {
                p->save();
                p->setRenderHint(QPainter::SmoothPixmapTransform, true);
                p->setCompositionMode(QPainter::CompositionMode_SourceOver);
                // Multiplied with the painter's opacity instead of replacing it: an object at 0.5
                // on a painter at 0.5 is drawn at 0.25. The save and restore around it keep the
                // change from reaching later drawing.
                p->setOpacity(p->opacity() * opacity);
                // The whole icon is scaled to the frame, so a resized object stretches it.
                p->drawImage(target, icon, QRectF(icon.rect()));
                p->restore();
            },
            target);
    }
    TGMedia::drawWithControlKnobs(painter, withControlKnobs);
}

// Position and size are replaced only when the element supplies them. An element without a Link
// child still loads, with its frame and shadow, and the answer is true in either case.
bool TGLinkImage::setScreenObjectDataForXMLElement(const TGXMLElement &element)
{
    if (const auto position = TGGeometryElements::positionOfElement(element))
        setOrigin(*position);
    if (const auto elementSize = TGGeometryElements::sizeOfElement(element))
        setSize(*elementSize);
    setShadowForAttributes(element.attributesOfFirstChildElementNamedRecursiveSearch(kShadowElementName, false));
    // Cleared first, so an object that held a web link and now reads a document is not still taken
    // for a web link.
    m_fileURL = QUrl();

    const TGXMLElement *link = element.firstChildElementNamedRecursiveSearch(kLinkElementName, false);
    if (!link)
        return true;
    const QString type = link->stringValueOfAttributeForName(kTypeAttribute);
    QString reference = link->stringValueOfAttributeForName(kReferenceAttribute);
    if (type.compare(kURLType, Qt::CaseInsensitive) == 0) {
        reference = Toolbelt::stringURLBeginningWithHTTP(reference);
        // The URL is made from the completed text, and the same text becomes the reference, so
        // saving writes the completed address.
        m_fileURL = QUrl(reference);
        setToolTip(toolTipForLinkText(reference));
    } else {
        if (type.compare(kDocumentType, Qt::CaseInsensitive) == 0)
            setFriendlyFileName(link->stringValueOfAttributeForName(kFriendlyNameAttribute));
        // A document is named by its media reference alone.
        if (!isAcceptableDocumentReference(reference))
            reference = QString();
    }
    // A refused document reference arrives here as null. The object then keeps its name and icon,
    // localFilePath() finds no file, and saving writes no Reference attribute.
    m_linkReference = reference;
    updateLinkType();
    return true;
}

std::unique_ptr<TGXMLElement> TGLinkImage::screenObjectXMLElement() const
{
    std::unique_ptr<TGXMLElement> element = TGMedia::screenObjectXMLElement();
    element->setAttributeWithStringValue(kTypeAttribute, kImageLinkType);
    TGGeometryElements::appendPositionAndSize(*element, origin(), size());
    element->appendChild(shadowXMLElement());
    TGXMLElement *link = element->createAndAddChildNamed(kLinkElementName);
    // The stored type follows the URL and not m_linkType, so a document with an unknown extension
    // is still written as a document and keeps its name and reference.
    if (!m_fileURL.isEmpty()) {
        link->setAttributeWithStringValue(kTypeAttribute, kURLType);
    } else {
        link->setAttributeWithStringValue(kTypeAttribute, kDocumentType);
        // A null name is left out instead of being written as an empty attribute.
        if (!m_friendlyFileName.isNull())
            link->setAttributeWithStringValue(kFriendlyNameAttribute, m_friendlyFileName);
    }
    if (!m_linkReference.isNull())
        link->setAttributeWithStringValue(kReferenceAttribute, m_linkReference);
    return element;
}

std::unique_ptr<TGLinkImage> TGLinkImage::instanceForXMLElement(const TGXMLElement &element)
{
    auto linkImage = std::make_unique<TGLinkImage>(QPointF(0, 0));
    // The result needs no check, as the reader answers true on every path.
    linkImage->setScreenObjectDataForXMLElement(element);
    return linkImage;
}

QImage TGLinkImage::iconNamed(const QString &name)
{
    // Link icons are also made on the threads that draw thumbnails.
    static QMutex lock;
    static QHash<QString, QImage> icons;
    // Held through the lookup, the drawing and the insertion, so two threads asking for the same
    // icon can't draw it twice or change the hash under each other. The returned QImage is a copy
    // sharing its pixels, so it stays valid after the lock is released.
    const QMutexLocker locker(&lock);
    const auto found = icons.constFind(name);
    if (found != icons.constEnd())
        return *found;
    const QImage icon = drawnIcon(name);
    if (!icon.isNull())
        icons.insert(name, icon);
    return icon;
}

// These names are the keys that drawnIcon() compares with, so both must change together. A kind
// without an icon gives a null name, which leads to a null image.
QString TGLinkImage::iconNameForLinkType(LinkType linkType)
{
    switch (linkType) {
    case URLLinkType:
        return QStringLiteral("URLLink");
    case DocumentLinkType:
        return QStringLiteral("DocLink");
    case PDFLinkType:
        return QStringLiteral("PDFLink");
    case MediaLinkType:
        return QStringLiteral("MediaLink");
    default:
        return QString();
    }
}

QString TGLinkImage::toolTipForLinkText(const QString &text)
{
    return QStringLiteral("Double-click to open link:\n%1").arg(text);
}
