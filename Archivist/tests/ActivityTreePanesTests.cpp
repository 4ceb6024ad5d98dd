// The library's panes: splitting and closing them, and what a drop on a pane would do or does.
#include "ArchivistFixture.h"

#include "Archivist/library/ActivityTreeDataSource.h"

#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace {

class GridDragSource : public ActivityThumbnailDragSource
{
public:
    std::optional<quint32> selectedThumbnailQuestionID() const override { return 1; }
};

} // namespace

TEST_F(ArchivistTest, PanesSplitToTwoAtMostAndTheLastOneStays)
{
    attachLibrary();
    QSplitter *split = manager().activitySplitView();
    ASSERT_TRUE(split);
    ASSERT_EQ(manager().activityTrees().size(), 1);

    manager().activitySplitAction(ActivityManager::SplitTag::SideBySide, manager().activityTrees().value(0));
    EXPECT_EQ(manager().activityTrees().size(), 2);
    EXPECT_EQ(split->orientation(), Qt::Horizontal);
    manager().activitySplitAction(ActivityManager::SplitTag::Stacked, manager().activityTrees().value(0));
    EXPECT_EQ(manager().activityTrees().size(), 2) << "a third pane is never added";
    EXPECT_EQ(split->orientation(), Qt::Horizontal);

    ActivityTree *second = manager().activityTrees().value(1);
    manager().activitySplitAction(ActivityManager::SplitTag::Close, second);
    ASSERT_EQ(manager().activityTrees().size(), 1);
    EXPECT_NE(manager().activityTrees().value(0), second);
    EXPECT_EQ(manager().activityTreeWithFocus(), manager().activityTrees().value(0));
    manager().activitySplitAction(ActivityManager::SplitTag::Close, manager().activityTrees().value(0));
    EXPECT_EQ(manager().activityTrees().size(), 1) << "the last pane stays";

    manager().activitySplitAction(ActivityManager::SplitTag::Stacked, manager().activityTrees().value(0));
    EXPECT_EQ(manager().activityTrees().size(), 2);
    EXPECT_EQ(split->orientation(), Qt::Vertical);
}

TEST_F(ArchivistTest, DropValidationRefusesFoldersIntoThemselvesAndThumbnailsOntoTheirOwnActivity)
{
    const QString lesson = addLibraryActivity(QStringLiteral("Lesson"), {}, questionXML(1));
    const QString other = addLibraryActivity(QStringLiteral("Other"), {}, questionXML(1));
    writeDirectoryDocument(
        QStringLiteral("<Topic Name=\"Unit\" Expanded=\"True\"><Topic Name=\"Inner\" Expanded=\"True\">"
                       "<Activity Name=\"Lesson\" ID=\"%1\"/></Topic></Topic>"
                       "<Topic Name=\"Spare\"/><Activity Name=\"Other\" ID=\"%2\"/>")
            .arg(lesson, other));
    attachLibrary();
    ASSERT_EQ(outline(), QStringLiteral("Unit [Inner [Lesson]] Spare [] Other"));
    TGActivityNode *unit = root()->childAtIndex(0);
    TGActivityNode *inner = unit->childAtIndex(0);
    TGActivityNode *lessonNode = inner->childAtIndex(0);
    TGActivityNode *spare = root()->childAtIndex(1);
    TGActivityNode *otherNode = root()->childAtIndex(2);
    selectNode(lessonNode);
    ASSERT_EQ(manager().activityNodeInFocus(), lessonNode);

    using Origin = ActivityManager::DragOrigin;
    struct Case
    {
        const char *name;
        TGActivityNode *target;
        TGActivityNode *dragged;
        Origin origin;
        Qt::DropAction action;
    };
    const QList<Case> cases {
        { "folder into its own child", inner, unit, Origin::Elsewhere, Qt::IgnoreAction },
        { "folder onto itself", unit, unit, Origin::Elsewhere, Qt::IgnoreAction },
        { "folder into another folder", spare, unit, Origin::Elsewhere, Qt::MoveAction },
        { "activity to the top level", nullptr, lessonNode, Origin::Elsewhere, Qt::MoveAction },
        { "onto an activity", otherNode, inner, Origin::Elsewhere, Qt::IgnoreAction },
        { "thumbnail onto the activity in focus", lessonNode, nullptr, Origin::PreviewGrid, Qt::IgnoreAction },
        { "thumbnail onto another activity", otherNode, nullptr, Origin::PreviewGrid, Qt::CopyAction },
        { "thumbnail onto a folder", spare, nullptr, Origin::PreviewGrid, Qt::IgnoreAction },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager().validateDrop(c.target, c.dragged, c.origin), c.action);
    }

    // The drop itself refuses a thumbnail of an activity onto that activity and copies onto another.
    QMimeData thumbnail;
    thumbnail.setData(TGThumbnailViewPboardType, lesson.toUtf8());
    const GridDragSource grid;
    EXPECT_FALSE(manager().acceptDrop(&thumbnail, manager().activityTreeWithFocus(), lessonNode, -1, &grid));
    EXPECT_EQ(questionIDsOf(lesson).size(), 1);
    EXPECT_TRUE(manager().acceptDrop(&thumbnail, manager().activityTreeWithFocus(), otherNode, -1, &grid));
    EXPECT_EQ(questionIDsOf(other).size(), 2);
}

