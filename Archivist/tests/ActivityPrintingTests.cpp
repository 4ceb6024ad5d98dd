// Printing an activity: the page grid, the page count and toolbar, ranges, headers, and the sample
// activity printed to a PDF and pictured for a reviewer.
#include "ArchivistFixture.h"

#include "Archivist/activities/ActivityThumbnailView.h"
#include "Archivist/printing/ActivityPrintController.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Stands in for the machine's own screen, so the expected cell heights are the same wherever the
// tests run. At 1280 x 800 a slide is 0.625 times as high as it is wide. The size is a plain
// field, so a test can change it while the controller holds a pointer to this object.
class FixedScreen : public ActivityPrintScreen
{
public:
    QSizeF size { 1280, 800 };
    QSizeF mainScreenFrameSize() const override { return size; }
};

// The page area handed to the layout, in points. The positions expected in the tests are worked
// out for this rectangle.
const QRectF kPage(0, 0, 540, 720);

// The target folder is made first because QFile::copy does not create one. QFile::copy does not
// overwrite either, so a file already at the target stays as it was.
void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    // Without NoDotAndDotDot the listing would hold the folder itself and its parent, and the
    // recursion would not end.
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            copyTree(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
        else
            QFile::copy(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
    }
}

bool near(qreal a, qreal b)
{
    return std::abs(a - b) < 0.01;
}

QStringList labelsOf(const ActivityPrintPageLayout &page)
{
    QStringList labels;
    for (const auto &cell : page.cells)
        labels << cell.label;
    return labels;
}

// Counts page objects in the raw text of the PDF. The [^s] keeps out the /Pages nodes of the page
// tree, which would raise the count. Latin-1 turns each byte into one character, so binary data in
// the file does not upset the search.
qsizetype pdfPageCount(const QString &path)
{
    return QString::fromLatin1(TGTestFiles::readFile(path))
        .count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
}

} // namespace

// Lends the controller a fixed screen for the length of a test and owns the node that previewOf
// shows. The controller is reached through a static accessor, so it has to be removed after each
// test or the next one would find it still open.
class ActivityPrintingTest : public ArchivistTest
{
protected:
    void SetUp() override
    {
        ArchivistTest::SetUp();
        ActivityPrintController::setScreen(&m_screen);
    }
    void TearDown() override
    {
        // The order matters. The controller goes before the node, to which it was given a bare
        // pointer, and the screen pointer is cleared before m_screen is destroyed with the
        // fixture. Deleting a null pointer does nothing, so a test that opened no window needs no
        // check.
        delete ActivityPrintController::currentController();
        m_node.reset();
        ActivityPrintController::setScreen(nullptr);
        ArchivistTest::TearDown();
    }

    // The preview of a library activity of the given number of questions.
    ActivityPrintController &previewOf(int questions, quint32 testNumber = 1234)
    {
        QString xml;
        // Question IDs run from 1 to the number asked for, so a test can tell by questionID which
        // questions are printed. With 0 the XML stays empty.
        for (int i = 1; i <= questions; ++i)
            xml += questionXML(quint32(i));
        const QString id = addLibraryActivity(QStringLiteral("Planets"), {}, xml);
        auto activity = std::make_unique<TGActivity>(id, testNumber);
        activity->setTitle(QStringLiteral("Planets"));
        // Kept in the fixture because the preview gets only a bare pointer; the node has to live
        // as long as the window shows it.
        m_node = std::make_unique<TGActivityNode>(std::move(activity));
        ActivityPrintController::showPrintPreviewWindowForActivity(m_node.get());
        ActivityPrintController *controller = ActivityPrintController::currentController();
        EXPECT_TRUE(controller);
        return *controller;
    }
    // The index counts from 0. The view is moved to the page first so that it and the layout
    // agree, and the page total is read from the view each time because it changes with the
    // thumbnails per page.
    static ActivityPrintPageLayout page(ActivityPrintController &controller, int index)
    {
        controller.activityPrintView()->setPageIndex(index);
        return controller.layoutThumbnailsInRectAtPageIndexOfPages(
            kPage, index, quint32(controller.activityPrintView()->numberOfPages()));
    }
    // setText does not emit textEdited, the signal of a user's typing, so the controller is told
    // of the change directly. The text arrives whole: 10 is not seen as 1 first.
    static void typeInto(ActivityPrintController &controller, QLineEdit *field, const QString &text)
    {
        field->setText(text);
        controller.controlTextDidChange(field);
    }

