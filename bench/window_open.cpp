// The integrated window with a 200-question activity: opening the document until its first slide
// is editable and drawn in the canvas area (the slide trees built, their thumbnails still coming
// on the worker pool), and switching from one question's slide to another's until the new slide
// is drawn, with the trees' thumbnails still being drawn and with all of them done. Each question has a question slide
// and an answer slide: a heading, four answer choices, three shapes (one with a shadow, one turned) and a filtered
// background.
//
// Figures: time per open and per switch (real time). Targets: an open under 1 s, a switch under
// 30 ms.
#include "Draftboard/document/AppController.h"
#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/tree/SlideThumbnailLoader.h"
#include "Draftboard/tree/SlideTreeDataSource.h"
#include "Platform/TGModal.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/text/TGBulletedText.h"
#include "Slidework/text/TGText.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGXMLElement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kQuestions = 200;

void add(TGSlide &slide, std::unique_ptr<TGScreenObject> object)
{
    while (!slide.addObject(object))
        object->setScreenObjectID(slide.uniqueScreenObjectID());
}

std::unique_ptr<QTextDocument> sampleText(const QString &string, qreal size, bool bold)
{
    QTextCharFormat format;
    format.setFontFamilies({ QStringLiteral("Liberation Sans") });
    format.setFontPointSize(size);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setForeground(Qt::white);
    auto text = std::make_unique<QTextDocument>();
    QTextCursor cursor(text.get());
    cursor.setBlockCharFormat(format);
    cursor.insertText(string, format);
    return text;
}

std::unique_ptr<TGXMLElement> typicalSlideElement(int question, TGSlide::SlideType slideType)
{
    TGSlide slide;
    slide.setThumbnailID(QStringLiteral("Q%1-%2").arg(question).arg(slideType));
    slide.setSlideType(TGSlide::SlideType(slideType));
    TGSlideLayersDataSource *look = slide.slideDataSource();
    look->setBackgroundColor(QColor(30, 80, 160 - question % 50));
    look->setBackgroundFilterColorOpacity(Qt::white, 0.15f);

    auto shape = std::make_unique<TGShape>(
        TGShape::RectangleShapeType, QPointF(120 + question % 40, 240), 6.0f, Qt::black, QColor(250, 200, 60));
    shape->setSize(QSizeF(520, 320));
    shape->setShadow(TGShadow(QSizeF(8, -8), 6, TGShadow::defaultShadowColor()));
    add(slide, std::move(shape));
    shape = std::make_unique<TGShape>(
        TGShape::EllipseShapeType, QPointF(820, 260), 4.0f, Qt::darkRed, QColor(230, 90, 80));
    shape->setSize(QSizeF(560, 380));
    add(slide, std::move(shape));
    shape = std::make_unique<TGShape>(
        TGShape::RectangleShapeType, QPointF(1040, 760), 3.0f, Qt::white, QColor(90, 190, 120));
    shape->setSize(QSizeF(360, 300));
    shape->rotateAtAngle(20);
    add(slide, std::move(shape));

    auto heading = std::make_unique<TGText>(nullptr,
        sampleText(QStringLiteral("Question %1: which of these is the largest?").arg(question), 64, true).get());
    heading->setTextType(TGText::Heading);
    heading->setFrame(QRectF(120, 20, 1360, 100));
    add(slide, std::move(heading));
    auto choices = std::make_unique<TGBulletedText>();
    choices->setFrame(QRectF(160, 620, 640, 360));
    TGBulletedText::Lines answers;
    for (const QString &answer : { QStringLiteral("one half"), QStringLiteral("two thirds"),
             QStringLiteral("three quarters"), QStringLiteral("five sixths") })
        answers.push_back(sampleText(answer, 44, false));
    choices->setBulletsFromDataSourceRandomlyChoose(answers, false);
    choices->setContainsUserData(true);
    choices->setBulletType(TGBulletedText::UppercaseAlpha);
    add(slide, std::move(choices));
    return slide.slideElement();
}

