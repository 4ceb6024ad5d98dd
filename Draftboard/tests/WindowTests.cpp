// The integrated window: the question and slide commands, what the toolbar enables, the client
// slide and its undo history, the save prompt, the layers in the canvas area and over the screen,
// glass mode over a known screen, the canvas item, closing the window, and a picture of it all.
#include "DraftboardFixture.h"

#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/media/MoviesController.h"
#include "Draftboard/panels/QuestionSetup.h"
#include "Draftboard/tree/SlideThumbnailLoader.h"
#include "Draftboard/tree/SlideTreeController.h"
#include "Draftboard/tree/SlideTreeDataSource.h"
#include "Draftboard/tree/SlideTreePanes.h"
#include "Draftboard/window/EditorMenus.h"
#include "Draftboard/window/IntegratedWindow.h"
#include "Draftboard/window/ScreenGrabber.h"
#include "Platform/TGUndoManager.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"
#include "Widgetry/TGToolbarController.h"
#include "Widgetry/TGToolbarItem.h"

#include <QAction>
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>

namespace {

// The screen as a test wants it: one colour, and the rectangles asked for.
class PaintedScreen : public ScreenGrabber
{
public:
    explicit PaintedScreen(const QColor &color)
        : m_color(color)
    {
    }
    // Ignores which screen is meant and notes the rectangle before answering, so a test can tell
    // how often and for what area a capture was asked.
    QImage imageForScreenRect(QScreen *, const QRect &rect) override
    {
        requests << rect;
        // A QImage of empty size would be null, and the capture would look failed. An empty
        // rectangle therefore gets a 64 x 48 picture, while requests still holds the rectangle as
        // it was asked for.
        QImage image(rect.size().isEmpty() ? QSize(64, 48) : rect.size(), QImage::Format_RGB32);
        image.fill(m_color);
        return image;
    }
    QList<QRect> requests;

private:
    QColor m_color;
};

// enabledSlideItems walks this list, so the expected lists in the tests have to keep its ascending
// order.
const QList<int> kSlideItemTags { 0, 1, 2, 6, 7, 8, 9 };

class WindowTest : public DraftboardTest
{
protected:
    void SetUp() override
    {
        DraftboardTest::SetUp();
        // As at launch: the window is on the screen before an activity comes.
        slideController().setLayersToIngratedView(true);
    }

    // A slide element: with content it holds one rectangle, so it is not blank.
    static QString slideXML(const QString &type, const QString &thumbnailID, bool withContent)
    {
        // The rectangle matters to glass mode, which puts its capture on a blank slide but makes a
        // new slide when there is content.
        const QString content = withContent
            ? QStringLiteral("<ScreenObjects><ScreenObject Type=\"Shape\" Subtype=\"Rectangle\"><Position X=\"100\" "
                             "Y=\"100\"/><Size Width=\"400\" Height=\"300\"/><LineWidth>2</LineWidth><Color>FF000000"
                             "</Color><FillColor>FFFF0000</FillColor></ScreenObject></ScreenObjects>")
            : QString();
        // The three-argument arg() fills the markers in one pass, so a percent sign inside the
        // content would not be taken for another marker.
        return QStringLiteral("<Slide Type=\"%1\"><ThumbnailID>%2</ThumbnailID>%3</Slide>")
            .arg(type, thumbnailID, content);
    }
    // Wraps ready slide elements in one question. The ID goes in first, as %1, which leaves %2 and
    // %3 for the type and the joined slides.
    static QString questionWithSlides(quint32 id, const QString &type, const QStringList &slides)
    {
        return QStringLiteral("<Question ID=\"%1\" Type=\"%2\" Points=\"1\" TimeLimit=\"20\"><Slides>%3</Slides>"
                              "</Question>")
            .arg(id)
            .arg(type, slides.join(QString()));
    }
    // Opens the activity and shows its first question's first slide.
    QString open(const QString &questionsXML)
    {
        // What an earlier row left is no leftover of a crash.
        TGActivityFileManager::removeWorkingCopy();
        const QString activityID = addLibraryActivity(QStringLiteral("Window"), questionsXML);
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value. A failed load is reported and the test runs on.
        EXPECT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
        manager().setFocusToFirstQuestion();
        // Comes last, after loading and focusing, so that a modified flag found later was set by
        // the test's own edit.
        slideController().setSlideHasBeenModified(false);
        return activityID;
    }
    // Gives an empty string when no slide is shown, so a comparison with an expected ID fails
    // instead of dereferencing null.
    QString clientThumbnailID()
    {
        const TGSlide *slide = slideController().clientSlide();
        return slide ? slide->thumbnailID() : QString();
    }
    // Asks the controller for its rule on each tag and does not look at the items' own enabled
    // state. The result keeps the order of kSlideItemTags.
    QList<int> enabledSlideItems()
    {
        QList<int> enabled;
        for (const int tag : kSlideItemTags) {
            if (slideController().isToolbarItemEnabled(SlideToolTag(tag)))
                enabled << tag;
        }
        return enabled;
    }
    // Slide tools and editing tools share this toolbar, so tags from both sets, such as 9 and 100,
    // are found here.
    TGToolbarItem *item(int tag) { return slideController().integratedToolbar()->itemWithTag(tag); }
};

} // namespace

