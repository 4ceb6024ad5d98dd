/*
 * Paints a slide either live into its background and content views or offscreen into a QImage, at
 * full size or as a thumbnail. Both ways share the same two layers: the look's background, then
 * the objects with the content filter and border over them. Offscreen, the image and thumbnail
 * entry points come down to renderComposite(), which places the content layer by layout and scale.
 * Slide elements in XML are first read into a temporary slide, and a list of them is drawn in
 * parallel on the global thread pool. A null slide or an element that does not read yields a null
 * QImage, not an error.
 */
#include "Slidework/slide/TGSlideRenderer.h"

#include "Slidework/TGSlideworkLog.h"
#include "Slidework/objects/TGControlKnobs.h"
#include "Slidework/objects/TGDrawingObject.h"
#include "Slidework/objects/TGScreenObject.h"
#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/slide/TGThumbnailCanvas.h"
#include "Slidework/text/TGText.h"
#include "Toolbelt/TGThumbnail.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

#include <QColor>
#include <QPainter>
#include <QSemaphore>
#include <QStringList>
#include <QThreadPool>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Objects' frames are in these units whatever the output size; transforms alone fit them to an
// image. It is also the canvas size when the caller gives none.
const QSizeF kSlideSpace(1600, 1200);
const QRectF kSlideBounds(QPointF(0, 0), kSlideSpace);

// False for a null object or one of another class, as dynamic_cast then gives nullptr.
bool isDynamicTextWithEmptyTemplate(const TGScreenObject *object)
{
    const auto *text = dynamic_cast<const TGText *>(object);
    return text && text->isDynamicTextSubType() && text->isEmptyDynamicTemplate();
}

// A text without user data that is not dynamic, or a dynamic text still showing its template.
bool isPlaceholderText(const TGScreenObject *object)
{
    const auto *text = dynamic_cast<const TGText *>(object);
    if (!text)
        return false;
    if (!text->isDynamicTextSubType())
        return !text->containsUserData();
    return text->isEmptyDynamicTemplate();
}

void drawObject(TGScreenObject *object, QPainter *painter, bool withControlKnobs)
{
    // One object's painter state never reaches the next.
    painter->save();
    object->drawWithControlKnobs(painter, withControlKnobs);
    painter->restore();
}

// All that an object may paint: its frame turned by its rotation, its handles, and room for
// strokes, caps, arrow heads and its shadow.
QRectF reachOfObject(const TGScreenObject &object)
{
    // Normalized so that width and height are positive: the final adjusted() would shrink a
    // rectangle of negative size instead of growing it.
    QRectF area = object.frame().normalized();
    if (object.hasEndPoint())
        area = area.united(QRectF(object.origin(), object.endPoint()).normalized());
    if (object.angleOfRotation() != 0) {
        // QTransform applies the last call first: the centre moves to the origin, the turn happens
        // there, then it moves back. mapRect() returns the upright bounds, so a 200 x 100 frame at
        // (0, 0) turned by 90 degrees reaches from (50, -50) to (150, 150).
        const QPointF centre = area.center();
        area = QTransform()
                   .translate(centre.x(), centre.y())
                   .rotate(object.angleOfRotation())
                   .translate(-centre.x(), -centre.y())
                   .mapRect(area);
    }
    // Joined after the turn, so the knobs' rectangle is taken as it stands and not rotated with
    // the frame.
    if (const TGControlKnobs *knobs = object.controlKnobs())
        area = area.united(knobs->dirtyRect());
    // The margin also gives a level or upright line some area; without it QRectF::intersects()
    // would be false for its zero height or width and the line would vanish from partial redraws.
    // With line width 10, shadow offset (6, -8) and blur radius 5 it is 40 + 40 + 8 + 15 = 103.
    qreal margin = 40;
    if (const auto *drawing = dynamic_cast<const TGDrawingObject *>(&object))
        margin += 4 * drawing->lineWidth();
    if (const auto shadow = object.shadow())
        margin += std::max(std::fabs(shadow->shadowOffset().width()), std::fabs(shadow->shadowOffset().height()))
            + 3 * shadow->shadowBlurRadius();
    return area.adjusted(-margin, -margin, margin, margin);
}

