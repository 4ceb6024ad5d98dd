// Reading the library from its directory document, focus, and saving.
#include "ArchivistFixture.h"

#include "Archivist/app/AppController.h"
#include "Archivist/library/ActivityTreeDataSource.h"
#include "Platform/TGNotificationCenter.h"

#include <QSignalSpy>

namespace {

// One row for the title test: the Name attribute as it stands in the directory document, and the
// title the entry should get from it.
struct NameCase
{
    const char *name;
    const char *title;
};

} // namespace

// Covers entries that have a Name but no Title attribute. "Unit_1_Review" is cut at the first
// underscore, not the last, and gives "Unit"; "_leading" has its underscore at position 0, so
// nothing is left and the title is empty.
TEST_F(ArchivistTest, EntryTitleIsTheNameUpToItsFirstUnderscore)
{
    const NameCase cases[] = {
        { "Fractions_3012", "Fractions" },
        { "Unit_1_Review", "Unit" },
        { "Plain name", "Plain name" },
        { "_leading", "" },
    };
    for (const NameCase &c : cases) {
        const auto element
            = TGXMLElement::elementWithXMLString(QStringLiteral("<Topic Name=\"%1\"/>").arg(QString::fromUtf8(c.name)));
        const auto node = manager().activityNodeFromActivityElement(*element);
        // An empty title is still a valid entry, so the node must exist before its title is
        // compared.
        ASSERT_TRUE(node) << c.name;
        EXPECT_EQ(node->title(), QString::fromUtf8(c.title)) << c.name;
    }
}

// Any value other than "true", and a missing attribute as well, leaves the folder collapsed.
TEST_F(ArchivistTest, FolderIsExpandedOnlyForTrueInAnyCase)
{
    const struct
    {
        // Holds the whole attribute text and not just its value, so that the last row can leave
        // the attribute out.
        const char *attribute;
        bool expanded;
    } cases[] = { { "Expanded=\"true\"", true }, { "Expanded=\"TRUE\"", true }, { "Expanded=\"True\"", true },
        { "Expanded=\"Yes\"", false }, { "", false } };
    for (const auto &c : cases) {
        const auto element = TGXMLElement::elementWithXMLString(
            QStringLiteral("<Topic Name=\"F\" %1/>").arg(QString::fromUtf8(c.attribute)));
        EXPECT_EQ(manager().activityNodeFromActivityElement(*element)->isExpanded(), c.expanded) << c.attribute;
    }
}

// The element names are mismatched on purpose: the answer key is listed as a plain Activity and
// the plain lesson as a CustomDocument. The type must follow the files in the entry's folder, here
// a .tgn, nothing extra, and a .pdf.
TEST_F(ArchivistTest, KindComesFromTheEntrysFilesNotFromTheElementName)
{
    const QString key
        = addLibraryActivity(QStringLiteral("Quiz"), { { QStringLiteral("Quiz.tgn"), "<AnswerKeyDataSet/>" } });
    const QString plain = addLibraryActivity(QStringLiteral("Lesson"));
    const QString document = addLibraryActivity(QStringLiteral("Notes"), { { QStringLiteral("Notes.pdf"), "%PDF" } });
    const struct
    {
        QString element;
        QString activityID;
        QString title;
        int type;
    } cases[] = {
        { QStringLiteral("Activity"), key, QStringLiteral("Quiz"), int(TGActivityType::AnswerKey) },
        { QStringLiteral("CustomDocument"), plain, QStringLiteral("Lesson"), int(TGActivityType::Activity) },
        { QStringLiteral("ScoreslipDocument"), document, QStringLiteral("Notes"), int(TGActivityType::Document) },
    };
    for (const auto &c : cases) {
        const auto element = TGXMLElement::elementWithXMLString(
            QStringLiteral("<%1 Name=\"%2_7\" ID=\"%3\"/>").arg(c.element, c.title, c.activityID));
        const auto node = manager().activityNodeFromActivityElement(*element);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->activityType(), c.type) << c.element.toStdString();
        EXPECT_EQ(node->activityID(), c.activityID);
    }
    // For a document entry the icon path is the path of the document file itself.
    const auto element = TGXMLElement::elementWithXMLString(
        QStringLiteral("<ScoreslipDocument Name=\"Notes_7\" ID=\"%1\"/>").arg(document));
    EXPECT_EQ(
        manager().activityNodeFromActivityElement(*element)->iconImageFilePath(), folderOf(document) + "/Notes.pdf");
}

