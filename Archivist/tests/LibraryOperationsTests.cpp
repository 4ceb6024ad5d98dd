// New entries, copies, deletions, question edits and drops.
#include "ArchivistFixture.h"

#include "Platform/TGNotificationCenter.h"

#include <QImage>
#include <QMimeData>

namespace {

// A drag source whose selected question never changes from the number given to the constructor. It
// lets a drop be tried without a real thumbnail grid on screen.
class FakeGrid : public ActivityThumbnailDragSource
{
public:
    explicit FakeGrid(quint32 questionID)
        : m_questionID(questionID)
    {
    }
    std::optional<quint32> selectedThumbnailQuestionID() const override { return m_questionID; }

private:
    quint32 m_questionID;
};

} // namespace

// Starts each test with two activities, A and B, at the top level and a third, x, inside the
// folder F, which outline() writes as "A B F [x]". The strings a, b and x hold activity IDs, not
// titles, so they serve for folder and document lookups, while nodes are found by title.
class LibraryOperationsTest : public ArchivistTest
{
protected:
    void SetUp() override
    {
        ArchivistTest::SetUp();
        a = addLibraryActivity(QStringLiteral("A"));
        b = addLibraryActivity(QStringLiteral("B"));
        x = addLibraryActivity(QStringLiteral("x"));
        // The Name attributes end in _1, yet the tests find these entries as A, B and x, so a
        // node's title is not the raw Name. The document has to be written before attachLibrary(),
        // which brings its entries into the manager.
        writeDirectoryDocument(
            QStringLiteral("<Activity Name=\"A_1\" ID=\"%1\"/><Activity Name=\"B_1\" ID=\"%2\"/>"
                           "<Topic Name=\"F\" Expanded=\"True\"><Activity Name=\"x_1\" ID=\"%3\"/></Topic>")
                .arg(a, b, x));
        tree = attachLibrary();
    }
    // Drops the shared manager and attaches a new one, so that entries put on disk after SetUp()
    // appear as nodes. Node pointers taken before the call belong to the released manager and have
    // to be looked up again; IDs stay usable.
    void reread()
    {
        ActivityManager::releaseSharedInstance();
        tree = attachLibrary();
    }
    // Returns the first match in the order of descendants(), or null when no title matches. Once
    // an entry has been duplicated two nodes share a title, so a test that needs the copy keeps
    // the pointer returned by the copy call instead.
    TGActivityNode *nodeTitled(const QString &title) const
    {
        for (TGActivityNode *node : root()->descendants()) {
            if (node->title() == title)
                return node;
        }
        return nullptr;
    }

    QString a, b, x;
    ActivityTree *tree = nullptr;
};

TEST_F(LibraryOperationsTest, NewEntriesGoToTheInsertionPoint)
{
    // In an outline, brackets hold a folder's children and "[]" is an empty folder. With no
    // selection the new entry goes to the top of the root; with an activity selected it goes right
    // after it, in the same folder; with a folder selected it goes inside, at the end. So
    // selecting F or x gives the same "F [x N []]".
    const struct
    {
        const char *selected; // title, or nullptr for no selection
        const char *outline;
    } cases[] = {
        { nullptr, "N [] A B F [x]" },
        { "A", "A N [] B F [x]" },
        { "F", "A B F [x N []]" },
        { "x", "A B F [x N []]" },
    };
    for (const auto &c : cases) {
        // Each row needs an untouched library, so the fixture is rebuilt by hand. GoogleTest also
        // runs SetUp() before this body and TearDown() after it, so both must bear being called
        // twice in a row.
        SetUp();
        if (c.selected)
            selectNode(nodeTitled(QString::fromUtf8(c.selected)));
        // Null in the first row, where nothing is selected; the comparison below then checks that
        // adding the folder did not create a selection.
        const TGActivityNode *selectedBefore = manager().selectedNode();
        manager().addTopicNamed(QStringLiteral("N"));
        EXPECT_EQ(outline(), QString::fromUtf8(c.outline)) << (c.selected ? c.selected : "none");
        // A new folder is not selected.
        EXPECT_EQ(manager().selectedNode(), selectedBefore);
        TearDown();
    }
}

