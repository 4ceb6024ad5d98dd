// Archivist's library at scale: 10,000 activities (every tenth an answer key) in 500 folders.
//   BM_LibraryReadAndShown: the directory document read into the tree and the tree shown.
//   BM_ChangeSaved: a change to the tree (a new folder) until its directory document is on disk.
//   BM_ChangeOnTheMainThread: the same change until control is back with the event loop; the
//     document is written meanwhile on the writer thread.
#include "Archivist/library/ActivityManager.h"
#include "Archivist/library/ActivityTree.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityNode.h"
#include "Toolbelt/TGXMLElement.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Writes a made-up library to disk once, then times reading it into a shown tree and adding a
// folder to it. main points the support folder at a temporary directory and fills it before the
// benchmarks run. They work through a LibraryWindow, which replaces the process-wide manager and
// hosts the new one in a new window. The two change benchmarks first go through prepareChange, and
// they delete each folder they add while timing is paused, so that the library keeps its size
// between iterations.
constexpr int kFolders = 500;
constexpr int kActivitiesPerFolder = 20;

// Replaces what the file held. The folder must exist already, since opening a file does not create
// one; a file that cannot be opened is skipped without a report.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

// The library, made once per run in a folder of its own.
void makeLibrary(const QString &support)
{
    const QString activities = support + QStringLiteral("/Activities");
    QByteArray directory = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ActivityDirectory Version=\"1\">\n";
    // Runs on across the folders, so that IDs and titles are unique in the whole library: Unit 251
    // holds the numbers 5000 to 5019, titled Lesson 5001 to Lesson 5020.
    int number = 0;
    for (int f = 0; f < kFolders; ++f) {
        directory += QStringLiteral("    <Topic Name=\"Unit %1\" Title=\"Unit %1\" Expanded=\"%2\">\n")
                         .arg(f + 1)
                         .arg(f % 5 == 0 ? QStringLiteral("True") : QStringLiteral("False"))
                         .toUtf8();
        for (int a = 0; a < kActivitiesPerFolder; ++a, ++number) {
            // The number is padded to 12 decimal digits to fill the last group of the ID: 42 gives
            // 000000000042.
            const QString id = QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0'));
            const QString title = QStringLiteral("Lesson %1").arg(number + 1);
            const QString folder = activities + QLatin1Char('/') + id;
            QDir().mkpath(folder);
            writeFile(folder + QLatin1Char('/') + title + QStringLiteral("_%1.axl").arg(number + 1),
                QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Activity ID=\"%1\" Name=\"%2\" "
                               "TestNumber=\"%3\" OSPlatformCreatedOn=\"Linux\" majorAXLDocumentVersion=\"1\" "
                               "minorAXLDocumentVersion=\"5\"><Questions/></Activity>\n")
                    .arg(id, title)
                    .arg(number + 1)
                    .toUtf8());
            // The numbers 9, 19, 29 and so on, which makes two answer keys per folder.
            if (number % 10 == 9)
                writeFile(folder + QLatin1Char('/') + title + QStringLiteral(".tgn"), "<AnswerKeyDataSet/>");
            // Name repeats the base name of the file written above, Lesson 43_43 for number 42,
            // and ID the name of its folder.
            directory += QStringLiteral("        <Activity Name=\"%1_%2\" Title=\"%1\" ID=\"%3\"/>\n")
                             .arg(title)
                             .arg(number + 1)
                             .arg(id)
                             .toUtf8();
        }
        directory += "    </Topic>\n";
    }
    directory += "</ActivityDirectory>\n";
    writeFile(support + QStringLiteral("/ActivityDirectory.xml"), directory);
}

// A shown window holding the library, made anew.
struct LibraryWindow
{
    std::unique_ptr<QWidget> window;

    LibraryWindow()
    {
        // The manager outlives the window it was attached to, so the one from the run before is
        // dropped here; otherwise the library would not be read anew.
        ActivityManager::releaseSharedInstance();
        window = std::make_unique<QWidget>();
        new QVBoxLayout(window.get());
        window->resize(400, 700);
        ActivityManager::sharedInstance().attachActivitySplitViewToView(window.get());
        window->show();
        QApplication::processEvents();
    }
};

// The whole body is timed, so the figure also holds the release of the previous manager and the
// destruction of the window as the iteration ends.
void BM_LibraryReadAndShown(benchmark::State &state)
{
    for (auto _ : state) {
        LibraryWindow library;
        benchmark::DoNotOptimize(ActivityManager::sharedInstance().activityTreesRootNode()->childCount());
    }
    state.SetItemsProcessed(state.iterations() * kFolders * kActivitiesPerFolder);
}
BENCHMARK(BM_LibraryReadAndShown)->Unit(benchmark::kMillisecond)->Iterations(5);

// A folder in the middle of the library is selected, so that new ones go into it; one change is
// made and undone first, so that the panes have laid out and painted once.
void prepareChange(ActivityManager &manager)
{
    ActivityTree *tree = manager.activityTreeWithFocus();
    tree->selectRow(tree->rowForItem(manager.activityTreesRootNode()->childAtIndex(kFolders / 2)));
    manager.deleteActivityNode(manager.addTopicNamed(QStringLiteral("Warm-up")));
    // The warm-up's writes have to be over, or they would run into the first timed change.
    TGActivityFileManager::waitForActivityDirectoryDocumentWrites();
    QApplication::processEvents();
}

void BM_ChangeSaved(benchmark::State &state)
{
    LibraryWindow library;
    // Taken after the window is built, because its constructor releases the manager that an
    // earlier reference would point to.
    ActivityManager &manager = ActivityManager::sharedInstance();
    prepareChange(manager);
    for (auto _ : state) {
        TGActivityNode *folder = manager.addTopicNamed(QStringLiteral("New folder"));
        TGActivityFileManager::waitForActivityDirectoryDocumentWrites();
        // The deletion causes a write as well. It is waited for before timing resumes, so that the
        // next iteration waits for its own write alone.
        state.PauseTiming();
        manager.deleteActivityNode(folder);
        TGActivityFileManager::waitForActivityDirectoryDocumentWrites();
        state.ResumeTiming();
    }
}
// The real time is the figure to read: the CPU column counts the main thread by default, which
// leaves out the work of the writer thread.
BENCHMARK(BM_ChangeSaved)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ChangeOnTheMainThread(benchmark::State &state)
{
    LibraryWindow library;
    ActivityManager &manager = ActivityManager::sharedInstance();
    prepareChange(manager);
    qint64 longest = 0;
    for (auto _ : state) {
        // A separate clock keeps the slowest iteration, which the benchmark's average would hide.
        QElapsedTimer timer;
        timer.start();
        TGActivityNode *folder = manager.addTopicNamed(QStringLiteral("New folder"));
        QApplication::processEvents();
        longest = std::max(longest, timer.nsecsElapsed());
        state.PauseTiming();
        TGActivityFileManager::waitForActivityDirectoryDocumentWrites();
        manager.deleteActivityNode(folder);
        TGActivityFileManager::waitForActivityDirectoryDocumentWrites();
        state.ResumeTiming();
    }
    state.counters["longest_ms"] = double(longest) / 1e6;
}
BENCHMARK(BM_ChangeOnTheMainThread)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir support;
    qputenv("TANAGER_SUPPORT_DIR", QFile::encodeName(support.path()));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Archivist"));
    makeLibrary(support.path());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // No LibraryWindow releases its manager on the way out, so the last one goes here, while the
    // QApplication still exists.
    ActivityManager::releaseSharedInstance();
    return 0;
}