// Of the four entries inside or beside the folder only "Kept" can be loaded. A bad entry must not
// stop its siblings, so "Kept" still appears under "Unit" although two unusable ones come before
// it.
TEST_F(ArchivistTest, UnusableEntriesAreSkippedWithTheirMessagesAndTheRestLoads)
{
    const QString kept = addLibraryActivity(QStringLiteral("Kept"));
    writeDirectoryDocument(QStringLiteral("<Folder Name=\"Top\"/>"
                                          "<Topic Name=\"Unit\"><Folder Name=\"Inner\" ID=\"X1\"/>"
                                          "<Activity Name=\"Bad_1\" ID=\"../../etc\"/>"
                                          "<Activity Name=\"Kept_1\" ID=\"%1\"/></Topic>")
                               .arg(kept));
    // The capture has to exist before the library is attached, because the messages are logged
    // during loading.
    TGLogCapture log;
    attachLibrary();
    EXPECT_EQ(log.count(QStringLiteral("Activity from directory document not found.")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to load activity with ID: X1")));
    EXPECT_EQ(outline(), QStringLiteral("Unit [Kept]"));
}

// The directory document gives the order, but the activities on disk decide what exists. "Listed"
// keeps its place, "Unlisted" is added after it, and "Gone" has no activity behind its ID and is
// dropped.
TEST_F(ArchivistTest, ActivitiesTheDocumentDoesNotListJoinTheLibraryAndMissingOnesLeaveIt)
{
    const QString listed = addLibraryActivity(QStringLiteral("Listed"));
    addLibraryActivity(QStringLiteral("Unlisted"));
    writeDirectoryDocument(QStringLiteral("<Activity Name=\"Listed_1\" ID=\"%1\"/>"
                                          "<Activity Name=\"Gone_1\" ID=\"0F00-GONE\"/>")
                               .arg(listed));
    attachLibrary();
    EXPECT_EQ(outline(), QStringLiteral("Listed Unlisted"));
}

// The typed "a/b" becomes "a_b", since a slash cannot be part of a file name. That title contains
// the very character at which a Name is cut, so a reload relying on the Name alone would return
// "a".
TEST_F(ArchivistTest, TitleWithUnderscoresSurvivesAReload)
{
    attachLibrary();
    TGModal::queueAnswer(TGModalAnswer::typed(QStringLiteral("a/b")));
    manager().addActivityForType(ActivityManager::NewActivity);
    ASSERT_EQ(outline(), QStringLiteral("a_b"));
    const QString activityID = root()->childAtIndex(0)->activityID();
    EXPECT_TRUE(
        QFileInfo(TGActivityFileManager::activityAXLPathForActivityID(activityID)).fileName().startsWith("a_b_"));

    // Releasing the shared manager discards the tree in memory, so the second attach has to read
    // everything from disk.
    ActivityManager::releaseSharedInstance();
    attachLibrary();
    EXPECT_EQ(outline(), QStringLiteral("a_b"));
    EXPECT_EQ(root()->childAtIndex(0)->activityID(), activityID);
}

// Saves a loaded tree, loads it again and compares the outlines, covering titles with underscores,
// an empty folder, an expanded folder and an answer key.
TEST_F(ArchivistTest, WrittenDocumentReadsBackIntoTheSameTree)
{
    const QString key
        = addLibraryActivity(QStringLiteral("Key"), { { QStringLiteral("Key.tgn"), "<AnswerKeyDataSet/>" } });
    const QString lesson = addLibraryActivity(QStringLiteral("Lesson_2 (draft)"));
    // "Unit_1" has a Title and keeps its underscore, while "Key_1" has only a Name and is cut to
    // "Key". The Name "x" does not show up in the outline.
    writeDirectoryDocument(QStringLiteral("<Topic Name=\"Unit_1\" Title=\"Unit_1\" Expanded=\"True\">"
                                          "<Activity Name=\"x\" Title=\"Lesson_2 (draft)\" ID=\"%1\"/>"
                                          "<Topic Name=\"Empty\"/></Topic><Activity Name=\"Key_1\" ID=\"%2\"/>")
                               .arg(lesson, key));
    attachLibrary();
    const QString before = outline();
    manager().saveActivityDirectoryDocumentForActivityTreeRoot();
    ActivityManager::releaseSharedInstance();
    attachLibrary();
    EXPECT_EQ(outline(), before);
    // The comparison above would also pass if both loads were wrong in the same way, so the
    // outline is checked against its full text too.
    EXPECT_EQ(before, QStringLiteral("Unit_1 [Lesson_2 (draft) Empty []] Key"));
    EXPECT_TRUE(root()->childAtIndex(0)->isExpanded());
    EXPECT_EQ(root()->childAtIndex(1)->activityType(), int(TGActivityType::AnswerKey));
}

// Each change of selection posts one notification from the manager, and the manager's own focus
// has to agree with it.
TEST_F(ArchivistTest, FocusFollowsTheSelectionAndIsAnnounced)
{
    addLibraryActivity(QStringLiteral("First"));
    addLibraryActivity(QStringLiteral("Second"));
    ActivityTree *tree = attachLibrary();
    QList<TGNotification> posted;
    const auto token = TGNotificationCenter::defaultCenter().addObserver(
        TGActivityNodeSetToFocusNotification, nullptr, [&](const TGNotification &n) { posted << n; });

    tree->selectRow(0);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].object, &manager());
    // The node travels as a plain pointer in a QVariant, so a receiver has to ask for exactly
    // void*.
    EXPECT_EQ(posted[0].userInfo.value(TGActivityNodeKey).value<void *>(), root()->childAtIndex(0));
    EXPECT_EQ(manager().activityNodeInFocus(), root()->childAtIndex(0));
    EXPECT_EQ(manager().activityIDOfNodeInFocus(), root()->childAtIndex(0)->activityID());

    tree->deselectAll();
    ASSERT_EQ(posted.size(), 2);
    // Losing the focus is announced by leaving the key out, not by storing a null pointer under
    // it.
    EXPECT_FALSE(posted[1].userInfo.contains(TGActivityNodeKey));
    EXPECT_EQ(manager().activityNodeInFocus(), nullptr);
    // The callback refers to a local list and the center outlives the test, so the observer is
    // removed before the list goes out of scope.
    TGNotificationCenter::defaultCenter().removeObserver(token);
}