TEST_F(LibraryOperationsTest, PromptedNamesBecomeSafeTitlesAndBlankOnesTheDefaults)
{
    // Text that is empty or all spaces falls back to "folder" for a folder and "untitled" for an
    // activity or answer key. A slash cannot stand in a file name, so "a/b" becomes "a_b", while
    // the space in "Unit 4" stays.
    const struct
    {
        int type;
        const char *typed;
        const char *title;
    } cases[] = {
        { ActivityManager::NewFolder, "", "folder" },
        { ActivityManager::NewFolder, "   ", "folder" },
        { ActivityManager::NewFolder, "Unit 4", "Unit 4" },
        { ActivityManager::NewActivity, "", "untitled" },
        { ActivityManager::NewActivity, "a/b", "a_b" },
        { ActivityManager::NewAnswerKey, " ", "untitled" },
    };
    for (const auto &c : cases) {
        SetUp();
        // The answer has to be queued before the call, because the prompt is shown and answered
        // inside addActivityForType().
        TGModal::queueAnswer(TGModalAnswer::typed(QString::fromUtf8(c.typed)));
        manager().addActivityForType(c.type);
        // Nothing is selected after SetUp(), so the new entry is the root's first child.
        const TGActivityNode *added = root()->childAtIndex(0);
        ASSERT_TRUE(added);
        EXPECT_EQ(added->title(), QString::fromUtf8(c.title)) << c.typed;
        EXPECT_EQ(added->isTopic(), c.type == ActivityManager::NewFolder);
        if (c.type != ActivityManager::NewFolder) {
            EXPECT_EQ(manager().selectedNode(), added) << "a new item takes the focus";
            EXPECT_FALSE(TGActivityFileManager::activityAXLPathForActivityID(added->activityID()).isNull());
        }
        // Looks in the saved directory document as well, since a title that was right in memory
        // alone would be lost when the library is next read.
        EXPECT_TRUE(directoryDocumentBytes().contains(QStringLiteral("Title=\"%1\"").arg(c.title).toUtf8()));
        TearDown();
    }
}

TEST_F(LibraryOperationsTest, CancelledPromptCreatesNothing)
{
    // Cancelling differs from confirming a blank name: a blank name still creates an entry under
    // the default title, a cancelled prompt leaves the library as it was.
    TGModal::queueAnswer(TGModalAnswer::cancel());
    manager().addActivityForType(ActivityManager::NewActivity);
    EXPECT_EQ(outline(), QStringLiteral("A B F [x]"));
}

TEST_F(LibraryOperationsTest, NewItemInAFolderExpandsIt)
{
    // F is the third child, after A and B. The directory document loads it expanded, so it is
    // collapsed first; otherwise the check for expansion would pass even if adding the item did
    // nothing to the folder.
    root()->childAtIndex(2)->setExpanded(false);
    manager().reloadTrees();
    selectNode(nodeTitled(QStringLiteral("F")));
    TGModal::queueAnswer(TGModalAnswer::typed(QStringLiteral("Quiz")));
    manager().addActivityForType(ActivityManager::NewActivity);
    EXPECT_EQ(outline(), QStringLiteral("A B F [x Quiz]"));
    EXPECT_TRUE(nodeTitled(QStringLiteral("F"))->isExpanded());
    EXPECT_EQ(manager().selectedNode(), nodeTitled(QStringLiteral("Quiz")));
}

TEST_F(LibraryOperationsTest, DeletingAnEntryAboveTheSelectionKeepsTheSameEntrySelected)
{
    // The selected entry lies below the one to be deleted. When A goes, the rows beneath it move
    // up by one, so a selection remembered by row would end on a different entry.
    selectNode(nodeTitled(QStringLiteral("x")));
    // Button 0 confirms the deletion and button 1 is Cancel.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    manager().deleteActivityNode(nodeTitled(QStringLiteral("A")));
    EXPECT_EQ(outline(), QStringLiteral("B F [x]"));
    EXPECT_EQ(manager().selectedNode(), nodeTitled(QStringLiteral("x")));
    EXPECT_EQ(manager().activityNodeInFocus(), nodeTitled(QStringLiteral("x")));
    // Deletion has to reach the disk in two places: the activity's own folder and its ID in the
    // directory document. If the ID stayed, the document would still list an activity whose folder
    // is gone.
    EXPECT_FALSE(QFileInfo::exists(folderOf(a)));
    EXPECT_FALSE(directoryDocumentBytes().contains(a.toUtf8()));
}