// The 200-question activity in the library; its document's path.
QString makeLibraryActivity()
{
    std::unique_ptr<TGActivity> activity = TGActivity::activity();
    activity->setTitle(QStringLiteral("Two hundred questions"));
    std::unique_ptr<TGXMLDocument> document = activity->activityDocument();
    auto questions = std::make_unique<TGXMLElement>(QStringLiteral("Questions"));
    for (int i = 1; i <= kQuestions; ++i) {
        TGXMLElement *question = questions->createAndAddChildNamedWithAttributes(QStringLiteral("Question"),
            { { QStringLiteral("ID"), QString::number(i) },
                { QStringLiteral("Type"), QStringLiteral("MultipleChoiceAD") },
                { QStringLiteral("ProductCode"), QStringLiteral("0") },
                { QStringLiteral("Points"), QStringLiteral("1") },
                { QStringLiteral("TimeLimit"), QStringLiteral("30") } });
        TGXMLElement *slides = question->createAndAddChildNamed(QStringLiteral("Slides"));
        slides->appendChild(typicalSlideElement(i, TGSlide::QuestionSlideType));
        slides->appendChild(typicalSlideElement(i, TGSlide::AnswerSlideType));
    }
    document->rootElement()->appendChild(std::move(questions));
    if (!TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*document, QString()))
        return QString();
    return TGActivityFileManager::activityAXLPathForActivityID(activity->activityID());
}

// The content and background layers are painted now, as the screen would show them; then the
// rest of the window catches up (the trees' selection, the toolbar).
void drawSlide()
{
    TGSlideLayerController *layers = SlideController::sharedInstance()->slideLayerController();
    if (TGView *background = layers->backgroundView())
        background->repaint();
    if (TGContentView *content = layers->contentView())
        content->repaint();
    QCoreApplication::processEvents();
}

void closeEditor()
{
    QuestionManager::releaseSharedInstance();
    SlideController::releaseSharedInstance();
    TGActivityFileManager::removeWorkingCopy();
    QCoreApplication::processEvents();
}

QString g_activityPath;

void BM_OpenToADrawnSlide(benchmark::State &state)
{
    for (auto _ : state) {
        SlideController::sharedInstance()->setLayersToIngratedView(true);
        QuestionManager &manager = QuestionManager::sharedInstance();
        if (!manager.clientActivityLoadedAtPath(g_activityPath)) {
            state.SkipWithError("the activity did not open");
            return;
        }
        manager.setFocusToFirstQuestion();
        drawSlide();
        if (!SlideController::sharedInstance()->clientSlide()) {
            state.SkipWithError("no slide shown");
            return;
        }
        state.PauseTiming();
        closeEditor();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToADrawnSlide)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SwitchToAnotherSlide(benchmark::State &state)
{
    SlideController::sharedInstance()->setLayersToIngratedView(true);
    SlideController::sharedInstance()->integratedWindow()->resize(1280, 800);
    QuestionManager &manager = QuestionManager::sharedInstance();
    if (!manager.clientActivityLoadedAtPath(g_activityPath)) {
        state.SkipWithError("the activity did not open");
        return;
    }
    manager.setFocusToFirstQuestion();
    drawSlide();
    // Argument 1: the trees' thumbnails are all drawn first; 0: they are still being drawn on the
    // worker pool while the slides are switched (just after opening).
    if (state.range(0) == 1) {
        SlideTreeDataSource *tree = SlideController::sharedInstance()->slideTreeDataSource();
        while (tree && !tree->thumbnailLoader().isIdle())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    int question = 1;
    for (auto _ : state) {
        // Alternately another question's answer slide and its question slide.
        question = question % kQuestions + 1;
        manager.selectSlideWithThumbnailID(QStringLiteral("Q%1-%2").arg(question).arg(1 + question % 2));
        drawSlide();
    }
    if (!SlideController::sharedInstance()->clientSlide())
        state.SkipWithError("no slide shown");
    closeEditor();
}
BENCHMARK(BM_SwitchToAnotherSlide)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1);

} // namespace

int main(int argc, char **argv)
{
    // The editor's library lives in a folder of its own; no window server, no one to answer.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir support;
    qputenv("TANAGER_SUPPORT_DIR", support.path().toUtf8());
    QApplication application(argc, argv);
    TGModal::setScripted(true);
    g_activityPath = makeLibraryActivity();
    if (g_activityPath.isNull()) {
        std::fprintf(stderr, "The activity could not be written.\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
