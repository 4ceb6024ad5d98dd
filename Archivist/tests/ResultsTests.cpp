// The results tab: the tree by class, its flags and state, markup files, the markup and regrade
// grid, the file operations and the report preview.
#include "ArchivistFixture.h"

#include "Archivist/results/LocalResultsController.h"
#include "Archivist/results/Markup.h"
#include "Archivist/results/MarkupRegradeController.h"
#include "Archivist/results/ResultsController.h"
#include "Archivist/results/ResultsFileNode.h"
#include "Archivist/results/ResultsTreeDataSource.h"
#include "Platform/TGDistributedNotificationNames.h"
#include "Reportage/TGReportData.h"
#include "Reportage/TGReportSessionScore.h"
#include "Rosterkit/TGParticipant.h"
#include "Rosterkit/TGParticipantList.h"
#include "Rosterkit/TGParticipantListPicker.h"
#include "Scorebook/TGResultsFileManager.h"

#include <QDBusConnection>
#include <QMainWindow>
#include <QMenu>
#include <QScrollArea>
#include <QTest>

namespace {

// Checks the results tab against result and markup files written into a results folder that is
// emptied before each test. The shared controller reads that folder when it is first asked for, so
// files written later show up only after a reload. Tests build the XML with two helpers, act
// through the local controller, then compare the tree, flattened to one line of text, or the files
// left on disk. Dialogs are answered from a queue, while the grid's runner and the class list
// chooser are replaced by functions that have to be reset afterwards.
const QString kQuestions
    = QStringLiteral("<QuestionList><Question ID=\"1\" Type=\"MultipleChoiceAD\"><Answer>B</Answer></Question>"
                     "<Question ID=\"2\" Type=\"TrueFalse\"><Answer>True</Answer></Question>"
                     "<Question ID=\"3\" Type=\"Opinion\"/></QuestionList>");

// Writes one results file whose questions 1 and 2 have a key and whose question 3 has none. The
// name becomes both the file name and the activity name, which the tree shows as the title. A
// negative status leaves the OnlineStatus element out altogether, which is a case apart from
// status 0. The extra root text goes into the opening tag and must therefore be attributes.
QString writeResults(const QString &name, const QString &className, int status = -1, const QString &participants = {},
    const QString &extraRoot = {})
{
    const QString path = QDir(TGResultsFileManager::resultsDirectory()).filePath(name + QStringLiteral(".tgr"));
    // All three values go in with one call of arg, so a per cent sign followed by a digit in a
    // name isn't taken for another place to fill.
    QString xml
        = QStringLiteral(
              "<ParticipantResultList ActivityID=\"A\" ActivityName=\"%1\" TestNumber=\"7\" ClassName=\"%2\" %3>")
              .arg(name, className, extraRoot)
        + kQuestions;
    if (status >= 0)
        xml += QStringLiteral("<OnlineStatus Status=\"%1\"/>").arg(status);
    xml += participants + QStringLiteral("</ParticipantResultList>");
    TGTestFiles::writeFile(path, xml.toUtf8());
    return path;
}

// The id serves as first name too, and the answers are put in as finished XML. Without a login
// time the attribute is still written, but empty.
QString participantXML(const QString &id, const QString &answers, const QString &loginTime = {})
{
    return QStringLiteral("<Participant LoginTime=\"%1\"><ParticipantID>%2</ParticipantID><FirstName>%2</FirstName>"
                          "<Questions>%3</Questions></Participant>")
        .arg(loginTime, id, answers);
}

// Gives each test an empty results folder, scripted dialogs and a controller that hasn't read
// anything yet.
class ResultsTest : public ArchivistTest
{
protected:
    // Queued answers and recorded requests are static and the folder is on disk, so leftovers of
    // an earlier test would otherwise answer this one's dialogs or appear in its tree.
    void SetUp() override
    {
        ArchivistTest::SetUp();
        TGModal::setScripted(true);
        TGModal::clearQueuedAnswers();
        TGModal::clearPresentedRequests();
        QDir(TGResultsFileManager::resultsDirectory()).removeRecursively();
    }
    // Runner and chooser are static and would outlive the test. Releasing the shared controller
    // makes the next test read its own folder, and it goes before the base class tears down what
    // lies beneath it.
    void TearDown() override
    {
        MarkupRegradeController::setRunner(nullptr);
        TGParticipantListPicker::setChooser(nullptr);
        ResultsController::releaseSharedInstance();
        ArchivistTest::TearDown();
    }
    // Asks for the shared controller on each call instead of keeping a reference, because a test
    // may release it midway; the next call then creates a new one that reads the folder again.
    static LocalResultsController &local() { return *ResultsController::sharedInstance()->localResults(); }
    // Walks the tree depth first and writes a folder as its title with its children in brackets, a
    // file as its bare title. A folder C with the file r gives "C [r]", a root without children an
    // empty string. A null node stands for the root.
    static QString tree(const ResultsFileNode *node = nullptr)
    {
        if (!node)
            node = local().rootNode();
        QStringList parts;
        for (const ResultsFileNode *child : node->children())
            parts << (child->canHaveChildren() ? child->title() + QStringLiteral(" [") + tree(child) + QLatin1Char(']')
                                               : child->title());
        return parts.join(QLatin1Char(' '));
    }
};

} // namespace