TEST_F(WindowTest, TheSlideCommandsActOnTheFocusedSlideAndTheActivityKeepsOneQuestion)
{
    // Each row runs one command from one starting position. Duplicate, delete and AddSlideAtEnd
    // depend on the focused slide: on slide 0 they concern the whole question, on a later one just
    // the slide. Deleting at slide 0 of two questions leaves one, while deleting at slide 1 leaves
    // two questions and one slide in the first.
    const struct
    {
        const char *name;
        SlideToolTag tag;
        int questions; // in the activity before the command: 2 or 1
        int focusedSlide;
        int questionsAfter;
        // -1 stands for a question that is no longer there.
        int slidesOfFirstAfter; // of the question that was first
    } rows[] = {
        { "duplicate on the first slide copies the question", SlideToolTag::DuplicateSlideOrQuestion, 2, 0, 3, 2 },
        { "duplicate on another slide copies the slide", SlideToolTag::DuplicateSlideOrQuestion, 2, 1, 2, 3 },
        { "delete on the first slide removes the question", SlideToolTag::DeleteSlideOrQuestion, 2, 0, 1, -1 },
        { "delete on another slide removes the slide", SlideToolTag::DeleteSlideOrQuestion, 2, 1, 2, 1 },
        { "the only question stays", SlideToolTag::DeleteSlideOrQuestion, 1, 0, 1, 2 },
        { "a new slide follows the focused one", SlideToolTag::NewSlide, 1, 0, 1, 3 },
        { "a new question of the same type from the first slide", SlideToolTag::AddSlideAtEnd, 1, 0, 2, 2 },
        { "a slide of the focused slide's type at the end", SlideToolTag::AddSlideAtEnd, 1, 1, 1, 3 },
    };
    for (const auto &row : rows) {
        // SetUp ran once, before the first row, so each row resets the shared state and puts the
        // layers back into the window itself.
        resetSharedState();
        slideController().setLayersToIngratedView(true);
        // Question 1 always has two slides, A-0 and A-1; row.focusedSlide picks between them. The
        // second question exists to allow a deletion, since the last question may not go.
        QString xml = questionWithSlides(1, QStringLiteral("MultipleChoiceAD"),
            { slideXML(QStringLiteral("Question"), QStringLiteral("A-0"), false),
                slideXML(QStringLiteral("Answer"), QStringLiteral("A-1"), true) });
        if (row.questions == 2)
            xml += questionWithSlides(
                2, QStringLiteral("TrueFalse"), { slideXML(QStringLiteral("Question"), QStringLiteral("B-0"), false) });
        open(xml);
        LocalQuestion *first = manager().firstQuestion();
        first->setFocusToSlideElementAtIndex(row.focusedSlide);
        // Makes sure the focus has reached the editor. Otherwise the command would act on another
        // slide and the counts below would mislead.
        ASSERT_EQ(clientThumbnailID(), row.focusedSlide == 0 ? QStringLiteral("A-0") : QStringLiteral("A-1"))
            << row.name;

        slideController().performToolbarItemAction(row.tag);
        EXPECT_EQ(manager().numberOfQuestions(), row.questionsAfter) << row.name;
        // Looked up again by ID, because the command may have deleted the question that first
        // points to.
        const LocalQuestion *original = manager().questionForID(1);
        EXPECT_EQ(original ? original->numberOfSlides() : -1, row.slidesOfFirstAfter) << row.name;
        // The slide trees show the questions as the list holds them.
        EXPECT_EQ(slideController().slideTreeDataSource()->rowCount(), manager().numberOfQuestions()) << row.name;
    }
}