// Keeps a stored opacity in the range QColor::setAlphaF() accepts: 1.2 becomes 1 and -0.2 becomes
// 0.
qreal unitFraction(float value)
{
    return std::clamp<qreal>(value, 0.0, 1.0);
}

// The size TGThumbnail reduces an image of imageSize to.
QSize thumbnailSizeForImageSize(const QSize &imageSize, const QSizeF &thumbnailSize)
{
    // Fits the image inside the target without changing its proportions: 1600 x 1200 into 200 x
    // 200 gives 200 x 150. A target side that rounds to 0 gives an empty size, and so does a very
    // thin image, such as 1000 x 1 into 100 x 100; renderThumbnail() turns both into a null image.
    const QSize target(int(std::lround(thumbnailSize.width())), int(std::lround(thumbnailSize.height())));
    if (imageSize.isEmpty() || target.width() <= 0 || target.height() <= 0)
        return QSize();
    return imageSize.scaled(target, Qt::KeepAspectRatio);
}

// Rounds to whole pixels, so the image may differ from the canvas by a fraction; drawComposite()
// takes that up in its canvas-to-image factors.
QSize imageSizeForCanvasSize(const QSizeF &canvasSize)
{
    return canvasSize.toSize();
}

} // namespace

// The view's identifier picks the layer; a view with another identifier gets nothing drawn. The
// rect is not used, so partial redraws depend on the painter's own clip.
void TGSlideRenderer::drawInRectOfView(TGSlide *slide, QPainter *painter, const QRectF &rect, TGView *view)
{
    if (!view)
        return;
    if (view->identifier() == QLatin1String("content"))
        drawInContentView(slide, painter, view);
    else if (view->identifier() == QLatin1String("background"))
        drawInBackgroundView(slide, painter, view);
}

void TGSlideRenderer::drawInBackgroundView(TGSlide *slide, QPainter *painter, TGView *view)
{
    if (slide && painter)
        slide->slideDataSource()->drawBackgroundLayerOntoCanvas(painter, view ? view->bounds() : QRectF());
}

void TGSlideRenderer::drawInContentView(TGSlide *slide, QPainter *painter, TGView *view)
{
    drawSlideContentsOntoCanvas(slide, painter, view);
}

void TGSlideRenderer::drawSlideContentsOntoCanvas(TGSlide *slide, QPainter *painter, TGView *view)
{
    drawSlideContentsOntoCanvasAsTemplate(slide, painter, view, false);
}

void TGSlideRenderer::drawSlideContentsOntoCanvasAsTemplate(
    TGSlide *slide, QPainter *painter, TGView *view, bool asTemplate)
{
    // A null view gives empty bounds, so the fills cover nothing, and counts as not being a
    // content view, which leaves out empty dynamic texts.
    drawSlideContentsOntoCanvasAsTemplate(
        slide, painter, view ? view->bounds() : QRectF(), qobject_cast<TGContentView *>(view) != nullptr, asTemplate);
}

