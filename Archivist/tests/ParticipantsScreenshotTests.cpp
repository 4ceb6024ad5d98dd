// The participants tab with a sample class list, written as a picture to the test's output folder.
#include "ParticipantsFixture.h"

#include <QImage>
#include <QMainWindow>
#include <QTabWidget>
#include <QTest>

// Stores three class lists with different statuses, selects the first one in the real window and
// saves a grab of that window as a PNG, once the participants tab is current and its table
// visible.
TEST_F(ParticipantsTest, ParticipantsTabWithASampleClassList)
{
    writeSampleClass(QStringLiteral("Period 1"));
    writeSampleClass(QStringLiteral("Period 2 (online)"), 4);
    writeSampleClass(QStringLiteral("Period 3 (upload failed)"), 3);
    ContentController &controller = *ContentController::sharedInstance();
    controller.setSelectedContentTabTag(int(ContentTab::Participants));
    selectList(QStringLiteral("Period 1"));

    QMainWindow *window = controller.archivistWindow();
    window->resize(960, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Exposure only says that the window is on screen; this short turn of the event loop gives
    // pending layout and painting time to finish.
    QTest::qWait(50);
    EXPECT_EQ(controller.archivistTabView()->currentWidget(), tab().participantsTabViewItem());
    EXPECT_TRUE(local().participantsTable()->isVisible());

    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QString folder = QStringLiteral(TG_SCREENSHOT_DIR);
    // mkpath also succeeds on an existing folder, so a repeated run overwrites the picture.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/ParticipantsTab.png")));
}
