// From a double click on an activity in Archivist's library to the activity shown in the editor
// that already runs: Archivist's window in this process, the real editor program on a virtual X
// display, both on a session bus of their own (the program starts itself again under
// dbus-run-session).
//   BM_DoubleClickToShown: from the double click until the editor's window carries the activity's
//   title (looked for with xdotool; look_ms, the time of one look, bounds the resolution, looks
//   counts them per double click), alternating two activities of 20 questions each.
#include "Archivist/activities/ActivityController.h"
#include "Archivist/app/ContentController.h"
#include "Archivist/library/ActivityManager.h"
#include "Archivist/library/ActivityTree.h"
#include "Archivist/library/ActivityTreeDataSource.h"
#include "DraftboardOnDisplay.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityNode.h"
#include "Toolbelt/TGXMLElement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <vector>

namespace {

constexpr int kQuestions = 20;
const QStringList kTitles { QStringLiteral("Planets"), QStringLiteral("Moons") };

QString makeActivity(const QString &title)
{
    std::unique_ptr<TGActivity> activity = TGActivity::activity();
    activity->setTitle(title);
    std::unique_ptr<TGXMLDocument> document = activity->activityDocument();
    QString xml = QStringLiteral("<Questions>");
    for (int i = 1; i <= kQuestions; ++i)
        xml += QStringLiteral(
            "<Question ID=\"%1\" Type=\"MultipleChoiceAD\" Points=\"1\" TimeLimit=\"20\">"
            "<Slides><Slide Type=\"Question\"><ThumbnailID>T%1</ThumbnailID></Slide></Slides></Question>")
                   .arg(i);
    document->rootElement()->appendChild(TGXMLElement::elementWithXMLString(xml + QStringLiteral("</Questions>")));
    TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*document, QString());
    return activity->activityID();
}

void makeLibrary()
{
    QString entries;
    for (const QString &title : kTitles)
        entries += QStringLiteral("<Activity Name=\"%1\" ID=\"%2\"/>").arg(title, makeActivity(title));
    QFile file(TGActivityFileManager::activityDirectoryDocumentPath());
    if (file.open(QIODevice::WriteOnly))
        file.write((QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ActivityDirectory>") + entries
            + QStringLiteral("</ActivityDirectory>"))
                       .toUtf8());
}

void doubleClickRow(ActivityTree *tree, int row)
{
    const QRect rect = tree->visualRect(tree->dataSource()->indexForNode(tree->itemAtRow(row)));
    // A click, then the second press that the window system reports as the double click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// How often and how long the editor's window was looked for (the measurement's resolution).
int g_looks = 0;
qint64 g_lookNanoseconds = 0;

bool waitUntilShown(const DraftboardOnDisplay &editor, const QString &title, int timeoutMilliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMilliseconds) {
        const qint64 before = timer.nsecsElapsed();
        const bool shown = !editor.display().windowNamedNow(title + QStringLiteral(" - Draftboard")).isEmpty();
        ++g_looks;
        g_lookNanoseconds += timer.nsecsElapsed() - before;
        if (shown)
            return true;
        QCoreApplication::processEvents();
    }
    return false;
}

void BM_DoubleClickToShown(benchmark::State &state)
{
    DraftboardOnDisplay editor(QStringLiteral(TG_DRAFTBOARD_PROGRAM));
    TGWorkspace &workspace = TGWorkspace::sharedWorkspace();
    if (!editor.isReady() || !workspace.registerApplication(TGArchivistBundleIdentifier)) {
        state.SkipWithError("no virtual display, or Archivist's bus name is taken");
        return;
    }
    QMainWindow *window = ContentController::sharedInstance()->archivistWindow();
    window->resize(960, 600);
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) {
        state.SkipWithError("Archivist's window did not show");
        return;
    }
    ActivityTree *tree = ActivityManager::sharedInstance().activityTrees().value(0);
    // Not timed: the editor's start and its first activity.
    doubleClickRow(tree, 0);
    if (!waitUntilShown(editor, kTitles[0], 60000)) {
        state.SkipWithError("the editor did not start and show the first activity");
        return;
    }
    int row = 0;
    g_looks = 0;
    g_lookNanoseconds = 0;
    for (auto _ : state) {
        row = 1 - row;
        QElapsedTimer timer;
        timer.start();
        doubleClickRow(tree, row);
        if (!waitUntilShown(editor, kTitles[row], 10000)) {
            state.SkipWithError("the editor did not show the activity");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["look_ms"] = g_looks ? double(g_lookNanoseconds) / g_looks / 1e6 : 0.0;
    state.counters["looks"] = benchmark::Counter(double(g_looks), benchmark::Counter::kAvgIterations);
    window->hide();
}
BENCHMARK(BM_DoubleClickToShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    // A bus of its own, so that no other editor or Archivist of the session hears or answers.
    if (qEnvironmentVariableIsEmpty("TG_BENCH_PRIVATE_BUS")) {
        qputenv("TG_BENCH_PRIVATE_BUS", "1");
        std::vector<char *> arguments { const_cast<char *>("dbus-run-session"), const_cast<char *>("--") };
        for (int i = 0; i < argc; ++i)
            arguments.push_back(argv[i]);
        arguments.push_back(nullptr);
        ::execvp("dbus-run-session", arguments.data());
        return 1; // dbus-run-session is missing
    }
    QTemporaryDir home;
    for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        qputenv(name, QFile::encodeName(home.path()));
    qputenv("TANAGER_SUPPORT_DIR", QFile::encodeName(home.filePath(QStringLiteral("Support"))));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Archivist"));
    makeLibrary();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ContentController::releaseSharedInstance();
    ActivityManager::releaseSharedInstance();
    return 0;
}