// The node in focus keeps what it loaded: reporting the same selection again neither reads the
// file nor posts a notification.
TEST_F(ArchivistTest, SelectingTheNodeInFocusAgainDoesNotReloadIt)
{
    const QString activityID = addLibraryActivity(QStringLiteral("Before"));
    ActivityTree *tree = attachLibrary();
    tree->selectRow(0);
    ASSERT_EQ(manager().activityNodeInFocus()->title(), QStringLiteral("Before"));

    // The document changes behind the library's back; a second click must not read it again.
    TGActivity renamed(activityID, 0);
    // Changes the title on disk through a separate TGActivity object, so a new read would show up
    // as "After".
    renamed.setTitle(QStringLiteral("After"));
    TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*renamed.activityDocument(), QString());
    int announcements = 0;
    const auto token = TGNotificationCenter::defaultCenter().addObserver(
        TGActivityNodeSetToFocusNotification, nullptr, [&](const TGNotification &) { ++announcements; });
    // Calls the handler directly with the selection unchanged, as a second click on the same row
    // would.
    manager().nodeWasSelectedInTree(tree);
    EXPECT_EQ(manager().activityNodeInFocus()->title(), QStringLiteral("Before"));
    EXPECT_EQ(announcements, 0);
    TGNotificationCenter::defaultCenter().removeObserver(token);
}

