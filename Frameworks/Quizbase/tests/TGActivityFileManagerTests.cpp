/*
 * Exercises the activity library and its working copy on real files in a temporary support folder,
 * to which an environment variable points the manager. A question ID serves as the version mark:
 * usually 1 for what the library stores and another number for what was edited in the copy. The
 * tests create a copy, update it, then commit, interrupt or abandon it, and read the ID back from
 * disk to see which version is where. Folder listings, hidden entries included, show whether
 * anything was left behind.
 */
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityThumbnail.h"
#include "Testkit/TGScopedEnvironment.h"
#include "Testkit/TGTestFiles.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Step = TGActivityFileManager::CommitStep;

// Every test has its own support folder: its own library and working copy.
class TGActivityFileManagerTest : public testing::Test
{
protected:
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs without its
    // folder.
    void SetUp() override { ASSERT_TRUE(m_support.isValid()); }

    // The interruption is set through a static method and would carry over into the next test, so
    // it is cleared even when a test returns early from an ASSERT.
    void TearDown() override { TGActivityFileManager::setCommitInterruptionForTesting(Step::None); }

    // An activity stored in the library whose one question carries the given ID.
    std::unique_ptr<TGActivity> libraryActivity(const QString &title, const QString &questionID)
    {
        std::unique_ptr<TGActivity> activity = TGActivity::activity();
        activity->setTitle(title);
        std::unique_ptr<TGXMLDocument> document = documentWithQuestion(*activity, questionID);
        EXPECT_TRUE(TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*document, QString()));
        return activity;
    }

    static std::unique_ptr<TGXMLDocument> documentWithQuestion(const TGActivity &activity, const QString &questionID)
    {
        // Every call makes a new document from the activity and adds one question to it, so a test
        // can write version 2 without touching the activity object or an earlier document.
        std::unique_ptr<TGXMLDocument> document = activity.activityDocument();
        TGXMLElement *question = document->rootElement()
                                     ->createAndAddChildNamed(QStringLiteral("Questions"))
                                     ->createAndAddChildNamed(QStringLiteral("Question"));
        question->setAttributeWithStringValue(QStringLiteral("ID"), questionID);
        return document;
    }

    // The ID of the first question in the library's document of the activity; null when unreadable.
    static QString libraryQuestionID(const QString &activityID)
    {
        // Read from disk on each call rather than from an object in memory, so the result is what
        // a later start would load. The null string for an unreadable document equals none of the
        // expected IDs, so such a document fails the comparison.
        const QString path = TGActivityFileManager::activityAXLPathForActivityID(activityID);
        const std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithContentsOfFile(path);
        if (!document)
            return {};
        const TGXMLElement *question
            = document->rootElement()->firstChildElementNamedRecursiveSearch(QStringLiteral("Question"), true);
        return question ? question->stringValueOfAttributeForName(QStringLiteral("ID")) : QString();
    }

    static QStringList libraryEntries()
    {
        // Hidden entries are listed because the folders of an unfinished commit or deletion have
        // names that start with a dot. The lock file is taken out, since it may stay, and sorting
        // by name lets the result be compared with a whole list.
        QStringList entries = QDir(TGActivityFileManager::activitiesDirectory())
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        entries.removeAll(QStringLiteral(".lock"));
        return entries;
    }

    static QImage solidImage(Qt::GlobalColor color)
    {
        // One flat colour, so a single pixel is enough to tell which image was read back.
        QImage image(16, 12, QImage::Format_ARGB32);
        image.fill(color);
        return image;
    }

    // Must stay declared before m_supportVariable, whose initializer reads this path. Members are
    // built in order of declaration and destroyed in reverse, so the folder also outlives the
    // variable that points to it.
    QTemporaryDir m_support;
    // Set before SetUp runs, put back after TearDown.
    TGScopedEnvironment m_supportVariable { "TANAGER_SUPPORT_DIR", QFile::encodeName(m_support.path()) };
};

} // namespace

