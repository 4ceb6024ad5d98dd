// Reading and writing a large activity document: 500 questions of 3 slides with 20 screen objects
// each, every fifth object an image carrying a few KB of Base64 text.
#include "Toolbelt/TGXMLElement.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

namespace {

// Together these make 500 x 3 x 20 = 30,000 screen objects. Image objects fall on indexes 0, 5, 10
// and 15 of a slide, so there are 4 x 1,500 = 6,000 of them.
constexpr int kQuestions = 500;
constexpr int kSlidesPerQuestion = 3;
constexpr int kObjectsPerSlide = 20;
// Keep this a multiple of 4, because the bytes are filled as 32-bit words. Being a multiple of 3
// as well, it encodes without padding: 3072 / 3 * 4 = 4096 characters.
constexpr int kImageBytes = 3 * 1024; // about 4 KB once in Base64

QString number(int value)
{
    return QString::number(value);
}

// The kind and the extra content both follow from index % 5, so the order of the kinds array must
// agree with the branches at the end. Index 6 gives 6 % 5 = 1: a "Text" object with a Text child.
void addScreenObject(TGXMLElement *objects, int index, QRandomGenerator &random)
{
    static const char *const kinds[] = { "Image", "Text", "Shape", "Line", "Pen" };
    const char *kind = kinds[index % 5];
    TGXMLElement *object = objects->createAndAddChildNamedWithAttributes(
        QStringLiteral("ScreenObject"), { { QStringLiteral("Type"), QString::fromLatin1(kind) } });
    object->createAndAddChildNamedWithStringValue(
        QStringLiteral("ScreenObjectID"), number(int(random.bounded(1 << 30))));
    // Braced lists are evaluated left to right, so X is drawn before Y whatever the compiler, and
    // the same seed gives the same document.
    object->createAndAddChildNamedWithAttributes(QStringLiteral("Position"),
        { { QStringLiteral("X"), number(int(random.bounded(1600))) },
            { QStringLiteral("Y"), number(int(random.bounded(1200))) } });
    object->createAndAddChildNamedWithAttributes(QStringLiteral("Size"),
        { { QStringLiteral("Width"), number(int(random.bounded(800))) },
            { QStringLiteral("Height"), number(int(random.bounded(600))) } });
    object->createAndAddChildNamedWithStringValue(QStringLiteral("Color"), QStringLiteral("FF336699"));
    object->createAndAddChildNamedWithAttributes(QStringLiteral("Shadow"),
        { { QStringLiteral("OffsetX"), QStringLiteral("2.000000") },
            { QStringLiteral("OffsetY"), QStringLiteral("-2.000000") },
            { QStringLiteral("BlurRadius"), QStringLiteral("4.000000") },
            { QStringLiteral("Color"), QStringLiteral("80000000") } });
    object->createAndAddChildNamedWithStringValue(QStringLiteral("Rotation"), QStringLiteral("0.000000"));
    object->createAndAddChildNamedWithStringValue(QStringLiteral("StyleModified"), QStringLiteral("False"));
    if (index % 5 == 0) {
        // The buffer starts uninitialised; fillRange then writes 3072 / 4 = 768 words, which
        // covers it exactly.
        QByteArray image(kImageBytes, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(image.data()), image.size() / 4);
        object->createAndAddChildNamedWithStringValue(
            QStringLiteral("ImageData"), QString::fromLatin1(image.toBase64()));
    } else if (index % 5 == 1) {
        // The & and < cannot stand raw in XML text, so these objects also exercise escaping on
        // writing and entity handling on parsing.
        object->createAndAddChildNamedWithStringValue(
            QStringLiteral("Text"), QStringLiteral("{\\rtf1\\ansi Which of these is a prime number? \\u233? & <b>}"));
    }
}

std::unique_ptr<TGXMLDocument> makeActivity()
{
    // A fixed seed gives every run the same document, which keeps timings comparable between runs.
    // The one generator is passed by reference through all the objects, so adding or reordering a
    // draw changes every value after it.
    QRandomGenerator random(20240611);
    auto document = std::make_unique<TGXMLDocument>(std::make_unique<TGXMLElement>(QStringLiteral("Activity")));
    TGXMLElement *activity = document->rootElement();
    activity->setAttributeWithStringValue(QStringLiteral("ID"), QStringLiteral("4F2A9C1E-0000-4000-8000-00000000A11C"));
    activity->setAttributeWithStringValue(QStringLiteral("Version"), QStringLiteral("1"));
    activity->createAndAddChildNamedWithStringValue(QStringLiteral("Title"), QStringLiteral("Benchmark activity"));
    TGXMLElement *questions = activity->createAndAddChildNamed(QStringLiteral("Questions"));
    for (int q = 0; q < kQuestions; ++q) {
        TGXMLElement *question = questions->createAndAddChildNamedWithAttributes(QStringLiteral("Question"),
            { { QStringLiteral("ID"), number(q + 1) }, { QStringLiteral("Type"), QStringLiteral("1") } });
        question->createAndAddChildNamedWithStringValue(
            QStringLiteral("Title"), QStringLiteral("Question %1").arg(q + 1));
        TGXMLElement *slides = question->createAndAddChildNamed(QStringLiteral("Slides"));
        for (int s = 0; s < kSlidesPerQuestion; ++s) {
            TGXMLElement *slide = slides->createAndAddChildNamedWithAttributes(
                QStringLiteral("Slide"), { { QStringLiteral("Index"), number(s) } });
            TGXMLElement *objects = slide->createAndAddChildNamed(QStringLiteral("ScreenObjects"));
            for (int o = 0; o < kObjectsPerSlide; ++o)
                addScreenObject(objects, o, random);
        }
    }
    return document;
}

// Built on the first call and kept until exit. The benchmarks call it before their timed loops, so
// generating the document is not measured.
const QByteArray &activityData()
{
    static const QByteArray data = makeActivity()->XMLData();
    return data;
}

void reportSize(benchmark::State &state)
{
    // Counts the generated document once per iteration, in BM_ReadModifyWrite too, although that
    // one both reads and writes it. Call this after the loop, when the iteration count is final.
    state.SetBytesProcessed(int64_t(state.iterations()) * activityData().size());
    state.counters["document_MB"] = double(activityData().size()) / (1024.0 * 1024.0);
}

void BM_Parse(benchmark::State &state)
{
    const QByteArray &data = activityData();
    for (auto _ : state) {
        // The tree is destroyed at the end of each pass, so its release is part of the measured
        // time.
        auto document = TGXMLDocument::documentWithData(data);
        if (!document) {
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            state.SkipWithError("the generated document did not parse");
            break;
        }
        benchmark::DoNotOptimize(document.get());
    }
    reportSize(state);
}

// For comparison with BM_Parse: Qt's stream reader tokenising alone, with no tree built (the tree
// was once built from it).
void BM_StreamReaderOnly(benchmark::State &state)
{
    const QByteArray &data = activityData();
    for (auto _ : state) {
        QXmlStreamReader reader(data);
        reader.setNamespaceProcessing(false);
        // atEnd() also turns true after an error, so malformed input cannot keep this loop
        // running.
        while (!reader.atEnd())
            reader.readNext();
        benchmark::DoNotOptimize(reader.hasError());
    }
    reportSize(state);
}

void BM_Write(benchmark::State &state)
{
    // Parsed once, outside the timed loop, so only serialisation is measured.
    const auto document = TGXMLDocument::documentWithData(activityData());
    for (auto _ : state) {
        QByteArray data = document->XMLData();
        benchmark::DoNotOptimize(data.data());
    }
    reportSize(state);
}

// Parse, move every screen object and mark it modified, serialise again.
void BM_ReadModifyWrite(benchmark::State &state)
{
    const QByteArray &data = activityData();
    for (auto _ : state) {
        // Parsing afresh each time keeps the passes equal: an X of 100 becomes 110 in every one
        // instead of growing by 10 per pass.
        auto document = TGXMLDocument::documentWithData(data);
        if (!document) {
            state.SkipWithError("the generated document did not parse");
            break;
        }
        // The search has to be recursive because the objects lie several levels below the root.
        // The pointers belong to the document and are valid only while it lives.
        const QList<TGXMLElement *> objects
            = document->rootElement()->childElementsNamedRecursiveSearch(QStringLiteral("ScreenObject"), true);
        for (TGXMLElement *object : objects) {
            // Position and StyleModified are used without a null check, so addScreenObject must go
            // on giving both to every object. They are direct children, so no deeper search is
            // needed.
            TGXMLElement *position = object->firstChildElementNamedRecursiveSearch(QStringLiteral("Position"), false);
            const int x = position->stringValueOfAttributeForName(QStringLiteral("X")).toInt();
            position->setAttributeWithStringValue(QStringLiteral("X"), QString::number(x + 10));
            object->firstChildElementNamedRecursiveSearch(QStringLiteral("StyleModified"), false)
                ->setStringValue(QStringLiteral("True"));
        }
        QByteArray written = document->XMLData();
        benchmark::DoNotOptimize(written.data());
    }
    reportSize(state);
}

} // namespace

BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamReaderOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadModifyWrite)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
