// The library's panes as the user works them: the split controls of each pane, a row's context
// menu, and drags and drops that arrive as the window system's events.
#include "ArchivistFixture.h"

#include "Archivist/activities/ActivityController.h"
#include "Archivist/library/ActivityTreeDataSource.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {

class TreeEventsTest : public ArchivistTest
{
protected:
    // The pane shown, so that its rows have places to drop on.
    ActivityTree *showPane()
    {
        QSplitter *split = manager().activitySplitView();
        split->resize(320, 400);
        split->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(split));
        return manager().activityTrees().value(0);
    }
    // Where on the pane a drop lands: the middle of the node's row (onto it), or the viewport below
    // every row (the top level).
    static QPoint pointOn(ActivityTree *tree, const TGActivityNode *node)
    {
        if (!node)
            return QPoint(10, tree->viewport()->height() - 5);
        return tree->visualRect(tree->dataSource()->indexForNode(node)).center();
    }
    // A drag moved over the pane, then dropped there or taken away: the action the pane proposed.
    static Qt::DropAction dragOver(ActivityTree *tree, const QMimeData *data, const QPoint &point, bool drop)
    {
        QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        // Dropped even where refused: the drop itself must refuse it too.
        if (drop) {
            QDropEvent dropped(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(tree->viewport(), &dropped);
        } else {
            QDragLeaveEvent leave;
            QApplication::sendEvent(tree->viewport(), &leave);
        }
        return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }
};

} // namespace

TEST_F(TreeEventsTest, EachPaneSplitsAndClosesFromItsOwnControlsAndEveryPaneOffersTheMenu)
{
    const QString lesson = addLibraryActivity(QStringLiteral("Lesson"), {}, questionXML(1));
    writeDirectoryDocument(QStringLiteral("<Activity Name=\"Lesson\" ID=\"%1\"/>").arg(lesson));
    ActivityController controller;
    controller.activitiesTabViewItem();
    ActivityTree *first = manager().activityTrees().value(0);
    ASSERT_TRUE(first);
    // The controls stand at the left of the pane's horizontal scroller.
    EXPECT_TRUE(first->scrollBarWidgets(Qt::AlignLeft).contains(first->splitControlBox()));
    EXPECT_EQ(first->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    first->splitControlButton(ActivitySplitTag::SideBySide)->click();
    ASSERT_EQ(manager().activityTrees().size(), 2);
    EXPECT_EQ(manager().activitySplitView()->orientation(), Qt::Horizontal);
    ActivityTree *second = manager().activityTrees().value(1);
    second->splitControlButton(ActivitySplitTag::Stacked)->click();
    EXPECT_EQ(manager().activityTrees().size(), 2) << "two panes at most";
    EXPECT_EQ(second->numberOfRows(), 1) << "the new pane shows the library";

    // The new pane's menu works on its own row, and its items perform their actions.
    const std::unique_ptr<QMenu> menu = controller.contextMenuForItemInTree(second->itemAtRow(0), second);
    ASSERT_TRUE(menu);
    EXPECT_EQ(manager().activityTreeWithFocus(), second);
    EXPECT_EQ(manager().selectedNode(), second->itemAtRow(0));
    QAction *duplicate = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == QLatin1String("Duplicate"))
            duplicate = action;
    }
    ASSERT_TRUE(duplicate);
    menu->actions().value(0)->trigger(); // the heading does nothing
    EXPECT_EQ(root()->childCount(), 1);
    duplicate->trigger();
    EXPECT_EQ(outline(), QStringLiteral("Lesson Lesson"));
    EXPECT_FALSE(controller.contextMenuForItemInTree(nullptr, second)) << "no menu off the rows";

    second->splitControlButton(ActivitySplitTag::Close)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(manager().activityTrees().size(), 1);
    EXPECT_EQ(manager().activityTrees().value(0), first);
    first->splitControlButton(ActivitySplitTag::Close)->click();
    EXPECT_EQ(manager().activityTrees().size(), 1) << "the last pane stays";
    EXPECT_TRUE(controller.waitForStandardsWorker());
}