TEST_F(TGActivityFileManagerTest, WorkingCopyIsCreatedUpdatedCommittedAndRemoved)
{
    const std::unique_ptr<TGActivity> activity = libraryActivity(QStringLiteral("Fractions"), QStringLiteral("1"));
    const QString activityID = activity->activityID();
    const QString libraryFolder = TGActivityFileManager::activityDirectoryForActivityID(activityID);
    ASSERT_FALSE(libraryFolder.isNull());
    EXPECT_EQ(QFileInfo(TGActivityFileManager::activityAXLPathForActivityID(activityID)).fileName(),
        QStringLiteral("Fractions_%1.axl").arg(activity->testNumber()));
    // Red marks the library's image. The same thumbnail ID is saved again in blue through the copy
    // further down, so the colour shows which version a read returns.
    TGActivityThumbnail thumbnail(QStringLiteral("THUMB-1"), 1, solidImage(Qt::red));
    ASSERT_TRUE(TGActivityFileManager::saveThumbnailForActivity(thumbnail, *activity));

    // Create: the copy holds the library's activity, its questions and thumbnails.
    const std::unique_ptr<TGActivity> copy = TGActivityFileManager::createWorkingCopyForActivity(*activity);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->activityID(), activityID);
    EXPECT_EQ(copy->title(), QStringLiteral("Fractions"));
    EXPECT_EQ(TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy(), activityID);
    ASSERT_TRUE(TGActivityFileManager::workingCopyActivityDocument());
    EXPECT_EQ(TGActivityFileManager::thumbnailImageForThumbnailIDForActivity(QStringLiteral("THUMB-1"), *copy)
                  .pixelColor(0, 0),
        QColor(Qt::red));

    // Update: edits and thumbnails go to the copy only.
    ASSERT_TRUE(TGActivityFileManager::updateWorkingCopyWithActivityDocument(
        *documentWithQuestion(*copy, QStringLiteral("2"))));
    TGActivityThumbnail edited(QStringLiteral("THUMB-1"), 1, solidImage(Qt::blue));
    ASSERT_TRUE(TGActivityFileManager::saveThumbnailForActivity(edited, *copy));
    // The library must still answer 1 while the document read through the copy answers 2:
    // activityAXLDocumentForActivity prefers the working copy, and libraryQuestionID goes to the
    // library's path.
    EXPECT_EQ(libraryQuestionID(activityID), QStringLiteral("1"));
    const std::unique_ptr<TGXMLDocument> seen = TGActivityFileManager::activityAXLDocumentForActivity(*copy);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->rootElement()
                  ->firstChildElementNamedRecursiveSearch(QStringLiteral("Question"), true)
                  ->stringValueOfAttributeForName(QStringLiteral("ID")),
        QStringLiteral("2"));

    // Renaming keeps the questions and renames the document file.
    copy->setTitle(QStringLiteral("Fractions/Decimals"));
    // A slash can't be part of a file name, so "Fractions/Decimals" becomes "Fractions_Decimals_"
    // and the test number in the file name. The title itself keeps its slash, as the committed
    // activity shows below.
    ASSERT_TRUE(TGActivityFileManager::updateWorkingCopyWithAttributesOfActivity(*copy));
    const QStringList copyFiles = QDir(TGActivityFileManager::workingCopiesDirectory() + QLatin1Char('/') + activityID)
                                      .entryList({ QStringLiteral("*.axl") }, QDir::Files);
    // Compared with a list of exactly one name, so the file under the former title must be gone
    // and not just joined by a new one.
    EXPECT_EQ(copyFiles, QStringList { QStringLiteral("Fractions_Decimals_%1.axl").arg(copy->testNumber()) });

    // Commit: the library holds the new version, whole, and nothing else.
    ASSERT_TRUE(TGActivityFileManager::commitWorkingCopy());
    // The ID 2 was written before the renaming, so finding it here also shows that updating the
    // attributes kept the questions.
    EXPECT_EQ(libraryQuestionID(activityID), QStringLiteral("2"));
    EXPECT_EQ(QDir(libraryFolder).entryList({ QStringLiteral("*.axl") }, QDir::Files).size(), 1);
    const std::unique_ptr<TGActivity> committed = TGActivity::instanceForActivityDocumentAtPath(
        TGActivityFileManager::activityAXLPathForActivityID(activityID));
    ASSERT_TRUE(committed);
    EXPECT_EQ(committed->title(), QStringLiteral("Fractions/Decimals"));
    // A single entry with the plain ID means that the commit has cleared away the folders it
    // worked with.
    EXPECT_EQ(libraryEntries(), QStringList { activityID });
    // The copy stays for further editing until it is removed.
    EXPECT_EQ(TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy(), activityID);

    ASSERT_TRUE(TGActivityFileManager::removeWorkingCopy());
    EXPECT_TRUE(TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy().isNull());
    EXPECT_FALSE(TGActivityFileManager::workingCopyActivityDocument());
    // With no copy left there is nothing to commit, and the call reports that with false.
    EXPECT_FALSE(TGActivityFileManager::commitWorkingCopy());
    // Without a copy, the activity's files are the library's.
    EXPECT_EQ(TGActivityFileManager::thumbnailImageForThumbnailIDForActivity(QStringLiteral("THUMB-1"), *copy)
                  .pixelColor(0, 0),
        QColor(Qt::blue));
}

