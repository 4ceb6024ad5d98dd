// The slide trees: building, drop rules and drops, selection and focus, the context menu, the
// panes of the splitter, following the question notifications, and the thumbnails.
#include "DraftboardFixture.h"

#include "Draftboard/tree/SlideThumbnailLoader.h"
#include "Draftboard/tree/SlideTreeController.h"
#include "Draftboard/tree/SlideTreeDataSource.h"
#include "Draftboard/tree/SlideTreeDelegate.h"
#include "Draftboard/tree/SlideTreePanes.h"
#include "Quizbase/TGActivityThumbnail.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Slidework/slide/TGSlideRenderer.h"
#include "Widgetry/TGMenuItemExtensions.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTreeView>

namespace {

// The window's side, recorded.
class RecordingWindow : public SlideTreeDelegate
{
public:
    // Each override appends one entry to calls as it arrives, so a single list comparison checks
    // which callbacks came, how often and in what order.
    void slideTreeWillChangeSelection() override { calls << QStringLiteral("willChangeSelection"); }
    void slideTreeDidMoveThumbnail() override { calls << QStringLiteral("didMove"); }
    // The flag is formatted as a number: true is recorded as "modified 1", false as "modified 0".
    void setSlideHasBeenModified(bool modified) override { calls << QStringLiteral("modified %1").arg(modified); }
    void applyQuestionSetupToControlBoxForQuestion(LocalQuestion *question) override
    {
        // A null question is a valid argument and gets its own entry, "setup none", which the
        // deselection test expects.
        calls << (question ? QStringLiteral("setup %1").arg(question->questionID()) : QStringLiteral("setup none"));
    }
    void setClientSlideForSlideElement(TGXMLElement *slideElement) override
    {
        // The element is recorded by its thumbnail ID, so expectations can name a slide without
        // holding its pointer; null becomes "slide none".
        calls << (slideElement ? QStringLiteral("slide ") + LocalQuestion::thumbnailIDForSlideElement(slideElement)
                               : QStringLiteral("slide none"));
    }
    void performToolbarItemAction(QObject *sender) override
    {
        // Only the sender's tag is kept, so a menu command is recognised by its number, for
        // example "toolbar 5".
        calls << QStringLiteral("toolbar %1").arg(Widgetry::tag(sender));
    }
    void performNewQuestionAction(QObject *sender) override
    {
        calls << QStringLiteral("new question %1").arg(Widgetry::tag(sender));
    }

