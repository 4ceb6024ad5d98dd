// Rendering a typical slide to a 1600 x 1200 image and to a 160 x 120 thumbnail: three shapes
// (one with a shadow, one turned), two lines (one dashed, one with an arrow head), a pen stroke,
// a shadowed image, a shadowed heading and four answer choices, and a background colour under a
// filter. Items per second are slides per second. Runs on one core; after the table it prints
// the full image against a plain fill of the canvas and against an empty slide, both measured
// in the same run, and how far the thumbnail is from the reduced full image.
#include "Slidework/objects/TGImage.h"
#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGPen.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/slide/TGSlideRenderer.h"
#include "Slidework/text/TGBulletedText.h"
#include "Slidework/text/TGText.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGThumbnail.h"

#include "bench_support.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

void add(TGSlide &slide, std::unique_ptr<TGScreenObject> object)
{
    while (!slide.addObject(object))
        object->setScreenObjectID(slide.uniqueScreenObjectID());
}

// A 480 x 360 photograph-like picture: a gradient with a few shapes on it.
QImage samplePicture()
{
    QImage picture(480, 360, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, 360);
    sky.setColorAt(0, QColor(90, 150, 230));
    sky.setColorAt(1, QColor(250, 220, 160));
    painter.fillRect(picture.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 240, 120));
    painter.drawEllipse(QPointF(360, 90), 50, 50);
    painter.setBrush(QColor(60, 120, 60));
    painter.drawRect(0, 260, 480, 100);
    return picture;
}

std::unique_ptr<QTextDocument> sampleText(const QString &string, qreal size, bool bold, const QColor &color)
{
    QTextCharFormat format;
    format.setFontFamilies({ QStringLiteral("Liberation Sans") });
    format.setFontPointSize(size);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setForeground(color);
    auto text = std::make_unique<QTextDocument>();
    QTextCursor cursor(text.get());
    cursor.setBlockCharFormat(format);
    cursor.insertText(string, format);
    return text;
}

std::unique_ptr<TGSlide> typicalSlide()
{
    auto slide = std::make_unique<TGSlide>();
    TGSlideLayersDataSource *look = slide->slideDataSource();
    look->setBackgroundColor(QColor(30, 80, 160));
    look->setBackgroundFilterColorOpacity(Qt::white, 0.15f);

    auto shape = std::make_unique<TGShape>(
        TGShape::RectangleShapeType, QPointF(120, 140), 6.0f, Qt::black, QColor(250, 200, 60));
    shape->setSize(QSizeF(520, 320));
    shape->setShadow(TGShadow(QSizeF(8, -8), 6, TGShadow::defaultShadowColor()));
    add(*slide, std::move(shape));
    shape = std::make_unique<TGShape>(
        TGShape::EllipseShapeType, QPointF(820, 160), 4.0f, Qt::darkRed, QColor(230, 90, 80));
    shape->setSize(QSizeF(560, 380));
    add(*slide, std::move(shape));
    shape = std::make_unique<TGShape>(
        TGShape::RectangleShapeType, QPointF(1040, 680), 3.0f, Qt::white, QColor(90, 190, 120));
    shape->setSize(QSizeF(360, 300));
    shape->rotateAtAngle(20);
    add(*slide, std::move(shape));

    auto dashed = std::make_unique<TGLine>(Qt::white, 8.0f, QPointF(140, 620));
    dashed->setEndPoint(QPointF(900, 620));
    dashed->setLineDashStyle(TGDrawingObject::DashLineDashStyle);
    add(*slide, std::move(dashed));
    auto arrow = std::make_unique<TGLine>(Qt::yellow, 10.0f, QPointF(200, 1050));
    arrow->setEndPoint(QPointF(900, 760));
    arrow->setAnchorStyleEndCapStyle(TGLine::FlatLineCapStyle, TGLine::ArrowAnchorLineCapStyle);
    add(*slide, std::move(arrow));

    auto pen = std::make_unique<TGPen>(Qt::white, 12.0f, QPointF(980, 1080));
    for (int step = 1; step <= 24; ++step)
        pen->lineToPoint(QPointF(980 + step * 22, 1080 - 60 * std::sin(step / 3.0)));
    pen->transformPathIntoImage();
    add(*slide, std::move(pen));

    auto image = std::make_unique<TGImage>(samplePicture(), QPointF(160, 700));
    image->setShadow(TGShadow(QSizeF(10, -10), 8, TGShadow::defaultShadowColor()));
    add(*slide, std::move(image));

    auto heading = std::make_unique<TGText>(
        nullptr, sampleText(QStringLiteral("Which of these fractions is the largest?"), 64, true, Qt::white).get());
    heading->setTextType(TGText::Heading);
    heading->setFrame(QRectF(120, 20, 1360, 100));
    heading->setContainsUserData(true);
    heading->setShadow(TGShadow(QSizeF(4, -4), 4, QColor(0, 0, 0, 120)));
    add(*slide, std::move(heading));
    auto choices = std::make_unique<TGBulletedText>();
    choices->setFrame(QRectF(1000, 560, 560, 360));
    TGBulletedText::Lines answers;
    for (const QString &answer : { QStringLiteral("one half"), QStringLiteral("two thirds"),
             QStringLiteral("three quarters"), QStringLiteral("five sixths") })
        answers.push_back(sampleText(answer, 44, false, Qt::white));
    choices->setBulletsFromDataSourceRandomlyChoose(answers, false);
    choices->setContainsUserData(true);
    choices->setBulletType(TGBulletedText::UppercaseAlpha);
    add(*slide, std::move(choices));
    return slide;
}