TEST_F(TGActivityFileManagerTest, NewActivityIsStoredByItsFirstCommit)
{
    std::unique_ptr<TGActivity> activity = TGActivity::activity();
    activity->setTitle(QStringLiteral("untitled"));
    // The activity was never stored, so the copy has to be made from the object itself. The
    // library path stays null until the commit, which shows that making a copy adds nothing to the
    // library.
    const std::unique_ptr<TGActivity> copy = TGActivityFileManager::createWorkingCopyForActivity(*activity);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(TGActivityFileManager::activityAXLPathForActivityID(activity->activityID()).isNull());
    ASSERT_TRUE(TGActivityFileManager::updateWorkingCopyWithActivityDocument(
        *documentWithQuestion(*copy, QStringLiteral("1"))));
    ASSERT_TRUE(TGActivityFileManager::commitWorkingCopy());
    EXPECT_EQ(libraryQuestionID(activity->activityID()), QStringLiteral("1"));
}

TEST_F(TGActivityFileManagerTest, CommitInterruptedAtAnyStepLeavesAWholeActivity)
{
    // Each round stops the commit one step later. None is left out because it stands for no
    // interruption, and the trace adds the step's number to a failure message.
    for (const Step step : { Step::NewCopyWritten, Step::OldMovedAside, Step::NewMovedIn }) {
        SCOPED_TRACE(static_cast<int>(step));
        const std::unique_ptr<TGActivity> activity = libraryActivity(QStringLiteral("Quiz"), QStringLiteral("1"));
        const QString activityID = activity->activityID();
        const std::unique_ptr<TGActivity> copy = TGActivityFileManager::createWorkingCopyForActivity(*activity);
        ASSERT_TRUE(copy);
        ASSERT_TRUE(TGActivityFileManager::updateWorkingCopyWithActivityDocument(
            *documentWithQuestion(*copy, QStringLiteral("2"))));

        TGActivityFileManager::setCommitInterruptionForTesting(step);
        EXPECT_FALSE(TGActivityFileManager::commitWorkingCopy());
        TGActivityFileManager::setCommitInterruptionForTesting(Step::None);

        // At the moment of the crash one whole version is on disk under one of the commit's names.
        int wholeVersions = 0;
        // An entry counts when its folder holds a document that can be parsed, whatever the folder
        // is called, since in the middle of a commit a whole version may sit under a temporary
        // name.
        for (const QString &entry : libraryEntries()) {
            const QString axl = TGActivityFileManager::activityAXLPathForActivityDirectory(
                TGActivityFileManager::activitiesDirectory() + QLatin1Char('/') + entry);
            if (!axl.isNull() && TGXMLDocument::documentWithContentsOfFile(axl))
                ++wholeVersions;
        }
        // At least one rather than exactly one: the old and the new version can both be whole at
        // the same moment.
        EXPECT_GE(wholeVersions, 1);

        // The next start finishes the commit: the new version, once, with no leftovers.
        TGActivityFileManager::recoverInterruptedCommits();
        // 2 is expected after all three steps, so once the new copy is fully written, recovery
        // goes forward to it and never back to version 1.
        EXPECT_EQ(libraryQuestionID(activityID), QStringLiteral("2"));
        EXPECT_EQ(libraryEntries(), QStringList { activityID });

        // Both go, so that the next round starts with an empty library and its check for a single
        // entry holds.
        TGActivityFileManager::removeWorkingCopy();
        TGActivityFileManager::deleteActivityDirectoryWithID(activityID);
    }
}

