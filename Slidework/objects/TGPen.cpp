/*
 * Carries a freehand stroke through two stages: a path that grows point by point, then a picture
 * of that path. transformPathIntoImage() is the step between them: it renders the path, hands the
 * result to setStrokeImage(), moves the frame to where the stroke was drawn and drops the path.
 * After that, drawing, tinting and writing work from a pair of images, one kept as rendered or
 * read and one as shown. The path decides the stage, so extending or ending a stroke does nothing
 * once it is gone.
 */
#include "Slidework/objects/TGPen.h"

#include "Slidework/objects/TGGeometryElements.h"
#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGColorExtensions.h"
#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGXMLElement.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString kTypeAttribute = QStringLiteral("Type");
const QString kPenType = QStringLiteral("Pen");
const QString kColorElement = QStringLiteral("Color");
const QString kImageElement = QStringLiteral("Image");
const QString kShadowElement = QStringLiteral("Shadow");

// The image's pixels in the colour, each keeping its own alpha.
QImage imageTintedWithColor(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return QImage();
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // SourceIn multiplies the paint's alpha by the alpha already in each pixel. With opaque paint
    // a pixel of alpha 128 stays at 128; paint of alpha 128 would thin it to about 64, and every
    // further tint would thin the picture again.
    QColor opaque = color;
    opaque.setAlpha(255);
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), opaque);
    return tinted;
}

// The registration runs as this constant is initialized. Statics of one source file are
// initialized from top to bottom, so kPenType has to stay above it.
[[maybe_unused]] const bool s_penRegistered = TGSlide::registerScreenObjectKind<TGPen>(kPenType);

} // namespace

TGPen::TGPen(const QColor &color, float lineWidth, const QPointF &position)
    : TGDrawingObject(color, lineWidth, position)
{
    setTitle(QStringLiteral("Pen"));
}

TGPen::TGPen(const QImage &image, const QPointF &position)
{
    setOrigin(position);
    if (!image.isNull()) {
        // copy() makes the pixels the pen's own, even when the caller's image only wraps a buffer
        // that it may free later.
        setStrokeImage(image.copy());
        setSize(image.size());
    }
}

TGPen::~TGPen() = default;

std::unique_ptr<TGScreenObject> TGPen::copy() const
{
    // Starts as a finished pen with a null image; the path or the two images are then filled in,
    // whichever this pen has.
    auto pen = std::make_unique<TGPen>(QImage(), origin());
    pen->setTitle(title());
    pen->setPath(path());
    pen->setLineDashStyle(lineDashStyle());
    // Both images go along: the copy looks the same at once, and a later tint of it still starts
    // from the untinted pixels.
    pen->m_untintedPathImage = m_untintedPathImage;
    pen->m_pathImage = m_pathImage;
    pen->setSize(size());
    pen->setAngleOfRotation(angleOfRotation());
    // The level first: setting it changes the colours' alpha, which the colours then restore.
    pen->setOpacityLevel(opacityLevel());
    // The base setters are named explicitly because TGPen::setColor() would tint the image again,
    // although the shown image was already copied in its final look.
    pen->TGDrawingObject::setColor(color());
    pen->TGDrawingObject::setFillColor(fillColor());
    pen->setShadow(shadow());
    return pen;
}

QVariant TGPen::objectData() const
{
    // A path wins over an image, so a stroke still being drawn answers its path.
    if (path())
        return TGDrawingObject::objectData();
    if (m_pathImage.isNull())
        return QVariant();
    return QVariant(m_pathImage);
}

QRectF TGPen::renderingFrame() const
{
    if (!path())
        return QRectF();
    const qreal width = lineWidth();
    // Half the line width would hold the stroke itself; the full width leaves room for soft edges.
    // Bounds from (10, 10) to (50, 30) with width 4 become (6, 6) to (54, 34).
    return path()->bounds().adjusted(-width, -width, width, width);
}

void TGPen::setColor(const QColor &color)
{
    TGDrawingObject::setColor(color);
    // The colour is read back with color() because the base replaces an invalid one. Its alpha
    // does not reach the image: translucency comes from the stroke's own pixels and from the
    // opacity level applied when drawing.
    if (!m_untintedPathImage.isNull())
        m_pathImage = imageTintedWithColor(m_untintedPathImage, this->color());
}

