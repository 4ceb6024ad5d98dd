// The XML tree parse of a large activity document, side by side with `xmllint --noout` (which
// builds libxml2's own tree of the same file) when it is on the machine. The document is 500
// questions of 3 slides, each slide holding the objects a typical slide writes: three shapes, two
// lines, a pen stroke kept as an image, a heading and four answer choices as RTF text.
//
// Time: the tree parse in this process (file to tree and back to nothing), and both parses as child
// processes, so that each one's peak memory is its own (the tree parse in xml_parse_child); the
// ratios use the medians of interleaved repetitions. `bench_xml_parse --write-document PATH` writes
// the document for a look with other tools.
#include "Toolbelt/TGXMLElement.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>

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

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kQuestions = 500;
constexpr int kSlidesPerQuestion = 3;
constexpr int kPenImages = 16; // pen strokes are drawn once each and shared out over the slides

TGXMLElement *add(TGXMLElement *parent, const char *name, const QString &value = QString())
{
    return parent->createAndAddChildNamedWithStringValue(QString::fromLatin1(name), value);
}

// Attributes in the order given, as the objects write them.
TGXMLElement *addWithAttributes(
    TGXMLElement *parent, const char *name, std::initializer_list<std::pair<const char *, QString>> attributes)
{
    TGXMLElement *child = parent->createAndAddChildNamed(QString::fromLatin1(name));
    for (const auto &[key, value] : attributes)
        child->setAttributeWithStringValue(QString::fromLatin1(key), value);
    return child;
}

QString rtf(const char *font, const char *colors, int size, bool bold, const QString &text, bool paragraphEnd)
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\cocoartf1038\\cocoasubrtf360\\uc0\n"
                          "{\\fonttbl\\f0\\fnil\\fcharset0 %1;}\n"
                          "{\\colortbl;%2}\n"
                          "\\pard\\ql\n"
                          "\\f0\\fs%3%4\\cf1 %5%6}")
        .arg(QString::fromLatin1(font), QString::fromLatin1(colors), QString::number(size),
            bold ? QStringLiteral("\\b") : QString(), text, paragraphEnd ? QStringLiteral("\\par") : QString());
}