TEST_F(TGActivityFileManagerTest, CrashLeftoversAreRecoveredOnTheNextStart)
{
    const std::unique_ptr<TGActivity> activity = libraryActivity(QStringLiteral("Quiz"), QStringLiteral("1"));
    const QString activityID = activity->activityID();
    const QString library = TGActivityFileManager::activitiesDirectory();

    // A copy that was still being written: thrown away, the library's version stays.
    const QString partial = library + QStringLiteral("/.incoming-") + activityID + QStringLiteral(".partial");
    QDir().mkpath(partial);
    // The text breaks off inside an attribute value, so it can't be parsed. Had recovery taken
    // this folder for the new version, the ID read for this activity below would not be 1.
    TGTestFiles::writeFile(partial + QStringLiteral("/Quiz_1.axl"), "<Activity ID=\"");
    // The old version moved aside with no new one: moved back.
    const std::unique_ptr<TGActivity> other = libraryActivity(QStringLiteral("Other"), QStringLiteral("7"));
    // Leaves no folder under the plain ID and no incoming one beside it, so the outgoing folder is
    // the only place where this activity still exists.
    ASSERT_TRUE(QDir().rename(library + QLatin1Char('/') + other->activityID(),
        library + QStringLiteral("/.outgoing-") + other->activityID()));
    // A deletion cut short: finished.
    QDir().mkpath(library + QStringLiteral("/.deleting-GONE"));

    // A new process (here: the same library seen afresh from another support folder path) recovers
    // before its first use.
    QTemporaryDir alias;
    ASSERT_TRUE(alias.isValid());
    const QString link = alias.filePath(QStringLiteral("Support"));
    // The link leads to the same files by another path, which lets one process play the part of a
    // newly started one.
    ASSERT_TRUE(QFile::link(m_support.path(), link));
    // Needs no undoing here, because m_supportVariable puts the variable back when the fixture is
    // destroyed.
    qputenv("TANAGER_SUPPORT_DIR", QFile::encodeName(link));
    // Nothing calls recoverInterruptedCommits in this test: this first lookup under the new path
    // has to set off the recovery by itself.
    EXPECT_EQ(libraryQuestionID(activityID), QStringLiteral("1"));
    EXPECT_EQ(libraryQuestionID(other->activityID()), QStringLiteral("7"));
    QStringList expected = { activityID, other->activityID() };
    // The IDs are generated, so their order isn't known beforehand; libraryEntries returns them
    // sorted by name.
    expected.sort();
    EXPECT_EQ(libraryEntries(), expected);
}