TEST_F(ResultsTest, FoldersByClassIgnoringCaseUntitledAndMarkupLast)
{
    writeResults(QStringLiteral("a"), QStringLiteral("Algebra"));
    writeResults(QStringLiteral("b"), QStringLiteral("ALGEBRA"));
    writeResults(QStringLiteral("c"), QStringLiteral("  "));
    writeResults(QStringLiteral("d"), QString());
    local();
    // ALGEBRA joins the folder made for Algebra, and the first spelling stays as its title. A
    // class name of blanks is treated like an empty one, so c and d share the untitled folder.
    EXPECT_EQ(tree(), QStringLiteral("Algebra [a b] untitled [c d]"));
    TGTestFiles::writeFile(QDir(TGResultsFileManager::resultsDirectory()).filePath(QStringLiteral("m.markup")),
        "<ClassDataSet><QuestionList ActivityName=\"Quiz\"/></ClassDataSet>");
    writeResults(QStringLiteral("e"), QStringLiteral("Zoology"));
    local().loadResultFiles();
    // Class folders stand in the order in which their first file is read, so untitled, begun by
    // file c, comes before Zoology from file e. Only the markup folder has a fixed place, at the
    // end.
    EXPECT_EQ(tree(), QStringLiteral("Algebra [a b] untitled [c d] Zoology [e] Markup [Quiz]"));
}

TEST_F(ResultsTest, SelectionFlagsByStatus)
{
    struct Case
    {
        int status;
        bool canRegrade;
    };
    // Here -1 is a file without a status element. Such a file and those with status 0 or 3 can be
    // regraded; 1, 2 and 4 can't.
    const Case cases[] = { { -1, true }, { 0, true }, { 1, false }, { 2, false }, { 3, true }, { 4, false } };
    for (const Case &c : cases) {
        // Emptying the folder on each pass makes the first child of the first folder the file just
        // written.
        QDir(TGResultsFileManager::resultsDirectory()).removeRecursively();
        writeResults(QStringLiteral("r"), QStringLiteral("C"), c.status);
        local().loadResultFiles();
        local().selectNode(local().rootNode()->childAtIndex(0)->childAtIndex(0));
        EXPECT_TRUE(local().resultsFileIsSelected()) << c.status;
        EXPECT_EQ(local().canRegradeOrMarkupFile(), c.canRegrade) << c.status;
        // A selected folder is no results file, so both flags have to fall again.
        local().selectNode(local().rootNode()->childAtIndex(0));
        EXPECT_FALSE(local().resultsFileIsSelected());
        EXPECT_FALSE(local().canRegradeOrMarkupFile());
    }
}