    // Opening an activity and selecting a slide add entries too, so tests clear the list right
    // before the steps they compare.
    QStringList calls;
};

// Tests open an activity with open() or openXML(), act through m_panes and then usually compare
// treeShape(), read from the data source, with modelShape(), read from the questions. The two must
// agree after every change, whichever side started it.
class SlideTreeTest : public DraftboardTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first; the slide controller is asked for its panes only afterwards.
        DraftboardTest::SetUp();
        // The window's own trees (there is one set per editor), reporting to a recorded window.
        m_panes = slideController().slideTreePanes();
        m_panes->setDelegate(&m_window);
    }
    void TearDown() override
    {
        // The recorder is a member of this fixture, so it is detached before the base tear-down
        // begins and the panes keep no pointer to it. The panes belong to the editor and are only
        // let go of here, not deleted.
        m_panes->setDelegate(nullptr);
        m_panes = nullptr;
        DraftboardTest::TearDown();
    }

    // Question i (from 1) of the given type with the given number of slides: "Ti-0", "Ti-1", ...
    void open(const QList<std::pair<QString, int>> &questions)
    {
        // The questions are numbered by position from 1, so the first pair gets question ID 1 and
        // slides "T1-0", "T1-1" and so on.
        QString xml;
        for (int i = 0; i < questions.size(); ++i)
            xml += questionXML(quint32(i + 1), questions.at(i).first, questions.at(i).second);
        openXML(xml);
    }
    void openXML(const QString &xml)
    {
        // The activity goes through the library and is loaded from its path, as opposed to being
        // handed to the manager directly. A failing ASSERT below leaves only this helper; the
        // calling test runs on.
        const QString activityID = addLibraryActivity(QStringLiteral("Tree"), xml);
        ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
        ASSERT_TRUE(dataSource());
        // Entries caused by loading are dropped, so an expected list begins with the test's own
        // first step.
        m_window.calls.clear();
    }

    SlideTreeDataSource *dataSource() const { return m_panes->slideTreeDataSource(); }
    // The node is looked up again on each call, so tests need not hold a node pointer across a
    // change that may rebuild the tree.
    TGActivityThumbnail *node(const QString &id) const { return dataSource()->thumbnailForID(id); }
    // value(0) gives a null pointer when there are no panes, where at(0) would assert.
    SlideTreeController *firstPane() const { return m_panes->panes().value(0); }

    // The tree as thumbnail IDs: "Q(child child)" per question.
    QStringList treeShape() const
    {
        // Only two levels are read, questions and their children. A question with slides T1-0,
        // T1-1 and T1-2 gives "T1-0(T1-1 T1-2)", and one with a single slide gives "T2-0()".
        QStringList shape;
        const TGActivityThumbnail *root = dataSource()->rootNode();
        for (int i = 0; i < root->childCount(); ++i) {
            const TGActivityThumbnail *question = root->childAtIndex(i);
            QStringList children;
            for (int k = 0; k < question->childCount(); ++k)
                children << question->childAtIndex(k)->identifier();
            shape << question->identifier() + QStringLiteral("(") + children.join(QLatin1Char(' '))
                    + QStringLiteral(")");
        }
        return shape;
    }
    // The same read from the questions.
    QStringList modelShape()
    {
        QStringList shape;
        for (const LocalQuestion *question : manager().questions()) {
            // The first slide stands for the question itself, so its ID is taken off the list and
            // the rest become the children. takeFirst() needs a non-empty list, so every question
            // must have at least one slide.
            QStringList ids = LocalQuestion::thumbnailIDsForSlideElements(question->slideElements());
            const QString first = ids.takeFirst();
            shape << first + QStringLiteral("(") + ids.join(QLatin1Char(' ')) + QStringLiteral(")");
        }
        return shape;
    }

    // A drag of the thumbnail dropped at row (-1: onto the item) of parent (nullptr: the root).
    bool drop(const QString &dragged, const QString &parent, int row)
    {
        // The drag carries nothing but the thumbnail ID as plain text; the data source has to find
        // the node from that.
        QMimeData data;
        data.setText(dragged);
        // Only a null parent string means the root. It is turned into a null node, for which the
        // data source is asked for the index.
        const QModelIndex parentIndex = dataSource()->indexForThumbnail(parent.isNull() ? nullptr : node(parent));
        return dataSource()->dropMimeData(&data, Qt::MoveAction, row, 0, parentIndex);
    }

    QStringList titles(const QMenu *menu) const
    {
        // Submenus appear by their title only; their own items are read with a second call on the
        // submenu.
        QStringList list;
        for (const QAction *action : menu->actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    }

    // The slide of the ID drawn here, the way every thumbnail is.
    QImage drawnDirectly(const QString &id)
    {
        // Drawn synchronously from the current slide element at 160 by 120, the size of the loaded
        // thumbnails, so that pixels at the same position can be compared.
        return TGSlideRenderer::newThumbnailImageForSlideElementScaleThumbnailSize(
            manager().slideElementForThumbnailID(id), QSizeF(160, 120));
    }
    bool waitForThumbnails()
    {
        // qWaitFor keeps the event loop running while it polls, so queued results can be
        // delivered. It returns false after 20 seconds, which callers turn into a failure.
        return QTest::qWaitFor([this] { return dataSource()->thumbnailLoader().isIdle(); }, 20000);
    }

    RecordingWindow m_window;
    // Borrowed from the slide controller between SetUp and TearDown.
    SlideTreePanes *m_panes = nullptr;
};

// The thumbnail child is inserted as written, so a caller can pass a complete element, one holding
// only blanks, or nothing at all. The Background element is left out when the colour is a null
// string.
QString slideXML(const QString &type, const QString &thumbnailChild, const QString &background = QString())
{
    QString look;
    if (!background.isNull())
        look = QStringLiteral("<Background><Color>%1</Color></Background>").arg(background);
    // All three values go into one arg() call, so a percent sign inside one of them is not taken
    // for a placeholder.
    return QStringLiteral("<Slide Type=\"%1\">%2%3<ScreenObjects/></Slide>").arg(type, thumbnailChild, look);
}

} // namespace

