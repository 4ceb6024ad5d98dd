// Inserting from the open dialog, templates and placeholders, and links: every insertion is an
// edit with its undo entry.
#include "CanvasEditFixture.h"

#include "Draftboard/canvas/CanvasTools.h"
#include "Draftboard/insert/CanvasInsertion.h"
#include "Draftboard/insert/PenTracker.h"
#include "Draftboard/tree/SlideTreeDataSource.h"
#include "Quizbase/TGActivityThumbnail.h"
#include "Slidework/links/TGLinkController.h"
#include "Slidework/links/TGTextLink.h"
#include "Slidework/objects/TGEquation.h"
#include "Slidework/objects/TGImage.h"
#include "Slidework/objects/TGPen.h"
#include "Slidework/objects/TGTemplateObject.h"
#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/slide/TGSlideRenderer.h"
#include "Slidework/styles/TGTemplate.h"
#include "Slidework/styles/TGTemplateFileManager.h"
#include "Slidework/text/TGText.h"
#include "Slidework/text/TGTextView.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cmath>

namespace {

// Drives insertions through the same dialogs a user would see, with the answers queued beforehand,
// and checks the slide and its undo entry afterwards.
class InsertTest : public CanvasEditFixture
{
protected:
    // The panel runner and the queued answers are static and outlive the fixture. Left in place,
    // they would answer a dialog of a later test.
    void TearDown() override
    {
        TGLinkController::setPanelRunnerForTesting({});
        TGModal::clearQueuedAnswers();
        CanvasEditFixture::TearDown();
    }
    // Writes a green picture of the given size and returns its path. The format follows from the
    // file's extension, and a second call with the same name overwrites the first file.
    QString pictureFile(const QString &name, const QSize &size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // A fresh object for each call; what lasts between two insertions is kept by the editor and
    // the slide.
    CanvasInsertion insertion() { return CanvasInsertion(editor()); }
    QRectF canvas() { return slideController().slideLayerController()->contentView()->bounds(); }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(InsertTest, AnOpenedPictureFitsTheCanvasWhenLargerAndIsCentredOtherwise)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    const QRectF bounds = canvas();
    ASSERT_FALSE(bounds.isEmpty());
    struct Case
    {
        const char *name;
        QSize size;
        bool fitted;
    };
    // The first two each exceed the canvas on one side only, so the fitting must heed both sides.
    // The sizes are derived from the bounds and hold for any canvas wider than 80 and higher than
    // 60.
    const Case cases[] = {
        { "wider than the canvas", QSize(int(bounds.width()) * 2, 100), true },
        { "taller than the canvas", QSize(100, int(bounds.height()) + 50), true },
        { "smaller", QSize(80, 60), false },
    };
    for (const Case &testCase : cases) {
        const QString before = slideXML();
        TGModal::clearPresentedRequests();
        // The answer must be waiting before openMedia() asks for it.
        TGModal::queueAnswer(TGModalAnswer::chosenPaths({ pictureFile(QStringLiteral("p.png"), testCase.size) }));
        insertion().openMedia();

        // value(0) gives a default request if no dialog was shown, so the title check fails
        // instead of the access.
        const TGModalRequest request = TGModal::presentedRequests().value(0);
        EXPECT_EQ(request.title, QStringLiteral("Open media file"));
        EXPECT_FALSE(request.fileTypes.contains(QStringLiteral("tdo"), Qt::CaseInsensitive)) << testCase.name;
        ASSERT_EQ(slide.count(), 4) << testCase.name;
        auto *image = dynamic_cast<TGImage *>(slide.objectAtIndex(3));
        ASSERT_TRUE(image) << testCase.name;
        EXPECT_EQ(image->title(), QStringLiteral("p"));
        if (testCase.fitted) {
            // Half a unit of slack on each side absorbs rounding. Containment alone would also
            // accept a squashed picture, so the proportions are checked separately.
            EXPECT_TRUE(bounds.adjusted(-0.5, -0.5, 0.5, 0.5).contains(image->frame())) << testCase.name;
            EXPECT_NEAR(image->width() / image->height(), qreal(testCase.size.width()) / testCase.size.height(), 0.01)
                << testCase.name;
        } else {
            EXPECT_EQ(image->size(), QSizeF(testCase.size)) << testCase.name;
            EXPECT_EQ(image->frame().center(), bounds.center()) << testCase.name;
        }
        EXPECT_EQ(undo().undoActionName(), QStringLiteral("Image"));
        // Takes the picture away again, so the next row starts with three objects and finds its
        // own at index 3.
        undo().undo();
        EXPECT_EQ(slideXML(), before) << testCase.name;
    }
}

TEST_F(InsertTest, ACancelledDialogOrAFileTheLibraryRefusesAddsNothing)
{
    openSlideWithThreeObjects();
    const QString before = slideXML();
    // Each queued answer serves one dialog: the first is cancelled, the second names a file that
    // was never written.
    TGModal::queueAnswer(TGModalAnswer::cancel());
    insertion().openMedia();
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ m_folder.filePath(QStringLiteral("missing.mov")) }));
    insertion().openMedia();
    EXPECT_EQ(slideXML(), before);
    // A failed insertion must not leave an empty entry that the user would have to undo.
    EXPECT_FALSE(undo().canUndo());
    EXPECT_TRUE(editor().thumbnailNeedsUpdate());
}