TEST_F(TGActivityFileManagerTest, LeftoverWorkingCopyIsFoundAndResumed)
{
    EXPECT_FALSE(TGActivityFileManager::workingCopyActivityDocument());
    const std::unique_ptr<TGActivity> activity = libraryActivity(QStringLiteral("Unit 3"), QStringLiteral("1"));
    {
        // This object is gone at the end of the block, as after a crash, so what follows can rely
        // only on the files.
        const std::unique_ptr<TGActivity> copy = TGActivityFileManager::createWorkingCopyForActivity(*activity);
        ASSERT_TRUE(copy);
        ASSERT_TRUE(TGActivityFileManager::updateWorkingCopyWithActivityDocument(
            *documentWithQuestion(*copy, QStringLiteral("5"))));
    }
    // A half-made copy beside it is not taken for a working copy.
    QDir().mkpath(TGActivityFileManager::workingCopiesDirectory() + QStringLiteral("/.incoming-XYZ"));

    // After a crash: the copy's document names the activity for the alert...
    const std::unique_ptr<TGXMLDocument> leftover = TGActivityFileManager::workingCopyActivityDocument();
    ASSERT_TRUE(leftover);
    EXPECT_EQ(leftover->rootElement()->stringValueOfAttributeForName(QStringLiteral("Name")), QStringLiteral("Unit 3"));
    EXPECT_EQ(leftover->rootElement()->stringValueOfAttributeForName(QStringLiteral("TestNumber")),
        activity->testNumberString());
    EXPECT_EQ(TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy(), activity->activityID());

    // ...and resuming it reads the unsaved edits, not the library's version.
    const std::unique_ptr<TGActivity> resumed = TGActivity::instanceForAXLActivityDocument(leftover.get());
    // Built from the leftover document alone. It carries the same activity ID as the copy, which
    // is how the next call finds the copy's question 5 instead of the library's 1.
    ASSERT_TRUE(resumed);
    const std::unique_ptr<TGXMLDocument> document = TGActivityFileManager::activityAXLDocumentForActivity(*resumed);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->rootElement()
                  ->firstChildElementNamedRecursiveSearch(QStringLiteral("Question"), true)
                  ->stringValueOfAttributeForName(QStringLiteral("ID")),
        QStringLiteral("5"));
    EXPECT_EQ(libraryQuestionID(activity->activityID()), QStringLiteral("1"));

    // A new working copy replaces the old one.
    const std::unique_ptr<TGActivity> other = libraryActivity(QStringLiteral("Other"), QStringLiteral("1"));
    ASSERT_TRUE(TGActivityFileManager::createWorkingCopyForActivity(*other));
    EXPECT_EQ(TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy(), other->activityID());
    // The list has room for one name only, so the former copy and the half-made .incoming-XYZ
    // folder must both have been removed.
    EXPECT_EQ(QDir(TGActivityFileManager::workingCopiesDirectory())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { other->activityID() });
}

TEST_F(TGActivityFileManagerTest, WorkingCopyTakesOnlyItsOwnActivitysDocument)
{
    // No working copy exists yet, so even a well-formed document has nowhere to go and is refused.
    EXPECT_FALSE(
        TGActivityFileManager::updateWorkingCopyWithActivityDocument(*TGActivity::activity()->activityDocument()));
    const std::unique_ptr<TGActivity> activity = libraryActivity(QStringLiteral("Mine"), QStringLiteral("1"));
    ASSERT_TRUE(TGActivityFileManager::createWorkingCopyForActivity(*activity));

    // A new activity has an ID of its own. Both ways of updating must notice that it differs from
    // the copy's ID; otherwise one activity's content would be committed over another's.
    const std::unique_ptr<TGActivity> stranger = TGActivity::activity();
    EXPECT_FALSE(TGActivityFileManager::updateWorkingCopyWithActivityDocument(
        *documentWithQuestion(*stranger, QStringLiteral("9"))));
    EXPECT_FALSE(TGActivityFileManager::updateWorkingCopyWithAttributesOfActivity(*stranger));
    const std::unique_ptr<TGXMLDocument> document = TGActivityFileManager::workingCopyActivityDocument();
    ASSERT_TRUE(document);
    // Read back from disk, to show that the refused calls did not replace the document before
    // returning false.
    EXPECT_EQ(document->rootElement()->stringValueOfAttributeForName(QStringLiteral("ID")), activity->activityID());
}