// Checks the mapping from slides to nodes: the first slide becomes the question's node and the
// later ones its children, which changes both the row counts and the slide indexes below.
TEST_F(SlideTreeTest, AThreeSlideQuestionIsOneQuestionThumbnailWithTwoSlidesThatTakeNoDrops)
{
    open({ { QStringLiteral("MultipleChoiceAD"), 3 }, { QStringLiteral("None"), 1 } });
    EXPECT_EQ(treeShape(), (QStringList { "T1-0(T1-1 T1-2)", "T2-0()" }));
    EXPECT_EQ(dataSource()->rowCount(), 2);
    // Three slides give two rows, because the first is the parent itself.
    EXPECT_EQ(dataSource()->rowCount(dataSource()->indexForThumbnail(node("T1-0"))), 2);
    // Type 1 is the node of a question, type 2 that of a slide below it.
    EXPECT_EQ(node("T1-0")->thumbnailType(), 1);
    EXPECT_EQ(node("T1-1")->thumbnailType(), 2);
    EXPECT_FALSE(node("T1-1")->canHaveChildren());
    EXPECT_FALSE(dataSource()->flags(dataSource()->indexForThumbnail(node("T1-2"))) & Qt::ItemIsDropEnabled);
    // The question is found from the ID of a child as well: T1-2 belongs to question 1, which is
    // row 0.
    EXPECT_EQ(dataSource()->indexOfQuestionThumbnailForID("T1-2"), 0);
    EXPECT_EQ(dataSource()->indexOfQuestionThumbnailForID("T2-0"), 1);
    EXPECT_EQ(dataSource()->indexOfSlideThumbnailForID("T1-0"), 0);
    // T1-2 is the third slide of its question but the second child, so its index is 1. The
    // question's own thumbnail, checked above, gives 0.
    EXPECT_EQ(dataSource()->indexOfSlideThumbnailForID("T1-2"), 1);
    EXPECT_EQ(dataSource()->indexOfSlideThumbnailForID("nothing"), SlideTreeDataSource::NotFoundIndex);
    // An ID without a node is skipped instead of leaving a null entry, and the order of the
    // request is kept.
    EXPECT_EQ(dataSource()->thumbnailsForIDs({ "T1-2", "nothing", "T2-0" }),
        (QList<TGActivityThumbnail *> { node("T1-2"), node("T2-0") }));

    // One pane, set up as the tab shows it.
    ASSERT_EQ(m_panes->panes().size(), 1);
    const QTreeView *view = firstPane()->treeView();
    EXPECT_EQ(view->indentation(), 30);
    EXPECT_EQ(view->sizeHintForRow(0), 135);
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(dataSource()->headerData(0, Qt::Horizontal, SlideTreeDataSource::ColumnIdentifierRole).toString(),
        QStringLiteral("slides"));
    // Without the special role the header shows the title openXML() gave the activity.
    EXPECT_EQ(dataSource()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Tree"));
}

// Covers three states of the ID: blank, absent and usable. The first two must be replaced by
// distinct IDs, since nodes, slides and stored images are all looked up by them.
TEST_F(SlideTreeTest, SlidesWithoutAUsableThumbnailIDGetOneWrittenIntoTheirQuestion)
{
    openXML(QStringLiteral("<Question ID=\"1\" Type=\"TrueFalse\"><Slides>%1%2%3</Slides></Question>")
                .arg(slideXML("Question", "<ThumbnailID>  </ThumbnailID>"), slideXML("Answer", QString()),
                    slideXML("Answer", "<ThumbnailID>kept</ThumbnailID>")));
    const QStringList ids = LocalQuestion::thumbnailIDsForSlideElements(manager().firstQuestion()->slideElements());
    ASSERT_EQ(ids.size(), 3);
    // Trimmed before the check, because the ID in the XML consists of two blanks and must not
    // survive as it is.
    EXPECT_FALSE(ids.at(0).trimmed().isEmpty());
    EXPECT_FALSE(ids.at(1).isEmpty());
    EXPECT_NE(ids.at(0), ids.at(1));
    // An ID that can be used stays unchanged.
    EXPECT_EQ(ids.at(2), QStringLiteral("kept"));
    EXPECT_EQ(treeShape(), modelShape());
    // Every node finds its slide, so recording a slide by its ID reaches its element.
    for (const QString &id : ids)
        EXPECT_EQ(manager().questionForThumbnailID(id), manager().firstQuestion()) << id.toStdString();
}

// Follows a root drop through the question list, the tree and the saved document, first upwards
// and then downwards, where the row has to be corrected for the item that leaves.
TEST_F(SlideTreeTest, AQuestionDraggedToTheTopMovesInTheListAndInTheSavedQuestions)
{
    open({ { QStringLiteral("TrueFalse"), 1 }, { QStringLiteral("YesNo"), 2 }, { QStringLiteral("Numeric"), 1 } });
    // The recorder listens for this one notification, so that the drop can be shown to move the
    // question without posting it.
    NotificationRecorder moved({ TGQuestionsWereMovedNotification });

    ASSERT_TRUE(drop("T3-0", QString(), 0));
    EXPECT_EQ(questionIDs(), (QStringList { "3", "1", "2" }));
    EXPECT_EQ(treeShape(), modelShape());
    EXPECT_TRUE(moved.notifications().isEmpty());
    // The delegate hears of the move first and of the modification second, once each.
    EXPECT_EQ(m_window.calls, (QStringList { "didMove", "modified 1" }));

    // The document is read back from the working copy, so the new order must be saved before it is
    // loaded.
    ASSERT_TRUE(manager().save());
    const std::unique_ptr<TGXMLDocument> saved = TGActivityFileManager::workingCopyActivityDocument();
    ASSERT_TRUE(saved);
    QStringList savedIDs;
    for (const TGXMLElement *question : saved->rootElement()
                                            ->firstChildElementNamedRecursiveSearch(QStringLiteral("Questions"), false)
                                            ->childElementsNamedRecursiveSearch(QStringLiteral("Question"), false))
        savedIDs << question->stringValueOfAttributeForName(QStringLiteral("ID"));
    EXPECT_EQ(savedIDs, (QStringList { "3", "1", "2" }));

    // Down again, past the row it leaves: it ends last.
    ASSERT_TRUE(drop("T3-0", QString(), 3));
    // The target row is counted with the dragged item still in place. From 3, 1, 2 the question
    // leaves row 0, so row 3 becomes index 2 and it ends behind question 2.
    EXPECT_EQ(questionIDs(), (QStringList { "1", "2", "3" }));
    EXPECT_EQ(treeShape(), modelShape());
}

// Rows below a question count its children, while slide indexes include the first slide. Child row
// 0 is therefore slide index 1, and the question's own slide stays in front in both drops.
TEST_F(SlideTreeTest, TheLastAnswerSlideDraggedAboveTheFirstBecomesSlideOne)
{
    open({ { QStringLiteral("MultipleChoiceAC"), 4 } });
    ASSERT_TRUE(drop("T1-3", "T1-0", 0));
    EXPECT_EQ(LocalQuestion::thumbnailIDsForSlideElements(manager().firstQuestion()->slideElements()),
        (QStringList { "T1-0", "T1-3", "T1-1", "T1-2" }));
    EXPECT_EQ(treeShape(), modelShape());

    // Onto the question itself: to the end.
    ASSERT_TRUE(drop("T1-3", "T1-0", -1));
    EXPECT_EQ(LocalQuestion::thumbnailIDsForSlideElements(manager().firstQuestion()->slideElements()),
        (QStringList { "T1-0", "T1-1", "T1-2", "T1-3" }));
    EXPECT_EQ(treeShape(), modelShape());
}

// Runs a table of drops against one activity that stays open, so an accepted drop changes the
// starting point of the cases after it.
TEST_F(SlideTreeTest, DropsFollowTheRulesOfQuestionsAndSlides)
{
    // Question 1 has answer slides, question 2 is an information question with a second slide.
    openXML(questionXML(1, QStringLiteral("TrueFalse"), 3)
        + QStringLiteral("<Question ID=\"2\" Type=\"None\"><Slides>%1%2</Slides></Question>")
              .arg(slideXML("Information", "<ThumbnailID>I-0</ThumbnailID>"),
                  slideXML("Information", "<ThumbnailID>I-1</ThumbnailID>")));
    struct Case
    {
        const char *name;
        QString dragged;
        QString parent; // null: the root
        // The insertion row among the parent's children, or -1 for a drop onto the parent itself.
        int row;
        bool accepted;
    };
    // The first case puts question 1 behind question 2, so in the second case I-0 is dropped on
    // the row it already has. Likewise I-1 is the only child of its question when dropped at row
    // 0. Such drops in place still count as accepted.
    const Case cases[] = {
        { "a question at the root", "T1-0", QString(), 2, true },
        { "an information question at the root", "I-0", QString(), 0, true },
        { "an answer slide at the root", "T1-1", QString(), 0, false },
        { "an information slide of a question at the root", "I-1", QString(), 0, false },
        { "an answer slide into another question", "T1-1", "I-0", 0, false },
        { "an information slide within its question", "I-1", "I-0", 0, true },
        { "a question into another question", "T1-0", "I-0", 0, false },
        { "a slide onto a slide", "T1-2", "T1-1", -1, false },
        { "text that names no thumbnail", "elsewhere", QString(), 0, false },
    };
    for (const Case &c : cases) {
        // Taken afresh for each case, because earlier accepted drops have already reordered the
        // tree.
        const QStringList before = treeShape();
        EXPECT_EQ(drop(c.dragged, c.parent, c.row), c.accepted) << c.name;
        EXPECT_EQ(treeShape(), modelShape()) << c.name;
        // The comparison with the questions alone would miss a refused drop that moved both sides
        // alike, so the old shape is compared too.
        if (!c.accepted) {
            EXPECT_EQ(treeShape(), before) << c.name;
        }
    }
}

// Goes through both directions of the link: a selection in the tree sets the manager's focus and
// informs the delegate, while a focus set elsewhere moves the selection silently.
TEST_F(SlideTreeTest, SelectingASlideFocusesItAndSelectingNothingClearsTheFocus)
{
    open({ { QStringLiteral("TrueFalse"), 1 }, { QStringLiteral("YesNo"), 3 } });
    SlideTreeController *pane = firstPane();

    // Report makes the pane announce the change to the delegate, as a user's selection would.
    pane->selectThumbnail(node("T2-2"), SlideTreeController::SelectionReport::Report);
    ASSERT_EQ(manager().questionInFocus(), manager().questionAtIndex(1));
    EXPECT_EQ(manager().questionInFocus()->indexOfSlideElementInFocus(), 2);
    EXPECT_EQ(m_panes->selectedThumbnailID(), QStringLiteral("T2-2"));
    // The parent has to be opened, otherwise the selected child would not be visible.
    EXPECT_TRUE(pane->treeView()->isExpanded(dataSource()->indexForThumbnail(node("T2-0"))));
    // The announcement comes before the control box is set up, and "setup 2" carries the ID of the
    // question that owns the slide.
    EXPECT_EQ(m_window.calls, (QStringList { "willChangeSelection", "setup 2" }));

    // The window focuses another slide: the tree follows without asking again.
    m_window.calls.clear();
    manager().questionAtIndex(0)->setFocusToSlideElementAtIndex(0);
    // Setting the focus on the question does not stand in for this call; the panes are told
    // explicitly which element now has it. An empty call list afterwards shows that following did
    // not report back, which could otherwise go round in a circle.
    m_panes->slideElementSetToFocus(manager().questionAtIndex(0)->slideElementWithFocus());
    EXPECT_EQ(pane->selectedThumbnail(), node("T1-0"));
    EXPECT_EQ(m_panes->selectedThumbnailID(), QStringLiteral("T1-0"));
    EXPECT_TRUE(m_window.calls.isEmpty());

    pane->deselectAll(SlideTreeController::SelectionReport::Report);
    EXPECT_EQ(manager().questionInFocus(), nullptr);
    // With nothing selected both the slide and the question are passed as null, the slide first.
    EXPECT_EQ(m_window.calls, (QStringList { "willChangeSelection", "slide none", "setup none" }));
    EXPECT_TRUE(m_panes->selectedThumbnailID().isNull());
}

// Builds the menu for four kinds of thumbnail, compares its titles and then triggers items to see
// which tags arrive at the delegate.
TEST_F(SlideTreeTest, TheContextMenuOffersWhatTheThumbnailAllows)
{
    open({ { QStringLiteral("TrueFalse"), 2 }, { QStringLiteral("YesNo"), 1 }, { QStringLiteral("None"), 2 } });
    const QStringList questionWithChildren { "New Question of Same Type", "Insert Copy of This Question",
        "New Question", "Delete Question", "-", "Add Slide", "Delete Slide" };
    struct Case
    {
        const char *name;
        QString thumbnail;
        QStringList items;
        // The titles inside the "Add Slide" submenu.
        QStringList addSlide;
    };
    // What varies is deletion and answers: "Delete Question" appears only on a question's own
    // thumbnail, "Delete Slide" is absent when the question has a single slide, and a question of
    // type None offers no answer slide.
    const Case cases[] = {
        { "a question with slides", "T1-0", questionWithChildren, { "Add Answer Slide", "Add Copy of This Slide" } },
        { "a question without slides", "T2-0",
            { "New Question of Same Type", "Insert Copy of This Question", "New Question", "Delete Question", "-",
                "Add Slide" },
            { "Add Answer Slide", "Add Copy of This Slide" } },
        { "an answer slide", "T1-1",
            { "New Question of Same Type", "Insert Copy of This Question", "New Question", "-", "Add Slide",
                "Delete Slide" },
            { "Add Answer Slide", "Add Copy of This Slide" } },
        { "a question without an answer", "T3-1",
            { "New Question of Same Type", "Insert Copy of This Question", "New Question", "-", "Add Slide",
                "Delete Slide" },
            { "Add Copy of This Slide" } },
    };
    for (const Case &c : cases) {
        // The caller owns the menu, and with it the submenus and actions used below.
        const std::unique_ptr<QMenu> menu = m_panes->menuForItemWithEvent(node(c.thumbnail), firstPane());
        ASSERT_TRUE(menu) << c.name;
        EXPECT_EQ(titles(menu.get()), c.items) << c.name;
        // The expected list also supplies the position of the submenu, since its titles were
        // compared with the menu just before.
        const QAction *addSlide = menu->actions().at(c.items.indexOf(QStringLiteral("Add Slide")));
        EXPECT_EQ(titles(addSlide->menu()), c.addSlide) << c.name;
        // The menu's thumbnail is the selected, focused one.
        EXPECT_EQ(firstPane()->selectedThumbnail(), node(c.thumbnail)) << c.name;
        // Asking for the menu moves the focus as well, so its commands act on the question that
        // was clicked.
        EXPECT_EQ(manager().questionForThumbnailID(c.thumbnail), manager().questionInFocus()) << c.name;
    }

    // The commands reach the window with their tags; question types carry the type.
    const std::unique_ptr<QMenu> menu = m_panes->menuForItemWithEvent(node("T1-1"), firstPane());
    // Building the menu selects its thumbnail, which may be reported; those entries are cleared so
    // that only the triggered commands remain.
    m_window.calls.clear();
    // Triggers the plain items alone. For T1-1 these are the same-type question, the copy and
    // "Delete Slide", giving tags 5, 3 and 6 in that order.
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && !action->menu())
            action->trigger();
    }
    // In the menu of an answer slide, position 2 is "New Question" and position 4 is "Add Slide";
    // a change in the item order must be carried over here.
    QMenu *types = menu->actions().at(2)->menu();
    ASSERT_EQ(types->actions().size(), TGQuestionTypeDefines::questionTypes().size());
    // The item's tag is the question type itself, so Numeric arrives as "new question 8" through
    // the other delegate method.
    Widgetry::itemWithTag(types, TGQuestionTypeDefines::Numeric)->trigger();
    Widgetry::itemWithTag(menu->actions().at(4)->menu(), 1)->trigger();
    EXPECT_EQ(m_window.calls, (QStringList { "toolbar 5", "toolbar 3", "toolbar 6", "new question 8", "toolbar 1" }));
    // No thumbnail means no menu, not an empty one.
    EXPECT_EQ(m_panes->menuForItemWithEvent(nullptr, firstPane()), nullptr);
}