TEST_F(ResultsTest, CollapsingTheSelectedFilesFolderClearsTheFlagAndStateIsRestoredByName)
{
    writeResults(QStringLiteral("r"), QStringLiteral("Biology"));
    writeResults(QStringLiteral("s"), QStringLiteral("Chemistry"));
    local().selectNode(local().rootNode()->childAtIndex(0)->childAtIndex(0));
    ASSERT_TRUE(local().canRegradeOrMarkupFile());
    // Collapsing hides the selected row, and a flag that stayed on would let commands work on a
    // file the user no longer sees.
    local().treeView()->collapse(local().resultFilesDataSource()->indexForNode(local().rootNode()->childAtIndex(0)));
    EXPECT_FALSE(local().canRegradeOrMarkupFile());

    local().treeView()->expand(local().resultFilesDataSource()->indexForNode(local().rootNode()->childAtIndex(1)));
    local().saveResultsFileTreeNodeStates();
    // The document names the folder in other letters; an unknown class changes nothing.
    TGTestFiles::writeFile(TGResultsFileManager::resultsDirectoryDocumentPath(),
        "<ResultsDirectory><ClassList Name=\"CHEMISTRY\" Expanded=\"True\"/><ClassList Name=\"Gone\" "
        "Expanded=\"True\"/>"
        "</ResultsDirectory>");
    // Without the release the tree would keep the state it has in memory; the new controller has
    // to take it from the document.
    ResultsController::releaseSharedInstance();
    // Folder 0 is Biology, which the document doesn't mention, so it starts closed. Folder 1 is
    // Chemistry, found although the document spells it in capitals.
    EXPECT_FALSE(local().rootNode()->childAtIndex(0)->isExpanded());
    EXPECT_TRUE(local().rootNode()->childAtIndex(1)->isExpanded());
}

TEST_F(ResultsTest, OnlyResultsFilesAreDropped)
{
    // The extension counts in either case of letters. A class list is refused, and so is a drag
    // that brings no files at all.
    EXPECT_TRUE(ResultsTreeDataSource::canDropFileNames({ QStringLiteral("/x/a.TGR") }));
    EXPECT_FALSE(ResultsTreeDataSource::canDropFileNames({ QStringLiteral("/x/a.tgl") }));
    EXPECT_FALSE(ResultsTreeDataSource::canDropFileNames({}));
}

// Posts the same notification twice with the same sender identifier in it. Only the connection
// that owns Keystone's name on the bus may cause a reload, so the identifier in the message alone
// isn't enough.
TEST_F(ResultsTest, SessionEndedReloadsOnlyFromKeystone)
{
    local();
    writeResults(QStringLiteral("r"), QStringLiteral("C"));
    // Connections opened under different names are separate clients on the bus, so the receiver
    // can tell the two senders apart even within one process.
    QDBusConnection impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
    TGDistributedNotificationCenter(impostor).postNotificationName(
        QStringLiteral("SessionEnded"), TGKeystoneBundleIdentifier);
    // A reload that must not happen can only be waited for: after 200 ms the tree is still empty
    // although r.tgr is on disk.
    QTest::qWait(200);
    EXPECT_EQ(tree(), QString());
    {
        QDBusConnection keystone
            = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("keystone"));
        // The name has to be owned before the message goes out, since that ownership is all that
        // sets this sender apart from the first one.
        ASSERT_TRUE(keystone.registerService(
            TGDistributedNotificationCenter::busNameForBundleIdentifier(TGKeystoneBundleIdentifier)));
        TGDistributedNotificationCenter(keystone).postNotificationName(
            QStringLiteral("SessionEnded"), TGKeystoneBundleIdentifier);
        // The wait ends as soon as the tree shows the file; five seconds is the upper limit and
        // not the usual duration.
        EXPECT_TRUE(QTest::qWaitFor([] { return tree() == QStringLiteral("C [r]"); }, 5000));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("keystone"));
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
}