TEST_F(WindowTest, TheToolbarEnablesWhatTheActivitySlideAndPresentationAllow)
{
    const struct
    {
        const char *name;
        // Brings about the row's state. The lambdas are stored when the table is built and run
        // later, after the reset in the loop, so they must not rely on anything opened before.
        std::function<void()> state;
        QList<int> enabled;
        bool editingToolsEnabled;
    } rows[] = {
        { "no activity", [] {}, { 8 }, false },
        { "an activity, no slide shown",
            [this] {
                open(questionXML(1, QStringLiteral("YesNo")));
                // Opening has already shown a slide, so it has to be taken away afterwards. New
                // question and inspector, 0 and 8, are what stays enabled.
                slideController().setClientSlideForSlideElement(nullptr);
            },
            { 0, 8 }, false },
        { "a slide of a question without an answer", [this] { open(questionXML(1, QStringLiteral("None"))); },
            { 0, 1, 2, 6, 8, 9 }, true },
        { "a slide of a question with an answer", [this] { open(questionXML(1, QStringLiteral("YesNo"))); },
            kSlideItemTags, true },
        { "a slide shown, no question focused",
            [this] {
                open(questionXML(1, QStringLiteral("YesNo")));
                // The slide stays in the editor while its question loses the focus. Against the
                // full list the tags 1 and 7 drop out: a new slide and presenting both need a
                // focused question.
                manager().setFocusForQuestion(nullptr);
            },
            { 0, 2, 6, 8, 9 }, true },
        { "a glass-mode presentation not started in glass mode, no slide",
            [this] {
                open(questionXML(1, QStringLiteral("YesNo")));
                // The granted status and the presentation type are set before beginPresentation,
                // so that the presentation starts under them.
                remoteService().clientStatus = TanagerRemoteServiceClient::ClientStatusGranted;
                remoteService().settings.setPresentationType(TGPresentationSettings::GlassModePresentation);
                RemoteSessionController::sharedInstance().beginPresentation(
                    RemoteSessionController::PresentationWithoutSetupKind);
                // The same step as in the row without a slide, but now under a glass-mode
                // presentation. There 0 stayed enabled; here the inspector, 8, is all that is
                // left.
                slideController().setClientSlideForSlideElement(nullptr);
            },
            { 8 }, false },
    };
    for (const auto &row : rows) {
        resetSharedState();
        slideController().setLayersToIngratedView(true);
        row.state();
        EXPECT_EQ(enabledSlideItems(), row.enabled) << row.name;
        // The pointer tool, 100, stands for the editing tools. Here the item itself is asked, so
        // the check also shows that the toolbar was brought up to date after the state changed.
        EXPECT_EQ(item(100)->isEnabled(), row.editingToolsEnabled) << row.name;
        // The menu bar follows the toolbar.
        EXPECT_EQ(slideController().editorMenu()->itemForSlideTool(SlideToolTag::NewSlide)->isEnabled(),
            row.enabled.contains(1))
            << row.name;
    }

    // The present item tells what it does now.
    resetSharedState();
    open(questionXML(1, QStringLiteral("YesNo")));
    EXPECT_EQ(item(7)->toolTip(), QStringLiteral("Present activity."));
    remoteService().clientStatus = TanagerRemoteServiceClient::ClientStatusGranted;
    // The presentation has to be running before the present item is used. The first use then poses
    // the question and the tip offers to suspend; the second suspends and the tip offers to
    // resume.
    RemoteSessionController::sharedInstance().beginPresentation(RemoteSessionController::PresentationWithoutSetupKind);
    slideController().performToolbarItemAction(SlideToolTag::Present);
    EXPECT_TRUE(RemoteSessionController::sharedInstance().isPosing());
    EXPECT_EQ(item(7)->toolTip(), QStringLiteral("Suspend presentation."));
    slideController().performToolbarItemAction(SlideToolTag::Present);
    EXPECT_EQ(item(7)->toolTip(), QStringLiteral("Resume presentation."));
}

TEST_F(WindowTest, ShowingTheSameSlideAgainKeepsItAndItsUndoHistory)
{
    open(questionWithSlides(1, QStringLiteral("TrueFalse"),
        { slideXML(QStringLiteral("Question"), QStringLiteral("S-0"), true),
            slideXML(QStringLiteral("Answer"), QStringLiteral("S-1"), false) }));
    // Kept to compare addresses: showing the same slide again must leave this very object in
    // place, not an equal copy.
    const TGSlide *shown = slideController().clientSlide();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->count(), 1);
    TGUndoManager &undo = slideController().slideEditor()->undoManager();
    // The undo step does nothing when run. It is there to put one entry into the history and to
    // mark the slide as modified.
    slideController().slideEditor()->registerUndoWithActionName([] {}, QStringLiteral("Move"));

    // Two ways to show the slide already shown: handing its element to the controller, and
    // selecting it through the activity manager. Neither may rebuild it.
    slideController().setClientSlideForSlideElement(manager().slideElementForThumbnailID(QStringLiteral("S-0")));
    manager().selectSlideWithThumbnailID(QStringLiteral("S-0"));
    EXPECT_EQ(slideController().clientSlide(), shown) << "not built again";
    EXPECT_TRUE(undo.canUndo());

    manager().selectSlideWithThumbnailID(QStringLiteral("S-1"));
    EXPECT_EQ(clientThumbnailID(), QStringLiteral("S-1"));
    // Undo steps belong to the slide they were made on, so the history must be empty here, while
    // the modified flag below concerns the activity and outlasts the switch.
    EXPECT_FALSE(undo.canUndo()) << "another slide starts a history of its own";
    EXPECT_TRUE(slideController().slideHasBeenModified()) << "the registered edit is still unsaved";
}