// The other overloads and the offscreen path end here. The painter must already map slide space to
// its target. Paint order is the rule to keep: base fill, objects in contents() order so that
// later ones cover earlier ones, filter, border.
void TGSlideRenderer::drawSlideContentsOntoCanvasAsTemplate(
    TGSlide *slide, QPainter *painter, const QRectF &bounds, bool canvasIsContentView, bool asTemplate)
{
    if (!slide || !painter)
        return;
    const bool withControlKnobs = slide->controlsCanBeDrawn();
    const QList<TGScreenObject *> objects = slide->contents();

    // This mode paints the objects alone, without base fill, filter or border, and consults
    // neither canDrawTemplates() nor the lock.
    if (asTemplate) {
        for (TGScreenObject *object : objects) {
            // A graphic template is shown as a plain block in place of its own drawing.
            if (object->isGraphicTemplate()) {
                painter->fillRect(object->frame(), QColor::fromRgbF(0.46f, 0.8f, 1.0f));
                continue;
            }
            // The grey box comes before the skip below, so outside a content view an empty dynamic
            // text still leaves its box, without its text.
            if (isPlaceholderText(object))
                painter->fillRect(object->frame(), QColor::fromRgbF(0.8f, 0.8f, 0.8f));
            if (!canvasIsContentView && isDynamicTextWithEmptyTemplate(object))
                continue;
            drawObject(object, painter, withControlKnobs);
        }
        return;
    }

    painter->fillRect(bounds, QColor::fromRgbF(1, 1, 1, 0.05f));
    // Where only part of the canvas is drawn again (a drag), objects wholly outside it are left out.
    const QRectF clip = painter->hasClipping() ? painter->clipBoundingRect() : QRectF();
    for (TGScreenObject *object : objects) {
        if (!clip.isNull() && !reachOfObject(*object).intersects(clip))
            continue;
        // Locked placeholders belong to the template; they show only where templates may.
        if (!slide->canDrawTemplates() && object->isLocked()
            && (object->isGraphicTemplate() || isPlaceholderText(object)))
            continue;
        // Images never show a dynamic text that has no content yet.
        if (!canvasIsContentView && isDynamicTextWithEmptyTemplate(object))
            continue;
        drawObject(object, painter, withControlKnobs);
    }
    const TGSlideLayersDataSource *look = slide->slideDataSource();
    QColor filter = look->contentFilterColor();
    // Replaces the colour's own alpha instead of multiplying it: a half-transparent colour with
    // opacity 0.05 is painted at 0.05.
    filter.setAlphaF(unitFraction(look->contentFilterOpacity()));
    // Painted after the objects so that it tints them too; the border follows and stays untinted.
    painter->fillRect(bounds, filter);
    look->drawContentBorder(painter, bounds);
}

// Finds where the content layer sits on the canvas, in canvas units. At factor 50 a 1600 x 1200
// canvas gets an 800 x 600 rectangle, which the layout then places.
QRectF TGSlideRenderer::contentRectForCanvasBoundsLayoutScaleFactor(
    const QRectF &canvasBounds, qint32 canvasLayout, float scaleFactor)
{
    // Written as a negated range so that NaN, as well as 0, negative values and 100 or more, gives
    // the whole canvas.
    if (!(scaleFactor > 0 && scaleFactor < 100))
        return canvasBounds;
    const QRectF scaled(0, 0, canvasBounds.width() * scaleFactor / 100.0, canvasBounds.height() * scaleFactor / 100.0);
    QPointF origin;
    // Slide space grows downwards, so the bottom edge is the far one.
    if (canvasLayout == TGSlideLayersDataSource::ContentLayoutBottomRight)
        origin = TGUtilities::originOfRectInLowerRightCornerOfRectFlipped(scaled, canvasBounds, true);
    else if (canvasLayout == TGSlideLayersDataSource::ContentLayoutBottomCenter)
        origin = TGUtilities::originOfRectCenteredAtBottomOfRectFlipped(scaled, canvasBounds, true);
    else
        origin = TGUtilities::originOfRectCenteredInRect(scaled, canvasBounds);
    return QRectF(origin, scaled.size());
}

// Paints background and content into an image of imageSize. Both sizes must be non-empty, since
// canvasSize is a divisor; renderComposite() checks that before calling.
void TGSlideRenderer::drawComposite(TGSlide *slide, QPainter *painter, const QSize &imageSize, const QSizeF &canvasSize,
    qint32 canvasLayout, float scaleFactor)
{
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);

    // The canvas's background view shows the slide space at the canvas size, and the image
    // shows the canvas at its own size.
    painter->setTransform(
        QTransform::fromScale(imageSize.width() / kSlideSpace.width(), imageSize.height() / kSlideSpace.height()));
    slide->slideDataSource()->drawBackgroundLayerOntoCanvas(painter, kSlideBounds);

    // The content layer is drawn straight into its place instead of into an image of its own
    // that is then composited there: everything on it paints source-over, so the pixels are
    // the same, and a reduced image never pays for a full-size layer. The clip stands for that
    // layer's edges.
    const QRectF content
        = contentRectForCanvasBoundsLayoutScaleFactor(QRectF(QPointF(0, 0), canvasSize), canvasLayout, scaleFactor);
    // Image pixels per canvas unit: 0.25 for an 800 x 600 canvas drawn into 200 x 150.
    const qreal toImageX = imageSize.width() / canvasSize.width();
    const qreal toImageY = imageSize.height() / canvasSize.height();
    QTransform transform;
    // The scale, though called second, acts on points first, so the translation stays in image
    // pixels. With that canvas and a 400 x 300 content rectangle at (200, 150), the offset is (50,
    // 37.5) and the scale 0.0625, which puts the slide corner (1600, 1200) at (150, 112.5).
    transform.translate(content.x() * toImageX, content.y() * toImageY);
    transform.scale(
        content.width() * toImageX / kSlideSpace.width(), content.height() * toImageY / kSlideSpace.height());
    // Replaces the background's transform instead of adding to it. The clip must come after,
    // because setClipRect() reads its rectangle in the current transform.
    painter->setTransform(transform);
    painter->setClipRect(kSlideBounds);
    // The canvas does not count as a content view here, so images leave out dynamic texts that are
    // still empty.
    drawSlideContentsOntoCanvasAsTemplate(slide, painter, kSlideBounds, false, false);
}