TEST_F(ResultsTest, MarkupFileNumbersQuestionsAndReadsBack)
{
    // The three questions cover no answer at all, one plain answer, and a blank plain answer next
    // to an advanced one.
    const QString id = addLibraryActivity(QStringLiteral("Quiz"), {},
        QStringLiteral(
            "<Question ID=\"5\" Type=\"None\" Points=\"0\"/>"
            "<Question ID=\"6\" Type=\"MultipleChoiceAD\" Points=\"2\"><Answers><Answer>C</Answer></Answers></Question>"
            "<Question ID=\"7\" Type=\"Numeric\" Points=\"1\"><Answers><Answer> </Answer>"
            "<AdvancedAnswer Type=\"NumericRange\"><AnswerData><Answer>3-5</Answer></AnswerData></AdvancedAnswer>"
            "</Answers></Question>"));
    // value(0) gives an empty name when no .axl file is found, and the assertion below then stops
    // the test before the activity is used.
    std::unique_ptr<TGActivity> activity = TGActivity::instanceForActivityDocumentAtPath(
        QDir(folderOf(id)).filePath(QDir(folderOf(id)).entryList({ QStringLiteral("*.axl") }).value(0)));
    ASSERT_TRUE(activity);
    const std::unique_ptr<TGXMLDocument> document = Markup::markupDocumentForActivity(*activity);
    const QList<TGXMLElement *> questions
        = document->rootElement()
              ->firstChildElementNamedRecursiveSearch(QStringLiteral("QuestionList"), false)
              ->childElementsNamedRecursiveSearch(QStringLiteral("Question"), false);
    ASSERT_EQ(questions.size(), 3);
    EXPECT_EQ(
        document->rootElement()->stringValueOfAttributeForName(QStringLiteral("Version")), QStringLiteral("1.0.0.0"));
    // Questions are numbered afresh by position, whatever their IDs 5, 6 and 7: IDs count from 0,
    // slide numbers from 1. The answer is None when the activity has no plain answer or only a
    // blank one, as for the first and third.
    const QStringList expected[] = { { "0", "1", "None" }, { "1", "2", "C" }, { "2", "3", "None" } };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(questions[i]->stringValueOfAttributeForName(QStringLiteral("ID")), expected[i][0]);
        EXPECT_EQ(questions[i]->stringValueOfAttributeForName(QStringLiteral("SlideNumber")), expected[i][1]);
        // The plain answer is the last child, so this lookup also holds for the third question,
        // where the advanced answer stands in front.
        EXPECT_EQ(questions[i]->childElements().last()->stringValue(), expected[i][2]);
    }
    EXPECT_EQ(questions[2]->childElements().first()->name(), QStringLiteral("AdvancedAnswer"));

    ASSERT_TRUE(local().createMarkupFileWithActivity(*activity));
    EXPECT_EQ(tree(), QStringLiteral("Markup [Quiz]"));
    const Markup *markup = local().rootNode()->markupTopicNode()->childAtIndex(0)->markup();
    ASSERT_TRUE(markup);
    EXPECT_EQ(markup->questions().size(), 3u);
    // Another activity with the same file name keeps its own markup file.
    TGActivity other(QStringLiteral("OTHER"), 0);
    other.setTitle(QStringLiteral("Quiz"));
    const QString first = LocalResultsController::markupFilePathForActivity(*activity);
    EXPECT_NE(LocalResultsController::markupFilePathForActivity(other), first);
}

TEST_F(ResultsTest, MarkupDateIsPaddedInThePinnedLocale)
{
    // The expected text is English, so the default locale is set first to keep the machine's own
    // language out of the result.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The day is filled up with a space to two characters, so May 6 has two spaces before the 6
    // where a two-digit day would have one.
    EXPECT_EQ(
        Markup::markupDateString(QDateTime(QDate(2024, 5, 6), QTime(9, 0))), QStringLiteral("Monday, May  6, 2024"));
}

