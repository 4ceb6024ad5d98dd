// Archivist's preview grid of a 200-question activity with stored thumbnails (the first question is
// drawn fresh, the others are read from the activity's folder on the thread pool).
//   BM_PreviewGridFilled: from handing the grid the questions until every thumbnail has its image.
//   Counters: first_screen_ms (the thumbnails of the first screenful, 4 x 3 in a 700 x 400 view,
//   all have images), all_ms (all 200), longest_block_ms (the longest stretch the main thread
//   spent without returning to the event loop, the filling call included), fill_call_ms (the
//   filling call alone), threads (the pool).
#include "Archivist/activities/ActivityPreview.h"
#include "Archivist/activities/ActivityThumbnailView.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kQuestions = 200;
constexpr int kFirstScreenful = 12;

QString g_activityID;

// The activity in the library, with a stored 160 x 120 thumbnail per question.
void makeActivity()
{
    std::unique_ptr<TGActivity> activity = TGActivity::activity();
    activity->setTitle(QStringLiteral("Two hundred"));
    std::unique_ptr<TGXMLDocument> document = activity->activityDocument();
    QString xml = QStringLiteral("<Questions>");
    for (int i = 1; i <= kQuestions; ++i) {
        xml += QStringLiteral("<Question ID=\"%1\" Type=\"MultipleChoiceAD\" ProductCode=\"0\" Points=\"1\" "
                              "TimeLimit=\"20\"><Slides><Slide Type=\"Question\"><ThumbnailID>T%1</ThumbnailID>"
                              "</Slide></Slides></Question>")
                   .arg(i);
    }
    xml += QStringLiteral("</Questions>");
    document->rootElement()->appendChild(TGXMLElement::elementWithXMLString(xml));
    TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*document, QString());
    g_activityID = activity->activityID();
    const QString thumbnails
        = QDir(TGActivityFileManager::activitiesDirectory()).filePath(g_activityID + QStringLiteral("/Thumbnails"));
    QDir().mkpath(thumbnails);
    for (int i = 1; i <= kQuestions; ++i) {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 7) % 360, 120, 230));
        QPainter painter(&image);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Question %1").arg(i));
        painter.end();
        image.save(thumbnails + QStringLiteral("/T%1.png").arg(i));
    }
}

int imagesAmongFirst(const ActivityPreview &grid, int count)
{
    const QList<ActivityThumbnailView *> views = grid.orderedSubviews();
    int loaded = 0;
    for (int i = 0; i < std::min<int>(count, int(views.size())); ++i)
        loaded += views.at(i)->image().isNull() ? 0 : 1;
    return loaded;
}

void BM_PreviewGridFilled(benchmark::State &state)
{
    const TGActivity activity(g_activityID, 0);
    QWidget host;
    host.resize(700, 400);
    auto *grid = new ActivityPreview(&host);
    host.show();
    double firstScreen = 0;
    double all = 0;
    double longest = 0;
    double fill = 0;
    for (auto _ : state) {
        const auto questions = TGActivityFileManager::questionElementsForActivity(activity);
        grid->setThumbnailViewsFromQuestionElementsOfActivityWithID({}, QString());
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        grid->setThumbnailViewsFromQuestionElementsOfActivityWithID(questions, g_activityID);
        qint64 lastReturn = clock.nsecsElapsed();
        qint64 block = lastReturn;
        fill = std::max(fill, double(lastReturn) / 1e6);
        qint64 screenAt = -1;
        while (grid->pendingThumbnailImageCount() > 0 && clock.elapsed() < 30000) {
            if (screenAt < 0 && imagesAmongFirst(*grid, kFirstScreenful) == kFirstScreenful)
                screenAt = clock.nsecsElapsed();
            const qint64 before = clock.nsecsElapsed();
            QApplication::processEvents(QEventLoop::AllEvents);
            const qint64 after = clock.nsecsElapsed();
            block = std::max(block, after - before);
            lastReturn = after;
        }
        if (screenAt < 0)
            screenAt = lastReturn;
        firstScreen = std::max(firstScreen, double(screenAt) / 1e6);
        all = std::max(all, double(lastReturn) / 1e6);
        longest = std::max(longest, double(block) / 1e6);
    }
    state.counters["first_screen_ms"] = firstScreen;
    state.counters["all_ms"] = all;
    state.counters["longest_block_ms"] = longest;
    state.counters["fill_call_ms"] = fill;
    state.counters["threads"] = QThreadPool::globalInstance()->maxThreadCount();
}
BENCHMARK(BM_PreviewGridFilled)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir support;
    qputenv("TANAGER_SUPPORT_DIR", QFile::encodeName(support.path()));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Archivist"));
    makeActivity();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