TEST_F(InsertTest, APlaceholderChoosingMediaIsFilledUnderItsIDAndUndoBringsItBack)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    // The object is followed by its ID, because filling puts a different object behind the same ID
    // and the placeholder's pointer is of no use after that.
    const quint64 placeholderID = insertion().addGraphicTemplate();
    ASSERT_NE(placeholderID, 0u);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Graphic Template"));
    EXPECT_TRUE(slideController().slideHasBeenModified());
    auto *placeholder = dynamic_cast<TGTemplateObject *>(slide.objectForID(placeholderID));
    ASSERT_TRUE(placeholder);
    placeholder->setFrame(QRectF(100, 100, 400, 300));
    // Taken after the frame is set, so undoing has to bring back this very frame too.
    const QString withPlaceholder = slideXML();

    // The placeholder's own button, as the user clicks it.
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ pictureFile(QStringLiteral("wide.png"), QSize(200, 50)) }));
    placeholder->templateChoice(TGTemplateObject::ControlChoice(int(CanvasInsertion::PlaceholderChoice::Media)));
    // Runs the events posted so far, so that a filling put off to the event loop is done before
    // the checks.
    QCoreApplication::processEvents();

    ASSERT_EQ(slide.count(), 4) << "filled, not added";
    TGScreenObject *filled = slide.objectForID(placeholderID);
    ASSERT_TRUE(dynamic_cast<TGImage *>(filled));
    // The 200 by 50 picture may grow by min(400 / 200, 300 / 50) = 2 to 400 by 100. The 200 units
    // of height left over are split evenly, which moves the top from 100 to 200.
    EXPECT_EQ(filled->frame(), QRectF(100, 200, 400, 100)) << "fitted into the frame with its proportions";
    EXPECT_EQ(editor().currentEditingTool(), 100) << "the tool goes back to select";

    undo().undo();
    EXPECT_EQ(slideXML(), withPlaceholder);
    ASSERT_TRUE(slide.objectForID(placeholderID));
    EXPECT_TRUE(slide.objectForID(placeholderID)->isGraphicTemplate());
}