TEST_F(LibraryOperationsTest, DeletingTheSelectedEntryAnnouncesTheFocus)
{
    selectNode(nodeTitled(QStringLiteral("x")));
    int announcements = 0;
    // The observer changes a local variable through a reference, so it must be removed before the
    // test returns. The check asks for at least one announcement rather than an exact number, as
    // the focus may be announced more than once during a deletion.
    const auto token = TGNotificationCenter::defaultCenter().addObserver(
        TGActivityNodeSetToFocusNotification, nullptr, [&](const TGNotification &) { ++announcements; });
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    manager().deleteSelectedActivityNode();
    EXPECT_EQ(outline(), QStringLiteral("A B F []"));
    EXPECT_GE(announcements, 1);
    TGNotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(LibraryOperationsTest, DeleteAsksWithTheKindsVerbAndShowsTheTitleAsTyped)
{
    // What the folder contains decides the kind: a .tgn file with an AnswerKeyDataSet root makes
    // an answer key, and a PDF makes a document, which is "removed" as a file rather than
    // "deleted".
    const QString key
        = addLibraryActivity(QStringLiteral("Key"), { { QStringLiteral("Key.tgn"), "<AnswerKeyDataSet/>" } });
    const QString document = addLibraryActivity(QStringLiteral("Notes"), { { QStringLiteral("Notes.pdf"), "%PDF" } });
    reread(); // the two new entries join the library
    // The title holds a percent sign and a "%1" because QString::arg() would treat the latter as a
    // place marker if the title were inserted before another argument. The message has to show
    // both unchanged.
    nodeTitled(QStringLiteral("F"))->setTitle(QStringLiteral("100% %1 sure"));
    const struct
    {
        const char *title;
        const char *message;
    } cases[] = {
        { "100% %1 sure", "Are you sure that you would like to delete the topic \"100% %1 sure\"?" },
        { "Key", "Are you sure that you would like to delete the answer key \"Key\"?" },
        { "Notes", "Are you sure that you would like to remove the file \"Notes\"?" },
        { "A", "Are you sure that you would like to delete the activity \"A\"?" },
    };
    for (const auto &c : cases) {
        // Requests pile up over the rows, so they are cleared to let alertMessages() return this
        // row's message alone.
        TGModal::clearPresentedRequests();
        TGModal::queueAnswer(TGModalAnswer::buttonAt(1)); // Cancel
        manager().deleteActivityNode(nodeTitled(QString::fromUtf8(c.title)));
        EXPECT_EQ(alertMessages(), QStringList { QString::fromUtf8(c.message) });
        EXPECT_TRUE(nodeTitled(QString::fromUtf8(c.title))) << "cancelled, yet deleted: " << c.title;
    }
    // Cancelling must also leave the files alone, which the node checks in the loop cannot show.
    EXPECT_TRUE(QFileInfo::exists(folderOf(key)));
    EXPECT_TRUE(QFileInfo::exists(folderOf(document)));
}

TEST_F(LibraryOperationsTest, DeletingAnEmptyFolderAsksNothing)
{
    // No answer is queued, since a folder without entries is deleted without a question. The
    // folder F in the test above is asked about because it holds x.
    TGActivityNode *empty = manager().addTopicNamed(QStringLiteral("Empty"));
    manager().deleteActivityNode(empty);
    EXPECT_TRUE(TGModal::presentedRequests().isEmpty());
    EXPECT_EQ(outline(), QStringLiteral("A B F [x]"));
}

TEST_F(LibraryOperationsTest, DuplicateGetsItsOwnFolderAndTheSourcesMedia)
{
    // The file holds the three letters "png" and is no real picture, which is enough because the
    // copy is checked for the file's presence and never loaded. The picture added as media below
    // is a real image file.
    TGTestFiles::writeFile(folderOf(a) + QStringLiteral("/Thumbnails/T1.png"), "png");
    const QString picture = QDir(tgTestHomeDirectory()).filePath(QStringLiteral("sun.png"));
    QImage(4, 4, QImage::Format_RGB32).save(picture);
    // Returns the stored file's path, or a null string on failure. Its file name is what the
    // copy's media list is compared with at the end.
    const QString stored = TGMediaManager::addImageWithPathForActivityID(picture, a);
    ASSERT_FALSE(stored.isNull());

    TGActivityNode *copy = manager().addCopyOfActivityNode(nodeTitled(QStringLiteral("A")));
    ASSERT_TRUE(copy);
    EXPECT_EQ(outline(), QStringLiteral("A A B F [x]"));
    // Both entries are titled A, so the outline cannot tell them apart; the ID and the selection
    // show that the returned node is the new one.
    EXPECT_NE(copy->activityID(), a);
    EXPECT_EQ(manager().selectedNode(), copy);
    EXPECT_TRUE(QFileInfo::exists(folderOf(copy->activityID()) + QStringLiteral("/Thumbnails/T1.png")));
    // The activity's own document also records its ID. Copying the folder under a new name is not
    // enough: the ID inside has to be changed too, or the copy would pass for the source once
    // loaded.
    const auto activity = TGActivity::instanceForActivityDocumentAtPath(
        TGActivityFileManager::activityAXLPathForActivityID(copy->activityID()));
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->activityID(), copy->activityID());
    EXPECT_EQ(TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(copy->activityID(), false),
        QStringList { QFileInfo(stored).fileName() });
}

