// Recording edits in the working copy of a 200-question activity (3 slides of 20 screen objects
// per question, every fifth object an image carrying a few KB of Base64 text), as the editor does
// after every edit. What counts for the user is the time on the user-interface thread: taking the
// document and handing it to the background writer. The "max_ms" counter is the longest single
// stall seen; the target is none over 50 ms.
#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/document/SlideController.h"
#include "Platform/TGModal.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kQuestions = 200;
constexpr int kSlidesPerQuestion = 3;
constexpr int kObjectsPerSlide = 20;
constexpr int kImageBytes = 3 * 1024; // about 4 KB once in Base64

QString number(qint64 value)
{
    return QString::number(value);
}

void addScreenObject(TGXMLElement *objects, int index, QRandomGenerator &random)
{
    static const char *const kinds[] = { "Image", "Text", "Shape", "Line", "Pen" };
    TGXMLElement *object = objects->createAndAddChildNamedWithAttributes(
        QStringLiteral("ScreenObject"), { { QStringLiteral("Type"), QString::fromLatin1(kinds[index % 5]) } });
    object->createAndAddChildNamedWithStringValue(QStringLiteral("ScreenObjectID"), number(random.bounded(1 << 30)));
    object->createAndAddChildNamedWithAttributes(QStringLiteral("Position"),
        { { QStringLiteral("X"), number(random.bounded(1600)) },
            { QStringLiteral("Y"), number(random.bounded(1200)) } });
    object->createAndAddChildNamedWithAttributes(QStringLiteral("Size"),
        { { QStringLiteral("Width"), number(random.bounded(800)) },
            { QStringLiteral("Height"), number(random.bounded(600)) } });
    object->createAndAddChildNamedWithStringValue(QStringLiteral("Color"), QStringLiteral("FF336699"));
    object->createAndAddChildNamedWithStringValue(QStringLiteral("Rotation"), QStringLiteral("0.000000"));
    if (index % 5 == 0) {
        QByteArray image(kImageBytes, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(image.data()), image.size() / 4);
        object->createAndAddChildNamedWithStringValue(
            QStringLiteral("ImageData"), QString::fromLatin1(image.toBase64()));
    } else if (index % 5 == 1) {
        object->createAndAddChildNamedWithStringValue(
            QStringLiteral("Text"), QStringLiteral("{\\rtf1\\ansi Which of these is a prime number? \\u233? & <b>}"));
    }
}

// Stores the generated activity in the library and returns the path of its document.
QString storeActivity()
{
    QRandomGenerator random(20240611);
    std::unique_ptr<TGActivity> activity = TGActivity::activity();
    activity->setTitle(QStringLiteral("Benchmark activity"));
    std::unique_ptr<TGXMLDocument> document = activity->activityDocument();
    TGXMLElement *questions = document->rootElement()->createAndAddChildNamed(QStringLiteral("Questions"));
    for (int q = 0; q < kQuestions; ++q) {
        TGXMLElement *question = questions->createAndAddChildNamedWithAttributes(QStringLiteral("Question"),
            { { QStringLiteral("ID"), number(q + 1) }, { QStringLiteral("Type"), QStringLiteral("MultipleChoiceAD") },
                { QStringLiteral("ProductCode"), QStringLiteral("0") },
                { QStringLiteral("Points"), QStringLiteral("1") },
                { QStringLiteral("TimeLimit"), QStringLiteral("20") } });
        TGXMLElement *slides = question->createAndAddChildNamed(QStringLiteral("Slides"));
        for (int s = 0; s < kSlidesPerQuestion; ++s) {
            TGXMLElement *slide = slides->createAndAddChildNamedWithAttributes(QStringLiteral("Slide"),
                { { QStringLiteral("Type"), s == 0 ? QStringLiteral("Question") : QStringLiteral("Answer") } });
            slide->createAndAddChildNamedWithStringValue(
                QStringLiteral("ThumbnailID"), QStringLiteral("T%1-%2").arg(q).arg(s));
            TGXMLElement *objects = slide->createAndAddChildNamed(QStringLiteral("ScreenObjects"));
            for (int o = 0; o < kObjectsPerSlide; ++o)
                addScreenObject(objects, o, random);
        }
    }
    if (!TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*document, QString()))
        return {};
    return TGActivityFileManager::activityAXLPathForActivityID(activity->activityID());
}

