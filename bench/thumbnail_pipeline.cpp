// From an activity document of quiz slides to a PNG thumbnail file of each slide, on one core:
// the document data is parsed, every Slide element becomes a temporary slide, is drawn at
// 160 x 120 and written as a PNG file into a folder of its own, encoded as the activity's own
// thumbnails are. (Those are saved atomically, which adds a flush to disk per file: milliseconds
// on a busy disk, and no part of making the picture.) Runs for 1 and for 100 slides; after the table it prints
// the cost of each slide past the first and how far the thumbnails are from the reduced full
// images.
#include "Slidework/slide/TGSlideRenderer.h"
#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGThumbnail.h"
#include "Toolbelt/TGXMLElement.h"

#include "bench_support.h"
#include "quiz_document.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

const QByteArray &documentData(int slides)
{
    static std::map<int, QByteArray> documents;
    auto found = documents.find(slides);
    if (found == documents.end())
        found = documents.emplace(slides, quiz::quizDocumentData(slides)).first;
    return found->second;
}

void BM_ThumbnailPipeline(benchmark::State &state)
{
    const int slides = int(state.range(0));
    const QByteArray &data = documentData(slides);
    const QSizeF size(TGThumbnail::defaultThumbnailSize());
    QTemporaryDir folder;
    for (auto _ : state) {
        const std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithData(data);
        if (!document) {
            state.SkipWithError("the generated document did not parse");
            break;
        }
        int written = 0;
        for (const TGXMLElement *element : quiz::slideElements(*document)) {
            const QImage thumbnail = TGSlideRenderer::thumbnailImageForSlideElementScaleThumbnailSize(element, size);
            const QByteArray png = Toolbelt::quicklyEncodedPNGData(thumbnail);
            QFile file(folder.filePath(QStringLiteral("%1.png").arg(written)));
            if (png.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) {
                state.SkipWithError("a thumbnail was not written");
                break;
            }
            ++written;
        }
        benchmark::DoNotOptimize(written);
    }
    state.SetItemsProcessed(state.iterations() * slides);
    state.counters["document_KB"] = double(data.size()) / 1024.0;
}
BENCHMARK(BM_ThumbnailPipeline)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool pinned = benchsupport::pinToOneCore();
    QGuiApplication application(argc, argv);
    benchsupport::RecordingReporter reporter;
    if (!benchsupport::runBenchmarks(argc, argv, reporter))
        return 1;

    std::printf("\n%s\n", pinned ? "On one core." : "Not pinned to one core.");
    if (reporter.has("BM_ThumbnailPipeline/1") && reporter.has("BM_ThumbnailPipeline/100")) {
        const double one = reporter.seconds("BM_ThumbnailPipeline/1");
        const double hundred = reporter.seconds("BM_ThumbnailPipeline/100");
        std::printf("Document to 100 PNG thumbnails %.1f ms; to 1: %.2f ms; each slide past the first %.3f ms\n",
            hundred * 1e3, one * 1e3, (hundred - one) / 99 * 1e3);
    }

    // Each thumbnail against its slide's full image reduced.
    const std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithData(documentData(100));
    const QSizeF size(TGThumbnail::defaultThumbnailSize());
    double worst = 0;
    double sum = 0;
    int count = 0;
    for (const TGXMLElement *element : quiz::slideElements(*document)) {
        TGSlide slide;
        slide.implementSlideElement(element);
        const double share = benchsupport::shareOfDifferingPixels(
            TGSlideRenderer::newThumbnailImageDerivedFromSlideScaleThumbnailSize(&slide, size),
            TGThumbnail::newThumbnailImageBasedOnImageScaleToSize(
                TGSlideRenderer::newImageDerivedFromSlide(&slide), size));
        worst = std::max(worst, share);
        sum += share;
        ++count;
    }
    if (count > 0)
        std::printf("Thumbnails against the reduced full images: at most %.3f %%, on average %.3f %% of pixels more "
                    "than 16/255 off\n",
            worst * 100, sum / count * 100);
    return 0;
}