TEST_F(LibraryOperationsTest, DuplicatedDocumentKeepsItsIconPath)
{
    const QString outside = QDir(tgTestHomeDirectory()).filePath(QStringLiteral("Handout.pdf"));
    TGTestFiles::writeFile(outside, "%PDF-1.4");
    manager().addDocumentsForPaths({ outside });
    TGActivityNode *document = nodeTitled(QStringLiteral("Handout"));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->activityType(), int(TGActivityType::Document));
    TGActivityNode *copy = manager().addCopyOfActivityNode(document);
    // The icon path is carried over as it is, while the document itself is copied into the new
    // entry's folder under its old file name.
    EXPECT_EQ(copy->iconImageFilePath(), document->iconImageFilePath());
    EXPECT_TRUE(QFileInfo::exists(folderOf(copy->activityID()) + QStringLiteral("/Handout.pdf")));
}

TEST_F(LibraryOperationsTest, DuplicatingAFolderCopiesEveryEntryBelowIt)
{
    // The copy goes right after the original at the same level. Titles repeat, so the copied child
    // is reached through the returned node and not through nodeTitled(), which would find the
    // original x first.
    TGActivityNode *copy = manager().addCopyOfActivityNode(nodeTitled(QStringLiteral("F")));
    EXPECT_EQ(outline(), QStringLiteral("A B F [x] F [x]"));
    // The child needs an ID and an activity document of its own; sharing those of x would make two
    // entries stand for one activity.
    const QString copiedX = copy->childAtIndex(0)->activityID();
    EXPECT_NE(copiedX, x);
    EXPECT_FALSE(TGActivityFileManager::activityAXLPathForActivityID(copiedX).isNull());
}