// The activity, open in the editor through its working copy.
bool openActivity()
{
    static bool opened = false;
    if (opened)
        return true;
    const QString path = storeActivity();
    opened = !path.isNull() && QuestionManager::sharedInstance().clientActivityLoadedAtPath(path)
        && QuestionManager::sharedInstance().numberOfQuestions() == kQuestions;
    return opened;
}

double documentMegabytes()
{
    const QString directory = TGActivityFileManager::workingCopiesDirectory() + QLatin1Char('/')
        + QuestionManager::sharedInstance().clientActivity()->activityID();
    return double(QFile(TGActivityFileManager::activityAXLPathForActivityDirectory(directory)).size())
        / (1024.0 * 1024.0);
}

using Clock = std::chrono::steady_clock;

void reportStalls(benchmark::State &state, double longest)
{
    state.counters["max_ms"] = longest * 1000.0;
    state.counters["document_MB"] = documentMegabytes();
}

// An edit recorded: the user-interface thread's part only. The writer's work is waited for
// outside the measured time, so that every iteration starts with an idle writer.
void BM_WorkingCopyUpdateOnUIThread(benchmark::State &state)
{
    if (!openActivity()) {
        state.SkipWithError("the activity could not be opened");
        return;
    }
    QuestionManager &manager = QuestionManager::sharedInstance();
    double longest = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool saved = manager.save();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        longest = std::max(longest, seconds);
        TGActivityFileManager::flushWorkingCopyUpdates();
        if (!saved) {
            state.SkipWithError("the update was refused");
            break;
        }
    }
    reportStalls(state, longest);
}

// The same edit until it is on disk: the user-interface part plus the background writer's
// serialising and writing.
void BM_WorkingCopyUpdateToDisk(benchmark::State &state)
{
    if (!openActivity()) {
        state.SkipWithError("the activity could not be opened");
        return;
    }
    QuestionManager &manager = QuestionManager::sharedInstance();
    for (auto _ : state) {
        const auto start = Clock::now();
        manager.save();
        QString error;
        if (!TGActivityFileManager::flushWorkingCopyUpdates(&error)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["document_MB"] = documentMegabytes();
}

// One edit as the user makes it (a question's points changed): the edit, its notification and
// everything the user-interface thread does for it before it is idle again, the working-copy
// update included.
void BM_EditOnUIThread(benchmark::State &state)
{
    if (!openActivity()) {
        state.SkipWithError("the activity could not be opened");
        return;
    }
    QuestionManager &manager = QuestionManager::sharedInstance();
    double longest = 0;
    int points = 1;
    for (auto _ : state) {
        const auto start = Clock::now();
        manager.questionAtIndex(100)->setPoints(++points);
        QCoreApplication::processEvents();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        longest = std::max(longest, seconds);
        TGActivityFileManager::flushWorkingCopyUpdates();
    }
    reportStalls(state, longest);
}

// For comparison: the update written on the user-interface thread itself, as Save does.
void BM_SynchronousWorkingCopyUpdate(benchmark::State &state)
{
    if (!openActivity()) {
        state.SkipWithError("the activity could not be opened");
        return;
    }
    QuestionManager &manager = QuestionManager::sharedInstance();
    for (auto _ : state) {
        const auto start = Clock::now();
        std::unique_ptr<TGXMLDocument> document = manager.clientActivity()->activityDocument();
        document->rootElement()->appendChild(manager.questionsElement());
        if (!TGActivityFileManager::updateWorkingCopyWithActivityDocument(*document)) {
            state.SkipWithError("the update was refused");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["document_MB"] = documentMegabytes();
}

} // namespace

BENCHMARK(BM_WorkingCopyUpdateOnUIThread)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkingCopyUpdateToDisk)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditOnUIThread)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynchronousWorkingCopyUpdate)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The editor's document needs its window, never a window server; the library, the working
    // copy and the settings live in a folder of their own.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray homePath = QFile::encodeName(home.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", homePath);
    qputenv("XDG_CONFIG_HOME", homePath + "/.config");
    qputenv("XDG_DATA_HOME", homePath + "/.local/share");
    qputenv("TANAGER_SUPPORT_DIR", homePath + "/Support");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Benchmarks"));
    // No alert may wait for a person.
    TGModal::setScripted(true);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QuestionManager::releaseSharedInstance();
    SlideController::releaseSharedInstance();
    return 0;
}
