// The XML tree parse of a large activity document, side by side with `xmllint --noout` (which
// builds libxml2's own tree of the same file) when it is on the machine. The document is 500
// questions of 3 slides, each slide holding the objects a typical slide writes: three shapes, two
// lines, a pen stroke kept as an image, a heading and four answer choices as RTF text.
//
// Time: the tree parse in this process (file to tree and back to nothing), and both parses as child
// processes, so that each one's peak memory is its own (the tree parse in xml_parse_child); the
// ratios use the medians of interleaved repetitions. `bench_xml_parse --write-document PATH` writes
// the document for a look with other tools.
#include "support/ChildProcess.h"
#include "support/QuizActivity.h"
#include "Toolbelt/TGXMLElement.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>


namespace {


// The generated document, written once into a temporary folder that goes with the program.
const QString &documentPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("activity.xml"));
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

qint64 documentSize()
{
    return QFile(documentPath()).size();
}


std::string xmllintPath()
{
    static const std::string path = QStandardPaths::findExecutable(QStringLiteral("xmllint")).toStdString();
    return path;
}

// The tree parse's own program, built beside this one.
std::string childPath()
{
    return BenchSupport::siblingProgramPath("xml_parse_child");
}

void BM_TreeParse(benchmark::State &state)
{
    const QString path = documentPath();
    for (auto _ : state) {
        QString error;
        auto document = TGXMLDocument::documentWithContentsOfFile(path, &error);
        if (!document) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        benchmark::DoNotOptimize(document.get());
    }
    state.SetBytesProcessed(state.iterations() * documentSize());
}

void runProcessBenchmark(benchmark::State &state, const std::vector<std::string> &arguments)
{
    double peak = 0;
    for (auto _ : state) {
        const BenchSupport::ChildResult result = BenchSupport::runProgram(arguments);
        if (!result.succeeded) {
            state.SkipWithError("the child process failed");
            break;
        }
        state.SetIterationTime(result.seconds);
        peak = std::max(peak, result.peakMiB);
    }
    state.counters["peak_MiB"] = peak;
    state.SetBytesProcessed(state.iterations() * documentSize());
}

void BM_TreeParseProcess(benchmark::State &state)
{
    runProcessBenchmark(state, { childPath(), documentPath().toStdString() });
}

void BM_XmllintNoout(benchmark::State &state)
{
    if (xmllintPath().empty()) {
        state.SkipWithError("xmllint is not installed");
        return;
    }
    runProcessBenchmark(state, { xmllintPath(), "--noout", documentPath().toStdString() });
}

// Keeps the medians for the closing comparison while printing as usual.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, as the usual reporter does.
    MedianReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &reports) override
    {
        for (const Run &run : reports) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            Median &median = m_medians[name];
            median.seconds = run.GetAdjustedRealTime() / 1e3; // the benchmarks report milliseconds
            const auto peak = run.counters.find("peak_MiB");
            if (peak != run.counters.end())
                median.peakMiB = peak->second.value;
        }
        ConsoleReporter::ReportRuns(reports);
    }

    void printComparison() const
    {
        const Median *inProcess = find("BM_TreeParse");
        const Median *process = find("BM_TreeParseProcess");
        const Median *xmllint = find("BM_XmllintNoout");
        std::printf("\nXML tree parse of a %.1f MiB activity document (medians):\n",
            double(documentSize()) / (1024.0 * 1024.0));
        if (inProcess)
            std::printf("  tree parse, in process          %8.1f ms\n", inProcess->seconds * 1e3);
        if (process)
            std::printf("  tree parse, own process         %8.1f ms  %7.1f MiB peak\n", process->seconds * 1e3,
                process->peakMiB);
        if (!xmllint) {
            std::printf("  xmllint --noout: not measured (xmllint is not installed)\n");
            return;
        }
        std::printf(
            "  xmllint --noout, own process    %8.1f ms  %7.1f MiB peak\n", xmllint->seconds * 1e3, xmllint->peakMiB);
        if (inProcess)
            std::printf("  time ratio, in process / xmllint:  %.2fx (target at most 1.0x)\n",
                inProcess->seconds / xmllint->seconds);
        if (process) {
            std::printf("  time ratio, process / xmllint:     %.2fx (target at most 1.0x)\n",
                process->seconds / xmllint->seconds);
            std::printf("  peak memory ratio / xmllint:       %.2fx (target at most 1.5x)\n",
                process->peakMiB / xmllint->peakMiB);
        }
    }

private:
    struct Median
    {
        double seconds = 0;
        double peakMiB = 0;
    };
    const Median *find(const std::string &name) const
    {
        const auto it = m_medians.find(name);
        return it == m_medians.end() ? nullptr : &it->second;
    }
    std::map<std::string, Median> m_medians;
};

} // namespace

BENCHMARK(BM_TreeParse)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_TreeParseProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_XmllintNoout)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-document") == 0) {
        QFile out(QString::fromLocal8Bit(argv[2]));
        const QByteArray data = BenchSupport::makeQuizActivityData();
        return out.open(QIODevice::WriteOnly) && out.write(data) == data.size() ? 0 : 1;
    }

    // Repetitions of the three runs take turns, so that a busy moment of the machine falls on all
    // of them alike.
    std::vector<char *> arguments(argv, argv + argc);
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleaving.data());
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    BenchSupport::startLauncher(); // while this process is still small
    documentPath(); // made before any timing starts
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printComparison();
    benchmark::Shutdown();
    return 0;
}