TEST_F(LibraryOperationsTest, ThumbnailDroppedOnItsOwnActivityIsRefusedAndOnAnotherCopiesTheQuestion)
{
    const QString source = addLibraryActivity(QStringLiteral("Source"), {}, questionXML(1) + questionXML(2));
    const QString target = addLibraryActivity(QStringLiteral("Target"), {}, questionXML(1));
    reread();
    QMimeData pasteboard;
    // A drag is described in two parts: the pasteboard names the activity it comes from and the
    // drag source gives the question's number, here 1.
    pasteboard.setData(TGThumbnailViewPboardType, source.toUtf8());
    const FakeGrid grid(1);

    ActivityTreeDrop drop;
    drop.pasteboard = &pasteboard;
    drop.dragSource = &grid;
    // Two drops are refused: on the activity the question comes from, and on no entry at all. Both
    // return false and leave the source's questions as they were.
    drop.item = manager().activityNodeForActivityID(source);
    EXPECT_FALSE(manager().nodeDroppedInTreeWithDraggingDictionary(drop));
    drop.item = nullptr;
    EXPECT_FALSE(manager().nodeDroppedInTreeWithDraggingDictionary(drop));
    EXPECT_EQ(questionIDsOf(source), (QStringList { "1", "2" }));

    // Question 1 of the source meets a question 1 already in the target. The target's keeps its
    // number and the copy takes 2, so the order becomes 1, 2.
    drop.item = manager().activityNodeForActivityID(target);
    EXPECT_TRUE(manager().nodeDroppedInTreeWithDraggingDictionary(drop));
    EXPECT_EQ(questionIDsOf(target), (QStringList { "1", "2" })) << "the clashing number is made new";
}

TEST_F(LibraryOperationsTest, QuestionsCopiedFromOneActivityArePastedIntoAnother)
{
    const QString source = addLibraryActivity(QStringLiteral("Source"), {}, questionXML(1) + questionXML(2));
    const QString target = addLibraryActivity(QStringLiteral("Target"), {}, questionXML(1));
    QDir().mkpath(folderOf(source) + QStringLiteral("/Thumbnails"));
    // Unlike the placeholder bytes in the duplication test, this is a real image, because the
    // pasted thumbnail is loaded with QImage at the end.
    QImage(8, 6, QImage::Format_RGB32).save(folderOf(source) + QStringLiteral("/Thumbnails/T2.png"));
    reread();

    selectNode(manager().activityNodeForActivityID(source));
    // Cutting takes question 2 out of the source at once, so the paste below has to work from the
    // pasteboard alone.
    manager().cutQuestionsWithIDs({ 2 });
    EXPECT_EQ(questionIDsOf(source), QStringList { "1" });
    selectNode(manager().activityNodeForActivityID(target));
    manager().pasteQuestionsFromPasteboardAtIndex(0);
    // The number 2 is free in the target, so the pasted question keeps it, and index 0 puts it
    // before the question 1 already there.
    EXPECT_EQ(questionIDsOf(target), (QStringList { "2", "1" }));

    const auto pasted = manager().questionElementFromActivityInFocusForQuestionID(2);
    ASSERT_TRUE(pasted);
    const QString thumbnailID
        = pasted->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("ThumbnailID"), true);
    // The thumbnail gets a new ID even though the question kept its number. The element and the
    // file name have to change together, so the image is looked up under the ID read from the
    // pasted element.
    EXPECT_NE(thumbnailID, QStringLiteral("T2"));
    EXPECT_FALSE(
        QImage(folderOf(target) + QStringLiteral("/Thumbnails/") + thumbnailID + QStringLiteral(".png")).isNull());

    // With 2 and 1 in use, the new question gets 3; index 1 places it between them.
    manager().createNewQuestionAtIndex(1);
    EXPECT_EQ(questionIDsOf(target), (QStringList { "2", "3", "1" }));
}

TEST_F(LibraryOperationsTest, QuestionOperationsWithoutAnEntryInFocusDoNothing)
{
    // SetUp() selects nothing, so these calls have no activity to work on. Comparing the whole
    // directory document shows that they did not write to the library either.
    const QString before = QString::fromUtf8(directoryDocumentBytes());
    manager().createNewQuestionAtIndex(0);
    manager().deleteQuestionsWithIDs({ 1 });
    manager().pasteQuestionsFromPasteboardAtIndex(0);
    EXPECT_EQ(questionIDsOf(a), QStringList());
    EXPECT_EQ(QString::fromUtf8(directoryDocumentBytes()), before);
}
