// The canvas editor's undo history: 1,000 edits made on a 20-object slide in the editor's window
// (moves, resizes, colours, z-order and property changes, in turn), then undone one by one, and
// redone again. Each undo finds its objects by ID on the client slide, as the menu's Undo does.
//
// Figures: time for the 1,000 undos and for the 1,000 redos (real time). Target: the undos under
// 50 ms.
#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/document/SlideController.h"
#include "Platform/TGModal.h"
#include "Platform/TGUndoManager.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGXMLElement.h"

#include "bench_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// With 20 objects and five kinds of edit, each object keeps meeting the same kind, because 20 is a
// multiple of 5: object 7 gets edits 7, 27, 47 and so on, and i % 5 is 2 for them all.
constexpr int kObjects = 20;
// Serves both as the number of edits made and as the number of timed steps, so every edit in
// makeEdits has to leave one undo step.
constexpr int kEdits = 1000;

// A one-question activity in the library; its document's path.
QString makeLibraryActivity()
{
    std::unique_ptr<TGActivity> activity = TGActivity::activity();
    activity->setTitle(QStringLiteral("Undo"));
    std::unique_ptr<TGXMLDocument> document = activity->activityDocument();
    std::unique_ptr<TGXMLElement> questions = TGXMLElement::elementWithXMLString(QStringLiteral(
        "<Questions><Question ID=\"1\" Type=\"YesNo\" ProductCode=\"0\" Points=\"1\" TimeLimit=\"20\"><Slides>"
        "<Slide Type=\"Question\"><ThumbnailID>U-0</ThumbnailID></Slide></Slides></Question></Questions>"));
    document->rootElement()->appendChild(std::move(questions));
    // A null string tells main that saving failed; main tests it with isNull before it tries to
    // open anything.
    if (!TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*document, QString()))
        return QString();
    return TGActivityFileManager::activityAXLPathForActivityID(activity->activityID());
}

// Every fourth object is a line (i = 3, 7, 11, 15, 19); the other fifteen are shapes, ten
// rectangles for even i and five ellipses for i = 1, 5, 9, 13, 17.
void fillSlide(TGSlide &slide)
{
    for (int i = 0; i < kObjects; ++i) {
        std::unique_ptr<TGScreenObject> object;
        if (i % 4 == 3) {
            auto line = std::make_unique<TGLine>(QColor(Qt::red), 4.0f, QPointF(40 + i * 60, 900));
            line->setStartPointAndEndPoint(QPointF(40 + i * 60, 900), QPointF(300 + i * 50, 1100));
            object = std::move(line);
        } else {
            auto shape = std::make_unique<TGShape>(i % 2 ? TGShape::EllipseShapeType : TGShape::RectangleShapeType,
                QPointF(30 + i * 70, 40 + i * 30), 3.0f, Qt::black, QColor(40 + i * 10, 120, 200));
            shape->setSize(QSizeF(240, 180));
            object = std::move(shape);
        }
        object->setScreenObjectID(slide.uniqueScreenObjectID());
        // The object is passed by reference, so after a refusal it is still held here and can be
        // offered again under a fresh ID.
        while (!slide.addObject(object))
            object->setScreenObjectID(slide.uniqueScreenObjectID());
    }
}