// The splitter holds one or two panes. Split requests add the second pane or just turn the
// splitter, and closing works down to one pane.
TEST_F(SlideTreeTest, ASecondPaneSplitsTheTabAndAThirdIsRefused)
{
    open({ { QStringLiteral("TrueFalse"), 2 } });
    QSplitter *splitter = m_panes->slideTreeSplitter();
    ASSERT_EQ(splitter->count(), 1);

    m_panes->splitSlideTree(firstPane(), SlideTreeController::SplitHorizontallyTag);
    EXPECT_EQ(splitter->count(), 2);
    // A horizontal split stacks the panes, which Qt calls a vertical splitter; the two names are
    // opposite.
    EXPECT_EQ(splitter->orientation(), Qt::Vertical);
    // There are already two panes, so this request changes only the orientation.
    m_panes->splitSlideTree(firstPane(), SlideTreeController::SplitVerticallyTag);
    EXPECT_EQ(splitter->count(), 2);
    EXPECT_EQ(m_panes->panes().size(), 2);
    EXPECT_EQ(splitter->orientation(), Qt::Horizontal);
    // Creating a pane directly meets the same limit as the split command and returns null.
    EXPECT_EQ(m_panes->createAndAddSlideTree(), nullptr);

    // Both panes show the one tree; a selection in one shows in the other when the slide is focused.
    SlideTreeController *second = m_panes->panes().at(1);
    second->selectThumbnail(node("T1-1"), SlideTreeController::SelectionReport::Report);
    // Panes keep separate selections. The first one catches up only through this call, which the
    // test makes in the window's place.
    m_panes->slideElementSetToFocus(manager().questionInFocus()->slideElementWithFocus());
    EXPECT_EQ(firstPane()->selectedThumbnail(), node("T1-1"));

    // The close button removes its own pane, but never the last one.
    m_panes->splitSlideTree(second, SlideTreeController::CloseSplitTag);
    // The pane behind "second" is gone from here on, so the pointer must not be used again.
    EXPECT_EQ(splitter->count(), 1);
    EXPECT_EQ(m_panes->panes().size(), 1);
    m_panes->splitSlideTree(firstPane(), SlideTreeController::CloseSplitTag);
    EXPECT_EQ(splitter->count(), 1);
}