TEST_F(ResultsTest, MarkStatesAndScores)
{
    auto element = TGXMLElement::elementWithXMLString(QStringLiteral("<Participant TestNumber=\"12\"/>"));
    MarkedUpParticipant row(*element);
    EXPECT_EQ(row.testNumberString(), QStringLiteral("12"));
    // The last argument says whether the question has a correct answer: Q1 has one, Q2 has none,
    // and the two step differently from here on.
    row.addMarkedAnswerWithIdentifierForQuestionWithIDQuestionHasCorrectAnswer(TGAnswerMark::NotMarked, "Q1", 1, true);
    row.addMarkedAnswerWithIdentifierForQuestionWithIDQuestionHasCorrectAnswer(TGAnswerMark::NotMarked, "Q2", 2, false);
    // Cells: stepping goes 0 -> 1 -> 2 -> 0; without a correct answer it stays at 1.
    const TGAnswerMark withKey[] = { TGAnswerMark::Correct, TGAnswerMark::Incorrect, TGAnswerMark::NotMarked };
    const TGAnswerMark withoutKey[] = { TGAnswerMark::Correct, TGAnswerMark::Correct, TGAnswerMark::Correct };
    for (int i = 0; i < 3; ++i) {
        row.markAnswerAsWithIdentifier(TGMarkStep::NextState, TGAnswerMark::NotMarked, "Q1");
        row.markAnswerAsWithIdentifier(TGMarkStep::NextState, TGAnswerMark::NotMarked, "Q2");
        EXPECT_EQ(row.markedUpAnswerForIdentifier("Q1")->markedAnswer(), withKey[i]);
        EXPECT_EQ(row.markedUpAnswerForIdentifier("Q2")->markedAnswer(), withoutKey[i]);
    }
    // Row stepping: the first cell's next state for all.
    row.markAllAnswersAs(TGMarkStep::SetMark, TGAnswerMark::NotMarked);
    EXPECT_EQ(row.markAllAnswersAs(TGMarkStep::NextState), TGAnswerMark::Correct);
    // Q1 is the first cell and moves from Correct to Incorrect, which becomes the mark of the row
    // and the value returned. Q2 has no key that an answer could miss, so it stays at Correct.
    EXPECT_EQ(row.markAllAnswersAs(TGMarkStep::NextState), TGAnswerMark::Incorrect);
    EXPECT_EQ(row.markedUpAnswerForIdentifier("Q2")->markedAnswer(), TGAnswerMark::Correct);
    EXPECT_EQ(row.markAllAnswersAs(TGMarkStep::NextState), TGAnswerMark::NotMarked);

    row.addMarkedAnswerWithIdentifierForQuestionWithIDQuestionHasCorrectAnswer(TGAnswerMark::NotMarked, "Q3", 3, true);
    row.addMarkedAnswerWithIdentifierForQuestionWithIDQuestionHasCorrectAnswer(TGAnswerMark::NotMarked, "Q4", 4, true);
    row.markAnswerAsWithIdentifier(TGMarkStep::SetMark, TGAnswerMark::Correct, "Q1");
    row.markAnswerAsWithIdentifier(TGMarkStep::SetMark, TGAnswerMark::Correct, "Q3");
    // Q1 and Q3 are correct out of four cells, and 2 of 4 gives 50. Q2 counts among the four
    // although it has no key, and the per cent sign goes in front.
    EXPECT_EQ(row.percentCorrectString(), QStringLiteral("%50"));
}

TEST_F(ResultsTest, RegradeGridAveragesAndStableRewrite)
{
    // Against the keys B and True, p1 has question 1 right, p2 has question 1 right and question 2
    // wrong, and p3 has question 1 wrong. Only p1 answers question 3.
    const QString path = writeResults(QStringLiteral("r"), QStringLiteral("C"), -1,
        participantXML("p1",
            "<Question ID=\"1\"><Answer>B</Answer></Question><Question ID=\"3\"><Answer>x</Answer></Question>",
            QStringLiteral("01/02/2024 09:00:00 AM"))
            + participantXML("p2",
                "<Question ID=\"1\"><Answer>B</Answer></Question><Question ID=\"2\"><Answer>False</Answer></Question>")
            + participantXML("p3", "<Question ID=\"1\"><Answer>A</Answer></Question>"));
    MarkupRegradeController grid;
    grid.implementParticipantResultsAtPath(path);
    ASSERT_EQ(grid.markedUpParticipants().size(), 3u);
    // Two of the three answers are B: 66.7 is rounded up to 67.
    EXPECT_EQ(grid.averageCorrectnessForAnswerColumnWithID("Q1"), QStringLiteral("%67"));
    // Only p2 answered question 2, with False against the key True, so nobody has it right.
    EXPECT_EQ(grid.averageCorrectnessForAnswerColumnWithID("Q2"), QStringLiteral("%0"));
    // Q3 has no correct answer: p1's answer counts; nobody else marked it... p3 has none.
    EXPECT_EQ(grid.averageCorrectnessForAnswerColumnWithID("Q3"), QStringLiteral("%100"));
    grid.markAllAnswers(0);
    // The mark 0 clears all cells. A column without marks has no average, which is a null string
    // and not "%0".
    EXPECT_TRUE(grid.averageCorrectnessForAnswerColumnWithID("Q1").isNull());

    // Accept the graded marks twice: the second grading gives the first one's marks.
    MarkupRegradeController::setRunner(
        [](MarkupRegradeController &) { return int(MarkupRegradeController::Accepted); });
    // The runner stands in for the dialog and accepts at once. The regraded document is only
    // returned, so it is written over the source here to make the second run grade its own result.
    std::unique_ptr<TGXMLDocument> once = MarkupRegradeController::showRegradeWithResultsAtPath(path);
    ASSERT_TRUE(once && once->writeToFile(path));
    MarkupRegradeController first;
    first.implementParticipantResultsAtPath(path);
    std::unique_ptr<TGXMLDocument> twice = MarkupRegradeController::showRegradeWithResultsAtPath(path);
    ASSERT_TRUE(twice);
    // The comparison is byte for byte, so a changed order of elements or an extra attribute would
    // fail as well as a different mark.
    EXPECT_EQ(twice->XMLData(), once->XMLData());
    const QString xml = QString::fromUtf8(once->XMLData());
    EXPECT_TRUE(xml.contains(QStringLiteral("__x__")));
    // The tag has to hold x alone, so the "__x__" looked for above can't satisfy this check.
    EXPECT_TRUE(xml.contains(QStringLiteral("<Answer>x</Answer>"))) << "the answer to a question without a key is kept";
    // The login time has to come through letter for letter, not parsed and written again in
    // another format.
    EXPECT_TRUE(xml.contains(QStringLiteral("LoginTime=\"01/02/2024 09:00:00 AM\"")));
}

