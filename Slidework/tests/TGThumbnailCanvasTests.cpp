/*
 * Tests a canvas that a QPainter can draw on and that passes the result to a QImage. Each test
 * writes its scene as a function taking a painter, runs it once through the canvas and once with a
 * painter directly on an equal blank image, then compares the two pixel by pixel. Shapes, clips
 * and blending must match almost exactly. Text is compared by counting pixels that differ clearly,
 * and thin strokes and shrunken pictures are measured against a full-size drawing scaled down.
 */
#include "Slidework/slide/TGThumbnailCanvas.h"

#include "Toolbelt/TGThumbnail.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

QImage blankImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // An opaque, nearly white ground: ordinary blending leaves its alpha at 255, and red equals
    // green, which the text test relies on when it looks for red ink.
    image.fill(QColor(240, 240, 250));
    return image;
}

QImage drawnStraight(const QSize &size, const std::function<void(QPainter *)> &draw)
{
    QImage image = blankImage(size);
    QPainter painter(&image);
    // The same hints are set in drawnOnCanvas, so a difference between the two images comes from
    // the canvas and not from the painter's settings.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    draw(&painter);
    // The painter is still in scope at the return, so it is ended by hand to let go of the image
    // before the image is handed back.
    painter.end();
    return image;
}

QImage drawnOnCanvas(const QSize &size, const std::function<void(QPainter *)> &draw)
{
    QImage image = blankImage(size);
    {
        // Declaration order matters: the painter is destroyed before the canvas it paints on, and
        // the inner scope ends both before the image is returned.
        TGThumbnailCanvas canvas(&image);
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        draw(&painter);
    }
    return image;
}

// Returns the largest gap in any one channel of any one pixel, so a single wrong pixel is enough
// to fail a caller. Only the left image's size is walked, so the right one must be at least as
// large.
int largestChannelDifference(const QImage &left, const QImage &right)
{
    int worst = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb a = left.pixel(x, y);
            const QRgb b = right.pixel(x, y);
            worst = std::max({ worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b)) });
        }
    }
    return worst;
}

QImage checkerPicture()
{
    // Squares of five pixels, alternating opaque red and translucent blue: x 0, y 0 gives an even
    // sum and blue, x 5, y 0 gives 1 and red. Blue 120 does not exceed alpha 120, as a
    // premultiplied format requires.
    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, (x / 5 + y / 5) % 2 ? qRgba(200, 30, 30, 255) : qRgba(0, 0, 120, 120));
    return picture;
}

} // namespace