TEST_F(InsertTest, ConvertingASelectedPictureMakesAPlaceholderOfItsFrameAndIDThatUndoReverts)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ pictureFile(QStringLiteral("p.png"), QSize(80, 60)) }));
    insertion().openMedia();
    ASSERT_EQ(slide.count(), 4);
    TGScreenObject *picture = slide.objectAtIndex(3);
    // The ID and the frame are copied now, since the conversion replaces the picture and its
    // pointer must not be used afterwards.
    const quint64 id = picture->screenObjectID();
    const QRectF frame = picture->frame();
    const QString before = slideXML();
    picture->select();
    slide.objectAtIndex(0)->select(); // a shape can't fill a placeholder again: it stays
    // The insertion above has already marked the slide, so the flag is cleared to show that the
    // conversion marks it by itself.
    slideController().setSlideHasBeenModified(false);

    insertion().makeSelectedScreenObjectsIntoGraphicTemplates();
    ASSERT_TRUE(slide.objectForID(id));
    EXPECT_TRUE(slide.objectForID(id)->isGraphicTemplate());
    EXPECT_EQ(slide.objectForID(id)->frame(), frame);
    EXPECT_FALSE(slide.objectAtIndex(0)->isGraphicTemplate());
    EXPECT_TRUE(slideController().slideHasBeenModified());
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Template"));

    undo().undo();
    // The snapshot was taken before anything was selected, so the selection is dropped before the
    // comparison.
    slide.deselectAllObjects();
    EXPECT_EQ(slideXML(), before);
}

TEST_F(InsertTest, ASlideTemplateAppliedTwiceAddsItsObjectsTwiceWithFreshIDs)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    const QString shape = slide.objectAtIndex(0)->screenObjectXMLElement()->XMLString();
    const QString placeholder = TGTemplateObject().screenObjectXMLElement()->XMLString();
    // Opening the file for writing doesn't create missing folders.
    QDir().mkpath(TGTemplateFileManager::templatesDirectory());
    // The file's base name is the ID under which the template is asked for below.
    QFile file(QDir(TGTemplateFileManager::templatesDirectory()).filePath(QStringLiteral("TWO.lyt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<Template ID=\"TWO\" Name=\"Two\"><ScreenObjects>%1%2</ScreenObjects></Template>")
                   .arg(shape, placeholder)
                   .toUtf8());
    // Closing writes out what is still buffered; the template is read from the disk right after
    // this.
    file.close();
    const TGTemplate slideTemplate(QStringLiteral("TWO"));

    // Both runs read the same XML, so IDs taken from the file would collide at the second run at
    // the latest. The slide grows by two each time: 3 + 2 + 2 = 7.
    const QList<quint64> first = insertion().applyTemplate(slideTemplate);
    const QList<quint64> second = insertion().applyTemplate(slideTemplate);
    ASSERT_EQ(first.size(), 2);
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(slide.count(), 7);
    // A set drops duplicates, so seven entries for seven objects prove that no ID occurs twice.
    QSet<quint64> ids;
    for (TGScreenObject *object : slide.contents())
        ids.insert(object->screenObjectID());
    EXPECT_EQ(ids.size(), 7) << "every object has an ID of its own";
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Slide Template"));
    // One undo removes both objects of the second run and leaves the first run alone: 7 - 2 = 5.
    // Each application is thus a single entry.
    undo().undo();
    EXPECT_EQ(slide.count(), 5);
}

