// Movies and Flash: the poster of a QuickTime movie (a 2 s 320 x 240 H.264 clip, from opening the
// file to its poster), the Flash engine's cold start (the first movie of the process, page and
// engine included), a further Flash movie (a new view on a slide, and a new movie in a view that
// played one), and the memory of the engine's processes with two movies loaded.
#include "FlashKit/ESFlashView.h"
#include "FlashKit/ESWebFlashPlayer.h"
#include "Medialib/TGMediaManager.h"
#include "Slidework/media/TGQuickTimeMovie.h"
#include "Testkit/TGTestMovieClip.h"
#include "Testkit/TGTestSWF.h"
#include "Toolbelt/TGFileManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

QTemporaryDir *g_folder = nullptr;
QString g_clip;

// Waits in the event loop; false when the time ran out.
template <class Done> bool waitFor(Done done, int milliseconds = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return done();
}

QByteArray flashMovie(const QColor &color)
{
    TGTestSWF::Movie movie;
    movie.size = QSize(400, 300);
    movie.shape = color;
    return TGTestSWF::movieData(movie);
}

// Proportional set size of a process in KiB (shared pages split among their users).
qint64 pssOfProcess(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The web engine's processes: every descendant of this one.
qint64 engineProcessesMiB()
{
    QMap<qint64, qint64> parents;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!isPid || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        parents.insert(pid, fields.value(1).toLongLong());
    }
    qint64 kib = 0;
    for (auto it = parents.constBegin(); it != parents.constEnd(); ++it) {
        for (qint64 ancestor = it.value(); ancestor > 1; ancestor = parents.value(ancestor, 0)) {
            if (ancestor == getpid()) {
                kib += pssOfProcess(it.key());
                break;
            }
        }
    }
    return kib / 1024;
}

void BM_QuickTimePoster(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<TGMovie> movie = TGMovie::movieForPath(g_clip);
        auto *quickTime = dynamic_cast<TGQuickTimeMovie *>(movie.get());
        if (!quickTime || !quickTime->moviePlayer()
            || !waitFor([quickTime] { return quickTime->moviePlayer()->isLoaded(); })
            || quickTime->posterImage().isNull()) {
            state.SkipWithError("the clip gave no poster");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        movie->cleanUp();
    }
}
BENCHMARK(BM_QuickTimePoster)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Must run first: the engine starts once per process.
void BM_FlashColdStart(benchmark::State &state)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ESFlashView view(QRectF(0, 0, 400, 300), &window);
        view.show();
        if (!view.loadMovieAtURLWithBaseURL(flashMovie(Qt::red), QUrl(), QUrl())) {
            state.SkipWithError("the Flash engine did not load the movie");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_FlashColdStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FlashFurtherMovieInANewView(benchmark::State &state)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    for (auto _ : state) {
        // The next slide's movie, a little after the last one was shown.
        QTest::qWait(1500);
        QElapsedTimer timer;
        timer.start();
        ESFlashView view(QRectF(0, 0, 400, 300), &window);
        view.show();
        if (!view.loadMovieAtURLWithBaseURL(flashMovie(Qt::blue), QUrl(), QUrl())) {
            state.SkipWithError("the Flash engine did not load the movie");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_FlashFurtherMovieInANewView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FlashFurtherMovieInTheSameView(benchmark::State &state)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    ESFlashView view(QRectF(0, 0, 400, 300), &window);
    view.show();
    if (!view.loadMovieAtURLWithBaseURL(flashMovie(Qt::green), QUrl(), QUrl())) {
        state.SkipWithError("the Flash engine did not load the movie");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!view.loadMovieAtURLWithBaseURL(flashMovie(Qt::yellow), QUrl(), QUrl())) {
            state.SkipWithError("the Flash engine did not load the movie");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_FlashFurtherMovieInTheSameView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FlashEngineMemory(benchmark::State &state)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    ESFlashView first(QRectF(0, 0, 400, 300), &window);
    ESFlashView second(QRectF(400, 0, 400, 300), &window);
    first.show();
    second.show();
    if (!first.loadMovieAtURLWithBaseURL(flashMovie(Qt::red), QUrl(), QUrl())
        || !second.loadMovieAtURLWithBaseURL(flashMovie(Qt::blue), QUrl(), QUrl())) {
        state.SkipWithError("the Flash engine did not load the movies");
        return;
    }
    QTest::qWait(500);
    for (auto _ : state)
        state.counters["engine_MiB"] = double(engineProcessesMiB());
}
BENCHMARK(BM_FlashEngineMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Headless: the web engine draws without a GPU, as on the machines that run this.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("TANAGER_SUPPORT_DIR", QFile::encodeName(home.path()));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    g_folder = new QTemporaryDir;
    const QString clip = g_folder->filePath(QStringLiteral("clip.mp4"));
    QString error;
    if (!TGTestMovieClip::makeClip(clip, QSize(320, 240), 2.0, QColor(40, 110, 200), &error)) {
        std::fprintf(stderr, "bench_media_playback: no clip: %s\n", qPrintable(error));
        return 1;
    }
    g_clip = TGMediaManager::addMovieWithPathForActivityID(clip, QStringLiteral("BENCH"));
    const QString engine = TGFileManager::flashEngineDirectory();
    if (engine.isNull())
        std::fprintf(stderr, "bench_media_playback: the Flash engine is not installed: Flash benchmarks fail\n");
    ESFlashView::setPluginPath(engine);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_folder;
    return 0;
}