// Everything but text, thin strokes and pictures drawn small reaches the image as the painter
// would paint it: state, clips and their restoring, transforms, opacity and composition.
TEST(TGThumbnailCanvas, DrawsWhatThePainterDrawsWithItsState)
{
    const struct
    {
        const char *name;
        std::function<void(QPainter *)> draw;
    } cases[] = {
        { "filled and stroked shapes",
            [](QPainter *p) {
                p->setPen(QPen(QColor(20, 120, 40), 4));
                p->setBrush(QColor(250, 200, 60));
                p->drawRect(QRectF(10.5, 12.25, 60, 40));
                p->drawEllipse(QRectF(50, 30, 70, 50));
                p->drawLine(QPointF(5, 90), QPointF(115, 70));
            } },
        { "a clip rectangle, then none",
            [](QPainter *p) {
                p->save();
                p->setClipRect(QRectF(20, 20, 50, 30));
                p->fillRect(QRectF(0, 0, 120, 100), QColor(0, 0, 200));
                p->restore();
                // This rectangle lies wholly outside the earlier clip, which spans 20 to 70 across
                // and 20 to 50 down, so it shows only if restore() lifted the clip.
                p->fillRect(QRectF(80, 60, 30, 30), QColor(200, 0, 0));
            } },
        { "an elliptic clip under a transform, intersected",
            [](QPainter *p) {
                p->translate(10, 5);
                p->scale(1.5, 1.2);
                QPainterPath ellipse;
                ellipse.addEllipse(QRectF(5, 5, 60, 50));
                p->setClipPath(ellipse);
                // Both clips are in transformed coordinates. The rectangle covers rows 20 * 1.2 +
                // 5 = 29 to 40 * 1.2 + 5 = 53, leaving a band cut from the middle of the ellipse.
                p->setClipRect(QRectF(0, 20, 80, 20), Qt::IntersectClip);
                p->fillRect(QRectF(0, 0, 100, 100), QColor(30, 160, 90));
            } },
        { "opacity and a composition mode",
            [](QPainter *p) {
                p->setOpacity(0.4);
                p->fillRect(QRectF(10, 10, 80, 60), QColor(200, 0, 100));
                p->setOpacity(1);
                // Source replaces instead of blending, so the overlap with the first rectangle
                // loses its colour and the square keeps alpha 100. This is where comparing alpha
                // matters.
                p->setCompositionMode(QPainter::CompositionMode_Source);
                p->fillRect(QRectF(60, 50, 40, 40), QColor(0, 200, 0, 100));
            } },
        { "a picture at more than half its size",
            [](QPainter *p) { p->drawImage(QRectF(15.3, 20.6, 30, 22), checkerPicture()); } },
        // Drawn band by band of rows: no row may be left out, twice blended or clipped wrongly.
        { "translucent fills, a stroked path and a picture over every row, under a clip",
            [](QPainter *p) {
                // At a tenth, 1200 by 1000 fills the 120 by 100 image exactly. The pen of 30
                // becomes 3 pixels and the 40 by 30 picture lands on 40 by 87, so neither counts
                // as thin or shrunken.
                p->scale(0.1, 0.1);
                p->fillRect(QRectF(0, 0, 1200, 1000), QColor(255, 255, 255, 40));
                QPainterPath clip;
                clip.addEllipse(QRectF(40, 30, 1100, 950));
                p->setClipPath(clip);
                p->setPen(QPen(QColor(90, 20, 160, 200), 30));
                p->setBrush(QColor(20, 160, 200, 120));
                QPainterPath path(QPointF(100, 20));
                path.cubicTo(QPointF(1300, 200), QPointF(-200, 800), QPointF(1000, 990));
                p->drawPath(path);
                p->drawImage(QRectF(300, 105, 400, 870), checkerPicture());
                p->fillRect(QRectF(0, 0, 1200, 1000), QColor(200, 0, 0, 30));
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One step per channel is allowed for rounding.
        EXPECT_LE(
            largestChannelDifference(drawnOnCanvas(QSize(120, 100), c.draw), drawnStraight(QSize(120, 100), c.draw)),
            1);
    }
}

// Strokes thinner than a pixel, on curves and slants, and a picture of one-pixel lines drawn at a
// tenth of its size, come out as the full-size drawing reduced. Drawn straight, the raster
// engine lays such strokes a whole pixel wide, and smooth drawing turns the picture's lines into
// scattered dots.
TEST(TGThumbnailCanvas, ThinStrokesAndSmallPicturesCoverTheirShare)
{
    QImage lines(1000, 700, QImage::Format_ARGB32_Premultiplied);
    lines.fill(Qt::transparent);
    // One black column in every ten. Reduced to a tenth, each pixel column holds one line covering
    // a tenth of it, so a ground of 240 should come out near 216.
    for (int x = 4; x < 1000; x += 10)
        for (int y = 0; y < 700; ++y)
            lines.setPixel(x, y, qRgba(0, 0, 0, 255));
    // One scene for both sizes: at scale 1 it gives the reference, at 0.1 the pen of 6 becomes 0.6
    // of a pixel.
    const auto draw = [&lines](QPainter *p, qreal scale) {
        p->setRenderHint(QPainter::Antialiasing);
        p->scale(scale, scale);
        p->setPen(QPen(Qt::black, 6));
        p->drawEllipse(QRectF(100, 100, 800, 500));
        p->drawLine(QPointF(50, 50), QPointF(950, 380));
        // The cropped strip has the same size as its target, so at scale 1 it is drawn unscaled
        // and the reference keeps every line intact.
        p->drawImage(QRectF(0, 620, 1000, 80), lines.copy(0, 0, 1000, 80));
    };
    QImage full = blankImage(QSize(1000, 700));
    {
        QPainter painter(&full);
        draw(&painter, 1);
    }
    const QImage reduced = TGThumbnail::newThumbnailImageBasedOnImageScaleToSize(full, QSizeF(100, 70));
    const QImage canvas = drawnOnCanvas(QSize(100, 70), [&draw](QPainter *p) { draw(p, 0.1); });
    const QImage straight = drawnStraight(QSize(100, 70), [&draw](QPainter *p) { draw(p, 0.1); });
    EXPECT_LE(largestChannelDifference(canvas, reduced), 20);
    // Guards the test itself: if direct drawing also came close to the reference, the scene would
    // no longer tell the canvas apart from a plain painter.
    EXPECT_GT(largestChannelDifference(straight, reduced), 40);
}

// Text arrives in the pen's colour, as filled outlines where the painter would draw it.
TEST(TGThumbnailCanvas, TextIsFilledInThePensColour)
{
    const auto text = [](QPainter *p) {
        QFont font(QStringLiteral("Liberation Sans"));
        // After the scale this is 30 pixels high, with the baseline starting at 5, 35 in the 60 by
        // 50 image.
        font.setPixelSize(300);
        p->scale(0.1, 0.1);
        p->setFont(font);
        p->setPen(QColor(200, 0, 0));
        p->drawText(QPointF(50, 350), QStringLiteral("HI"));
    };
    const QImage canvas = drawnOnCanvas(QSize(60, 50), text);
    const QImage straight = drawnStraight(QSize(60, 50), text);
    int reddest = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            reddest = std::max(reddest, qRed(canvas.pixel(x, y)) - qGreen(canvas.pixel(x, y)));
    // Red minus green is 0 on the ground and 200 under full ink, so passing 150 takes a pixel more
    // than three quarters covered in the pen's colour.
    EXPECT_GT(reddest, 150);
    // The same letters in the same place: only edge pixels differ much.
    int differing = 0;
    // Green falls from 240 to 0 under full ink, so a gap of 48 means coverage differing by about a
    // fifth. Each such pixel adds one.
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            differing += std::abs(qGreen(canvas.pixel(x, y)) - qGreen(straight.pixel(x, y))) > 48;
    EXPECT_LT(differing, 40);
}

// Words met before are shaped once and then placed again: each drawing of them lands where
// the painter puts it, at its own font's size.
TEST(TGThumbnailCanvas, RepeatedTextLandsWhereEachDrawingPutsIt)
{
    const auto text = [](QPainter *p) {
        QFont font(QStringLiteral("Liberation Sans"));
        p->scale(0.1, 0.1);
        p->setPen(QColor(200, 0, 0));
        // The same word at one size in two places, then at half the size, then again at the first
        // place. A reused shape that kept its old position or size would put letters where the
        // direct drawing has none.
        for (const auto &[size, place] : { std::pair(300, QPointF(50, 350)), std::pair(300, QPointF(600, 350)),
                 std::pair(150, QPointF(300, 550)), std::pair(300, QPointF(50, 350)) }) {
            font.setPixelSize(size);
            p->setFont(font);
            p->drawText(place, QStringLiteral("HI"));
        }
    };
    const QImage canvas = drawnOnCanvas(QSize(120, 60), text);
    const QImage straight = drawnStraight(QSize(120, 60), text);
    int differing = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            differing += std::abs(qGreen(canvas.pixel(x, y)) - qGreen(straight.pixel(x, y))) > 48;
    // The limit is looser than for a single word because four drawings bring more edge pixels.
    EXPECT_LT(differing, 100);
}