// The 1,000 edits, each its own undo step.
void makeEdits(SlideEditor &editor, TGSlide &slide)
{
    // The IDs are read once, before the first edit. The z-order edits may rearrange the slide's
    // contents, but edit i still goes to the same object. The slide must not be empty, since i %
    // ids.size() divides by the count.
    const QList<quint64> ids = TGSlide::objectIDsForObjects(slide.contents());
    for (int i = 0; i < kEdits; ++i) {
        const quint64 id = ids.at(i % ids.size());
        switch (i % 5) {
        case 0:
            // A move takes two calls with the same points: this one shifts the object as a drag
            // does, and the next one registers the move in the history.
            editor.moveScreenObjectsWithIDsFromPointToPointUpdateSlide(
                { id }, QPointF(0, 0), QPointF(3, 2), SlideEditor::MovePhase::Dragging);
            editor.registerMoveOfScreenObjectsWithIDs({ id }, QPointF(0, 0), QPointF(3, 2));
            break;
        case 1:
            // The frame varies with i so that successive edits of an object differ: edits 1 and 21
            // both hit object 1, whose x goes from 101 to 121 and width from 201 to 221.
            editor.setFrameOfScreenObjectWithID(id, QRectF(100 + i % 300, 100, 200 + i % 50, 150));
            break;
        case 2:
            editor.setColorFillColorForScreenObjectWithID(id, QColor(i % 256, 0, 0), QColor(0, i % 256, 0));
            break;
        case 3:
            editor.setZOrderByOfScreenObjectsByID(i % 4, { id });
            break;
        default:
            // The first function makes the change and the second takes it back. Here i % 5 is 4,
            // so the opacity goes to 0.9 and back to 1.0. The number i is captured by value, so
            // the function does not depend on the loop variable.
            editor.changeScreenObject(
                id, QStringLiteral("Opacity"), [i](TGScreenObject &o) { o.setOpacityLevel(0.5 + (i % 5) * 0.1); },
                [](TGScreenObject &o) { o.setOpacityLevel(1.0); });
            break;
        }
    }
}

// Each iteration builds a fresh history with the clock stopped, then times kEdits steps through
// it. Argument 0 times the undos and argument 1 the redos.
void BM_UndoOf1000Edits(benchmark::State &state)
{
    SlideController *controller = SlideController::sharedInstance();
    SlideEditor &editor = *controller->slideEditor();
    TGSlide *slide = controller->clientSlide();
    if (!slide) {
        state.SkipWithError("no slide shown");
        return;
    }
    TGUndoManager &undo = editor.undoManager();
    const bool redo = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this the steps of the previous iteration would stay below the new ones, and the
        // check after the loop would find undos left over.
        undo.removeAllActions();
        makeEdits(editor, *slide);
        if (redo) {
            // Redo needs steps that were undone, so the whole history is walked back first,
            // outside the measured time.
            while (undo.canUndo())
                undo.undo();
        }
        // Events queued by the edits are handled before the clock starts, so that they do not
        // count as undo or redo time.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (int i = 0; i < kEdits; ++i) {
            if (redo)
                undo.redo();
            else
                undo.undo();
        }
    }
    // After undos nothing may be left to undo and something must be left to redo; after redos it
    // is the other way round. Only the state after the last iteration is looked at.
    if (undo.canUndo() == !redo || undo.canRedo() == redo)
        state.SkipWithError("the history was not walked to its end");
    state.SetLabel(redo ? "redo" : "undo");
}
BENCHMARK(BM_UndoOf1000Edits)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1);

} // namespace

int main(int argc, char **argv)
{
    // The editor's library lives in a folder of its own; no window server, no one to answer.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application, so it is destroyed after it and the folder outlives
    // everything the application does.
    QTemporaryDir support;
    qputenv("TANAGER_SUPPORT_DIR", support.path().toUtf8());
    QApplication application(argc, argv);
    TGModal::setScripted(true);
    benchsupport::pinToOneCore();
    const QString activityPath = makeLibraryActivity();
    SlideController::sharedInstance()->setLayersToIngratedView(true);
    QuestionManager &manager = QuestionManager::sharedInstance();
    if (activityPath.isNull() || !manager.clientActivityLoadedAtPath(activityPath)) {
        std::fprintf(stderr, "The activity could not be opened.\n");
        return 1;
    }
    manager.setFocusToFirstQuestion();
    // With no slide to fill, the program goes on and the benchmark itself reports the error.
    if (TGSlide *slide = SlideController::sharedInstance()->clientSlide())
        fillSlide(*slide);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The shared objects are released by hand while the application still exists, and the working
    // copy is removed only after both are gone.
    QuestionManager::releaseSharedInstance();
    SlideController::releaseSharedInstance();
    TGActivityFileManager::removeWorkingCopy();
    return 0;
}
