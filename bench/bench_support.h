#pragma once

// What the benchmark programs share: running on a single core, a reporter that keeps each
// benchmark's time for the ratios printed after the table, and a measure of how far one image
// is from another.

#include <QImage>

#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// Keeps the process on the core it started on. Qt's raster engine hands large fills to threads
// of its own and waits for them; on one core their work counts in the time measured.
inline bool pinToOneCore()
{
    const int cpu = sched_getcpu();
    if (cpu < 0)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof(set), &set) == 0;
}

// The console table, and the wall time per iteration of every benchmark run, in seconds (the
// median when runs are repeated), by the benchmark's name and arguments ("BM_Name/100").
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred)
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (median)
                m_medians[name] = seconds;
            else
                m_seconds[name].push_back(seconds);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    bool has(const std::string &name) const { return m_seconds.count(name) != 0 || m_medians.count(name) != 0; }

    double seconds(const std::string &name) const
    {
        if (const auto median = m_medians.find(name); median != m_medians.end())
            return median->second;
        const auto found = m_seconds.find(name);
        if (found == m_seconds.end() || found->second.empty())
            return 0.0;
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> m_seconds;
    std::map<std::string, double> m_medians;
};

// Runs the benchmarks the command line names into the reporter; false for an argument that
// Google Benchmark does not know.
inline bool runBenchmarks(int &argc, char **argv, RecordingReporter &reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

// The share of pixels of which some channel differs by more than 16 levels.
inline double shareOfDifferingPixels(const QImage &left, const QImage &right)
{
    if (left.size() != right.size() || left.isNull())
        return 1.0;
    const QImage a = left.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = right.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int worst = std::max({ std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x])) });
            differing += worst > 16;
        }
    }
    return double(differing) / double(long(a.width()) * a.height());
}

} // namespace benchsupport