TEST_F(InsertTest, ALinkChosenWhileEditingATextWithNoSelectionLinksTheWholeText)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    QTextDocument words(QStringLiteral("Read more"));
    auto text = std::make_unique<TGText>(slideController().slideLayerController()->contentView(), &words);
    text->setFrame(QRectF(100, 500, 400, 80));
    // Ownership moves to the slide in the next step; this pointer is kept to reach the text
    // afterwards.
    TGText *added = text.get();
    addDirectly(slide, std::move(text));
    added->setSuperview(slideController().slideLayerController()->contentView());
    added->select();
    // The double click starts the editing. It is asserted below because the link goes to the text
    // only while that text is being edited.
    added->performDoubleClickAction();
    ASSERT_EQ(slide.textObjectInEditMode(), added);
    // A caret behind "Rea" with nothing selected. The link must widen this to all nine characters
    // of "Read more", the range 0 to 9.
    added->textView()->setSelectedRange({ 3, 0 });

    // Takes the place of the link panel and fills it in as a user would: the kind of link first,
    // then its address, then the confirmation. It has to be set before the dialog is shown.
    TGLinkController::setPanelRunnerForTesting([](TGLinkController &controller) {
        controller.selectLinkCreationOption(TGLinkController::LinkToURLOption);
        controller.setLinkURLString(QStringLiteral("https://example.org/more"));
        controller.applyLink(TGLinkController::ConfirmModalCode);
    });
    insertion().showLinkDialog();

    ASSERT_EQ(added->links().size(), 1);
    EXPECT_EQ(added->links().first()->linkRange(), (TGTextRange { 0, 9 }));
    // The three objects and the text: the link belongs to the text and adds no object of its own.
    EXPECT_EQ(slide.count(), 4) << "no link icon";
}

TEST_F(InsertTest, ScreenshotOfASlideWithAnInsertedPictureAnEquationAndAPenStroke)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ pictureFile(QStringLiteral("green.png"), QSize(300, 200)) }));
    insertion().openMedia();

    QImage rendered(220, 60, QImage::Format_ARGB32);
    rendered.fill(QColor(30, 30, 160));
    editor().insertScreenObject(
        std::make_unique<TGEquation>(QByteArrayLiteral("x+1"), rendered, QPointF(10, 10)), QStringLiteral("Equation"));

    // The stroke as the pen tool draws it: tracked from its events, then made an image.
    auto pen = std::make_unique<TGPen>(QColor(Qt::magenta), 8.0f, QPointF(300, 900));
    // The slide takes the pen over, while the tracker and the checks go on using this pointer.
    TGPen *stroke = pen.get();
    editor().addScreenObjectBeingDrawn(std::move(pen));
    // Throws the live ink away; the stroke's own path is what the image is made of.
    struct NoInk : PenInkSink
    {
        void strokeSegment(const QPainterPath &, const QColor &, float) override { }
        void flushWindow() override { }
    } ink;
    // The tracker starts from the pen's own starting point at time 0.
    PenTracker tracker(*stroke, ink, { PenEventType::Other, QPointF(300, 900), 0 });
    // Sixty steps of 15 units along a sine wave lead from x = 300 to 1200, and the times run up to
    // 0.96, just before the release at 1.0.
    for (int i = 1; i <= 60; ++i)
        tracker.enqueue({ PenEventType::Dragged, QPointF(300 + i * 15, 900 - 120 * std::sin(i / 6.0)), i * 0.016 });
    tracker.enqueue({ PenEventType::Up, QPointF(1200, 900), 1.0 });
    // All events are queued before this call, so one pass has to reach the end of the stroke.
    ASSERT_EQ(tracker.processQueuedEvents(), PenTracker::Step::Finished);
    stroke->transformPathIntoImage();
    // The stroke has been on the slide since it was begun, so its insertion is only registered
    // here, after it has taken its final form as an image.
    editor().registerInsertionOfScreenObjectsWithIDs({ stroke->screenObjectID() }, QStringLiteral("Pen"));
    // Three objects from the start, then the picture, the equation and the stroke.
    ASSERT_EQ(slide.count(), 6);

    const QImage picture = TGSlideRenderer::newImageDerivedFromSlide(&slide);
    ASSERT_FALSE(picture.isNull());
    const QString output = qEnvironmentVariable("TG_TEST_OUTPUT_DIR", QStringLiteral(TG_DRAFTBOARD_TEST_OUTPUT));
    ASSERT_TRUE(QDir().mkpath(output));
    ASSERT_TRUE(picture.save(QDir(output).filePath(QStringLiteral("inserted-media.png"))));
    // The picture is centred on the canvas; the stroke's ink shows along its path.
    const QRectF frame = slide.objectAtIndex(3)->frame();
    // The rendered image needn't have the canvas's size, so canvas points are scaled on each axis
    // before a pixel is read.
    const QPointF scale(picture.width() / canvas().width(), picture.height() / canvas().height());
    const QColor centre = picture.pixelColor(int(frame.center().x() * scale.x()), int(frame.center().y() * scale.y()));
    // Dark green is 128 in green and 0 in the others; a margin of 60 leaves room for blending when
    // the picture is scaled.
    EXPECT_GT(centre.green(), centre.red() + 60) << "the picture's green";
    EXPECT_GT(centre.green(), centre.blue() + 60);
}