void TGPen::lineToPoint(const QPointF &point)
{
    if (TGBezierPath *strokePath = mutablePath())
        strokePath->lineToPoint(point);
}

namespace {

// A long solid stroke of straight segments costs the rasterizer most as one outline; drawn as
// short polylines joined by round dots it is the same picture, at a fraction of the cost. Drawn
// opaque, then given the colour's alpha once, so overlaps never darken a translucent stroke.
bool strokeSolidPolylineInPieces(QPainter &painter, const TGBezierPath &path, const QColor &color)
{
    constexpr int kPieceLength = 32;
    const QPainterPath &outline = path.painterPath();
    // Only a solid stroke with round joins and more than 32 elements is cut up. Each refusal comes
    // before anything is painted, so the caller can still stroke the whole path itself.
    if (!path.lineDash().isEmpty() || path.lineJoinStyle() != Qt::RoundJoin || outline.elementCount() <= kPieceLength)
        return false;
    QList<QPointF> points;
    points.reserve(outline.elementCount());
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element element = outline.elementAt(i);
        // The first element must be a move and every later one a line. A curve or a second subpath
        // ends the attempt, since one run of points could not describe it.
        if ((i == 0) != element.isMoveTo() || !(element.isMoveTo() || element.isLineTo()))
            return false;
        points.append(element);
    }
    QColor opaque = color;
    opaque.setAlpha(255);
    const qreal width = path.lineWidth();
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(path.pen(opaque));
    // Neighbouring pieces share a point, hence up to 33 points for 32 segments. With 70 points the
    // pieces cover 0 to 32, 32 to 64 and 64 to 69. The loop test drops a last piece of a single
    // point, as with 65 points.
    for (int start = 0; start + 1 < points.size(); start += kPieceLength)
        painter.drawPolyline(
            points.constData() + start, int(std::min<qsizetype>(kPieceLength + 1, points.size() - start)));
    // Where two pieces meet, the round join of the whole outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(opaque);
    // Dots go only where one piece ends and another begins: at 32 and 64 for 70 points, but only
    // at 32 for 65, where point 64 is the stroke's end and keeps the pen's cap.
    for (int joint = kPieceLength; joint + 1 < points.size(); joint += kPieceLength)
        painter.drawEllipse(points.at(joint), width / 2, width / 2);
    // DestinationIn scales the alpha of everything on the device, not just this stroke, so the
    // device must hold nothing else. The transform is reset so that the rect covers the device's
    // pixels from its corner.
    if (color.alpha() < 255) {
        painter.resetTransform();
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(QRect(QPoint(0, 0),
                             painter.device() ? QSize(painter.device()->width(), painter.device()->height()) : QSize()),
            QColor(0, 0, 0, color.alpha()));
    }
    painter.restore();
    return true;
}

} // namespace

void TGPen::transformPathIntoImage()
{
    const TGBezierPath *strokePath = path();
    if (!strokePath)
        return;
    // Must be taken while the path is still set; without one this is the zero rect.
    const QRectF rendering = renderingFrame();
    const QSize imageSize(
        std::max(1, int(std::ceil(rendering.width()))), std::max(1, int(std::ceil(rendering.height()))));
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it has to be cleared before painting.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Brings the top left of the rendering frame to pixel (0, 0); the origin set below puts
        // the picture back in its place.
        painter.translate(-rendering.topLeft());
        // The stroke keeps the colour's own alpha, so a translucent stroke (the highlighter)
        // stays translucent once it is an image.
        if (!strokeSolidPolylineInPieces(painter, *strokePath, color()))
            strokePath->stroke(&painter, color());
    }
    setStrokeImage(image);
    // The frame takes the image's size, rounded up to whole pixels, not the rendering frame's, so
    // the picture is drawn unscaled until the pen is resized.
    setOrigin(rendering.topLeft());
    setSize(image.size());
    setPath(nullptr);
}

void TGPen::setStrokeImage(const QImage &image)
{
    // Both members share the same pixels until a tint replaces the shown one.
    m_untintedPathImage = image;
    m_pathImage = image;
}