    FixedScreen m_screen;
    std::unique_ptr<TGActivityNode> m_node;
};

TEST_F(ActivityPrintingTest, CellsFollowTheGridOfEachPageSizeAndTheScreensAspect)
{
    ActivityPrintController &controller = previewOf(15);
    EXPECT_EQ(controller.thumbnailsPerPage(), 15u);
    EXPECT_EQ(controller.activityPrintView()->margins(), QMarginsF(72, 0, 72, 0));
    struct Case
    {
        quint32 perPage;
        // The height is 0.625 of the width plus an allowance: 120 x 0.625 + 20 = 95 at 15 per
        // page, 196.67 x 0.625 + 30 = 152.92 at 6, and 320 x 0.625 + 40 = 240 at 2 and 1.
        QSizeF size;
        // At 15 and 6 per page the numbers fit columns that share the 500 points between side
        // insets of 20, with each cell centred in its column. Three columns get 166.67 each, so
        // the first cell starts at 20 + (166.67 - 120) / 2 = 43.33 and the second at 210.
        QList<qreal> xs;
        QList<qreal> ys;
    };
    const Case cases[] = {
        { 15, { 120, 95 }, { 43.33, 210, 376.67 }, { 92, 207, 322, 437, 552 } },
        { 6, { 196.67, 152.92 }, { 46.67, 296.67 }, { 92, 264.36, 436.72 } },
        { 2, { 320, 240 }, { 125 }, { 92, 385.13 } },
        { 1, { 320, 240 }, { 140 }, { 100 } },
    };
    for (const Case &c : cases) {
        controller.setThumbnailsPerPage(c.perPage);
        const ActivityPrintPageLayout layout = page(controller, 0);
        // Stops the test on a wrong count, since the loop below uses the cell number to index xs
        // and ys.
        ASSERT_EQ(layout.cells.size(), c.xs.size() * c.ys.size()) << c.perPage;
        for (qsizetype i = 0; i < layout.cells.size(); ++i) {
            const QRectF cell = layout.cells[i].rect;
            EXPECT_TRUE(near(cell.width(), c.size.width()) && near(cell.height(), c.size.height()))
                << c.perPage << " per page, cell " << i << ": " << cell.width() << " x " << cell.height();
            // Cells run row by row: with three columns, cell 4 is compared with xs[1] and ys[1],
            // that is 210 and 207.
            EXPECT_TRUE(near(cell.x(), c.xs[i % c.xs.size()]) && near(cell.y(), c.ys[i / c.xs.size()]))
                << c.perPage << " per page, cell " << i << " at " << cell.x() << ", " << cell.y();
        }
    }
    // Without a screen the slide's 4:3 stands in: 120 wide, 90 + 20 high.
    m_screen.size = QSizeF();
    // The loop ended at 1 per page, so 15 is set again to get the 120-wide cell back.
    controller.setThumbnailsPerPage(15);
    EXPECT_TRUE(near(page(controller, 0).cells.value(0).rect.height(), 110));
}