TEST_F(TreeEventsTest, AFolderDraggedInsideTheTreeMovesOnlyOutsideItselfAndTheMoveIsSaved)
{
    const QString lesson = addLibraryActivity(QStringLiteral("Lesson"), {}, questionXML(1));
    writeDirectoryDocument(
        QStringLiteral("<Topic Name=\"Unit\" Expanded=\"True\"><Topic Name=\"Inner\" Expanded=\"True\">"
                       "<Activity Name=\"Lesson\" ID=\"%1\"/></Topic></Topic><Topic Name=\"Spare\"/>")
            .arg(lesson));
    attachLibrary();
    ActivityTree *tree = showPane();
    TGActivityNode *unit = root()->childAtIndex(0);
    TGActivityNode *inner = unit->childAtIndex(0);
    TGActivityNode *lessonNode = inner->childAtIndex(0);
    TGActivityNode *spare = root()->childAtIndex(1);
    ActivityTreeDataSource *source = manager().activityTreeDataSource();

    // The drag starts as the pane starts it: the node is written out for other applications.
    const std::unique_ptr<QMimeData> drag(source->mimeData({ source->indexForNode(unit) }));
    ASSERT_TRUE(drag);
    EXPECT_EQ(source->draggedNode(), unit);
    ASSERT_EQ(drag->urls().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(drag->urls().first().toLocalFile()));

    struct Case
    {
        const char *name;
        TGActivityNode *target;
        Qt::DropAction action;
    };
    const QList<Case> refusals {
        { "into its own descendant", inner, Qt::IgnoreAction },
        { "onto an activity inside it", lessonNode, Qt::IgnoreAction },
    };
    for (const Case &c : refusals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dragOver(tree, drag.get(), pointOn(tree, c.target), true), c.action);
        EXPECT_EQ(outline(), QStringLiteral("Unit [Inner [Lesson]] Spare []"));
    }
    EXPECT_NE(dragOver(tree, drag.get(), pointOn(tree, spare), true), Qt::IgnoreAction);
    EXPECT_EQ(outline(), QStringLiteral("Spare [Unit [Inner [Lesson]]]")) << "a move, not an import of the package";
    EXPECT_EQ(manager().selectedNode(), unit) << "the moved entry is selected";
    EXPECT_TRUE(directoryDocumentBytes().contains("<Topic Name=\"Spare\""));
    EXPECT_LT(directoryDocumentBytes().indexOf("Spare"), directoryDocumentBytes().indexOf("Unit"));

    // Once the drag has ended the same data is no longer a move of the tree's own node.
    source->draggingDidEnd();
    EXPECT_EQ(dragOver(tree, drag.get(), pointOn(tree, nullptr), false), Qt::CopyAction)
        << "an outside drag of the written file is an import";
}

TEST_F(TreeEventsTest, FilesDroppedOnThePaneAreImportedAndTheRefusedOnesNamed)
{
    attachLibrary();
    ActivityTree *tree = showPane();
    const QString answers = homePath(QStringLiteral("Drop/Answers.tgn"));
    TGTestFiles::writeFile(answers, "<AnswerKeyDataSet><Activity/></AnswerKeyDataSet>");
    TGTestFiles::writeFile(homePath(QStringLiteral("Drop/Old.tgw")), "archive");
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(answers), QUrl::fromLocalFile(homePath(QStringLiteral("Drop/Old.tgw"))) });
    TGModal::clearPresentedRequests();
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));

    EXPECT_EQ(dragOver(tree, &files, pointOn(tree, nullptr), true), Qt::CopyAction)
        << "outside files are copied in, never taken from where they are";
    EXPECT_EQ(outline(), QStringLiteral("Answers"));
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    EXPECT_EQ(TGModal::presentedRequests().first().title, QStringLiteral("Please Note"));
    EXPECT_TRUE(alertMessages().value(0).contains(QStringLiteral("\n\nOld.tgw\n\nPlease Note:\nFiles with the path "
                                                                 "extension .tgw")));
    EXPECT_TRUE(QFileInfo::exists(answers));

    // Text alone is nothing to drop.
    QMimeData text;
    text.setText(QStringLiteral("Lesson"));
    EXPECT_EQ(dragOver(tree, &text, pointOn(tree, nullptr), false), Qt::IgnoreAction);
}