void TGPen::drawWithControlKnobs(QPainter *painter, bool withControlKnobs)
{
    if (!painter)
        return;
    const TGBezierPath *strokePath = path();
    if (strokePath || !m_pathImage.isNull()) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // While a path exists the frame need not cover it, so the shadow's bounds come from the
        // path.
        const QRectF bounds = strokePath ? renderingFrame() : frame();
        Toolbelt::drawWithShadow(
            painter, shadow(),
            [this, strokePath](QPainter *p) {
                if (strokePath)
                    strokePath->stroke(p, color());
                if (!m_pathImage.isNull()) {
                    // The rotated picture is fitted into the same frame, whatever size the
                    // rotation gave it.
                    const QImage image = angleOfRotation() != 0
                        ? Toolbelt::imageRotatedAtAngle(m_pathImage, angleOfRotation())
                        : m_pathImage;
                    p->save();
                    // Multiplied, so an opacity already set on the painter still counts. The path
                    // above gets no such factor: its colour carries the alpha.
                    p->setOpacity(p->opacity() * opacityLevel());
                    p->drawImage(frame(), image, QRectF(image.rect()));
                    p->restore();
                }
            },
            drawingBounds(bounds, 2));
        painter->restore();
    }
    // Outside the image test, so the handles are drawn even for a pen with nothing to show, and on
    // top of the stroke.
    TGDrawingObject::drawWithControlKnobs(painter, withControlKnobs);
}

bool TGPen::setScreenObjectDataForXMLElement(const TGXMLElement &element)
{
    TGDrawingObject::setScreenObjectDataForXMLElement(element);
    setOrigin(TGGeometryElements::positionOfElement(element).value_or(QPointF(0, 0)));
    setSize(TGGeometryElements::sizeOfElement(element).value_or(QSizeF(0, 0)));
    // Still without an image, so the colour tints nothing here.
    setColor(Toolbelt::colorForARGBHexString(
        element.stringValueOfFirstChildElementNamedRecursiveSearch(kColorElement, false)));

    const QString imageText = element.stringValueOfFirstChildElementNamedRecursiveSearch(kImageElement, false);
    if (!imageText.isEmpty()) {
        setPath(nullptr);
        // Cleared first, so image text that cannot be decoded leaves the pen empty and not with an
        // earlier picture.
        setStrokeImage(QImage());
        // Strokes are stored upside down, except those of activities made on MacOS X before
        // document version 1.5, which are taken as stored.
        const bool storedUpright = activeActivityCreatedWithMacRelayPriorToAXLDocumentVersion1_5();
        QImage stored = Toolbelt::imageForBase64EncodedString(
            imageText, storedUpright ? Toolbelt::DecodedRows::AsStored : Toolbelt::DecodedRows::UpsideDown);
        if (!stored.isNull())
            setStrokeImage(stored);
    }
    setShadowForAttributes(element.attributesOfFirstChildElementNamedRecursiveSearch(kShadowElement, false));
    return true;
}

std::unique_ptr<TGXMLElement> TGPen::screenObjectXMLElement() const
{
    std::unique_ptr<TGXMLElement> element = TGDrawingObject::screenObjectXMLElement();
    element->setAttributeWithStringValue(kTypeAttribute, kPenType);
    TGGeometryElements::appendPositionAndSize(*element, origin(), size());
    element->createAndAddChildNamedWithStringValue(kColorElement, Toolbelt::ARGBHexString(color()));
    // The shown image is written, tint included, so on reading it becomes the untinted one. Tints
    // keep the alpha, so it can still be tinted again.
    element->createAndAddChildNamedWithStringValue(kImageElement, Toolbelt::flippedBase64String(m_pathImage));
    element->appendChild(shadowXMLElement());
    return element;
}

std::unique_ptr<TGPen> TGPen::instanceForXMLElement(const TGXMLElement &element)
{
    auto pen = std::make_unique<TGPen>(QImage(), QPointF(0, 0));
    if (!pen->setScreenObjectDataForXMLElement(element))
        return nullptr;
    return pen;
}