TEST_F(WindowTest, TheControlBoxShowsTheFocusedQuestionsSetUpOrTheTextStrip)
{
    open(questionWithSlides(
        1, QStringLiteral("TrueFalse"), { slideXML(QStringLiteral("Question"), QStringLiteral("S-0"), true) }));
    auto *window = qobject_cast<IntegratedWindow *>(slideController().integratedWindow());
    ASSERT_TRUE(window);
    // The class of the view in the box tells what is shown, so the casts in this test serve as the
    // check.
    auto *setup = qobject_cast<QuestionSetup *>(window->controlsBoxView());
    ASSERT_TRUE(setup) << "the focused question's set-up is in the box";
    EXPECT_EQ(setup->question(), manager().questionInFocus());

    // The text strip takes the box while a text is edited; the set-up comes back after.
    slideController().applyTextControlsToControlBox(true);
    // Needed beside the cast below, which would also give null for an empty box.
    ASSERT_TRUE(window->controlsBoxView());
    EXPECT_FALSE(qobject_cast<QuestionSetup *>(window->controlsBoxView()));
    slideController().applyTextControlsToControlBox(false);
    // Taking the strip away and putting the set-up in are two separate calls, and the test makes
    // both.
    slideController().applyQuestionSetupToControlBoxForQuestion(manager().questionInFocus());
    EXPECT_TRUE(qobject_cast<QuestionSetup *>(window->controlsBoxView()));

    // A null question empties the box and leaves no view in it.
    slideController().applyQuestionSetupToControlBoxForQuestion(nullptr);
    EXPECT_FALSE(window->controlsBoxView());
}

TEST_F(WindowTest, TheFormatMenuShowsTheSlidesMovieList)
{
    open(questionWithSlides(
        1, QStringLiteral("TrueFalse"), { slideXML(QStringLiteral("Question"), QStringLiteral("S-0"), true) }));
    QMenu *format = slideController().editorMenu()->menuTitled(QStringLiteral("Format"));
    ASSERT_TRUE(format);
    QAction *movies = nullptr;
    // Looks at the menu's own actions and not inside submenus, so the entry has to stay at the top
    // level of Format.
    for (QAction *item : format->actions())
        if (item->text() == QStringLiteral("Show Movies"))
            movies = item;
    ASSERT_TRUE(movies);
    movies->trigger();
    EXPECT_TRUE(MoviesController::isVisible());
    // Visibility is asked of the class, not of an object, so a list left open would still count as
    // visible after this test.
    MoviesController::close();
}

TEST_F(WindowTest, TheSavePromptSavesDiscardsOrCancels)
{
    // Each row gives one answer to the prompt and what must hold after it. The library starts with
    // one question and the edit adds a second, so 2 in the library means saved and 1 means not.
    const struct
    {
        const char *name;
        int button; // -1: no edit, so no prompt
        bool answer;
        bool modifiedAfter;
        int questionsInLibrary;
        bool workingCopyKept; // a commit keeps it for the editing that goes on
    } rows[] = {
        { "Save", 0, true, false, 2, true },
        { "Don't Save", 1, true, false, 1, false },
        { "Cancel", 2, false, true, 1, true },
        { "nothing to save", -1, true, false, 1, true },
    };
    for (const auto &row : rows) {
        resetSharedState();
        TGActivityFileManager::removeWorkingCopy();
        // alertTitles is checked for each row. A prompt left from an earlier row would make the
        // row without an edit look as if it had asked.
        TGModal::clearPresentedRequests();
        const QString activityID = open(questionXML(1, QStringLiteral("YesNo")));
        if (row.button >= 0) {
            manager().createAndAddQuestionOfType(TGQuestionTypeDefines::TrueFalse);
            // Records the added question without committing it, so the library still has one
            // question when the prompt comes.
            slideController().recordActivityAndCommitIfNeeded(
                SlideController::RecordMode::RecordOnly, SlideController::ModifiedCheck::OnlyIfModified);
            // Queued before the prompt is raised, because the prompt takes its answer from the
            // queue. The buttons count from 0: Save, Don't Save, Cancel.
            TGModal::queueAnswer(TGModalAnswer::buttonAt(row.button));
        }
        // The result tells the caller whether to go on, not whether anything was saved: "Don't
        // Save" gives true as well, and Cancel alone gives false.
        EXPECT_EQ(slideController().promptToSaveIfNeeded(SlideController::ModifiedCheck::OnlyIfModified), row.answer)
            << row.name;
        EXPECT_EQ(alertTitles().contains(QStringLiteral("Save Activity")), row.button >= 0) << row.name;
        EXPECT_EQ(slideController().slideHasBeenModified(), row.modifiedAfter) << row.name;
        EXPECT_EQ(questionCount(libraryDocument(activityID).get()), row.questionsInLibrary) << row.name;
        // Compares the working copy's activity ID, so a copy that belongs to another activity
        // would not count as kept. "Don't Save" is the one answer that gives the copy up.
        EXPECT_EQ(
            TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy() == activityID, row.workingCopyKept)
            << row.name;
        if (row.button == 0)
            EXPECT_EQ(manager().questionInFocus(), nullptr) << "saving leaves no question focused";
    }

    // The untitled activity is never asked about here: its naming belongs to the quit.
    resetSharedState();
    TGActivityFileManager::removeWorkingCopy();
    TGModal::clearPresentedRequests();
    manager().createEmptyClientActivity();
    manager().createAndAddQuestionOfType(TGQuestionTypeDefines::TrueFalse);
    // There is an unsaved question and no queued answer, yet the result is true: for an untitled
    // activity this means go on, and the caller has to see to the naming.
    EXPECT_TRUE(slideController().promptToSaveIfNeeded(SlideController::ModifiedCheck::OnlyIfModified));
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
}