TEST_F(InsertTest, TheFocusedThumbnailIsDrawnAgainAfterAnEditButNotWhileThePenIsTheTool)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    TGActivityThumbnail *node = slideController().slideTreeDataSource()->thumbnailForID(slide.thumbnailID());
    ASSERT_TRUE(node);
    const quint64 rectangleID = idAt(slide, 0);
    // The middle of the rectangle, in the thumbnail.
    const auto colourInRectangle = [&] {
        const QImage image = node->thumbnailImage();
        const QRectF frame = slide.objectForID(rectangleID)->frame();
        return image.isNull() ? QColor()
                              : QColor(image.pixel(int(frame.center().x() / canvas().width() * image.width()),
                                  int(frame.center().y() / canvas().height() * image.height())));
    };
    // The margin of 80 tolerates blending from the scaling, where a comparison with the exact
    // colour would not.
    const auto mostlyBlue = [](const QColor &c) { return c.blue() > c.red() + 80 && c.blue() > c.green() + 80; };
    const auto mostlyGreen = [](const QColor &c) { return c.green() > c.red() + 80 && c.green() > c.blue() + 80; };

    editor().setColorFillColorForScreenObjectWithID(rectangleID, QColor(Qt::black), QColor(Qt::blue));
    // With the select tool active this draws at once and clears the flag.
    editor().updateThumbnailInFocus();
    EXPECT_TRUE(mostlyBlue(colourInRectangle())) << colourInRectangle().name().toStdString();
    EXPECT_FALSE(editor().thumbnailNeedsUpdate());
    EXPECT_TRUE(editor().thumbnailImageFromSlideInFocus(SlideEditor::SlideImageSize::Thumbnail).isNull())
        << "nothing is drawn again while the thumbnail is up to date";

    // With the pen as the tool an edit leaves the thumbnail stale until the presentation asks.
    editor().performToolActionWithTag(int(CanvasTools::EditingTool::Pen));
    editor().setColorFillColorForScreenObjectWithID(rectangleID, QColor(Qt::black), QColor(Qt::green));
    editor().updateThumbnailInFocus();
    // The fill is green by now, so blue here means that the thumbnail wasn't drawn again.
    EXPECT_TRUE(mostlyBlue(colourInRectangle()));
    EXPECT_TRUE(editor().thumbnailNeedsUpdate());
    // This call draws in spite of the pen and settles the pending change.
    editor().updateThumbnailInFocusAndRecordActivityIfUsingPenTool();
    EXPECT_TRUE(mostlyGreen(colourInRectangle())) << colourInRectangle().name().toStdString();
    EXPECT_FALSE(editor().thumbnailNeedsUpdate());

    // The canvas-size image, drawn without the slide's controls, gives them back afterwards.
    editor().setThumbnailNeedsUpdate(true);
    const QImage full = editor().thumbnailImageFromSlideInFocus(SlideEditor::SlideImageSize::Canvas);
    EXPECT_EQ(QSizeF(full.size()), canvas().size());
    // Drawing turns the controls off for a while; left off, they would be missing from the canvas
    // afterwards.
    EXPECT_TRUE(slide.controlsCanBeDrawn());
}