// The floor: a new 1600 x 1200 image filled with one opaque colour through a painter.
void BM_CanvasFill(benchmark::State &state)
{
    for (auto _ : state) {
        QImage image(1600, 1200, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(30, 80, 160));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CanvasFill)->Unit(benchmark::kMillisecond);

// What every full image costs before its objects: the look's background, filter and frame and
// the content layer's wash and filter.
void BM_EmptySlideImage(benchmark::State &state)
{
    TGSlide slide;
    slide.slideDataSource()->setBackgroundColor(QColor(30, 80, 160));
    slide.slideDataSource()->setBackgroundFilterColorOpacity(Qt::white, 0.15f);
    for (auto _ : state) {
        QImage image = TGSlideRenderer::newImageDerivedFromSlide(&slide);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_EmptySlideImage)->Unit(benchmark::kMillisecond);

void BM_FullSizeImage(benchmark::State &state)
{
    const std::unique_ptr<TGSlide> slide = typicalSlide();
    for (auto _ : state) {
        QImage image = TGSlideRenderer::newImageDerivedFromSlide(slide.get());
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullSizeImage)->Unit(benchmark::kMillisecond);

void BM_Thumbnail(benchmark::State &state)
{
    const std::unique_ptr<TGSlide> slide = typicalSlide();
    const QSizeF size(TGThumbnail::defaultThumbnailSize());
    for (auto _ : state) {
        QImage image = TGSlideRenderer::newThumbnailImageDerivedFromSlideScaleThumbnailSize(slide.get(), size);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMicrosecond);

// How management thumbnails are asked for: a 1600 x 1200 canvas with the look's layout and scale
// (here half size, bottom right), reduced to 160 x 120.
void BM_CanvasThumbnailScaledContent(benchmark::State &state)
{
    const std::unique_ptr<TGSlide> slide = typicalSlide();
    const QSizeF size(TGThumbnail::defaultThumbnailSize());
    for (auto _ : state) {
        QImage image
            = TGSlideRenderer::newThumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
                slide.get(), QSizeF(1600, 1200), TGSlideLayersDataSource::ContentLayoutBottomRight, 50, size);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CanvasThumbnailScaledContent)->Unit(benchmark::kMicrosecond);

// For comparison: the thumbnail made the long way, a full-size image smoothly reduced.
void BM_ThumbnailByReducingTheFullImage(benchmark::State &state)
{
    const std::unique_ptr<TGSlide> slide = typicalSlide();
    const QSizeF size(TGThumbnail::defaultThumbnailSize());
    for (auto _ : state) {
        QImage image = TGThumbnail::newThumbnailImageBasedOnImageScaleToSize(
            TGSlideRenderer::newImageDerivedFromSlide(slide.get()), size);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ThumbnailByReducingTheFullImage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Rendering needs a GUI application (fonts, colours), never a window server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool pinned = benchsupport::pinToOneCore();
    QGuiApplication application(argc, argv);
    benchsupport::RecordingReporter reporter;
    if (!benchsupport::runBenchmarks(argc, argv, reporter))
        return 1;

    std::printf("\n%s\n", pinned ? "On one core." : "Not pinned to one core.");
    const double full = reporter.seconds("BM_FullSizeImage");
    if (reporter.has("BM_CanvasFill") && full > 0)
        std::printf("Full 1600 x 1200 image %.2f ms = %.1fx a plain canvas fill (%.2f ms)\n", full * 1e3,
            full / reporter.seconds("BM_CanvasFill"), reporter.seconds("BM_CanvasFill") * 1e3);
    if (reporter.has("BM_EmptySlideImage") && full > 0)
        std::printf("Full 1600 x 1200 image %.2f ms = %.1fx an empty slide's image (%.2f ms)\n", full * 1e3,
            full / reporter.seconds("BM_EmptySlideImage"), reporter.seconds("BM_EmptySlideImage") * 1e3);
    if (reporter.has("BM_Thumbnail") && reporter.has("BM_ThumbnailByReducingTheFullImage"))
        std::printf("Thumbnail %.3f ms, %.1fx faster than reducing the full image (%.2f ms)\n",
            reporter.seconds("BM_Thumbnail") * 1e3,
            reporter.seconds("BM_ThumbnailByReducingTheFullImage") / reporter.seconds("BM_Thumbnail"),
            reporter.seconds("BM_ThumbnailByReducingTheFullImage") * 1e3);
    const std::unique_ptr<TGSlide> slide = typicalSlide();
    const QSizeF size(TGThumbnail::defaultThumbnailSize());
    const double share = benchsupport::shareOfDifferingPixels(
        TGSlideRenderer::newThumbnailImageDerivedFromSlideScaleThumbnailSize(slide.get(), size),
        TGThumbnail::newThumbnailImageBasedOnImageScaleToSize(
            TGSlideRenderer::newImageDerivedFromSlide(slide.get()), size));
    std::printf("Thumbnail against the reduced full image: %.3f %% of pixels more than 16/255 off\n", share * 100);
    return 0;
}