TEST_F(WindowTest, SwitchingSlidesWritesTheEditedSlideBackWithoutCommitting)
{
    const QString activityID = open(questionWithSlides(1, QStringLiteral("TrueFalse"),
        { slideXML(QStringLiteral("Question"), QStringLiteral("R-0"), false),
            slideXML(QStringLiteral("Answer"), QStringLiteral("R-1"), false) }));
    // Edited through the editor, which marks the slide as modified. The colour is written as
    // opaque alpha followed by red, green and blue in hex, so 0x12, 0x34, 0x56 is found below as
    // FF123456.
    slideController().slideEditor()->setBackgroundColor(QColor(0x12, 0x34, 0x56));
    ASSERT_TRUE(slideController().slideHasBeenModified());
    // The tree's selection is how the user moves to another slide.
    SlideTreeController *tree = slideController().slideTreePanes()->panes().value(0);
    ASSERT_TRUE(tree);
    // Report has the tree pass its selection on, which is what leads to the other slide being
    // shown and the edited one being written back.
    tree->selectThumbnail(slideController().slideTreeDataSource()->thumbnailForID(QStringLiteral("R-1")),
        SlideTreeController::SelectionReport::Report);
    EXPECT_EQ(clientThumbnailID(), QStringLiteral("R-1"));
    EXPECT_TRUE(
        manager().slideElementForThumbnailID(QStringLiteral("R-0"))->XMLString().contains(QStringLiteral("FF123456")))
        << "recorded into the question";
    // Reads the activity from the library and not from the manager, so the two checks together
    // separate recorded from committed.
    EXPECT_FALSE(libraryDocument(activityID)->rootElement()->XMLString().contains(QStringLiteral("FF123456")))
        << "not committed";
    // The flag has to stay set after the write-back. Were it cleared, OnlyIfModified would skip
    // the save prompt and the edit would not reach the library.
    EXPECT_TRUE(slideController().slideHasBeenModified());
}

TEST_F(WindowTest, TheLayersFillTheCanvasAreaAt4To3AndTheScreenInFullScreen)
{
    // 800 x 500 gives 800 x 600, 50 above and below the area.
    EXPECT_EQ(SlideController::layerFrameForCanvasFrame(QRectF(0, 0, 800, 500)), QRectF(0, -50, 800, 600));
    // The full width of 1000 gives a height of 750. Of the area's 900 that leaves 150, half of it
    // above, so the top is at 80 + 75 = 155.
    EXPECT_EQ(SlideController::layerFrameForCanvasFrame(QRectF(300, 80, 1000, 900)), QRectF(300, 155, 1000, 750));

    open(questionXML(1, QStringLiteral("YesNo")));
    QMainWindow *window = slideController().integratedWindow();
    window->resize(1200, 800);
    // Lets the layout follow the new size before the canvas area is measured.
    QCoreApplication::processEvents();
    TGSlideLayerController *layers = slideController().slideLayerController();
    ASSERT_TRUE(layers->baseWindow());
    EXPECT_EQ(layers->baseWindow()->parentWindow(), window);
    const TGView *canvas = slideController().canvasAreaView();
    // Mapped to the window's coordinates, because the layers are a child of the window here and
    // their frame is compared with this area.
    const QRectF area(canvas->mapTo(window, QPoint(0, 0)), QSizeF(canvas->size()));
    const QRectF frame = layers->baseWindowFrame();
    // One unit of play, here and below, allows for rounding to whole pixels.
    EXPECT_NEAR(frame.width() * 0.75, frame.height(), 1.0);
    // At a fixed 4:3 the frame can match the area in one direction and differ in the other, so one
    // match is enough.
    EXPECT_TRUE(qAbs(frame.width() - area.width()) <= 1 || qAbs(frame.height() - area.height()) <= 1);
    EXPECT_NEAR(frame.center().x(), area.center().x(), 1.0);
    EXPECT_NEAR(frame.center().y(), area.center().y(), 1.0);

    // Full screen: the window leaves, the layers stand alone over the screen; and back.
    slideController().performCanvasControlAction(int(CanvasControlTag::ToggleFullScreen));
    EXPECT_TRUE(slideController().isFullScreen());
    EXPECT_FALSE(window->isVisible());
    // Asserted afresh after each switch, since the base window may be another one than before.
    ASSERT_TRUE(layers->baseWindow());
    EXPECT_TRUE(layers->baseWindow()->isWindow());
    EXPECT_TRUE(layers->layersAreVisible());
    // Alone on the screen, the layers' frame is in screen coordinates and takes the available area
    // whatever its proportions, unlike the 4:3 frame in the window.
    EXPECT_EQ(layers->baseWindowFrame(), QRectF(window->screen()->availableGeometry()));
    EXPECT_EQ(clientThumbnailID(), QStringLiteral("T1-0"));
    slideController().performCanvasControlAction(int(CanvasControlTag::ToggleFullScreen));
    EXPECT_FALSE(slideController().isFullScreen());
    ASSERT_TRUE(layers->baseWindow());
    EXPECT_EQ(layers->baseWindow()->parentWindow(), window);

    // A canvas area squeezed to nothing takes no layers.
    QSplitter *splitter = slideController().windowSplitter();
    splitter->setSizes({ splitter->width(), 0 });
    // QSplitter reports a move when the user drags the handle, not when setSizes is called, so the
    // test has to tell the controller itself.
    slideController().splitViewDidResizeSubviews();
    EXPECT_FALSE(layers->baseWindow());
    splitter->setSizes({ 300, splitter->width() - 300 });
    slideController().splitViewDidResizeSubviews();
    EXPECT_TRUE(layers->baseWindow()) << "they come back with room";
}

