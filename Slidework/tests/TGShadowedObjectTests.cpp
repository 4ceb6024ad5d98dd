/*
 * Draws seven kinds of slide object with a shadow and checks, pixel by pixel, that the object's
 * own shadow drawing agrees with the shadow helper applied to a bare drawing of the same object.
 * Small factory functions build the fixtures, and drawnOn gives every drawing a fresh canvas with
 * the same background, render hints and transform, so two images differ through nothing but what
 * was drawn on them. The test then measures how far apart the images are with
 * largestChannelDifference.
 */
#include "Slidework/links/TGLinkImage.h"
#include "Slidework/media/TGMovie.h"
#include "Slidework/objects/TGImage.h"
#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGPen.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/text/TGText.h"
#include "Toolbelt/TGShadow.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// A movie whose poster is given, with no media layer behind it.
class PosterMovie : public TGMovie
{
public:
    PosterMovie(const QImage &poster, const QRectF &frame)
        : TGMovie(QUrl(), frame.topLeft())
    {
        setPosterImage(poster);
        // The base constructor takes just the top left corner, so the size comes from this call.
        setFrame(frame);
    }
};

QImage gradientPicture(const QSize &size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without this fill the corners outside the rounded
    // rectangle would hold garbage.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(240, 120, 30));
    // The far end is partly transparent, so the shadow is cast from varying alpha and not just
    // from a hard opaque outline.
    gradient.setColorAt(1, QColor(30, 90, 220, 180));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), size), 20, 20);
    return picture;
}

std::unique_ptr<TGScreenObject> turnedImage()
{
    auto image = std::make_unique<TGImage>(gradientPicture(QSize(240, 160)), QPointF(120, 90));
    image->setOpacityLevel(0.8);
    image->setAngleOfRotation(12);
    return image;
}

// A turned text whose long word runs past the frame's right edge.
std::unique_ptr<TGScreenObject> turnedText()
{
    // The document is a local that is gone when this function returns, while the text object lives
    // on, so the fixture relies on TGText not keeping the pointer.
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat format;
    format.setFontFamilies({ QStringLiteral("Liberation Sans") });
    format.setFontPointSize(40);
    format.setForeground(QColor(20, 140, 60));
    cursor.insertText(QStringLiteral("Photosynthesis needs light"), format);
    auto text = std::make_unique<TGText>(nullptr, &document);
    text->setFrame(QRectF(140, 200, 260, 120));
    text->setAngleOfRotation(-8);
    text->setContainsUserData(true);
    return text;
}

std::unique_ptr<TGScreenObject> movie()
{
    return std::make_unique<PosterMovie>(gradientPicture(QSize(64, 48)), QRectF(400, 120, 256, 192));
}

std::unique_ptr<TGScreenObject> linkIcon()
{
    return std::make_unique<TGLinkImage>(QUrl(QStringLiteral("https://example.com/lesson")), QPointF(600, 420));
}

std::unique_ptr<TGScreenObject> shape()
{
    auto shape
        = std::make_unique<TGShape>(TGShape::EllipseShapeType, QPointF(80, 300), 6.0f, Qt::black, QColor(250, 200, 60));
    shape->setSize(QSizeF(300, 180));
    return shape;
}

std::unique_ptr<TGScreenObject> penStroke()
{
    auto pen = std::make_unique<TGPen>(QColor(200, 30, 30), 10.0f, QPointF(300, 500));
    // Sixteen steps lead from x 324 to x 684 while y swings up to 50 either side of 500, which
    // gives a curved stroke.
    for (int step = 1; step <= 16; ++step)
        pen->lineToPoint(QPointF(300 + step * 24, 500 - 50 * std::sin(step / 2.5)));
    pen->transformPathIntoImage();
    return pen;
}

std::unique_ptr<TGScreenObject> arrow()
{
    auto line = std::make_unique<TGLine>(QColor(30, 30, 160), 8.0f, QPointF(60, 560));
    line->setEndPoint(QPointF(520, 380));
    line->setAnchorStyleEndCapStyle(TGLine::FlatLineCapStyle, TGLine::ArrowAnchorLineCapStyle);
    return line;
}

