// The thumbnails of a 1,500-slide activity document on every core: the document data is parsed
// and all its Slide elements go to the renderer at once, which reads and draws them on the
// global thread pool. Prints the time for all of them after the table.
#include "Slidework/slide/TGSlideRenderer.h"
#include "Toolbelt/TGThumbnail.h"
#include "Toolbelt/TGXMLElement.h"

#include "bench_support.h"
#include "quiz_document.h"

#include <QGuiApplication>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kSlides = 1500;

const QByteArray &documentData()
{
    static const QByteArray data = quiz::quizDocumentData(kSlides);
    return data;
}

void BM_ThumbnailsOfADocumentOnEveryCore(benchmark::State &state)
{
    const QByteArray &data = documentData();
    const QSizeF size(TGThumbnail::defaultThumbnailSize());
    for (auto _ : state) {
        const std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithData(data);
        if (!document) {
            state.SkipWithError("the generated document did not parse");
            break;
        }
        const QList<QImage> thumbnails = TGSlideRenderer::newThumbnailImagesForSlideElementsScaleThumbnailSize(
            quiz::slideElements(*document), size);
        if (thumbnails.size() != kSlides || thumbnails.constFirst().isNull() || thumbnails.constLast().isNull()) {
            state.SkipWithError("thumbnails are missing");
            break;
        }
        benchmark::DoNotOptimize(thumbnails.constLast().constBits());
    }
    state.SetItemsProcessed(state.iterations() * kSlides);
    state.counters["threads"] = QThreadPool::globalInstance()->maxThreadCount();
    state.counters["document_MB"] = double(data.size()) / (1024.0 * 1024.0);
}
// The part of the above that is the document's parse, on the calling thread.
void BM_ParseTheDocument(benchmark::State &state)
{
    const QByteArray &data = documentData();
    for (auto _ : state) {
        const std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithData(data);
        benchmark::DoNotOptimize(document.get());
    }
}
BENCHMARK(BM_ParseTheDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_ThumbnailsOfADocumentOnEveryCore)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchsupport::RecordingReporter reporter;
    if (!benchsupport::runBenchmarks(argc, argv, reporter))
        return 1;
    if (reporter.has("BM_ThumbnailsOfADocumentOnEveryCore")) {
        const double seconds = reporter.seconds("BM_ThumbnailsOfADocumentOnEveryCore");
        const double parse = reporter.seconds("BM_ParseTheDocument");
        std::printf("\n%d thumbnails from the document on %d threads: %.0f ms in all (%.3f ms a slide); of that "
                    "parsing the document %.0f ms, the thumbnails %.0f ms\n",
            kSlides, QThreadPool::globalInstance()->maxThreadCount(), seconds * 1e3, seconds / kSlides * 1e3,
            parse * 1e3, (seconds - parse) * 1e3);
    }
    return 0;
}