// Makes the image and draws the composite into it, directly or through TGThumbnailCanvas. A null
// slide or an empty size gives a null image.
QImage TGSlideRenderer::renderComposite(TGSlide *slide, const QSize &imageSize, const QSizeF &canvasSize,
    qint32 canvasLayout, float scaleFactor, Drawing drawing)
{
    if (!slide || imageSize.isEmpty() || canvasSize.isEmpty())
        return QImage();
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and translucent layers would blend with them.
    image.fill(Qt::transparent);
    if (drawing == Drawing::Reduced) {
        TGThumbnailCanvas canvas(&image);
        // Declared after the canvas so that it is destroyed first: a QPainter must end before its
        // device goes. The enclosing braces end both before the image is returned.
        QPainter painter(&canvas);
        drawComposite(slide, &painter, imageSize, canvasSize, canvasLayout, scaleFactor);
    } else {
        QPainter painter(&image);
        drawComposite(slide, &painter, imageSize, canvasSize, canvasLayout, scaleFactor);
    }
    return image;
}

QImage TGSlideRenderer::renderThumbnail(TGSlide *slide, const QSize &canvasImageSize, const QSizeF &canvasSize,
    qint32 canvasLayout, float scaleFactor, const QSizeF &thumbnailSize)
{
    const QSize size = thumbnailSizeForImageSize(canvasImageSize, thumbnailSize);
    if (!slide || size.isEmpty())
        return QImage();
    // A thumbnail is the canvas image reduced. Up to half the canvas's size it is drawn at its
    // own size instead, through a canvas that draws what a small drawing gets wrong (text,
    // pictures, strokes thinner than a pixel) as the reduction has it: the same picture within
    // a few levels on a few edge pixels, for a small share of the work. Larger, the canvas image
    // itself is reduced.
    if (2 * size.width() > canvasImageSize.width() || 2 * size.height() > canvasImageSize.height()) {
        return TGThumbnail::newThumbnailImageBasedOnImageScaleToSize(
            renderComposite(slide, canvasImageSize, canvasSize, canvasLayout, scaleFactor, Drawing::FullSize),
            thumbnailSize);
    }
    // canvasSize stays the full one, so layout and scale are worked out as for the canvas image
    // and only the pixel count shrinks.
    return renderComposite(slide, size, canvasSize, canvasLayout, scaleFactor, Drawing::Reduced);
}

// Uses slide space as the canvas, so one slide unit is one pixel, with the layout and scale factor
// stored in the slide's own look.
QImage TGSlideRenderer::newImageDerivedFromSlide(TGSlide *slide)
{
    if (!slide)
        return QImage();
    const TGSlideLayersDataSource *look = slide->slideDataSource();
    return renderComposite(
        slide, kSlideSpace.toSize(), kSlideSpace, look->contentLayout(), look->contentScaleFactor(), Drawing::FullSize);
}