// A canvas in slide space at a scale, moved so that some objects hang over its edges.
struct Canvas
{
    QSize size;
    qreal scale;
    QPointF offset;
};

QImage drawnOn(const Canvas &canvas, const std::function<void(QPainter *)> &draw)
{
    QImage image(canvas.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Translating before scaling keeps the offset in canvas pixels: slide point p lands at p *
    // scale + offset. With scale 0.3 and offset (0.4, 0.7), slide point (600, 420) lands at
    // (180.4, 126.7).
    painter.translate(canvas.offset);
    painter.scale(canvas.scale, canvas.scale);
    draw(&painter);
    // The painter is ended before the image is handed back, so that no painter is still active on
    // the returned image.
    painter.end();
    return image;
}

// Gives the worst difference, 0 to 255, over the four channels, so a single wrong pixel is enough
// to show. Both images must have the same size, because the loops run over the left one's.
int largestChannelDifference(const QImage &left, const QImage &right)
{
    int worst = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb a = left.pixel(x, y);
            const QRgb b = right.pixel(x, y);
            worst = std::max({ worst, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
        }
    }
    return worst;
}

} // namespace

// Each kind lays its shadow's layer over its own bounds only. What it draws must be what the
// shadow helper makes from a layer of the whole canvas: the object without its shadow, drawn
// through the helper with no bounds. At full size, at thumbnail scale and over a canvas edge.
TEST(TGShadowedObjects, ALayerOfTheObjectsBoundsDrawsWhatAWholeCanvasLayerDrew)
{
    const struct
    {
        const char *name;
        std::function<std::unique_ptr<TGScreenObject>()> make;
    } kinds[] = {
        { "image", turnedImage },
        { "text", turnedText },
        { "movie", movie },
        { "link icon", linkIcon },
        { "shape", shape },
        { "pen", penStroke },
        { "line", arrow },
    };
    // The second canvas is the 800 x 600 slide at 0.3, with a fractional offset so that edges fall
    // between pixels. The third shows slide x 180 to 680 and y 150 to 550, which cuts through the
    // shape that starts at x 80.
    const Canvas canvases[] = {
        { QSize(800, 600), 1.0, QPointF(0, 0) },
        { QSize(240, 180), 0.3, QPointF(0.4, 0.7) },
        { QSize(500, 400), 1.0, QPointF(-180, -150) },
    };
    const TGShadow shadow(QSizeF(9, -7), 6, QColor(20, 0, 40, 150));
    for (const auto &kind : kinds) {
        for (const Canvas &canvas : canvases) {
            // A fresh object for each canvas keeps state left by one drawing out of the next case.
            std::unique_ptr<TGScreenObject> object = kind.make();
            object->setShadow(shadow);
            const QImage drawn = drawnOn(canvas, [&](QPainter *p) { object->drawWithControlKnobs(p, false); });
            // The object's own shadow must be gone here, or the helper would add a second shadow
            // to a drawing that already has one.
            object->setShadow(std::nullopt);
            const QImage wholeCanvas = drawnOn(canvas, [&](QPainter *p) {
                Toolbelt::drawWithShadow(
                    p, shadow, [&](QPainter *layer) { object->drawWithControlKnobs(layer, false); });
            });
            // This is the control: if neither way drew a shadow, the first comparison would still
            // pass. Shadow at full strength takes the background's red from 250 to about 115 (250
            // - 230 * 150 / 255), so a limit of 40 leaves room for the blur.
            const QImage unshadowed = drawnOn(canvas, [&](QPainter *p) { object->drawWithControlKnobs(p, false); });
            EXPECT_LE(largestChannelDifference(drawn, wholeCanvas), 1) << kind.name << " at scale " << canvas.scale;
            // The fixture casts a shadow that shows.
            EXPECT_GT(largestChannelDifference(drawn, unshadowed), 40) << kind.name << " at scale " << canvas.scale;
        }
    }
}
