// The slide trees' thumbnails: 200 typical slides (shapes, one with a shadow and one turned, a
// dashed line and an arrow, a pen stroke, a heading and four answer choices over a filtered
// background) drawn from their Slide elements into 160 x 120 thumbnails by the trees' loader,
// on one thread and on a pool of one thread per core.
//
// Figures: time for all 200 (real time), "slides/s", "cores_busy" (process CPU time over real
// time: how many cores the drawing kept busy) and "ui_max_block_ms", the longest the main
// thread's event loop could not answer a 1 ms timer while the thumbnails were made.
#include "Draftboard/tree/SlideThumbnailLoader.h"
#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGPen.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/text/TGBulletedText.h"
#include "Slidework/text/TGText.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGXMLElement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int kSlides = 200;

// A refused object gets a fresh ID from the slide and is offered again. This relies on addObject
// leaving the pointer with the caller when it returns false, because the loop body still uses the
// object.
void add(TGSlide &slide, std::unique_ptr<TGScreenObject> object)
{
    while (!slide.addObject(object))
        object->setScreenObjectID(slide.uniqueScreenObjectID());
}

std::unique_ptr<QTextDocument> sampleText(const QString &string, qreal size, bool bold)
{
    QTextCharFormat format;
    format.setFontFamilies({ QStringLiteral("Liberation Sans") });
    format.setFontPointSize(size);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setForeground(Qt::white);
    auto text = std::make_unique<QTextDocument>();
    QTextCursor cursor(text.get());
    cursor.setBlockCharFormat(format);
    cursor.insertText(string, format);
    return text;
}

// Slide i of the activity, as its element; the slides differ a little so none is a copy.
std::unique_ptr<TGXMLElement> typicalSlideElement(int i)
{
    TGSlide slide;
    // The same string is the hash key in activitySlides, so a slide's element and the id requested
    // for it agree.
    slide.setThumbnailID(QStringLiteral("S%1").arg(i));
    slide.setSlideType(i % 3 == 0 ? TGSlide::QuestionSlideType : TGSlide::AnswerSlideType);
    TGSlideLayersDataSource *look = slide.slideDataSource();
    // The blue value repeats every 50 slides (160 down to 111) and the first shape's x every 40
    // (120 to 159). Slides 0 and 50 share a colour but have x 120 and 130; the pair first repeats
    // after 200 slides, which is kSlides.
    look->setBackgroundColor(QColor(30, 80, 160 - i % 50));
    look->setBackgroundFilterColorOpacity(Qt::white, 0.15f);

    auto shape = std::make_unique<TGShape>(
        TGShape::RectangleShapeType, QPointF(120 + i % 40, 140), 6.0f, Qt::black, QColor(250, 200, 60));
    shape->setSize(QSizeF(520, 320));
    shape->setShadow(TGShadow(QSizeF(8, -8), 6, TGShadow::defaultShadowColor()));
    add(slide, std::move(shape));
    shape = std::make_unique<TGShape>(
        TGShape::EllipseShapeType, QPointF(820, 160), 4.0f, Qt::darkRed, QColor(230, 90, 80));
    shape->setSize(QSizeF(560, 380));
    add(slide, std::move(shape));
    shape = std::make_unique<TGShape>(
        TGShape::RectangleShapeType, QPointF(1040, 680), 3.0f, Qt::white, QColor(90, 190, 120));
    shape->setSize(QSizeF(360, 300));
    shape->rotateAtAngle(20);
    add(slide, std::move(shape));

    auto dashed = std::make_unique<TGLine>(Qt::white, 8.0f, QPointF(140, 620));
    dashed->setEndPoint(QPointF(900, 620));
    dashed->setLineDashStyle(TGDrawingObject::DashLineDashStyle);
    add(slide, std::move(dashed));
    auto arrow = std::make_unique<TGLine>(Qt::yellow, 10.0f, QPointF(200, 1050));
    arrow->setEndPoint(QPointF(900, 760));
    arrow->setAnchorStyleEndCapStyle(TGLine::FlatLineCapStyle, TGLine::ArrowAnchorLineCapStyle);
    add(slide, std::move(arrow));

    auto pen = std::make_unique<TGPen>(Qt::white, 12.0f, QPointF(980, 1080));
    for (int step = 1; step <= 24; ++step)
        pen->lineToPoint(QPointF(980 + step * 22, 1080 - 60 * std::sin(step / 3.0)));
    pen->transformPathIntoImage();
    add(slide, std::move(pen));

    // The text document is a temporary destroyed at the end of this statement, so the raw pointer
    // passed here must not be used after that.
    auto heading = std::make_unique<TGText>(nullptr,
        sampleText(QStringLiteral("Question %1: which of these fractions is the largest?").arg(i), 64, true).get());
    heading->setTextType(TGText::Heading);
    heading->setFrame(QRectF(120, 20, 1360, 100));
    add(slide, std::move(heading));
    auto choices = std::make_unique<TGBulletedText>();
    choices->setFrame(QRectF(1000, 560, 560, 360));
    TGBulletedText::Lines answers;
    for (const QString &answer : { QStringLiteral("one half"), QStringLiteral("two thirds"),
             QStringLiteral("three quarters"), QStringLiteral("five sixths") })
        answers.push_back(sampleText(answer, 44, false));
    choices->setBulletsFromDataSourceRandomlyChoose(answers, false);
    choices->setContainsUserData(true);
    choices->setBulletType(TGBulletedText::UppercaseAlpha);
    add(slide, std::move(choices));
    return slide.slideElement();
}