// Applies one change after another to the same activity through the manager and its questions, not
// through the tree, and compares the two shapes after each. Later steps depend on the order the
// earlier ones leave.
TEST_F(SlideTreeTest, TheTreeFollowsEveryChangeOfTheQuestionsAndSlides)
{
    open({ { QStringLiteral("TrueFalse"), 2 }, { QStringLiteral("YesNo"), 1 } });
    // Compares the nested shape and the number of root rows; the step name tells which change
    // failed.
    const auto matches = [this](const char *step) {
        EXPECT_EQ(treeShape(), modelShape()) << step;
        EXPECT_EQ(dataSource()->rowCount(), manager().numberOfQuestions()) << step;
    };
    // The new question goes in behind the focused one, so focusing index 0 fixes its place at
    // index 1.
    manager().setFocusForQuestionAtIndex(0);

    manager().createAndAddQuestionOfType(TGQuestionTypeDefines::Numeric);
    matches("a new question after the focused one");
    EXPECT_EQ(manager().indexOfQuestion(manager().questionInFocus()), 1);

    manager().questionInFocus()->createAndInsertNewSlideWithFocus(true);
    matches("a new slide");
    manager().questionInFocus()->addDuplicateOfSlideElementSetToHaveFocus(
        manager().questionInFocus()->slideElementWithFocus(), true);
    matches("a copy of a slide");

    // The focus is moved away from question 0 so that the copied question and the focused one
    // differ.
    manager().setFocusForQuestionAtIndex(2);
    const LocalQuestion *copy = manager().addDuplicateOfQuestion(manager().questionAtIndex(0));
    matches("a copy of a question that is not the focused one");
    ASSERT_TRUE(copy);
    // The copy needs IDs of its own for each slide. With the old ones, a lookup by ID could not
    // tell the copy's nodes from the original's.
    EXPECT_NE(copy->thumbnailIDAtIndex(0), QStringLiteral("T1-0"));
    EXPECT_NE(copy->thumbnailIDAtIndex(1), QStringLiteral("T1-1"));

    manager().moveQuestionToIndexWithNotification(manager().questionAtIndex(3), 0, true);
    matches("a moved question");
    // Moving the fourth question to the front pushed the others down by one, so a question with
    // two slides is expected here. The swap below changes its first slide, and with it the ID of
    // the question's node.
    ASSERT_EQ(manager().questionAtIndex(1)->numberOfSlides(), 2);
    manager().questionAtIndex(1)->moveSlideElementToIndex(manager().questionAtIndex(1)->slideElements().at(1), 0);
    matches("a slide moved to the front");

    // Checked first because the removal takes index 1; the question then keeps a single slide and
    // its node has no children.
    ASSERT_EQ(manager().questionAtIndex(2)->numberOfSlides(), 2);
    manager().questionAtIndex(2)->removeSlideElementAtIndex(1);
    matches("a removed slide");
    manager().removeQuestionAtIndex(2);
    matches("a removed question");
    // Only the presence of the entry is checked, as several steps may each report a modification.
    EXPECT_TRUE(m_window.calls.contains(QStringLiteral("modified 1")));
}

