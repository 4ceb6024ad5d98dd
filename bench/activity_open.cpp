// Opening a large activity in the editor: the 500-question document of bench_xml_parse, from its
// file in the library to the first slide shown and editable (the document read, its working copy
// written, the question list built, the first question in focus and its first slide made). Time
// in this process, and time and peak memory of the same open in a process of its own, beside the
// time of the XML tree parse alone.
#include "support/ChildProcess.h"
#include "support/QuizActivity.h"

#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/document/SlideController.h"
#include "Platform/TGModal.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGXMLElement.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const QString kActivityID = QStringLiteral("5A3F7C2E-8B14-4D6A-9E21-7C0B3D5F1A42");

// The document stored as the library's copy of its activity; its path.
const QString &libraryDocumentPath()
{
    static const QString path = [] {
        const QString folder = TGActivityFileManager::activitiesDirectory() + QLatin1Char('/') + kActivityID;
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/Benchmark activity_1001.axl");
        QFile out(file);
        const QByteArray data = BenchSupport::makeQuizActivityData();
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) {
            std::fprintf(stderr, "could not write the benchmark document\n");
            std::exit(1);
        }
        return file;
    }();
    return path;
}

// One open, as a user's: true when the first slide came up with all its objects.
bool openToFirstSlide(const QString &path)
{
    QuestionManager &manager = QuestionManager::sharedInstance();
    if (!manager.clientActivityLoadedAtPath(path) || manager.numberOfQuestions() != BenchSupport::QuizQuestions)
        return false;
    manager.setFocusToFirstQuestion();
    const TGXMLElement *element = manager.slideElementInFocusFromQuestionInFocus();
    TGSlide slide;
    return element && slide.implementSlideElement(element) && slide.count() > 0;
}

void BM_OpenToFirstSlide(benchmark::State &state)
{
    const QString path = libraryDocumentPath();
    for (auto _ : state) {
        if (!openToFirstSlide(path)) {
            state.SkipWithError("the activity did not open");
            return;
        }
    }
    state.counters["document_MB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_OpenToFirstSlide)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TreeParseOnly(benchmark::State &state)
{
    const QString path = libraryDocumentPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(TGXMLDocument::documentWithContentsOfFile(path));
}
BENCHMARK(BM_TreeParseOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// The open in a fresh process (start-up included), for its peak memory.
void BM_OpenToFirstSlideProcess(benchmark::State &state)
{
    const std::string program = BenchSupport::siblingProgramPath("bench_activity_open");
    const std::string path = libraryDocumentPath().toStdString();
    const std::string support = qEnvironmentVariable("TANAGER_SUPPORT_DIR").toStdString();
    double peak = 0;
    for (auto _ : state) {
        const BenchSupport::ChildResult result = BenchSupport::runProgram({ program, "--open", path, support });
        if (!result.succeeded) {
            state.SkipWithError("the open in its own process failed");
            return;
        }
        state.SetIterationTime(result.seconds);
        peak = std::max(peak, result.peakMiB);
    }
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_OpenToFirstSlideProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void setUpEnvironment(const QByteArray &home, const QByteArray &support)
{
    // The editor's document needs its window, never a window server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("TANAGER_SUPPORT_DIR", support);
}

} // namespace

int main(int argc, char **argv)
{
    // bench_activity_open --open PATH SUPPORT: one open in this process, then out.
    const bool openOnly = argc == 4 && std::strcmp(argv[1], "--open") == 0;
    if (!openOnly)
        BenchSupport::startLauncher(); // while this process is still small
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray homePath = QFile::encodeName(home.path());
    setUpEnvironment(homePath, openOnly ? QByteArray(argv[3]) : homePath + "/Support");
    QApplication application(argc, argv);
    QApplication::setApplicationName(openOnly ? QStringLiteral("BenchmarkOpen") : QStringLiteral("Benchmarks"));
    // No alert may wait for a person.
    TGModal::setScripted(true);

    int status = 0;
    if (openOnly) {
        status = openToFirstSlide(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    } else {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    QuestionManager::releaseSharedInstance();
    SlideController::releaseSharedInstance();
    return status;
}