TEST_F(ArchivistTest, DroppedFilesOfOtherTypesAreNamedAndTheArchiveNoteAdded)
{
    // A package to drop, exported from a library that is then emptied.
    addLibraryActivity(QStringLiteral("Packed"), {}, questionXML(1));
    attachLibrary();
    selectNode(root()->childAtIndex(0));
    const QString package = homePath(QStringLiteral("Drop/Packed.tgp"));
    QDir().mkpath(homePath(QStringLiteral("Drop")));
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ package }));
    manager().exportSelectedActivity();
    ASSERT_TRUE(QFileInfo::exists(package));
    ActivityManager::releaseSharedInstance();
    QDir(TGFileManager::localTanagerSupportDirectory()).removeRecursively();
    attachLibrary();
    ASSERT_EQ(outline(), QString());

    TGTestFiles::writeFile(homePath(QStringLiteral("Drop/Notes.pdf")), "%PDF-1.4");
    TGTestFiles::writeFile(homePath(QStringLiteral("Drop/Old.TGW")), "archive");
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(package), QUrl::fromLocalFile(homePath(QStringLiteral("Drop/Notes.pdf"))),
        QUrl::fromLocalFile(homePath(QStringLiteral("Drop/Old.TGW"))) });
    TGModal::clearPresentedRequests();
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    EXPECT_TRUE(manager().acceptDrop(&files, manager().activityTreeWithFocus(), nullptr, -1, nullptr));
    EXPECT_EQ(outline(), QStringLiteral("Packed"));
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    EXPECT_EQ(TGModal::presentedRequests().first().title, QStringLiteral("Please Note"));
    const QString message = alertMessages().value(0);
    EXPECT_TRUE(message.startsWith(QStringLiteral(
        "The following files were not added to the activity tree, because they are not allowed.\n\nNotes.pdf\nOld.TGW"
        "\n\nPlease Note:\nFiles with the path extension .tgw are Window's Beacon activity archives")))
        << message.toStdString();

    // Without an archive among them there is no note; nothing allowed means nothing accepted.
    QMimeData others;
    others.setUrls({ QUrl::fromLocalFile(homePath(QStringLiteral("Drop/Notes.pdf"))) });
    TGModal::clearPresentedRequests();
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    EXPECT_FALSE(manager().acceptDrop(&others, manager().activityTreeWithFocus(), nullptr, -1, nullptr));
    EXPECT_EQ(alertMessages(),
        QStringList { QStringLiteral(
            "The following files were not added to the activity tree, because they are not allowed.\n\nNotes.pdf") });
}