TEST_F(ActivityPrintingTest, FortyQuestionsMakeThreePagesAndTheToolbarFollowsThePage)
{
    ActivityPrintController &controller = previewOf(40);
    ActivityPrintView *view = controller.activityPrintView();
    // Forty questions at 15 per page fill two pages and leave ten, so the count is rounded up.
    EXPECT_EQ(controller.numberOfPagesNeeded(), 3u);
    EXPECT_EQ(view->numberOfPages(), 3);
    EXPECT_EQ(controller.pageNumberField()->text(), QStringLiteral("Page 1 of 3"));
    EXPECT_FALSE(controller.toolbarItemWithTag(ActivityPrintToolbarTag::FirstPage)->isEnabled());
    EXPECT_FALSE(controller.toolbarItemWithTag(ActivityPrintToolbarTag::PreviousPage)->isEnabled());
    EXPECT_TRUE(controller.toolbarItemWithTag(ActivityPrintToolbarTag::NextPage)->isEnabled());

    controller.performToolbarItemAction(ActivityPrintToolbarTag::LastPage);
    EXPECT_EQ(view->pageIndex(), 2);
    EXPECT_EQ(controller.pageNumberField()->text(), QStringLiteral("Page 3 of 3"));
    EXPECT_TRUE(controller.toolbarItemWithTag(ActivityPrintToolbarTag::PreviousPage)->isEnabled());
    EXPECT_FALSE(controller.toolbarItemWithTag(ActivityPrintToolbarTag::NextPage)->isEnabled());
    EXPECT_FALSE(controller.toolbarItemWithTag(ActivityPrintToolbarTag::LastPage)->isEnabled());
    const ActivityPrintPageLayout last = page(controller, 2);
    QStringList expected;
    // Thirty questions stand on the two pages before, and the labels run on from them instead of
    // starting again.
    for (int n = 31; n <= 40; ++n)
        expected << QStringLiteral("#%1").arg(n);
    EXPECT_EQ(labelsOf(last), expected);
    // Three full rows, then one thumbnail alone in the first column.
    EXPECT_TRUE(near(last.cells.last().rect.x(), 43.33));
    // Cell 9 falls in row 9 / 3 = 3, the fourth of the rows at 92, 207, 322 and 437.
    EXPECT_TRUE(near(last.cells.last().rect.y(), 437));
    controller.performToolbarItemAction(ActivityPrintToolbarTag::PreviousPage);
    EXPECT_EQ(view->pageIndex(), 1);

    // A new grid puts other questions on each page, so the view goes back from its second page to
    // the first. Forty at 12 per page need four pages.
    controller.setThumbnailsPerPage(12);
    EXPECT_EQ(view->pageIndex(), 0);
    EXPECT_EQ(controller.pageNumberField()->text(), QStringLiteral("Page 1 of 4"));
    controller.setThumbnailsPerPage(15);
    EXPECT_EQ(controller.pageNumberField()->text(), QStringLiteral("Page 1 of 3"));
}

TEST_F(ActivityPrintingTest, ARangeIsClampedToTheQuestionsAndRelabelledFromOne)
{
    ActivityPrintController &controller = previewOf(12);
    QLineEdit *first = controller.rangeField1();
    QLineEdit *last = controller.rangeField2();
    EXPECT_EQ(first->text(), QStringLiteral("1"));
    EXPECT_EQ(last->text(), QStringLiteral("12"));
    EXPECT_FALSE(first->isEnabled());
    controller.setPrintSlidesOption(PrintSlidesOption::Range);
    EXPECT_TRUE(controller.printRangeOfSlides());
    EXPECT_TRUE(first->isEnabled());
    // Choosing a range keeps the 1 and 12 already in the fields, so nothing drops out until one of
    // them is edited.
    EXPECT_EQ(controller.primaryThumbnailsToPrint().size(), 12);

    typeInto(controller, first, QStringLiteral("5"));
    typeInto(controller, last, QStringLiteral("10"));
    const ActivityPrintPageLayout range = page(controller, 0);
    // Labels count positions within the range, while the question IDs checked below stay 5 to 10.
    EXPECT_EQ(labelsOf(range), (QStringList { "#1", "#2", "#3", "#4", "#5", "#6" }));
    ASSERT_EQ(controller.primaryThumbnailsToPrint().size(), 6);
    EXPECT_EQ(controller.primaryThumbnailsToPrint().first()->questionID(), 5u);
    EXPECT_EQ(controller.primaryThumbnailsToPrint().last()->questionID(), 10u);

    struct Edit
    {
        bool firstField;
        QString typed;
        QString shown;
        qsizetype printed;
    };
    // Each row starts from the range the row before it left, so their order matters. After 1 to
    // 12, typing 20 as the first gives 12 to 12; a last of 3 lies below that and becomes 12. A
    // first of 2 then gives 2 to 12, eleven questions, and a last of 0 becomes 2.
    const Edit edits[] = {
        { true, "0", "1", 10 }, // first 1 ... 10
        { true, "-4", "1", 10 },
        { true, "abc", "1", 10 },
        { false, "99", "12", 12 }, // capped at the count
        { true, "20", "12", 1 }, // capped at the last
        { false, "3", "12", 1 }, // below the first: the first
        { true, "2", "2", 11 },
        { false, "0", "2", 1 },
    };
    for (const Edit &edit : edits) {
        QLineEdit *field = edit.firstField ? first : last;
        typeInto(controller, field, edit.typed);
        // The corrected value is written back into the field, so the user sees the range that will
        // be printed.
        EXPECT_EQ(field->text(), edit.shown) << edit.typed.toStdString();
        EXPECT_EQ(controller.primaryThumbnailsToPrint().size(), edit.printed) << edit.typed.toStdString();
    }

    // The range stood at 2 to 2. Going back to all questions resets both fields as well as
    // disabling them.
    controller.setPrintSlidesOption(PrintSlidesOption::AllQuestions);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(first->text(), QStringLiteral("1"));
    EXPECT_EQ(last->text(), QStringLiteral("12"));
    EXPECT_EQ(controller.primaryThumbnailsToPrint().size(), 12);
}