// The caller's layout and scale factor stand in for those of the look; its colours, filters and
// border still apply.
QImage TGSlideRenderer::newImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
    TGSlide *slide, const QSizeF &canvasSize, qint32 canvasLayout, float scaleFactor)
{
    return renderComposite(
        slide, imageSizeForCanvasSize(canvasSize), canvasSize, canvasLayout, scaleFactor, Drawing::FullSize);
}

// Gives the same result as the function it calls. QImage is a value that shares its pixels, so the
// caller has nothing to release with either.
QImage TGSlideRenderer::imageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
    TGSlide *slide, const QSizeF &canvasSize, qint32 canvasLayout, float scaleFactor)
{
    return newImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(slide, canvasSize, canvasLayout, scaleFactor);
}

QImage TGSlideRenderer::newThumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
    TGSlide *slide, const QSizeF &canvasSize, qint32 canvasLayout, float scaleFactor, const QSizeF &thumbnailSize)
{
    return renderThumbnail(
        slide, imageSizeForCanvasSize(canvasSize), canvasSize, canvasLayout, scaleFactor, thumbnailSize);
}

QImage TGSlideRenderer::thumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
    TGSlide *slide, const QSizeF &canvasSize, qint32 canvasLayout, float scaleFactor, const QSizeF &thumbnailSize)
{
    return newThumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
        slide, canvasSize, canvasLayout, scaleFactor, thumbnailSize);
}

QImage TGSlideRenderer::newThumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
    TGSlide *slide, const QSizeF &canvasSize, qint32 canvasLayout, float scaleFactor)
{
    return newThumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
        slide, canvasSize, canvasLayout, scaleFactor, QSizeF(TGThumbnail::defaultThumbnailSize()));
}

QImage TGSlideRenderer::thumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
    TGSlide *slide, const QSizeF &canvasSize, qint32 canvasLayout, float scaleFactor)
{
    return newThumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
        slide, canvasSize, canvasLayout, scaleFactor);
}

QImage TGSlideRenderer::newThumbnailImageDerivedFromSlideScaleThumbnailSize(TGSlide *slide, const QSizeF &thumbnailSize)
{
    // Checked here because the look is read before renderThumbnail() makes its own null check.
    if (!slide)
        return QImage();
    const TGSlideLayersDataSource *look = slide->slideDataSource();
    return renderThumbnail(
        slide, kSlideSpace.toSize(), kSlideSpace, look->contentLayout(), look->contentScaleFactor(), thumbnailSize);
}

QImage TGSlideRenderer::thumbnailImageDerivedFromSlideScaleThumbnailSize(TGSlide *slide, const QSizeF &thumbnailSize)
{
    return newThumbnailImageDerivedFromSlideScaleThumbnailSize(slide, thumbnailSize);
}

namespace {

// A slide read from the element, for one rendering; nullptr when the element doesn't read.
std::unique_ptr<TGSlide> temporarySlideForElement(const TGXMLElement *element)
{
    if (!element)
        return nullptr;
    auto slide = std::make_unique<TGSlide>();
    QString error;
    // A failed read is logged and the half-read slide dropped; the callers pass the nullptr on and
    // get a null image.
    if (!slide->implementSlideElement(element, &error)) {
        qCWarning(lcSlidework, "No thumbnail for a slide element that does not read: %s", qUtf8Printable(error));
        return nullptr;
    }
    return slide;
}

} // namespace

QImage TGSlideRenderer::newThumbnailImageForSlideElementWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
    const TGXMLElement *element, const QSizeF &canvasSize, qint32 canvasLayout, float scaleFactor,
    const QSizeF &thumbnailSize)
{
    // The slide lives until this function returns, after drawing has finished; the image keeps no
    // tie to it.
    const std::unique_ptr<TGSlide> slide = temporarySlideForElement(element);
    return newThumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
        slide.get(), canvasSize, canvasLayout, scaleFactor, thumbnailSize);
}

QImage TGSlideRenderer::thumbnailImageForSlideElementWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
    const TGXMLElement *element, const QSizeF &canvasSize, qint32 canvasLayout, float scaleFactor,
    const QSizeF &thumbnailSize)
{
    return newThumbnailImageForSlideElementWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
        element, canvasSize, canvasLayout, scaleFactor, thumbnailSize);
}