const QHash<QString, std::shared_ptr<const TGXMLElement>> &activitySlides()
{
    // Built once, on the first call, and shared by all thread settings. BM_TreeThumbnails calls
    // this before its timed loop, so making the slides is not measured. The values are shared
    // pointers because QHash needs copyable values, and the elements are const because every
    // iteration reads the same originals.
    static const QHash<QString, std::shared_ptr<const TGXMLElement>> slides = [] {
        QHash<QString, std::shared_ptr<const TGXMLElement>> made;
        for (int i = 0; i < kSlides; ++i)
            made.insert(QStringLiteral("S%1").arg(i), typicalSlideElement(i));
        return made;
    }();
    return slides;
}

// RUSAGE_SELF adds up user and system time over all threads of the process, so pool threads count
// too: four threads busy for one second give about 4.
double processCPUSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_TreeThumbnails(benchmark::State &state)
{
    const int threads = state.range(0) == 0 ? QThread::idealThreadCount() : int(state.range(0));
    const auto &slides = activitySlides();
    QStringList ids = slides.keys();
    // QHash returns its keys in no fixed order, so they are sorted to request the slides in the
    // same order on each run. The order is by string: S0, S1, S10, S100, S101.
    std::sort(ids.begin(), ids.end());
    SlideThumbnailLoader::Sources sources;
    // Hands out a copy per request, so the shared originals stay unchanged; an unknown id gives
    // null. Capturing the hash by reference is enough, since it is static and outlives the loader.
    sources.slideElementCopy = [&slides](const QString &id) -> std::unique_ptr<TGXMLElement> {
        const auto found = slides.constFind(id);
        return found == slides.constEnd() ? nullptr : (*found)->copy();
    };

    double maxBlockMilliseconds = 0;
    double cpuSeconds = 0;
    double realSeconds = 0;
    for (auto _ : state) {
        // The loader is local to the iteration, so none of its state carries over. Its
        // construction and destruction fall within the library's timing but outside the wall clock
        // below.
        SlideThumbnailLoader loader(sources);
        loader.setMaximumThreadCount(threads);
        int ready = 0;
        // With the loader as context object the slot runs in the loader's thread, which is this
        // one, so a plain int suffices for the count. Null images are not counted, so an undrawn
        // slide leaves ready short of kSlides.
        QObject::connect(&loader, &SlideThumbnailLoader::thumbnailReady, &loader,
            [&ready](const QString &, const QImage &image) { ready += !image.isNull(); });

        // The event loop answers a 1 ms timer; the longest gap between two answers, less the
        // millisecond, is the longest the thumbnails kept it from answering.
        QEventLoop loop;
        QElapsedTimer sinceLastTick;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        // A tick 17 ms after the last one records 16 ms. Idleness is only looked at here, so the
        // loop ends on the first tick that finds the loader idle, which can add about a
        // millisecond to the real time.
        QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
            maxBlockMilliseconds = std::max(maxBlockMilliseconds, sinceLastTick.nsecsElapsed() / 1e6 - 1.0);
            sinceLastTick.restart();
            if (loader.isIdle())
                loop.quit();
        });

        const double cpuBefore = processCPUSeconds();
        QElapsedTimer wall;
        wall.start();
        loader.requestThumbnailsForIDs(ids, SlideThumbnailLoader::Priority::Background);
        // Started before the ticker, because the first tick already reads it. The request call
        // itself thus counts in the real time but not in the blocked time.
        sinceLastTick.start();
        ticker.start();
        loop.exec();
        realSeconds += wall.nsecsElapsed() / 1e9;
        cpuSeconds += processCPUSeconds() - cpuBefore;
        if (ready != kSlides)
            state.SkipWithError("not every thumbnail was drawn");
    }
    state.SetItemsProcessed(state.iterations() * kSlides);
    state.counters["threads"] = threads;
    state.counters["slides/s"] = benchmark::Counter(double(state.iterations() * kSlides), benchmark::Counter::kIsRate);
    // Can exceed 1: 9.6 CPU seconds over 2.4 real seconds means four cores busy.
    state.counters["cores_busy"] = realSeconds > 0 ? cpuSeconds / realSeconds : 0;
    state.counters["ui_max_block_ms"] = maxBlockMilliseconds;
    std::printf("tree thumbnails, %d thread(s): %d slides in %.0f ms, %.1f cores busy, UI thread blocked at most "
                "%.2f ms\n",
        threads, kSlides, realSeconds * 1e3 / double(std::max<benchmark::IterationCount>(state.iterations(), 1)),
        realSeconds > 0 ? cpuSeconds / realSeconds : 0, maxBlockMilliseconds);
}
// 0 is one thread per core.
BENCHMARK(BM_TreeThumbnails)->Arg(1)->Arg(4)->Arg(0)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the application object is made, since Qt picks its platform plugin
    // there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