TEST_F(ActivityPrintingTest, HeadersShowTheWorksheetLinesTitleAndPageAndCanBeLeftOut)
{
    // The largest 32-bit number has to print as it is; read as signed it would come out as -1.
    // Twenty questions make the two pages the footer counts.
    ActivityPrintController &controller = previewOf(20, 4294967295u);
    EXPECT_EQ(controller.printWindow()->windowTitle(), QStringLiteral("Planets"));
    ActivityPrintPageLayout layout = page(controller, 1);
    // The checks below index the list, so its size is settled first. The worksheet labels come
    // first, then the title, then the footer.
    ASSERT_EQ(layout.texts.size(), 5);
    EXPECT_EQ(layout.texts[0].text, QStringLiteral("Name:"));
    EXPECT_EQ(layout.texts[0].position, QPointF(35, 21));
    EXPECT_EQ(layout.texts[1].text, QStringLiteral("Class:"));
    EXPECT_TRUE(near(layout.texts[1].position.x(), 246.67));
    EXPECT_TRUE(near(layout.texts[2].position.x(), 443.33));
    // value(0) gives an empty line when the list is empty, so a missing line fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(layout.lines.value(0), QLineF(20, 38, 520, 38));
    EXPECT_EQ(layout.texts[3].text, QStringLiteral("Planets - 4294967295"));
    EXPECT_EQ(layout.texts[3].position.y(), 44);
    EXPECT_EQ(layout.texts[4].text, QStringLiteral("Planets - Page 2/2"));
    EXPECT_EQ(layout.texts[4].position.y(), 690);
    // Centred: as much room on the left as on the right.
    EXPECT_GT(layout.texts[4].position.x(), 200);
    // The middle of the page is at 270, so a start between 200 and 270 means a centred text less
    // than 140 points wide. A range is checked because the exact width depends on the font.
    EXPECT_LT(layout.texts[4].position.x(), 270);

    controller.setShowTitleInfo(false);
    layout = page(controller, 0);
    // Of the five texts two remain, and the line under the worksheet labels goes with them.
    EXPECT_EQ(layout.texts.size(), 2);
    EXPECT_TRUE(layout.lines.isEmpty());
    controller.setShowHeaderAndFooter(false);
    EXPECT_TRUE(page(controller, 0).texts.isEmpty());
}