// A pen stroke turned into an image, as the pen object keeps it: a 552 x 144 PNG in Base64.
QString penImage(int variant)
{
    QImage image(552, 144, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path(QPointF(12, 72));
    for (int step = 1; step <= 24; ++step)
        path.lineTo(QPointF(12 + step * 22, 72 - 60 * std::sin(step / (3.0 + variant * 0.25))));
    painter.drawPath(path);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

QString hexColor(QRandomGenerator &random)
{
    return QStringLiteral("FF%1").arg(random.bounded(1 << 24), 6, 16, QLatin1Char('0')).toUpper();
}

QString integer(QRandomGenerator &random, int bound)
{
    return QString::number(random.bounded(bound));
}

void addShape(TGXMLElement *objects, const char *subtype, bool shadowed, QRandomGenerator &random)
{
    TGXMLElement *shape = addWithAttributes(
        objects, "ScreenObject", { { "Type", QStringLiteral("Shape") }, { "Subtype", QString::fromLatin1(subtype) } });
    add(shape, "Rotation", integer(random, 45));
    addWithAttributes(shape, "Position", { { "X", integer(random, 1200) }, { "Y", integer(random, 900) } });
    addWithAttributes(shape, "Size", { { "Width", integer(random, 600) }, { "Height", integer(random, 400) } });
    add(shape, "LineWidth", integer(random, 8));
    add(shape, "Color", hexColor(random));
    add(shape, "FillColor", hexColor(random));
    if (shadowed)
        addWithAttributes(shape, "Shadow",
            { { "Blur", QStringLiteral("6.000000") }, { "Color", QStringLiteral("55000000") },
                { "HorizontalOffset", QStringLiteral("8.000000") },
                { "VerticalOffset", QStringLiteral("-8.000000") } });
    else
        add(shape, "Shadow");
    add(shape, "StyleModified", QStringLiteral("True"));
}

void addLine(TGXMLElement *objects, const char *dashStyle, const char *endCap, QRandomGenerator &random)
{
    TGXMLElement *line = addWithAttributes(objects, "ScreenObject", { { "Type", QStringLiteral("Line") } });
    add(line, "StyleModified", QStringLiteral("True"));
    add(line, "Color", hexColor(random));
    add(line, "LineWidth", QStringLiteral("%1.000000").arg(random.bounded(2, 12)));
    addWithAttributes(line, "Vector",
        { { "X1", integer(random, 1600) }, { "Y1", integer(random, 1200) }, { "X2", integer(random, 1600) },
            { "Y2", integer(random, 1200) } });
    add(line, "DashStyle", QString::fromLatin1(dashStyle));
    add(line, "StartCap", QStringLiteral("Flat"));
    add(line, "EndCap", QString::fromLatin1(endCap));
    add(line, "Shadow");
    add(line, "StyleModified", QStringLiteral("True"));
}

void addSlide(TGXMLElement *slides, const char *type, int number, const QStringList &pens, QRandomGenerator &random)
{
    static const char *const kColors = "\\red255\\green255\\blue255;";
    TGXMLElement *slide = addWithAttributes(slides, "Slide", { { "Type", QString::fromLatin1(type) } });
    add(slide, "ThumbnailID",
        QUuid(random.generate(), quint16(random.generate()), quint16(random.generate()), quint8(random.generate()),
            quint8(random.generate()), quint8(random.generate()), quint8(random.generate()), quint8(random.generate()),
            quint8(random.generate()), quint8(random.generate()), quint8(random.generate()))
            .toString(QUuid::WithoutBraces)
            .toUpper());
    add(slide, "Narration");
    TGXMLElement *background = addWithAttributes(slide, "Background", { { "Border", QStringLiteral("False") } });
    add(background, "Color", hexColor(random));
    addWithAttributes(
        background, "Filter", { { "Color", QStringLiteral("FFFFFFFF") }, { "Opacity", QStringLiteral("0.150000") } });
    TGXMLElement *content = addWithAttributes(slide, "ContentArea",
        { { "Percentage", QStringLiteral("100.000000") }, { "Layout", QStringLiteral("Center") } });
    addWithAttributes(
        content, "Filter", { { "Opacity", QStringLiteral("0.050000") }, { "Color", QStringLiteral("FFFFFFFF") } });

    TGXMLElement *objects = add(slide, "ScreenObjects");
    addShape(objects, "Rectangle", true, random);
    addShape(objects, "Ellipse", false, random);
    addShape(objects, "Rectangle", false, random);
    addLine(objects, "Dash", "Flat", random);
    addLine(objects, "Solid", "ArrowAnchor", random);

    TGXMLElement *pen = addWithAttributes(objects, "ScreenObject", { { "Type", QStringLiteral("Pen") } });
    add(pen, "Rotation", QStringLiteral("0"));
    addWithAttributes(pen, "Position", { { "X", integer(random, 1000) }, { "Y", integer(random, 1000) } });
    addWithAttributes(pen, "Size", { { "Width", QStringLiteral("552") }, { "Height", QStringLiteral("144") } });
    add(pen, "Color", QStringLiteral("FFFFFFFF"));
    add(pen, "Image", pens.at(number % pens.size()));
    add(pen, "Shadow");
    add(pen, "StyleModified", QStringLiteral("True"));

    TGXMLElement *heading = addWithAttributes(
        objects, "ScreenObject", { { "Type", QStringLiteral("Text") }, { "Subtype", QStringLiteral("Heading") } });
    add(heading, "Rotation", QStringLiteral("0"));
    addWithAttributes(heading, "Position", { { "X", QStringLiteral("120") }, { "Y", QStringLiteral("20") } });
    addWithAttributes(heading, "Size", { { "Width", QStringLiteral("1360") }, { "Height", QStringLiteral("100") } });
    const QString question = QStringLiteral("Question %1: which of these fractions is the largest?").arg(number);
    add(heading, "Text", rtf("Liberation Sans", kColors, 95, true, question, true));
    add(heading, "PlaceholderText",
        rtf("Sans Serif", "", 101, true, QStringLiteral("Double Click to Type Text"), false));
    add(heading, "LineLengths", QString::number(question.size()));
    add(heading, "Shadow");
    add(heading, "StyleModified", QStringLiteral("True"));

    TGXMLElement *choices = addWithAttributes(objects, "ScreenObject",
        { { "Type", QStringLiteral("Text") }, { "Subtype", QStringLiteral("AnswerChoices") } });
    add(choices, "StyleModified", QStringLiteral("True"));
    addWithAttributes(choices, "Position", { { "X", QStringLiteral("1000") }, { "Y", QStringLiteral("560") } });
    addWithAttributes(choices, "Size", { { "Width", QStringLiteral("560") }, { "Height", QStringLiteral("360") } });
    TGXMLElement *bullets = addWithAttributes(choices, "Bullets",
        { { "BulletType", QStringLiteral("UppercaseAlpha") }, { "EndMark", QStringLiteral(")") },
            { "StartIndex", QStringLiteral("0") } });
    for (const char *answer : { "one half", "two thirds", "three quarters", "five sixths" })
        add(bullets, "Bullet", rtf("Liberation Sans", kColors, 65, false, QString::fromLatin1(answer), false));
    add(choices, "Shadow");
    add(choices, "StyleModified", QStringLiteral("True"));
}

QByteArray makeActivityData()
{
    QRandomGenerator random(20240611);
    QStringList pens;
    for (int i = 0; i < kPenImages; ++i)
        pens << penImage(i);
    TGXMLDocument document(std::make_unique<TGXMLElement>(QStringLiteral("Activity")));
    TGXMLElement *activity = document.rootElement();
    for (const auto &[key, value] :
        std::initializer_list<std::pair<const char *, const char *>> { { "ID", "5A3F7C2E-8B14-4D6A-9E21-7C0B3D5F1A42" },
            { "Name", "Benchmark activity" }, { "TestNumber", "1001" }, { "OSPlatformCreatedOn", "Linux" },
            { "majorAXLDocumentVersion", "1" }, { "minorAXLDocumentVersion", "5" } })
        activity->setAttributeWithStringValue(QString::fromLatin1(key), QString::fromLatin1(value));
    TGXMLElement *questions = add(activity, "Questions");
    for (int q = 1; q <= kQuestions; ++q) {
        TGXMLElement *question = addWithAttributes(questions, "Question",
            { { "ID", QString::number(q) }, { "Type", QStringLiteral("MultipleChoiceAD") },
                { "ProductCode", QStringLiteral("0") }, { "Points", QStringLiteral("1") },
                { "TimeLimit", QStringLiteral("30") } });
        TGXMLElement *info = add(question, "QuestionTextInfo");
        add(info, "Text", QStringLiteral("Which of these fractions is the largest? (%1)").arg(q));
        TGXMLElement *alternates = add(info, "AlternateTexts");
        for (const char *answer : { "one half", "two thirds", "three quarters", "five sixths" })
            add(alternates, "AlternateText", QString::fromLatin1(answer));
        add(add(question, "Answers"), "Answer", QStringLiteral("D"));
        TGXMLElement *slides = add(question, "Slides");
        static const char *const kSlideTypes[kSlidesPerQuestion] = { "Question", "Answer", "Information" };
        for (int s = 0; s < kSlidesPerQuestion; ++s)
            addSlide(slides, kSlideTypes[s], q * kSlidesPerQuestion + s, pens, random);
    }
    return document.XMLData();
}

// The generated document, written once into a temporary folder that goes with the program.
const QString &documentPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("activity.xml"));
        QFile out(file);
        const QByteArray data = makeActivityData();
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

struct ChildResult
{
    bool succeeded = false;
    double seconds = 0;
    double peakMiB = 0;
};

// Runs a program to its end with its output discarded: wall time and the peak resident size that
// the kernel kept for it.
ChildResult runChild(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ChildResult result;
    if (pid < 0)
        return result;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.peakMiB = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return result;
}

// Starts the timed programs from a small process forked before this one grows: the kernel never
// reports a child's peak resident size below its parent's size at the fork, so children forked
// from here, after the document was made and parsed in process, would all show this process's size.
class Launcher
{
public:
    static Launcher &instance()
    {
        static Launcher launcher;
        return launcher;
    }

    ChildResult run(const std::vector<std::string> &arguments)
    {
        std::string request;
        for (const std::string &argument : arguments)
            request.append(argument).push_back('\0');
        const quint32 size = quint32(request.size());
        ChildResult result;
        if (!writeAll(m_requests, &size, sizeof(size)) || !writeAll(m_requests, request.data(), size)
            || !readAll(m_results, &result, sizeof(result)))
            return ChildResult();
        return result;
    }

private:
    Launcher()
    {
        int requests[2];
        int results[2];
        if (pipe(requests) != 0 || pipe(results) != 0)
            return;
        if (fork() == 0) {
            close(requests[1]);
            close(results[0]);
            serve(requests[0], results[1]);
            _exit(0);
        }
        close(requests[0]);
        close(results[1]);
        m_requests = requests[1];
        m_results = results[0];
    }

    // In the launcher: runs each requested program until the requests end.
    static void serve(int requests, int results)
    {
        quint32 size = 0;
        while (readAll(requests, &size, sizeof(size))) {
            std::string request(size, '\0');
            if (!readAll(requests, request.data(), size))
                return;
            std::vector<std::string> arguments;
            for (std::size_t start = 0; start < request.size();) {
                const std::size_t end = request.find('\0', start);
                arguments.push_back(request.substr(start, end - start));
                start = end + 1;
            }
            const ChildResult result = runChild(arguments);
            if (!writeAll(results, &result, sizeof(result)))
                return;
        }
    }

    static bool readAll(int fd, void *data, std::size_t size)
    {
        auto *bytes = static_cast<char *>(data);
        while (size > 0) {
            const ssize_t count = read(fd, bytes, size);
            if (count <= 0)
                return false;
            bytes += count;
            size -= std::size_t(count);
        }
        return true;
    }

    static bool writeAll(int fd, const void *data, std::size_t size)
    {
        const auto *bytes = static_cast<const char *>(data);
        while (size > 0) {
            const ssize_t count = write(fd, bytes, size);
            if (count <= 0)
                return false;
            bytes += count;
            size -= std::size_t(count);
        }
        return true;
    }

    int m_requests = -1;
    int m_results = -1;
};

std::string xmllintPath()
{
    static const std::string path = QStandardPaths::findExecutable(QStringLiteral("xmllint")).toStdString();
    return path;
}

// The tree parse's own program, built beside this one.
std::string childPath()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    const std::string self(buffer, std::size_t(length));
    return self.substr(0, self.rfind('/') + 1) + "xml_parse_child";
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
        const ChildResult result = Launcher::instance().run(arguments);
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
        const QByteArray data = makeActivityData();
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
    Launcher::instance(); // while this process is still small
    documentPath(); // made before any timing starts
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printComparison();
    benchmark::Shutdown();
    return 0;
}
