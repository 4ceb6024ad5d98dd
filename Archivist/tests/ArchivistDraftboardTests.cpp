// The main road end to end: Archivist's window (this process) and the real editor program (a
// process of its own on a virtual display) on one session bus. A double click on an activity in
// the library starts the editor, which opens the activity once it has announced itself; with the
// editor running, the next double click goes to it at once.
#include "ArchivistFixture.h"
#include "DraftboardOnDisplay.h"

#include "Archivist/activities/ActivityController.h"
#include "Archivist/activities/ActivityLauncher.h"
#include "Archivist/library/ActivityTreeDataSource.h"

#include <QMainWindow>
#include <QStandardPaths>
#include <QTest>

TEST_F(ArchivistTest, ADoubleClickedActivityOpensInTheEditorLaunchedOrRunning)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_FAIL() << "Xvfb and xdotool are needed: run scripts/setup";
    const QString lesson = addLibraryActivity(QStringLiteral("Lesson"), {}, questionXML(7) + questionXML(3));
    const QString other = addLibraryActivity(QStringLiteral("Other"), {}, questionXML(12));
    writeDirectoryDocument(
        QStringLiteral("<Activity Name=\"Lesson\" ID=\"%1\"/><Activity Name=\"Other\" ID=\"%2\"/>").arg(lesson, other));
    DraftboardOnDisplay editor(QStringLiteral(TG_DRAFTBOARD_PROGRAM));
    ASSERT_TRUE(editor.isReady()) << "Xvfb did not start";
    // The editor takes requests to open activities only from the bus name of Archivist.
    ASSERT_TRUE(TGWorkspace::sharedWorkspace().registerApplication(TGArchivistBundleIdentifier));
    ASSERT_FALSE(TGWorkspace::sharedWorkspace().isApplicationRunningWithBundleIdentifier(TGDraftboardBundleIdentifier));

    ContentController &content = *ContentController::sharedInstance();
    QMainWindow *window = content.archivistWindow();
    window->resize(960, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ActivityLauncher &launcher = content.activityController()->launcher();
    QList<QVariantMap> sent;
    QObject::connect(&launcher, &ActivityLauncher::activityWasSentToDraftboard,
        [&](const QVariantMap &userInfo) { sent << userInfo; });
    ActivityTree *tree = manager().activityTrees().value(0);
    ASSERT_TRUE(tree);
    const auto doubleClick = [&](int row) {
        const QRect rect = tree->visualRect(tree->dataSource()->indexForNode(tree->itemAtRow(row)));
        // A user's double click: a click, then the second press that the window system reports
        // as the double click.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    };

    doubleClick(0);
    ASSERT_TRUE(launcher.activityAndQuestionUserInfo()) << "the request waits for the editor to start";
    EXPECT_TRUE(sent.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sent.isEmpty(); }, 30000)) << "the editor never announced itself";
    EXPECT_EQ(sent.value(0).value(TGOpenActivityActivityIDKey).toString(), lesson);
    EXPECT_EQ(sent.value(0).value(TGOpenActivityGroupIDKey).toUInt(), 7u) << "the first question is focused";
    EXPECT_FALSE(editor.windowShowingActivity(QStringLiteral("Lesson")).isEmpty()) << "the editor did not show it";

    doubleClick(1);
    ASSERT_EQ(sent.size(), 2) << "a running editor is asked at once";
    EXPECT_EQ(sent.value(1).value(TGOpenActivityActivityIDKey).toString(), other);
    EXPECT_FALSE(editor.windowShowingActivity(QStringLiteral("Other")).isEmpty()) << "the editor did not show it";
}
