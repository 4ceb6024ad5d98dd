// The pen's ink: from a dragged event to the new segment on screen, at 1600 x 1200 over a slide
// of 20 objects (the event taken by the tracker, and the dirty rectangle of the segment drawn
// again from the slide into the screen's image), and the mouse-up of a 2,000-point stroke (the
// path made an image). Each must fit in one 33 ms frame, the mouse-up in 20 ms. Runs on one core.
#include "Draftboard/insert/PenTracker.h"
#include "Slidework/objects/TGPen.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideRenderer.h"

#include "bench_support.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr QSize ScreenSize(1600, 1200);

std::unique_ptr<TGSlide> slideOfTwentyObjects()
{
    auto slide = std::make_unique<TGSlide>();
    for (int i = 0; i < 20; ++i) {
        auto shape = std::make_unique<TGShape>(i % 2 ? TGShape::EllipseShapeType : TGShape::RectangleShapeType,
            QPointF(60 + (i % 5) * 300, 60 + (i / 5) * 280), 3.0f, QColor(Qt::black),
            QColor::fromHsv(i * 17, 160, 230));
        shape->setSize(QSizeF(260, 220));
        std::unique_ptr<TGScreenObject> object = std::move(shape);
        object->setScreenObjectID(slide->uniqueScreenObjectID());
        slide->addObject(object);
    }
    return slide;
}

QPointF strokePoint(int i)
{
    // Handwriting-like: a wave across the slide, a point every pixel or so, as the mouse gives them.
    return QPointF(100 + i * 0.7, 600 + 300 * std::sin(i / 40.0));
}

// The screen: what the content view shows, repainted in the flushed rectangle only.
class ScreenInk : public PenInkSink
{
public:
    ScreenInk(TGSlide &slide, QImage &screen)
        : m_slide(slide)
        , m_screen(screen)
    {
    }
    void strokeSegment(const QPainterPath &segment, const QColor &, float lineWidth) override
    {
        m_dirty |= segment.boundingRect().adjusted(-lineWidth - 2, -lineWidth - 2, lineWidth + 2, lineWidth + 2);
    }
    void flushWindow() override
    {
        QPainter painter(&m_screen);
        painter.setClipRect(m_dirty);
        painter.fillRect(m_dirty, Qt::white);
        TGSlideRenderer::drawSlideContentsOntoCanvasAsTemplate(
            &m_slide, &painter, QRectF(QPointF(), ScreenSize), true, false);
        m_dirty = QRectF();
    }

private:
    TGSlide &m_slide;
    QImage &m_screen;
    QRectF m_dirty;
};

// One dragged event per iteration, 40 ms apart, so that every one is flushed.
void BM_PenEventToScreen(benchmark::State &state)
{
    std::unique_ptr<TGSlide> slide = slideOfTwentyObjects();
    auto pen = std::make_unique<TGPen>(QColor(Qt::blue), 6.0f, strokePoint(0));
    TGPen *stroke = pen.get();
    std::unique_ptr<TGScreenObject> object = std::move(pen);
    object->setScreenObjectID(slide->uniqueScreenObjectID());
    slide->addObject(object);
    QImage screen(ScreenSize, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    ScreenInk ink(*slide, screen);
    PenTracker tracker(*stroke, ink, { PenEventType::Other, strokePoint(0), 0 });
    int i = 0;
    for (auto _ : state) {
        ++i;
        tracker.enqueue({ PenEventType::Dragged, strokePoint(i), i * 0.040 });
        tracker.processQueuedEvents();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PenEventToScreen)->Unit(benchmark::kMillisecond);

void BM_PenStrokeMouseUp(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TGPen pen(QColor(Qt::blue), 6.0f, strokePoint(0));
        for (int i = 1; i < 2000; ++i)
            pen.lineToPoint(strokePoint(i));
        state.ResumeTiming();
        pen.transformPathIntoImage();
        benchmark::DoNotOptimize(pen.pathImage());
    }
}
BENCHMARK(BM_PenStrokeMouseUp)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    const bool pinned = benchsupport::pinToOneCore();
    QApplication application(argc, argv);
    benchsupport::RecordingReporter reporter;
    if (!benchsupport::runBenchmarks(argc, argv, reporter))
        return 1;
    std::printf("\n%s\n", pinned ? "On one core." : "Not pinned to one core.");
    if (reporter.has("BM_PenEventToScreen"))
        std::printf(
            "Event to ink on screen: %.2f ms (one frame is 33 ms)\n", reporter.seconds("BM_PenEventToScreen") * 1e3);
    if (reporter.has("BM_PenStrokeMouseUp"))
        std::printf("Mouse-up of a 2,000-point stroke: %.2f ms (target 20 ms)\n",
            reporter.seconds("BM_PenStrokeMouseUp") * 1e3);
    return 0;
}