TEST_F(ResultsTest, ColumnHeadersCutAnswersOfElevenCharacters)
{
    struct Case
    {
        const char *answer;
        const char *header;
    };
    // Ten characters still fit whole, but eleven are cut to nine and not to ten: ABCDEFGHIJK
    // becomes ABCDEFGHI, so a cut header is shorter than the longest uncut one.
    const Case cases[] = { { "ABCDEFGHIJ", "Q1 (ABCDEFGHIJ)" }, { "ABCDEFGHIJK", "Q1 (ABCDEFGHI)" } };
    for (const Case &c : cases) {
        auto element = TGXMLElement::elementWithXMLString(
            QStringLiteral("<Question ID=\"1\" Type=\"TextEntry\"><Answer>%1</Answer></Question>").arg(c.answer));
        auto question = TGResultsQuestion::questionForTGRQuestionElementIsSpontaneous(*element, false);
        EXPECT_EQ(MarkupRegradeController::columnHeaderText(*question, 1), QString::fromLatin1(c.header));
    }
}

TEST_F(ResultsTest, MarkupModeWritesANewResultsFileAndRemovesTheMarkup)
{
    const QString markupPath = QDir(TGResultsFileManager::resultsDirectory()).filePath(QStringLiteral("quiz.markup"));
    // Of the three questions only the second has a key, B. The other two hold None, so the test
    // covers marks with and without an answer to write.
    TGTestFiles::writeFile(markupPath,
        "<ClassDataSet Date=\"x\" Version=\"1.0.0.0\"><QuestionList ActivityID=\"A\" ActivityName=\"Quiz\" "
        "TestNumber=\"3\">"
        "<Question ID=\"0\" Type=\"None\"><Answer>None</Answer></Question>"
        "<Question ID=\"1\" Type=\"MultipleChoiceAD\"><Answer>B</Answer></Question>"
        "<Question ID=\"2\" Type=\"Opinion\"><Answer>None</Answer></Question></QuestionList></ClassDataSet>");
    writeResults(QStringLiteral("Quiz_3"), QStringLiteral("Old")); // the name is taken already
    // Chooser and runner both have to be in place before the markup file is opened for marking, as
    // they stand in for its two dialogs. This one supplies a class of one participant.
    TGParticipantListPicker::setChooser([] {
        auto list = std::make_unique<TGParticipantList>(0);
        list->setTitle(QStringLiteral("Period 1"));
        auto element = TGXMLElement::elementWithXMLString(
            QStringLiteral("<Participant><ParticipantID>s1</ParticipantID></Participant>"));
        list->addParticipant(std::make_unique<TGParticipant>(*element));
        return list;
    });
    MarkupRegradeController::setRunner([](MarkupRegradeController &grid) {
        // The mark 1 is Correct, given here to each cell of the grid at once.
        grid.markAllAnswers(1);
        return int(MarkupRegradeController::Accepted);
    });
    local().selectNode(local().rootNode()->markupTopicNode()->childAtIndex(0));
    ASSERT_TRUE(local().canRegradeOrMarkupFile());
    local().showQuickmarkRegradeForSelectedMarkupFile();
    // The marks now live in the results file, so the markup file is used up and has to be gone.
    EXPECT_FALSE(QFileInfo::exists(markupPath));
    // A new name beside the results file already kept ("Quiz_3 2" sorts first).
    EXPECT_EQ(tree(), QStringLiteral("Period 1 [Quiz] Old [Quiz_3]"));
    // The new file is read first because of its name, which puts its class folder, Period 1, at
    // the top; that is why the path is taken from the first folder.
    const QString made = local().rootNode()->childAtIndex(0)->childAtIndex(0)->path();
    const QString xml = QString::fromUtf8(TGTestFiles::readFile(made));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ClassID>0</ClassID>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("OnlineClassID")));
    // A cell marked correct is stored as the key itself, so the participant's answer to the second
    // question reads B.
    EXPECT_TRUE(xml.contains(QStringLiteral("<Answer>B</Answer>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("__marked__"))) << "a mark on a question without a key is kept";
    EXPECT_TRUE(xml.contains(QStringLiteral("LoginTime=")));
}

TEST_F(ResultsTest, ContextMenuOffersUploadOnlyForUploadableFiles)
{
    writeResults(QStringLiteral("local"), QStringLiteral("C"), 0);
    writeResults(QStringLiteral("online"), QStringLiteral("C"), 0, {}, QStringLiteral("OnlineClassID=\"9\""));
    writeResults(QStringLiteral("done"), QStringLiteral("C"), 4, {}, QStringLiteral("OnlineClassID=\"9\""));
    // Gives a menu as one line of texts and leaves separators out, so only the commands and their
    // order are compared. The menu is deleted on return, but its texts have been copied by then.
    const auto titles = [](ResultsFileNode *node) {
        QStringList list;
        const std::unique_ptr<QMenu> menu = local().menuForItem(node);
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                list << action->text();
        return list.join(QLatin1Char(','));
    };
    ResultsFileNode *folder = local().rootNode()->childAtIndex(0);
    // Logged out: never an upload.
    EXPECT_EQ(titles(folder->childAtIndex(2)), QStringLiteral("Export...,Delete"));
    EXPECT_EQ(titles(folder), QStringLiteral("Export...,Delete"));
    // Without a node there is no menu, so a caller has to check for null before showing it.
    EXPECT_EQ(local().menuForItem(nullptr), nullptr);
}

TEST_F(ResultsTest, DeletingTheMarkupFolderAndImportsWithADuplicate)
{
    // Both markup files carry the same activity name and differ only in file name, so the delete
    // has to go through all files of the folder and not just one title.
    for (const char *name : { "a.markup", "b.markup" })
        TGTestFiles::writeFile(QDir(TGResultsFileManager::resultsDirectory()).filePath(QString::fromLatin1(name)),
            "<ClassDataSet><QuestionList ActivityName=\"Q\"/></ClassDataSet>");
    writeResults(QStringLiteral("kept"), QStringLiteral("C"));
    local().selectNode(local().rootNode()->markupTopicNode());
    // One answer is queued for two files: the question is asked once for the whole folder.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    local().deleteSelectedResultsFile();
    EXPECT_EQ(tree(), QStringLiteral("C [kept]"));
    EXPECT_TRUE(TGResultsFileManager::markupFilePaths().isEmpty());

    const QString outside = homePath(QStringLiteral("in"));
    QDir().mkpath(outside);
    QStringList paths;
    // The name already taken stands in the middle, so the test shows that a duplicate is skipped
    // without stopping the files after it.
    for (const char *name : { "one", "kept", "two" }) {
        paths << QDir(outside).filePath(QString::fromLatin1(name) + QStringLiteral(".tgr"));
        TGTestFiles::writeFile(paths.last(), "<ParticipantResultList ActivityName=\"X\" ClassName=\"D\"/>");
    }
    // The question about the delete is dropped here, so the messages checked below come from the
    // import alone.
    TGModal::clearPresentedRequests();
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    local().importResultsFilesAtPaths(paths);
    // A duplicate is judged by file name and not by activity name: one.tgr and two.tgr are both
    // called X and both come in.
    EXPECT_EQ(tree(), QStringLiteral("C [kept] D [X X]"));
    EXPECT_EQ(alertMessages(), QStringList { QStringLiteral("A result file with the name 'kept.tgr' already exists") });
}

TEST_F(ResultsTest, ExportAsksBeforeOverwritingAndStripsTheStatus)
{
    writeResults(QStringLiteral("up"), QStringLiteral("C"), 4);
    const QString folder = homePath(QStringLiteral("out"));
    QDir().mkpath(folder);
    ResultsFileNode *file = local().rootNode()->childAtIndex(0)->childAtIndex(0);
    // The target is a folder, and the file keeps its own name inside it. Nothing is in the way
    // yet, so no answer has to be queued.
    local().exportResultsFileNodeToPath(*file, folder);
    const QString copy = QDir(folder).filePath(QStringLiteral("up.tgr"));
    EXPECT_FALSE(QString::fromUtf8(TGTestFiles::readFile(copy)).contains(QStringLiteral("OnlineStatus")));
    // The status is stripped from the copy only; the stored file still needs it to know that it
    // was uploaded.
    EXPECT_TRUE(QString::fromUtf8(TGTestFiles::readFile(file->path())).contains(QStringLiteral("OnlineStatus")));

    TGModal::queueAnswer(TGModalAnswer::buttonAt(1)); // Cancel
    TGTestFiles::writeFile(copy, "mine");
    local().exportResultsFileNodeToPath(*file, folder);
    // The content put there by the test is still intact, so the cancelled export didn't even begin
    // to write.
    EXPECT_EQ(TGTestFiles::readFile(copy), QByteArray("mine"));
    EXPECT_EQ(alertMessages().value(0),
        QStringLiteral("A results file with the name \"up\" already exists. Would you like to overwrite it?"));
}

TEST_F(ResultsTest, AClassNamedToEscapeExportsOnlyInsideTheChosenFolder)
{
    // Joined to the chosen folder, ".." would mean the base folder and "../x" the folder beside
    // it. Neither may be replaced or emptied by the export.
    for (const QString &className : { QStringLiteral(".."), QStringLiteral("../x") }) {
        QDir(TGResultsFileManager::resultsDirectory()).removeRecursively();
        writeResults(QStringLiteral("r"), className);
        // The controller lives on through both passes, so the second class name appears only after
        // a reload.
        local().loadResultFiles();
        const QString base = homePath(QStringLiteral("base"));
        const QString chosen = QDir(base).filePath(QStringLiteral("chosen"));
        QDir().mkpath(chosen);
        // This is exactly where "../x" would lead from the chosen folder; the file in it would
        // vanish if the export overwrote that place.
        const QString sibling = QDir(base).filePath(QStringLiteral("x"));
        QDir().mkpath(sibling);
        TGTestFiles::writeFile(QDir(sibling).filePath(QStringLiteral("keep")), "keep");
        TGModal::queueAnswer(TGModalAnswer::buttonAt(0)); // Overwrite, should it ask
        local().exportResultsFileNodeToPath(*local().rootNode()->childAtIndex(0), chosen);
        EXPECT_TRUE(QFileInfo::exists(QDir(sibling).filePath(QStringLiteral("keep")))) << className.toStdString();
        EXPECT_TRUE(QFileInfo::exists(base)) << className.toStdString();
        // If no question was asked, the answer is still queued and would be taken by a dialog of
        // the next pass.
        TGModal::clearQueuedAnswers();
    }
}

TEST_F(ResultsTest, PreviewShowsForResultsFilesOnlyAndHidesAfterADelete)
{
    writeResults(QStringLiteral("r"), QStringLiteral("C"), -1,
        participantXML("p1", "<Question ID=\"1\"><Answer>B</Answer></Question>"));
    QWidget *tab = ResultsController::sharedInstance()->resultsTabViewItem();
    tab->resize(800, 500);
    // isVisible is true only when all parents are shown as well, so the tab itself has to be on
    // screen for the preview checks to mean anything.
    tab->show();
    local().selectNode(local().rootNode()->childAtIndex(0));
    EXPECT_FALSE(local().reportScrollView()->isVisible());
    local().selectNode(local().rootNode()->childAtIndex(0)->childAtIndex(0));
    EXPECT_TRUE(local().reportScrollView()->isVisible());
    ASSERT_TRUE(local().specificReport());
    // The participant answered one question, but the share is taken of all three in the question
    // list, the one without a key included: 1 of 3 gives 33.
    EXPECT_EQ(
        local().specificReport()->reportData()->participantScores().value(0).percentCorrect, 33); // 1 of 3 questions
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    local().deleteSelectedResultsFile();
    // The deleted file was the selected one, so its report must not stay on show.
    EXPECT_FALSE(local().reportScrollView()->isVisible());
    // The tab belongs to the shared controller, so it is only hidden here and goes when TearDown
    // releases that controller.
    tab->hide();
}