TEST_F(ArchivistTest, DocumentRowsShowTheirTitleWithoutExtensionAndAFileIcon)
{
    attachLibrary();
    const QString outside = homePath(QStringLiteral("Report.pdf"));
    TGTestFiles::writeFile(outside, "%PDF-1.4");
    manager().addDocumentsForPaths({ outside });
    ActivityTreeDataSource *source = manager().activityTreeDataSource();
    const QModelIndex row = source->index(0, 0);
    EXPECT_EQ(source->data(row, Qt::DisplayRole).toString(), QStringLiteral("Report"));
    EXPECT_FALSE(source->data(row, Qt::DecorationRole).value<QIcon>().isNull());
}

TEST_F(ArchivistTest, ContextMenuSelectsTheRowAndListsTheActionsOfItsKind)
{
    const QString lesson = addLibraryActivity(QStringLiteral("Lesson"));
    const QString key
        = addLibraryActivity(QStringLiteral("Key"), { { QStringLiteral("Key.tgn"), "<AnswerKeyDataSet/>" } });
    writeDirectoryDocument(QStringLiteral("<Topic Name=\"Unit\" Expanded=\"True\"><Activity Name=\"Lesson\" ID=\"%1\"/>"
                                          "<Activity Name=\"Key\" ID=\"%2\"/></Topic>")
                               .arg(lesson, key));
    attachLibrary();
    TGActivityNode *unit = root()->childAtIndex(0);
    struct Case
    {
        const char *name;
        TGActivityNode *node;
        QStringList items; // title:tag, "-" a separator
    };
    const QList<Case> cases {
        { "activity", unit->childAtIndex(0),
            { "Lesson:", "-", "Duplicate:1", "Export As...:8", "Print...:3", "Delete:2", "Properties...:6",
                "Edit Slides...:7", "Generate Markup File:10" } },
        { "answer key", unit->childAtIndex(1),
            { "Key:", "-", "Duplicate:1", "Export As...:8", "Delete:2", "Properties...:6",
                "Generate Markup File:10" } },
        { "folder", unit, { "Unit:", "-", "Export As...:8", "Delete:2", "Properties...:6" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QMenu> menu = manager().menuForItem(c.node);
        ASSERT_TRUE(menu);
        QStringList items;
        for (const QAction *action : menu->actions())
            items << (action->isSeparator() ? QStringLiteral("-")
                                            : action->text() + QLatin1Char(':')
                        + (action->data().isValid() ? action->data().toString() : QString()));
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(manager().selectedNode(), c.node);
    }
    EXPECT_FALSE(manager().menuForItem(nullptr));
}

TEST_F(ArchivistTest, DraggingOutExportsIntoTheFolderAndOffersTheFile)
{
    const QString lesson = addLibraryActivity(QStringLiteral("Lesson"), {}, questionXML(1));
    const QString key
        = addLibraryActivity(QStringLiteral("Key"), { { QStringLiteral("Key.tgn"), "<AnswerKeyDataSet/>" } });
    writeDirectoryDocument(
        QStringLiteral("<Activity Name=\"Lesson\" ID=\"%1\"/><Activity Name=\"Key\" ID=\"%2\"/>").arg(lesson, key));
    attachLibrary();
    const QString folder = homePath(QStringLiteral("Drag"));
    struct Case
    {
        const char *name;
        const TGActivityNode *node;
        QString file;
    };
    const QList<Case> cases {
        { "activity as a package", root()->childAtIndex(0), QStringLiteral("Lesson.tgp") },
        { "answer key as its file", root()->childAtIndex(1), QStringLiteral("Key.tgn") },
        { "a second drag keeps the first file", root()->childAtIndex(0), QStringLiteral("Lesson 2.tgp") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QMimeData> data = manager().mimeDataForDraggedNode(c.node, folder);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->text(), c.node->activityID());
        ASSERT_EQ(data->urls().size(), 1);
        EXPECT_EQ(QFileInfo(data->urls().first().toLocalFile()).fileName(), c.file);
        EXPECT_TRUE(QFileInfo::exists(data->urls().first().toLocalFile()));
        EXPECT_TRUE(data->hasFormat(QStringLiteral("text/uri-list")));
    }
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Lesson.tgp"))));
    EXPECT_FALSE(manager().mimeDataForDraggedNode(root(), folder));
}