TEST_F(TGActivityFileManagerTest, HostileIDsNeverBecomePaths)
{
    const std::unique_ptr<TGActivity> activity = libraryActivity(QStringLiteral("Safe"), QStringLiteral("1"));
    ASSERT_TRUE(TGActivityFileManager::createWorkingCopyForActivity(*activity));
    const QString outside = m_support.path() + QStringLiteral("/outside");

    // Joined to a folder path, an empty ID or "." would name the folder itself, ".." its parent,
    // and a slash or backslash some other place. A leading dot could clash with the manager's own
    // hidden folders, and the last sample contains a tab character.
    for (const char *id : { "", ".", "..", "../outside", "a/b", ".hidden", "x\\y", "tab\there" }) {
        SCOPED_TRACE(id);
        const QString hostile = QString::fromUtf8(id);
        EXPECT_TRUE(TGActivityFileManager::activityDirectoryForActivityID(hostile).isNull());
        EXPECT_TRUE(TGActivityFileManager::activityAXLPathForActivityID(hostile).isNull());
        // If an empty or dot ID got through here, the deletion would hit the whole library or its
        // parent rather than one activity.
        EXPECT_FALSE(TGActivityFileManager::deleteActivityDirectoryWithID(hostile));

        // The same ID now arrives inside a document. No activity may be made from it, and neither
        // the library nor the working copy may store it.
        auto root = std::make_unique<TGXMLElement>(QStringLiteral("Activity"));
        root->setAttributeWithStringValue(QStringLiteral("ID"), hostile);
        const TGXMLDocument document(std::move(root));
        EXPECT_FALSE(TGActivity::instanceForAXLActivityDocument(&document));
        EXPECT_FALSE(TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(document, QString()));
        EXPECT_FALSE(TGActivityFileManager::updateWorkingCopyWithActivityDocument(document));

        // Thumbnail IDs from slides.
        EXPECT_FALSE(TGActivityFileManager::saveThumbnailForActivity(
            TGActivityThumbnail(hostile, 1, solidImage(Qt::red)), *activity));
        EXPECT_TRUE(TGActivityFileManager::thumbnailImageForThumbnailIDForActivity(hostile, *activity).isNull());
    }
    TGXMLElement slide(QStringLiteral("Slide"));
    slide.createAndAddChildNamedWithStringValue(QStringLiteral("ThumbnailID"), QStringLiteral("../../outside/x"));
    TGActivityFileManager::duplicateAndReplaceThumbnailsForSlideElementsOfActivity({ &slide }, *activity);
    // The new ID is generated, so the test can only check that the one from the slide was
    // replaced.
    EXPECT_NE(slide.stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("ThumbnailID"), false),
        QStringLiteral("../../outside/x"));

    EXPECT_FALSE(QFileInfo::exists(outside));
    // The stored activity and its copy must both still be there, so none of the refused calls
    // removed or replaced them.
    EXPECT_EQ(libraryEntries(), QStringList { activity->activityID() });
    EXPECT_EQ(TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy(), activity->activityID());
}

TEST_F(TGActivityFileManagerTest, DuplicatedSlidesGetNewThumbnailIDsAndCopiedImages)
{
    const std::unique_ptr<TGActivity> activity = libraryActivity(QStringLiteral("Slides"), QStringLiteral("1"));
    const std::unique_ptr<TGActivity> copy = TGActivityFileManager::createWorkingCopyForActivity(*activity);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(TGActivityFileManager::saveThumbnailForActivity(
        TGActivityThumbnail(QStringLiteral("A"), 1, solidImage(Qt::green)), *copy));

    // The slides are local objects passed by pointer. The call changes them in place and returns
    // the same pointers, in the order given.
    TGXMLElement first(QStringLiteral("Slide"));
    first.createAndAddChildNamedWithStringValue(QStringLiteral("ThumbnailID"), QStringLiteral("A"));
    TGXMLElement second(QStringLiteral("Slide")); // no thumbnail yet
    const QList<TGXMLElement *> slides
        = TGActivityFileManager::duplicateAndReplaceThumbnailsForSlideElementsOfActivity({ &first, &second }, *copy);
    ASSERT_EQ(slides.size(), 2);
    EXPECT_EQ(slides[0], &first);
    const QString firstID
        = first.stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("ThumbnailID"), false);
    const QString secondID
        = second.stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("ThumbnailID"), false);
    EXPECT_NE(firstID, QStringLiteral("A"));
    // A slide without a thumbnail still gets an ID of its own, but there is no image to copy, so
    // the lookup for secondID below gives a null image.
    EXPECT_FALSE(secondID.isEmpty());
    EXPECT_NE(firstID, secondID);
    EXPECT_EQ(TGActivityFileManager::thumbnailImageForThumbnailIDForActivity(firstID, *copy).pixelColor(0, 0),
        QColor(Qt::green));
    // The image is copied rather than moved, so the slide that the duplicate was made from keeps
    // its thumbnail A.
    EXPECT_FALSE(TGActivityFileManager::thumbnailImageForThumbnailIDForActivity(QStringLiteral("A"), *copy).isNull());
    EXPECT_TRUE(TGActivityFileManager::thumbnailImageForThumbnailIDForActivity(secondID, *copy).isNull());
}

