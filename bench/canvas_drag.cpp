// Dragging a selection of 20 objects over 20 others on a slide shown at 1600 x 1200 pixels in the
// window: one mouse move, as the content view receives it, and the redraw it asks for, painted
// before the next move. For comparison, the same slide drawn in full after each move.
//
// Figure: time per mouse move with its redraw (real time, one core). Target: under 8 ms.
#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/document/SlideController.h"
#include "Platform/TGModal.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/text/TGText.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGXMLElement.h"
#include "bench_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Builds a slide with two blocks of objects, opens it in the editor and times simulated mouse
// moves that drag the second block. main sets up an offscreen screen and a support folder, writes
// the activity and keeps its path in g_activityPath, from which showSlideWithSelection loads it
// for each call of the benchmark. The benchmark sends its press, moves and release through
// sendMouse and ends with closeEditor, also after a failed start, because the controllers are
// shared by the process. The times the reporter recorded feed the sentence printed after the
// table.
constexpr int kObjectsPerGroup = 20;

// A refused object gets a fresh ID from the slide and is offered again. The loop relies on
// addObject leaving a refused object with the caller.
void add(TGSlide &slide, std::unique_ptr<TGScreenObject> object)
{
    while (!slide.addObject(object))
        object->setScreenObjectID(slide.uniqueScreenObjectID());
}

std::unique_ptr<TGText> sampleText(const QString &string, const QRectF &frame)
{
    QTextCharFormat format;
    format.setFontFamilies({ QStringLiteral("Liberation Sans") });
    format.setFontPointSize(40);
    QTextDocument words;
    QTextCursor cursor(&words);
    cursor.insertText(string, format);
    auto text = std::make_unique<TGText>(nullptr, &words);
    text->setFrame(frame);
    return text;
}

// Twenty objects in a block at the origin: shapes (some with a shadow), lines and texts.
void addGroup(TGSlide &slide, const QPointF &origin, int group)
{
    for (int i = 0; i < kObjectsPerGroup; ++i) {
        // Five columns 130 apart and four rows 110 apart: i = 7 is column 2, row 1, so in the
        // block at (700, 600) it lands at (960, 710).
        const QPointF at = origin + QPointF((i % 5) * 130, (i / 5) * 110);
        switch (i % 4) {
        case 0:
        case 1: {
            auto shape = std::make_unique<TGShape>(i % 2 ? TGShape::EllipseShapeType : TGShape::RectangleShapeType, at,
                3.0f, Qt::black, QColor(40 + 10 * i, 120, 200 - 20 * group));
            shape->setSize(QSizeF(110, 90));
            // Of the shapes, i = 0, 8 and 16 get a shadow, all of them rectangles.
            if (i % 8 == 0)
                shape->setShadow(TGShadow(QSizeF(6, -6), 4, TGShadow::defaultShadowColor()));
            add(slide, std::move(shape));
            break;
        }
        case 2: {
            auto line = std::make_unique<TGLine>(QColor(Qt::darkRed), 4.0f, at);
            line->setStartPointAndEndPoint(at, at + QPointF(110, 80));
            line->setAnchorStyleEndCapStyle(TGLine::RoundAnchorLineCapStyle, TGLine::ArrowAnchorLineCapStyle);
            add(slide, std::move(line));
            break;
        }
        default:
            add(slide, sampleText(QStringLiteral("Item %1").arg(i), QRectF(at, QSizeF(120, 60))));
            break;
        }
    }
}

QString makeLibraryActivity()
{
    TGSlide slide;
    slide.setThumbnailID(QStringLiteral("DRAG-1"));
    slide.setSlideType(TGSlide::QuestionSlideType);
    slide.slideDataSource()->setBackgroundColor(QColor(230, 236, 245));
    // The order matters: the second block takes the indices 20 to 39, and showSlideWithSelection
    // selects by index.
    addGroup(slide, QPointF(60, 60), 0); // the twenty that stay
    addGroup(slide, QPointF(700, 600), 1); // the twenty dragged

    std::unique_ptr<TGActivity> activity = TGActivity::activity();
    activity->setTitle(QStringLiteral("Drag"));
    std::unique_ptr<TGXMLDocument> document = activity->activityDocument();
    auto questions = std::make_unique<TGXMLElement>(QStringLiteral("Questions"));
    TGXMLElement *question = questions->createAndAddChildNamedWithAttributes(QStringLiteral("Question"),
        { { QStringLiteral("ID"), QStringLiteral("1") }, { QStringLiteral("Type"), QStringLiteral("MultipleChoiceAD") },
            { QStringLiteral("ProductCode"), QStringLiteral("0") }, { QStringLiteral("Points"), QStringLiteral("1") },
            { QStringLiteral("TimeLimit"), QStringLiteral("30") } });
    question->createAndAddChildNamed(QStringLiteral("Slides"))->appendChild(slide.slideElement());
    document->rootElement()->appendChild(std::move(questions));
    if (!TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*document, QString()))
        return QString();
    return TGActivityFileManager::activityAXLPathForActivityID(activity->activityID());
}

