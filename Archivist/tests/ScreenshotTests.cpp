// Archivist's window with the sample library, written as a picture to the test's output folder.
#include "ArchivistFixture.h"

#include "Archivist/activities/ActivityController.h"
#include "Archivist/activities/ActivityPreview.h"

#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <QTextBrowser>

namespace {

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
    EXPECT_TRUE(grid->waitForThumbnailImages());
    EXPECT_FALSE(grid->orderedSubviews().value(0)->image().isNull());
    QTest::qWait(50);
    EXPECT_TRUE(
        controller.activityController()->informationView()->toPlainText().contains(QStringLiteral("Solar System")));

    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(960, 600));
    const QString folder = QStringLiteral(TG_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/ArchivistWindow.png")));
}