TEST_F(WindowTest, GlassModeCapturesTheScreenOntoAFreshSlideUnlessTheSlideIsBlank)
{
    // Each row starts with one question holding one slide. The question's type and whether the
    // slide is blank decide where the capture goes: onto the slide itself, onto a new answer
    // slide, or onto the slide of a new question.
    const struct
    {
        const char *name;
        QString questionType;
        bool withContent;
        int questionsAfter;
        int slidesAfter; // of the question focused afterwards
        qint32 capturedSlideType;
    } rows[] = {
        { "a question slide with content gets an answer slide", QStringLiteral("TrueFalse"), true, 1, 2,
            TGSlide::AnswerSlideType },
        { "a blank slide takes the capture itself", QStringLiteral("TrueFalse"), false, 1, 1,
            TGSlide::QuestionSlideType },
        { "a question without an answer gets a new question", QStringLiteral("None"), true, 2, 1,
            TGSlide::InformationSlideType },
    };
    for (const auto &row : rows) {
        resetSharedState();
        slideController().setLayersToIngratedView(true);
        auto grabber = std::make_unique<PaintedScreen>(QColor(20, 200, 90));
        // The controller takes the grabber over in the next line. This pointer is kept to read the
        // requests afterwards and is good for as long as the controller holds that grabber.
        PaintedScreen *screen = grabber.get();
        slideController().setScreenGrabber(std::move(grabber));
        // The slide's type has to suit its question: a question of type None carries an
        // information slide.
        const QString slideType
            = row.questionType == QLatin1String("None") ? QStringLiteral("Information") : QStringLiteral("Question");
        open(questionWithSlides(1, row.questionType, { slideXML(slideType, QStringLiteral("G-0"), row.withContent) }));

        // One command does it all: full screen, capture, and a new slide where one is needed. The
        // checks below expect the finished result as soon as it returns.
        slideController().performCanvasControlAction(int(CanvasControlTag::GlassMode));
        EXPECT_TRUE(slideController().isInGlassMode()) << row.name;
        EXPECT_TRUE(slideController().isFullScreen()) << row.name;
        // Exactly one capture, and the guard for first() below.
        ASSERT_EQ(screen->requests.size(), 1) << row.name;
        EXPECT_EQ(screen->requests.first(), slideController().integratedWindow()->screen()->availableGeometry());
        EXPECT_EQ(manager().numberOfQuestions(), row.questionsAfter) << row.name;
        const LocalQuestion *focused = manager().questionInFocus();
        ASSERT_TRUE(focused) << row.name;
        EXPECT_EQ(focused->numberOfSlides(), row.slidesAfter) << row.name;

        // The capture is the stretched background of the slide now shown, kept in the media.
        const TGSlide *slide = slideController().clientSlide();
        ASSERT_TRUE(slide) << row.name;
        EXPECT_EQ(slide->slideType(), row.capturedSlideType) << row.name;
        // Both sides are booleans: the original slide G-0 must be the one shown exactly when it
        // was blank.
        EXPECT_EQ(slide->thumbnailID() == QLatin1String("G-0"), !row.withContent) << row.name;
        const TGSlideLayersDataSource *look = slide->slideDataSource();
        EXPECT_EQ(look->backgroundImageLayout(), 4) << row.name;
        EXPECT_EQ(look->backgroundImageNameWithPathExtension(false), QStringLiteral("Screen Capture")) << row.name;
        // The media file is named after the picture's MD5 with its extension, not after the
        // display name "Screen Capture", so it has to be looked up by the hash.
        const QString stored
            = TGMediaManager::localMediaPathForFileName(look->backgroundImageMD5WithPathExtension(true));
        const QImage picture(stored);
        ASSERT_FALSE(picture.isNull()) << row.name;
        EXPECT_TRUE(stored.endsWith(QLatin1String(".jpg"))) << row.name;
        // The grabber painted one colour, with red 20 and green 200. JPEG does not keep colours
        // exactly, hence the margin of 12.
        const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        EXPECT_NEAR(centre.green(), 200, 12) << row.name;
        EXPECT_NEAR(centre.red(), 20, 12) << row.name;
        EXPECT_TRUE(manager()
                        .slideElementForThumbnailID(slide->thumbnailID())
                        ->XMLString()
                        .contains(look->backgroundImageMD5()))
            << "recorded into its question: " << row.name;

        // Leaving full screen leaves glass mode too.
        slideController().setToFullScreen(false);
        EXPECT_FALSE(slideController().isInGlassMode()) << row.name;
        EXPECT_TRUE(slideController().integratedWindow()->isVisible()) << row.name;
    }
}