QImage TGSlideRenderer::newThumbnailImageForSlideElementScaleThumbnailSize(
    const TGXMLElement *element, const QSizeF &thumbnailSize)
{
    const std::unique_ptr<TGSlide> slide = temporarySlideForElement(element);
    return newThumbnailImageDerivedFromSlideScaleThumbnailSize(slide.get(), thumbnailSize);
}

QImage TGSlideRenderer::thumbnailImageForSlideElementScaleThumbnailSize(
    const TGXMLElement *element, const QSizeF &thumbnailSize)
{
    return newThumbnailImageForSlideElementScaleThumbnailSize(element, thumbnailSize);
}

namespace {

// The kinds whose readers and objects belong to no thread in particular: made, drawn and
// dropped on a worker. Movies, Flash objects, symbols (the shared library) and placeholders with
// their controls are made where the application's objects live.
bool isReadableOnAnyThread(const TGXMLElement *slideElement)
{
    // A kind must be listed here before its slides are read on a worker. The match ignores case,
    // and an object without a listed Type counts as unfit.
    static const QStringList kinds = { QStringLiteral("Shape"), QStringLiteral("Line"), QStringLiteral("Pen"),
        QStringLiteral("Text"), QStringLiteral("Image"), QStringLiteral("ImageLink") };
    const TGXMLElement *objects
        = slideElement->firstChildElementNamedRecursiveSearch(QStringLiteral("ScreenObjects"), false);
    if (!objects)
        return true;
    for (const TGXMLElement *object : objects->childElements()) {
        // One unlisted object is enough to have the whole slide read on the calling thread.
        if (!kinds.contains(object->stringValueOfAttributeForName(QStringLiteral("Type")), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

} // namespace

// Returns one image per element, in the order given, with a null image where an element is null or
// does not read. Blocks until all are drawn.
QList<QImage> TGSlideRenderer::newThumbnailImagesForSlideElementsScaleThumbnailSize(
    const QList<const TGXMLElement *> &elements, const QSizeF &thumbnailSize)
{
    // Sized once and never grown, so the pointers given to the tasks stay valid. Each task writes
    // its own slot, which needs no lock.
    std::vector<QImage> thumbnails(size_t(elements.size()));
    // Slides read here are only drawn on the pool; they are dropped here once all are done.
    std::vector<std::unique_ptr<TGSlide>> readHere;
    // Starts at 0 and gains one for each finished task.
    QSemaphore done;
    QThreadPool *pool = QThreadPool::globalInstance();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        QImage *thumbnail = &thumbnails[size_t(i)];
        const TGXMLElement *element = elements.at(i);
        // A null element is queued too: its task leaves a null image and still releases, which
        // keeps the count equal to the list's size.
        if (!element || isReadableOnAnyThread(element)) {
            // Capturing locals by reference works because acquire() below keeps this function from
            // returning while a task can still use them.
            pool->start([element, thumbnail, &thumbnailSize, &done] {
                *thumbnail = newThumbnailImageForSlideElementScaleThumbnailSize(element, thumbnailSize);
                done.release();
            });
            continue;
        }
        // Read now, on the calling thread; only the drawing goes to the pool. The vector may move
        // its pointers as it grows, but the slides stay where they are. An unreadable element
        // stores nullptr, which draws as a null image.
        readHere.push_back(temporarySlideForElement(element));
        TGSlide *slide = readHere.back().get();
        pool->start([slide, thumbnail, &thumbnailSize, &done] {
            *thumbnail = newThumbnailImageDerivedFromSlideScaleThumbnailSize(slide, thumbnailSize);
            done.release();
        });
    }
    // With three elements this waits for three releases, in whatever order they come; with none it
    // returns at once. The calling thread is held meanwhile, so it must not be a pool worker that
    // these tasks need.
    done.acquire(int(elements.size()));
    return QList<QImage>(thumbnails.begin(), thumbnails.end());
}

// A slide given to a view as its drawing delegate passes itself to the renderer, so one slide can
// serve both the background and the content view.
void TGSlide::drawInRectOfView(QPainter *painter, const QRectF &rect, TGView *view)
{
    TGSlideRenderer::drawInRectOfView(this, painter, rect, view);
}
