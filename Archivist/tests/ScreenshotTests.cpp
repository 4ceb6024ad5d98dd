// Archivist's window with the sample library, written as a picture to the test's output folder.
#include "ArchivistFixture.h"

#include "Archivist/activities/ActivityController.h"
#include "Archivist/activities/ActivityPreview.h"
#include "Archivist/results/LocalResultsController.h"
#include "Archivist/results/ResultsController.h"
#include "Archivist/results/ResultsFileNode.h"
#include "Scorebook/TGResultsFileManager.h"

#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

namespace {

// Builds a library or a results file, shows the main window, checks a few things that must be
// visible and saves the picture as PNG. The first test copies the sample library into the support
// directory, adds a folder and an answer key through the manager, and pictures the activity tree
// with one pane and then two. The second writes a results file and pictures its report. copyTree
// calls itself for each subfolder, and since QFile::copy refuses to overwrite, files already at
// the target stay as they are.
void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            copyTree(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
        else
            QFile::copy(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
    }
}

} // namespace

TEST_F(ArchivistTest, WindowWithTheSampleLibrary)
{
    copyTree(QStringLiteral(TG_SAMPLE_LIBRARY), TGFileManager::localTanagerSupportDirectory());
    ContentController &controller = *ContentController::sharedInstance();
    // A folder with an answer key beside the sample activity, so every kind of entry shows.
    TGModal::queueAnswer(TGModalAnswer::typed(QStringLiteral("Unit 1: Planets")));
    manager().addActivityForType(ActivityManager::NewFolder);
    // The new folder is the first entry, and selecting it puts the answer key inside it. The
    // outline below shows this as the bracketed name after the folder.
    selectNode(root()->childAtIndex(0));
    TGModal::queueAnswer(TGModalAnswer::typed(QStringLiteral("Planets Quiz Key")));
    manager().addActivityForType(ActivityManager::NewAnswerKey);
    selectNode(manager().activityNodeForActivityID(QStringLiteral("5A3F7C2E-8B14-4D6A-9E21-7C0B3D5F1A42")));
    ASSERT_EQ(outline(), QStringLiteral("Unit 1: Planets [Planets Quiz Key] Solar System"));

    QMainWindow *window = controller.archivistWindow();
    window->resize(960, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(50);
    // The activity's questions as the grid beside the tree, their pictures in.
    ActivityPreview *grid = controller.activityController()->activityPreview();
    ASSERT_TRUE(grid);
    EXPECT_GT(grid->numberOfSubviews(), 0);
    // Thumbnails arrive after the grid itself, so the image is examined only once they have been
    // waited for.
    EXPECT_TRUE(grid->waitForThumbnailImages());
    EXPECT_FALSE(grid->orderedSubviews().value(0)->image().isNull());
    QTest::qWait(50);
    EXPECT_TRUE(
        controller.activityController()->informationView()->toPlainText().contains(QStringLiteral("Solar System")));

    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // A grab is measured in device pixels: at a ratio of 2 it is 1920 by 1200, and dividing gives
    // back the 960 by 600 that was asked for.
    EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(960, 600));
    const QString folder = QStringLiteral(TG_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/ArchivistWindow.png")));

    // The library in two panes one above the other, from the first pane's split control.
    manager().activityTrees().value(0)->splitControlButton(ActivitySplitTag::Stacked)->click();
    ASSERT_EQ(manager().activityTrees().size(), 2);
    // The second pane has its own expansion state, so the folder is opened there to show the
    // answer key in that pane's picture as well.
    manager().activityTrees().value(1)->expandItem(root()->childAtIndex(0));
    QTest::qWait(50);
    const QImage panes = window->grab().toImage();
    ASSERT_TRUE(panes.save(folder + QStringLiteral("/ArchivistActivitiesTwoPanes.png")));
}

TEST_F(ArchivistTest, ResultsTabWithAReportPreview)
{
    const QString path = QDir(TGResultsFileManager::resultsDirectory()).filePath(QStringLiteral("Planets.tgr"));
    QString xml = QStringLiteral("<ParticipantResultList ActivityName=\"Planets Quiz\" ClassName=\"Period 2\" "
                                 "DateTaken=\"2024-05-01T09:30:00Z\"><QuestionList>");
    // The key for the five questions, indexed from 0, while the IDs written to the file start at
    // 1.
    const char *answers[] = { "B", "A", "True", "C", "D" };
    for (int q = 0; q < 5; ++q)
        xml += QStringLiteral("<Question ID=\"%1\" Type=\"MultipleChoiceAD\"><Answer>%2</Answer></Question>")
                   .arg(q + 1)
                   .arg(answers[q]);
    xml += QStringLiteral("</QuestionList>");
    const char *names[] = { "Ada", "Grace", "Alan", "Edsger", "Barbara", "Donald" };
    for (int p = 0; p < 6; ++p) {
        xml += QStringLiteral("<Participant><ParticipantID>S-%1</ParticipantID><FirstName>%2</FirstName><Questions>")
                   .arg(p + 1)
                   .arg(names[p]);
        // An answer is wrong when p + q is divisible by 3. Ada (p = 0) misses questions 1 and 4,
        // Grace (p = 1) only question 3. Over six participants each question is missed twice, so
        // the report has both right and wrong answers to draw.
        for (int q = 0; q < 5; ++q)
            xml += QStringLiteral("<Question ID=\"%1\"><Answer>%2</Answer></Question>")
                       .arg(q + 1)
                       .arg((p + q) % 3 ? answers[q] : "Z");
        xml += QStringLiteral("</Questions></Participant>");
    }
    TGTestFiles::writeFile(path, (xml + QStringLiteral("</ParticipantResultList>")).toUtf8());
    ContentController &controller = *ContentController::sharedInstance();
    controller.setSelectedContentTabTag(int(ContentTab::Results));
    LocalResultsController &local = *ResultsController::sharedInstance()->localResults();
    QMainWindow *window = controller.archivistWindow();
    window->resize(960, 640);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The results file sits two levels down, as the first child of the root's first entry.
    // Selecting it is what brings up the report checked below.
    local.selectNode(local.rootNode()->childAtIndex(0)->childAtIndex(0));
    QTest::qWait(50);
    ASSERT_TRUE(local.reportScrollView()->isVisible());
    const QImage picture = window->grab().toImage();
    // The chart's bars are drawn in the report's blue.
    const QImage report = local.reportScrollView()->widget()->grab().toImage();
    // Looks at every second pixel both ways and stops at the first exact match, which is enough to
    // hit any filled bar at least two pixels wide and high. The report widget is grabbed itself,
    // so bars scrolled out of the window count too.
    bool blue = false;
    for (int y = 0; y < report.height() && !blue; y += 2)
        for (int x = 0; x < report.width() && !blue; x += 2)
            blue = report.pixelColor(x, y) == QColor(0x3A, 0x7B, 0xD5);
    // A failure here doesn't end the test, so the picture is still saved and can be looked at.
    EXPECT_TRUE(blue);
    const QString folder = QStringLiteral(TG_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/ArchivistResultsTab.png")));
}