// Takes a point of the slide and maps it to the view. The button fields follow Qt's rules: a press
// has the left button in both, a move names no button but reports the left one as held, and a
// release names it but no longer reports it as held. sendEvent returns after the view has handled
// the event, so the event can live on the stack.
void sendMouse(TGContentView *view, QEvent::Type type, const QPointF &slidePoint)
{
    const QPointF local = view->transform().map(slidePoint);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, view->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

QString g_activityPath;

// The slide shown at 1600 x 1200 with the second group selected; the content view, or nullptr.
TGContentView *showSlideWithSelection()
{
    SlideController *controller = SlideController::sharedInstance();
    controller->setLayersToIngratedView(true);
    controller->integratedWindow()->resize(2300, 1700);
    QuestionManager &manager = QuestionManager::sharedInstance();
    if (!manager.clientActivityLoadedAtPath(g_activityPath))
        return nullptr;
    manager.setFocusToFirstQuestion();
    QCoreApplication::processEvents();
    // One slide point to one pixel.
    TGSlideLayerController *layers = controller->slideLayerController();
    layers->setLayersFrame(QRectF(layers->baseWindowFrame().topLeft(), QSizeF(1600, 1200)));
    QCoreApplication::processEvents();
    TGSlide *slide = controller->clientSlide();
    TGContentView *view = layers->contentView();
    // All 40 objects must have come back from the file; with fewer, the drag would be timed on a
    // lighter slide.
    if (!slide || !view || slide->count() != 2 * kObjectsPerGroup)
        return nullptr;
    for (int i = kObjectsPerGroup; i < slide->count(); ++i)
        slide->objectAtIndex(i)->select();
    QCoreApplication::processEvents();
    return view;
}

// The benchmark has no fixed iteration count, so Google Benchmark may call it several times with
// growing counts. Dropping the shared instances and the working copy lets each call load the
// activity afresh instead of meeting objects an earlier drag has moved.
void closeEditor()
{
    QuestionManager::releaseSharedInstance();
    SlideController::releaseSharedInstance();
    TGActivityFileManager::removeWorkingCopy();
    QCoreApplication::processEvents();
}

// Argument 1: every move draws only what changed; 0: the whole slide, for comparison.
void BM_DragSelectionMouseMove(benchmark::State &state)
{
    TGContentView *view = showSlideWithSelection();
    if (!view) {
        state.SkipWithError("the slide was not shown");
        closeEditor();
        return;
    }
    state.counters["width"] = view->width();
    state.counters["height"] = view->height();
    // Pressed on the first dragged shape, then moved back and forth.
    QPointF point(750, 640);
    sendMouse(view, QEvent::MouseButtonPress, point);
    // Draws what the press changed, so that the first timed move does not pay for it.
    view->repaint();
    int step = 0;
    for (auto _ : state) {
        // Twenty moves out and twenty back, so the drag stays bounded however many iterations run:
        // the point goes from (750, 640) to (870, 720) and returns. The block, which ends near
        // (1340, 1020), gets no further than about (1460, 1100) and stays on the slide.
        const bool out = step++ % 40 < 20;
        point += out ? QPointF(6, 4) : QPointF(-6, -4);
        sendMouse(view, QEvent::MouseMove, point);
        // Marks the whole view as dirty; Qt joins this with the area the move asked for and paints
        // both in one pass below.
        if (state.range(0) == 0)
            view->update();
        // The redraw the move asked for, painted now as the next frame would.
        QCoreApplication::processEvents();
    }
    sendMouse(view, QEvent::MouseButtonRelease, point);
    closeEditor();
}
BENCHMARK(BM_DragSelectionMouseMove)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(1)->Arg(0);

} // namespace

int main(int argc, char **argv)
{
    // A screen large enough for the window around a slide of 1600 x 1200 pixels.
    QTemporaryDir support;
    const QString screens = support.filePath(QStringLiteral("screens.json"));
    QFile screensFile(screens);
    if (!screensFile.open(QIODevice::WriteOnly)
        || screensFile.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 2560, "height": 1920,
            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
            < 0)
        return 1;
    // Closing flushes the text to disk, which has to happen before the QApplication loads the
    // platform plugin that reads it.
    screensFile.close();
    qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(screens).toUtf8());
    qputenv("TANAGER_SUPPORT_DIR", support.path().toUtf8());
    QApplication application(argc, argv);
    TGModal::setScripted(true);
    // Threads started from here on inherit the single core. A failure does not stop the run and
    // only changes the wording of the last line.
    const bool pinned = benchsupport::pinToOneCore();
    g_activityPath = makeLibraryActivity();
    if (g_activityPath.isNull()) {
        std::fprintf(stderr, "The activity could not be written.\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchsupport::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter's keys are the function name and the argument, without the real_time suffix the
    // table shows. A benchmark that was filtered out or ended in an error has no entry and is
    // printed as 0.00 ms.
    const double dirty = reporter.seconds("BM_DragSelectionMouseMove/1");
    const double full = reporter.seconds("BM_DragSelectionMouseMove/0");
    std::printf("\nOne mouse move of the dragged selection with its redraw: %.2f ms (target under 8 ms%s); "
                "with the whole slide drawn: %.2f ms.\n",
        dirty * 1000, pinned ? ", one core" : ", not pinned to one core", full * 1000);
    benchmark::Shutdown();
    return 0;
}
