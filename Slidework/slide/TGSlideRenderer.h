#pragma once

#include "Slidework/slide/TGSlide.h"
#include "Widgetry/TGView.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>

class QPainter;
class TGFlashMovie;
class TGXMLElement;

// How a slide is drawn: on screen as two layers in two views (the look draws the background
// view; the slide draws its content layer onto the content view), and off screen as images and
// thumbnails that composite both layers. Everything draws in slide space (1600 x 1200, origin
// top left, y down); views and images only set a transform. These are the slide's own drawing
// operations, kept apart from its model.
class TGSlideRenderer
{
public:
    // The drawing-delegate entry of a view: identifier "content" draws the content layer,
    // "background" the background layer, any other identifier nothing. rect is not used.
    static void drawInRectOfView(TGSlide *slide, QPainter *painter, const QRectF &rect, TGView *view);
    static void drawInBackgroundView(TGSlide *slide, QPainter *painter, TGView *view);
    static void drawInContentView(TGSlide *slide, QPainter *painter, TGView *view);

    // The content layer onto a canvas: the painter is in slide space and bounds is the canvas's
    // rectangle there (an empty one without a canvas). On the editor's content view
    // (canvasIsContentView) dynamic texts with an empty template are shown; images leave them
    // out. The template library draws template slides asTemplate: placeholders as solid areas,
    // with no wash, filter or border.
    static void drawSlideContentsOntoCanvas(TGSlide *slide, QPainter *painter, TGView *view);
    static void drawSlideContentsOntoCanvasAsTemplate(TGSlide *slide, QPainter *painter, TGView *view, bool asTemplate);
    static void drawSlideContentsOntoCanvasAsTemplate(
        TGSlide *slide, QPainter *painter, const QRectF &bounds, bool canvasIsContentView, bool asTemplate);

    // Every Flash movie without a poster is reloaded, which makes one; call it before rendering
    // a slide that was never shown. Instantiated where TGFlashMovie is known.
    template <class FlashMovie = TGFlashMovie> static void generatePosters(TGSlide *slide)
    {
        if (!slide)
            return;
        for (FlashMovie *movie : slide->objectsThatAreKindOfClassOnlyIfSelected<FlashMovie>(false)) {
            if (movie->posterImage().isNull())
                movie->reload();
        }
    }

    // Images: both layers composited, the content layer scaled by the scale factor (percent;
    // outside 0 to 100 it fills the canvas) and placed by the layout (2 lower right, 1 bottom
    // centre, else centred). Each pair is an owned image and its twin; with QImage both are
    // values. Null for a null slide, an empty size or a Slide element that doesn't read.
    //
    // 1600 x 1200 with the look's own layout and scale.
    static QImage newImageDerivedFromSlide(TGSlide *slide);
    // At the canvas size.
    static QImage newImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
        TGSlide *slide, const QSizeF &canvasSize, qint32 canvasLayout, float scaleFactor);
    static QImage imageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
        TGSlide *slide, const QSizeF &canvasSize, qint32 canvasLayout, float scaleFactor);
    // The canvas-size image reduced to fit the thumbnail size, keeping its proportions.
    static QImage newThumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
        TGSlide *slide, const QSizeF &canvasSize, qint32 canvasLayout, float scaleFactor, const QSizeF &thumbnailSize);
    static QImage thumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
        TGSlide *slide, const QSizeF &canvasSize, qint32 canvasLayout, float scaleFactor, const QSizeF &thumbnailSize);
    // The same at the default thumbnail size.
    static QImage newThumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
        TGSlide *slide, const QSizeF &canvasSize, qint32 canvasLayout, float scaleFactor);
    static QImage thumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
        TGSlide *slide, const QSizeF &canvasSize, qint32 canvasLayout, float scaleFactor);
    // The 1600 x 1200 image reduced to fit the thumbnail size.
    static QImage newThumbnailImageDerivedFromSlideScaleThumbnailSize(TGSlide *slide, const QSizeF &thumbnailSize);
    static QImage thumbnailImageDerivedFromSlideScaleThumbnailSize(TGSlide *slide, const QSizeF &thumbnailSize);
    // A temporary slide read from the element (no activity, no delegate, dynamic texts not
    // updated), rendered as above and dropped.
    static QImage newThumbnailImageForSlideElementWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
        const TGXMLElement *element, const QSizeF &canvasSize, qint32 canvasLayout, float scaleFactor,
        const QSizeF &thumbnailSize);
    static QImage thumbnailImageForSlideElementWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
        const TGXMLElement *element, const QSizeF &canvasSize, qint32 canvasLayout, float scaleFactor,
        const QSizeF &thumbnailSize);
    static QImage newThumbnailImageForSlideElementScaleThumbnailSize(
        const TGXMLElement *element, const QSizeF &thumbnailSize);
    static QImage thumbnailImageForSlideElementScaleThumbnailSize(
        const TGXMLElement *element, const QSizeF &thumbnailSize);

    // The thumbnails of many Slide elements, in their order, made on every core of the global
    // thread pool (a null image for an element that does not read). Each temporary slide is read,
    // drawn and dropped on a worker, except those holding objects that belong to the calling
    // thread (movies, Flash objects, symbols, graphic placeholders): these are read on the
    // calling thread and only drawn on the pool. Returns when all are made.
    static QList<QImage> newThumbnailImagesForSlideElementsScaleThumbnailSize(
        const QList<const TGXMLElement *> &elements, const QSizeF &thumbnailSize);

    // Where the content layer lands on a canvas of the given bounds: the whole canvas, or for a
    // scale between 0 and 100 that share of it placed by the layout.
    static QRectF contentRectForCanvasBoundsLayoutScaleFactor(
        const QRectF &canvasBounds, qint32 canvasLayout, float scaleFactor);

private:
    // How an image is drawn: as a canvas-size image, or as a reduction of one (TGThumbnailCanvas).
    enum class Drawing { FullSize, Reduced };
    // Both layers of a canvasSize canvas drawn into an image of imageSize (the canvas, or a
    // reduction of it).
    static QImage renderComposite(TGSlide *slide, const QSize &imageSize, const QSizeF &canvasSize, qint32 canvasLayout,
        float scaleFactor, Drawing drawing);
    static void drawComposite(TGSlide *slide, QPainter *painter, const QSize &imageSize, const QSizeF &canvasSize,
        qint32 canvasLayout, float scaleFactor);
    // The canvas image of canvasImageSize reduced to fit the thumbnail size.
    static QImage renderThumbnail(TGSlide *slide, const QSize &canvasImageSize, const QSizeF &canvasSize,
        qint32 canvasLayout, float scaleFactor, const QSizeF &thumbnailSize);
};