TEST_F(ActivityPrintingTest, AnEmptyActivityHasNoPagesAndNoNodeOpensNothing)
{
    ActivityPrintController::showPrintPreviewWindowForActivity(nullptr);
    EXPECT_FALSE(ActivityPrintController::currentController());
    ActivityPrintController &controller = previewOf(0);
    EXPECT_EQ(controller.numberOfPagesNeeded(), 0u);
    EXPECT_EQ(controller.activityPrintView()->numberOfPages(), 0);
    EXPECT_TRUE(page(controller, 0).cells.isEmpty());
    EXPECT_FALSE(controller.toolbarItemWithTag(ActivityPrintToolbarTag::NextPage)->isEnabled());
    EXPECT_FALSE(controller.toolbarItemWithTag(ActivityPrintToolbarTag::LastPage)->isEnabled());
    controller.setPrintSlidesOption(PrintSlidesOption::Range);
    typeInto(controller, controller.rangeField2(), QStringLiteral("5"));
    EXPECT_TRUE(controller.primaryThumbnailsToPrint().isEmpty());
    // Dividing by a page size of 0 must not happen; the answer stays at no pages.
    controller.setThumbnailsPerPage(0);
    EXPECT_EQ(controller.numberOfPagesNeeded(), 0u);

    // A second preview reuses the open window.
    ActivityPrintController *open = &controller;
    ActivityPrintController::showPrintPreviewWindowForActivity(m_node.get());
    EXPECT_EQ(ActivityPrintController::currentController(), open);
}

TEST_F(ActivityPrintingTest, TheSampleActivityPrintsToPdfOnePagePerQuestionAndPictures)
{
    // The files have to be in the support folder before attachLibrary reads it. Working on a copy
    // keeps the test's writes away from the sample.
    copyTree(QStringLiteral(TG_SAMPLE_LIBRARY), TGFileManager::localTanagerSupportDirectory());
    attachLibrary();
    TGActivityNode *node = manager().activityNodeForActivityID(QStringLiteral("5A3F7C2E-8B14-4D6A-9E21-7C0B3D5F1A42"));
    ASSERT_TRUE(node);
    // Selecting reads the activity's own document, with its test number.
    selectNode(node);
    ActivityPrintController::showPrintPreviewWindowForActivity(node);
    ActivityPrintController *controller = ActivityPrintController::currentController();
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->primaryThumbnails().size(), 4u);

    QTemporaryDir folder;
    struct Case
    {
        quint32 perPage;
        qsizetype pages;
    };
    // The four questions need 4, 2 and 1 pages at these sizes; the last case has room to spare.
    for (const Case c : { Case { 1, 4 }, Case { 2, 2 }, Case { 15, 1 } }) {
        controller->setThumbnailsPerPage(c.perPage);
        const QString path = folder.filePath(QStringLiteral("sample-%1.pdf").arg(c.perPage));
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // The file is read while the printer still exists, so the document has to be complete when
        // this call returns.
        ASSERT_TRUE(controller->activityPrintView()->printWithPrinter(printer));
        EXPECT_EQ(pdfPageCount(path), c.pages) << c.perPage << " per page";
    }

    // The page as printed, and the preview window around it.
    controller->setThumbnailsPerPage(6);
    const QImage printed = controller->activityPrintView()->renderedPage(2);
    QDir().mkpath(QStringLiteral(TG_SCREENSHOT_DIR));
    ASSERT_TRUE(printed.save(QStringLiteral(TG_SCREENSHOT_DIR "/activity-print-page.png")));
    // Four questions fit on one page of six, hence page 0 of 1.
    const ActivityPrintPageLayout layout = controller->layoutThumbnailsInRectAtPageIndexOfPages(kPage, 0, 1);
    ASSERT_EQ(layout.cells.size(), 4);
    EXPECT_EQ(layout.texts.value(3).text, QStringLiteral("Solar System - 1001"));
    // The frame is drawn 1 point outside each cell, around the slide's picture.
    const QRectF cell = layout.cells[0].rect;
    // The picture has two pixels to the point. The first cell starts at 46.67, 92 and is 152.92
    // high, so the pixel looked at is 91, 336, and a grey value below 128 means a dark line is
    // there.
    EXPECT_LT(qGray(printed.pixel(int((cell.x() - 1) * 2), int((cell.center().y()) * 2))), 128);
    EXPECT_FALSE(controller->primaryThumbnailsToPrint().value(0)->image().isNull());

    QWidget *window = controller->printWindow();
    window->resize(640, 860);
    // The window has to be on screen before it is grabbed, so that it is laid out at its new size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(window->grab().toImage().save(QStringLiteral(TG_SCREENSHOT_DIR "/activity-print-preview.png")));
}