// Follows thumbnails through the loader: drawn or read from storage after the tree exists, drawn
// again after an edit, and overruled by an image set directly.
TEST_F(SlideTreeTest, ThumbnailsArriveAfterTheTreeIsShownAndAreDrawnAgainWhenTheSlideChanges)
{
    // The second slide has a stored thumbnail; the others are drawn.
    openXML(QStringLiteral("<Question ID=\"1\" Type=\"TrueFalse\"><Slides>%1%2</Slides></Question>")
                .arg(slideXML("Question", "<ThumbnailID>drawn</ThumbnailID>", "FF2060C0"),
                    slideXML("Answer", "<ThumbnailID>stored</ThumbnailID>")));
    // Solid red differs from anything this slide would draw, so the middle pixel tells whether the
    // stored image was used.
    QImage red(160, 120, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    TGActivityThumbnail stored(QStringLiteral("stored"), 2, red);
    ASSERT_TRUE(TGActivityFileManager::saveThumbnailForActivity(stored, *manager().clientActivity()));
    // The tree was built before the image was stored, so the thumbnails are requested anew to let
    // the loader find it.
    m_panes->refreshThumbnails();

    // Nothing was drawn while the tree was built.
    EXPECT_TRUE(node("drawn")->thumbnailImage().isNull());
    // The event loop has not run since the request, so work is still outstanding at this point.
    EXPECT_FALSE(dataSource()->thumbnailLoader().isIdle());
    ASSERT_TRUE(waitForThumbnails());
    const QImage drawn = node("drawn")->thumbnailImage();
    ASSERT_EQ(drawn.size(), QSize(160, 120));
    EXPECT_EQ(drawn.pixel(80, 60), drawnDirectly("drawn").pixel(80, 60));
    EXPECT_EQ(QColor(node("stored")->thumbnailImage().pixel(80, 60)), QColor(Qt::red));
    // The decoration is two pixels larger each way than the 160 by 120 thumbnail itself.
    EXPECT_EQ(
        dataSource()->data(dataSource()->indexForThumbnail(node("drawn")), Qt::DecorationRole).value<QImage>().size(),
        QSize(162, 122));

    // The slide is written back with another background: its thumbnail is drawn anew, and a
    // stored image no longer stands in for it.
    TGXMLElement *slide = manager().slideElementForThumbnailID(QStringLiteral("stored"));
    // The element is edited in place, which by itself does not renew the thumbnail; the call after
    // it makes the request.
    slide->createAndAddChildNamed(QStringLiteral("Background"))
        ->createAndAddChildNamedWithStringValue(QStringLiteral("Color"), QStringLiteral("FF10A040"));
    m_panes->thumbnailNeedsUpdateForID(QStringLiteral("stored"));
    ASSERT_TRUE(waitForThumbnails());
    // Compared with a fresh drawing of the edited element, so the test does not depend on how the
    // background colour is rendered.
    EXPECT_EQ(node("stored")->thumbnailImage().pixel(80, 60), drawnDirectly("stored").pixel(80, 60));
    EXPECT_NE(QColor(node("stored")->thumbnailImage().pixel(80, 60)), QColor(Qt::red));

    // The canvas editor's own image wins over anything under way.
    QImage blue(160, 120, QImage::Format_ARGB32_Premultiplied);
    blue.fill(Qt::blue);
    // A redraw is requested first and the image set right after it. Waiting until the loader is
    // idle gives a late result the chance to overwrite the blue, which must not happen.
    m_panes->thumbnailNeedsUpdateForID(QStringLiteral("drawn"));
    m_panes->setThumbnailImageForID(QStringLiteral("drawn"), blue);
    ASSERT_TRUE(waitForThumbnails());
    EXPECT_EQ(QColor(node("drawn")->thumbnailImage().pixel(80, 60)), QColor(Qt::blue));
}

// Uses a loader without a tree or an activity; a callback supplies the slides, so only the order
// of the work and the choice of thread matter.
TEST(SlideThumbnailLoaderTests, RowsOnScreenGoBeforeTheRestAndMoviesAreDrawnOnTheMainThread)
{
    QStringList drawnOnMainThread;
    SlideThumbnailLoader::Sources sources;
    // Builds a new element for whatever ID is asked for and hands over its ownership, so no
    // activity has to be open.
    sources.slideElementCopy = [](const QString &id) {
        return TGXMLElement::elementWithXMLString(
            slideXML(QStringLiteral("Question"), QStringLiteral("<ThumbnailID>%1</ThumbnailID>").arg(id)));
    };
    SlideThumbnailLoader loader(sources);
    // With one thread the images are finished one after another, which makes the order of arrival
    // meaningful.
    loader.setMaximumThreadCount(1);
    QStringList order;
    // The loader is also the context object, so the lambda runs in the loader's thread, here the
    // test's own, and the list needs no lock.
    QObject::connect(
        &loader, &SlideThumbnailLoader::thumbnailReady, &loader, [&order](const QString &id, const QImage &image) {
            EXPECT_FALSE(image.isNull());
            order << id;
        });
    QStringList background;
    for (int i = 0; i < 12; ++i)
        background << QStringLiteral("b%1").arg(i);
    loader.requestThumbnailsForIDs(background, SlideThumbnailLoader::Priority::Background);
    // b11 is the last of the twelve background requests. Asking for it again as visible has to
    // move it forward, not add a second drawing, hence exactly twelve results.
    loader.requestThumbnailForID(QStringLiteral("b11"), SlideThumbnailLoader::Priority::Visible);
    ASSERT_TRUE(QTest::qWaitFor([&loader] { return loader.isIdle(); }, 20000));
    ASSERT_EQ(order.size(), 12);
    // At most the two started before it (one drawing, one waiting in the pool) come first.
    EXPECT_LE(order.indexOf(QStringLiteral("b11")), 2);

    const std::unique_ptr<TGXMLElement> movie = TGXMLElement::elementWithXMLString(
        QStringLiteral("<Slide><ScreenObjects><ScreenObject Type=\"movie\"/></ScreenObjects></Slide>"));
    const std::unique_ptr<TGXMLElement> shapes = TGXMLElement::elementWithXMLString(
        QStringLiteral("<Slide><ScreenObjects><ScreenObject Type=\"Shape\"/></ScreenObjects></Slide>"));
    // The decision is made from the element's screen objects alone: a movie forces the main
    // thread, a shape does not.
    EXPECT_TRUE(SlideThumbnailLoader::slideElementNeedsMainThread(*movie));
    EXPECT_FALSE(SlideThumbnailLoader::slideElementNeedsMainThread(*shapes));
}