TEST_F(TGActivityFileManagerTest, DeletingAnActivityRemovesItsFolder)
{
    const std::unique_ptr<TGActivity> activity = libraryActivity(QStringLiteral("Gone"), QStringLiteral("1"));
    ASSERT_TRUE(TGActivityFileManager::deleteActivityDirectoryWithID(activity->activityID()));
    EXPECT_TRUE(TGActivityFileManager::activityDirectoryForActivityID(activity->activityID()).isNull());
    EXPECT_TRUE(libraryEntries().isEmpty());
    // The folder is already gone, so a second deletion reports false rather than success.
    EXPECT_FALSE(TGActivityFileManager::deleteActivityDirectoryWithID(activity->activityID()));
}

TEST_F(TGActivityFileManagerTest, LinkedItemsAreTheWorkingCopysLinksOnceEach)
{
    const std::unique_ptr<TGActivity> activity = libraryActivity(QStringLiteral("Links"), QStringLiteral("1"));
    const std::unique_ptr<TGActivity> copy = TGActivityFileManager::createWorkingCopyForActivity(*activity);
    ASSERT_TRUE(copy);
    // The activity has a question but no links yet, which gives an empty list.
    EXPECT_TRUE(TGActivityFileManager::linkedItemElementsFromActivityDirectoryDocument().empty());

    QString error;
    std::unique_ptr<TGXMLDocument> document = copy->activityDocument();
    // Four links in different places: a document on an image link, a web address inside the Links
    // of a text object, the same document again without a Type, and a web address whose reference
    // is blank.
    ASSERT_TRUE(document->rootElement()->createAndAddChildNamedWithRawXMLError(QStringLiteral("Questions"),
        QStringLiteral(
            "<Question ID=\"1\"><Slides><Slide><ScreenObjects>"
            "<ScreenObject Type=\"ImageLink\"><Link Type=\"Document\" Reference=\"abc123\" "
            "FriendlyName=\"Notes.pdf\"/></ScreenObject>"
            "<ScreenObject Type=\"Text\"><Links><Link Type=\"URL\" Reference=\"www.example.com\" Start=\"0\" "
            "Length=\"4\"/></Links></ScreenObject>"
            "<ScreenObject Type=\"Image\"><Link Reference=\"abc123\" FriendlyName=\"Notes.pdf\"/></ScreenObject>"
            "<ScreenObject Type=\"Image\"><Link Type=\"URL\" Reference=\" \"/></ScreenObject>"
            "</ScreenObjects></Slide></Slides></Question>"),
        &error))
        << error.toStdString();
    ASSERT_TRUE(TGActivityFileManager::updateWorkingCopyWithActivityDocument(*document));

    const std::vector<std::unique_ptr<TGXMLElement>> items
        = TGActivityFileManager::linkedItemElementsFromActivityDirectoryDocument();
    // Four links come down to two: the second abc123 repeats the first, and the blank reference is
    // left out. The rest keep their order in the document.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->name(), QStringLiteral("LinkedItem"));
    // The reference has no extension, so the file name takes it from the friendly name: abc123 and
    // Notes.pdf give abc123.pdf.
    EXPECT_EQ(items[0]->stringValueOfAttributeForName(QStringLiteral("FileName")), QStringLiteral("abc123.pdf"));
    EXPECT_EQ(items[0]->stringValueOfAttributeForName(QStringLiteral("FriendlyName")), QStringLiteral("Notes.pdf"));
    // A URL link has no file behind it, so its reference is passed on unchanged, with no extension
    // added.
    EXPECT_EQ(items[1]->stringValueOfAttributeForName(QStringLiteral("FileName")), QStringLiteral("www.example.com"));
    // The attribute is missing altogether, not present with an empty value, when the link has no
    // friendly name.
    EXPECT_FALSE(items[1]->hasAttribute(QStringLiteral("FriendlyName")));
}