TEST_F(WindowTest, TheCanvasItemIsAPopUpWhoseMenuRunsTheCanvasCommands)
{
    open(questionXML(1, QStringLiteral("YesNo")));
    TGToolbarItem *canvas = item(9);
    ASSERT_TRUE(canvas);
    auto *popUp = qobject_cast<TGPopUpButton *>(canvas->view());
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->size(), QSize(38, 29));
    EXPECT_EQ(canvas->minSize(), QSize(38, 29));
    EXPECT_EQ(canvas->maxSize(), QSize(38, 29));
    // A Qt action without a tool tip of its own answers with its text, so both cases count as
    // having none.
    EXPECT_TRUE(canvas->toolTip().isEmpty() || canvas->toolTip() == canvas->text());

    QAction *fullScreen = Widgetry::itemWithTag(popUp->menu(), int(CanvasControlTag::ToggleFullScreen));
    ASSERT_TRUE(fullScreen);
    fullScreen->trigger();
    EXPECT_TRUE(slideController().isFullScreen());
    // The same action toggles back, so it must still be valid and enabled after the layers have
    // moved to the screen.
    fullScreen->trigger();
    EXPECT_FALSE(slideController().isFullScreen());

    // The wipe takes the background image away and leaves a white slide.
    slideController().clientSlide()->slideDataSource()->setBackgroundColor(Qt::black);
    QAction *wipe = Widgetry::itemWithTag(popUp->menu(), int(CanvasControlTag::ResetBackground));
    ASSERT_TRUE(wipe);
    wipe->trigger();
    EXPECT_EQ(slideController().clientSlide()->slideDataSource()->backgroundColor(), QColor(Qt::white));
    // The wipe goes through the undo history and is named there after the colour change, so the
    // user can take it back.
    EXPECT_EQ(
        slideController().slideEditor()->undoManager().undoMenuItemTitle(), QStringLiteral("Undo Background Color"));

    // The new-question pop-up's menu makes a question of the chosen type.
    auto *addQuestion = qobject_cast<TGPopUpButton *>(item(0)->view());
    ASSERT_TRUE(addQuestion);
    QAction *trueFalse = Widgetry::itemWithTag(addQuestion->menu(), TGQuestionTypeDefines::TrueFalse);
    ASSERT_TRUE(trueFalse);
    trueFalse->trigger();
    // One question was opened and the menu added one. The new question also takes the focus, which
    // the next line relies on.
    EXPECT_EQ(manager().numberOfQuestions(), 2);
    EXPECT_EQ(manager().questionInFocus()->questionType(), TGQuestionTypeDefines::TrueFalse);
}

TEST_F(WindowTest, ClosingTheWindowGoesThroughTheQuitRules)
{
    AppController application;
    int quits = 0;
    // Counts the quits in place of ending the test program.
    application.setQuitHandler([&quits] { ++quits; });
    QMainWindow *window = slideController().integratedWindow();

    // An edited library activity: the save prompt, whose Cancel keeps the editor.
    open(questionXML(1, QStringLiteral("YesNo")));
    manager().createAndAddQuestionOfType(TGQuestionTypeDefines::TrueFalse);
    // Button 2 is Cancel, as in the table of the save prompt test.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(2));
    window->close();
    // Closing may leave work to the event loop. It is run here, so a quit that was merely delayed
    // would still be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(alertTitles().contains(QStringLiteral("Save Activity")));

    // The untitled activity: never the save prompt, always its naming (here: leave it untitled).
    resetSharedState();
    TGActivityFileManager::removeWorkingCopy();
    TGModal::clearPresentedRequests();
    slideController().setLayersToIngratedView(true);
    manager().createEmptyClientActivity();
    manager().createAndAddQuestionOfType(TGQuestionTypeDefines::TrueFalse);
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    // Asked for anew, since window was read before the shared state was reset.
    slideController().integratedWindow()->close();
    // The quit may come after close() has returned, so the test waits up to two seconds for it.
    // The count must be 1, so the cancelled close before must have added nothing.
    ASSERT_TRUE(QTest::qWaitFor([&quits] { return quits == 1; }, 2000));
    EXPECT_FALSE(alertTitles().contains(QStringLiteral("Save Activity")));
    ASSERT_FALSE(TGModal::presentedRequests().isEmpty());
    EXPECT_TRUE(TGModal::presentedRequests().first().message.startsWith(QStringLiteral("Your activity is untitled.")));
}

TEST_F(WindowTest, HidingForASelfPacedPresentationComesBackToTheSameSlide)
{
    open(questionWithSlides(1, QStringLiteral("TrueFalse"),
        { slideXML(QStringLiteral("Question"), QStringLiteral("H-0"), false),
            slideXML(QStringLiteral("Answer"), QStringLiteral("H-1"), false) }));
    // The second slide, so that coming back to it cannot be mistaken for simply showing the first
    // one.
    manager().selectSlideWithThumbnailID(QStringLiteral("H-1"));
    slideController().hide();
    EXPECT_FALSE(slideController().integratedWindow()->isVisible());
    // Hiding drops the slide object altogether, so show() has to remember which slide it was and
    // build it again.
    EXPECT_EQ(slideController().clientSlide(), nullptr);
    slideController().show();
    EXPECT_TRUE(slideController().integratedWindow()->isVisible());
    EXPECT_EQ(clientThumbnailID(), QStringLiteral("H-1"));
    EXPECT_TRUE(slideController().slideLayerController()->layersAreVisible());
}