// Expanding a folder only marks the library as changed, and quitting writes it. Saving clears the
// mark, so the next quit has nothing to write.
TEST_F(ArchivistTest, ExpandingThenQuittingSavesOnceAndNoChangeWritesNothing)
{
    const QString inner = addLibraryActivity(QStringLiteral("Inner"));
    writeDirectoryDocument(
        QStringLiteral("<Topic Name=\"Unit\"><Activity Name=\"Inner_1\" ID=\"%1\"/></Topic>").arg(inner));
    const QString path = TGActivityFileManager::activityDirectoryDocumentPath();
    // Read before the library is attached, so the comparisons also cover anything that loading
    // itself might write.
    const QByteArray original = directoryDocumentBytes();

    // Each call builds a fresh controller, so the mark for unsaved changes cannot live there
    // between calls. terminate() has to return, because the test goes on to inspect the file.
    const auto quit = [] {
        AppController application;
        application.setQuitHandler({});
        application.terminate();
    };
    ActivityTree *tree = attachLibrary();
    quit();
    EXPECT_EQ(directoryDocumentBytes(), original);

    // Expands through the view, as a user would, so the change has to find its way from the tree
    // to the node.
    tree->expand(manager().activityTreeDataSource()->indexForNode(root()->childAtIndex(0)));
    EXPECT_TRUE(root()->childAtIndex(0)->isExpanded());
    EXPECT_EQ(directoryDocumentBytes(), original); // only marked
    quit();
    const QByteArray saved = directoryDocumentBytes();
    EXPECT_NE(saved, original);
    EXPECT_TRUE(saved.contains("Expanded=\"True\""));
    // A second save could write identical bytes and go unnoticed. With the file removed, any write
    // would bring it back.
    QFile::remove(path);
    quit();
    EXPECT_FALSE(QFileInfo::exists(path)) << "saved a second time without a change";
}

// Both panes show the same library but there is one focus, so selecting in the second pane must
// clear the first, where -1 means no row is selected.
TEST_F(ArchivistTest, SelectingInASecondPaneClearsTheFirst)
{
    addLibraryActivity(QStringLiteral("One"));
    addLibraryActivity(QStringLiteral("Two"));
    ActivityTree *first = attachLibrary();
    ActivityTree *second = manager().createAndAddActivityTreeController();
    first->selectRow(0);
    second->selectRow(1);
    EXPECT_EQ(first->selectedRow(), -1);
    EXPECT_EQ(manager().activityTreeWithFocus(), second);
    EXPECT_EQ(manager().activityNodeInFocus(), root()->childAtIndex(1));
}

// Title and question text reach the page by different routes, so both carry markup. The question
// is escaped once in the XML and turns into a real tag when parsed, so the page has to escape it
// again.
TEST_F(ArchivistTest, InformationPageEscapesTextFromDocuments)
{
    addLibraryActivity(QStringLiteral("<b>Tom</b> & Jerry"), {},
        QStringLiteral(
            "<Question ID=\"1\" Type=\"TrueFalse\"><QuestionTextInfo><Text>&lt;img src=x onerror=alert(1)&gt;</Text>"
            "</QuestionTextInfo></Question>"));
    ActivityTree *tree = attachLibrary();
    tree->selectRow(0);
    const QString html = manager().activityNodeInFocus()->activityInfoHTML();
    // Matching the exact text also rules out escaping twice, which would give "&amp;lt;" instead
    // of "&lt;".
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;Tom&lt;/b&gt; &amp; Jerry")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt;")));
    EXPECT_FALSE(html.contains(QStringLiteral("<img")));
    EXPECT_TRUE(html.contains(QStringLiteral("True/False")));
}

// The question holds two Text elements, and the rich text of the slide comes first in the
// document. Taking the first one found would put RTF codes on the page.
TEST_F(ArchivistTest, InformationPageShowsTheQuestionsPlainTextNotTheSlidesRichText)
{
    addLibraryActivity(QStringLiteral("Planets"), {},
        QStringLiteral("<Question ID=\"1\" Type=\"TrueFalse\"><Slides><Slide><ScreenObject Type=\"Text\">"
                       "<Text>{\\rtf1\\ansi Is Mars red?}</Text></ScreenObject></Slide></Slides>"
                       "<QuestionTextInfo><Text>Is Mars red?</Text></QuestionTextInfo></Question>"));
    ActivityTree *tree = attachLibrary();
    tree->selectRow(0);
    const QString html = manager().activityNodeInFocus()->activityInfoHTML();
    // Matching the whole table cell shows that nothing else was put in beside the question text.
    EXPECT_TRUE(html.contains(QStringLiteral("<td>Is Mars red?</td>"))) << qPrintable(html);
    EXPECT_FALSE(html.contains(QStringLiteral("rtf1")));
}
