#pragma once

#include <QImage>
#include <QPaintDevice>

#include <memory>

class QPaintEngine;
class TGThumbnailCanvasEngine;

// An image to paint a slide onto at a fraction of its size, so that it comes out as the
// full-size image reduced by area averaging. Everything is painted into the image as usual except
// what a plain small drawing gets wrong:
// - text is filled as glyph outlines: cached glyphs are hinted and placed on whole pixels at the
//   size they are drawn, which shifts and thickens each line of a thumbnail's text;
// - a picture drawn at less than half its size is averaged over each pixel it covers: smooth
//   drawing samples only a few of its pixels, and a thin stroke in it breaks into dots;
// - strokes thinner than a pixel are filled as outlines: the raster engine draws them a whole
//   pixel wide.
class TGThumbnailCanvas : public QPaintDevice
{
public:
    // The image must outlive the canvas and is not painted on by anyone else meanwhile.
    explicit TGThumbnailCanvas(QImage *image);
    ~TGThumbnailCanvas() override;
    TGThumbnailCanvas(const TGThumbnailCanvas &) = delete;
    TGThumbnailCanvas &operator=(const TGThumbnailCanvas &) = delete;

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QImage *m_image;
    std::unique_ptr<TGThumbnailCanvasEngine> m_engine;
};