TEST_F(WindowTest, TheBackgroundImagePromptAddsTheChosenPictureToTheActivitysMedia)
{
    open(questionXML(1, QStringLiteral("YesNo")));
    // The folder and the picture go when the test ends, so the media need a copy of their own.
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("sky.png"));
    QImage sky(40, 30, QImage::Format_RGB32);
    sky.fill(Qt::blue);
    ASSERT_TRUE(sky.save(picture));

    // Stands in for the file dialog and has to be queued before the call that opens it.
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ picture }));
    const auto chosen = slideController().resultOfBackgroundImagePromptForSlideLayerController(
        *slideController().slideLayerController());
    ASSERT_TRUE(chosen);
    // The result names the file as the user chose it, while the copy in the media is found by the
    // MD5 with the extension added, as the next check does.
    EXPECT_EQ(chosen->value(QStringLiteral("path")), picture);
    EXPECT_TRUE(QFileInfo::exists(
        TGMediaManager::localMediaPathForFileName(chosen->value(QStringLiteral("MD5")) + QStringLiteral(".png"))));
    EXPECT_EQ(TGModal::presentedRequests().last().title, QStringLiteral("Load Background Image"));

    // Cancelling gives an empty optional, which callers must test before reading a path from it.
    TGModal::queueAnswer(TGModalAnswer::cancel());
    EXPECT_FALSE(slideController().resultOfBackgroundImagePromptForSlideLayerController(
        *slideController().slideLayerController()));
}

TEST_F(WindowTest, APictureOfTheWindowWithTheSampleActivity)
{
    const QString activityID = QStringLiteral("5A3F7C2E-8B14-4D6A-9E21-7C0B3D5F1A42");
    const QString source = QStringLiteral(TG_DRAFTBOARD_SAMPLE_LIBRARY "/Activities/") + activityID;
    // The sample is copied into the test's own activities, so that working on it leaves the source
    // folder as it is.
    const QString target = QDir(TGActivityFileManager::activitiesDirectory()).filePath(activityID);
    // QFile::copy does not create folders, so the target must exist first. It does not overwrite
    // either, so a file of the same name already there fails the loop below.
    ASSERT_TRUE(QDir().mkpath(target));
    for (const QString &name : QDir(source).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(source).filePath(name), QDir(target).filePath(name)));
    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
    manager().setFocusToFirstQuestion();

    QMainWindow *window = slideController().integratedWindow();
    // A maximised window would not take the size asked for in the next line.
    window->setWindowState(Qt::WindowNoState);
    window->resize(1280, 800);
    QCoreApplication::processEvents();
    // The tree's thumbnails are loaded while the event loop runs. Without the wait of up to 20
    // seconds the picture could show them missing.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return SlideController::sharedInstance()->slideTreeDataSource()->thumbnailLoader().isIdle(); }, 20000));
    // Gives the trees a chance to paint the last thumbnails before the window is grabbed.
    QCoreApplication::processEvents();
    const QImage picture = window->grab().toImage();

    // The environment variable, when set, takes precedence over the folder built into the test.
    const QString output = qEnvironmentVariable("TG_TEST_OUTPUT_DIR", QStringLiteral(TG_DRAFTBOARD_TEST_OUTPUT));
    ASSERT_TRUE(QDir().mkpath(output));
    ASSERT_TRUE(picture.save(QDir(output).filePath(QStringLiteral("integrated-window.png"))));

    // The first slide is drawn large in the canvas area: its dark blue sky fills the layers.
    const QRectF slide = slideController().slideLayerController()->baseWindowFrame();
    // Makes sure the point sampled next lies on the slide: more than 600 wide at 4:3 is more than
    // 450 high, and the point is 20 across and 200 down.
    ASSERT_GT(slide.width(), 600);
    const QColor sky = picture.pixelColor(slide.toRect().topLeft() + QPoint(20, 200));
    // Compares the channels and the lightness and not one exact colour, so the check holds for
    // shades of dark blue.
    EXPECT_GT(sky.blue(), sky.red() + 30);
    EXPECT_LT(sky.lightness(), 120);
    // The canvas area around it is dark grey.
    const TGView *canvas = slideController().canvasAreaView();
    const QPoint corner = canvas->mapTo(window, QPoint(2, canvas->height() - 2));
    // The slide can cover this corner: in an area wider than 4:3 the frame may reach past the
    // bottom edge, as 800 x 500 gives one 600 high. There is no grey to sample then, and the check
    // is skipped.
    if (!slide.contains(corner))
        EXPECT_EQ(picture.pixelColor(corner), QColor(0x3c, 0x3c, 0x3c));
}
