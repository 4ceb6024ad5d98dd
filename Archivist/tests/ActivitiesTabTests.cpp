// The activities tab: question thumbnails, the preview grid, the standards and categories of the
// questions, the enable flags and the standards worker.
#include "ArchivistFixture.h"

#include "Archivist/activities/ActivityController.h"
#include "Archivist/activities/ActivityPreview.h"
#include "Archivist/activities/ActivityStandards.h"
#include "Archivist/activities/ActivityThumbnailView.h"
#include "Platform/TGNotificationCenter.h"
#include "Testkit/TGTestXML.h"

#include <QScrollArea>
#include <QTest>

#include <functional>

namespace {

// The fragments are siblings, so they get a common root to be parsed as one document. The elements
// belong to that root, which dies on return, hence the copies. An empty string gives an empty
// list.
std::vector<std::unique_ptr<TGXMLElement>> questionsFromXML(const QString &xml)
{
    std::vector<std::unique_ptr<TGXMLElement>> questions;
    auto root
        = TGXMLElement::elementWithXMLString(QStringLiteral("<Questions>") + xml + QStringLiteral("</Questions>"));
    for (TGXMLElement *question : root->childElements())
        questions.push_back(question->copy());
    return questions;
}

// A question without any Slides element, for the case in which no thumbnail can be made.
QString slidelessQuestion(quint32 id)
{
    return QStringLiteral("<Question ID=\"%1\" Type=\"YesNo\"/>").arg(id);
}

} // namespace

TEST_F(ArchivistTest, ThumbnailTitlesGiveThePositionInTheActivity)
{
    struct Case
    {
        const char *name;
        QString questions;
        QStringList titles;
        QList<quint32> indexes;
        QList<quint32> ids;
    };
    // A title is the position counted from 1 and an index the same position counted from 0, both
    // taken over all questions. IDs 7, 3, 12 therefore give titles 1, 2, 3. When the second of
    // three questions has no slide it yields no view, yet the third keeps title 3 and index 2.
    const QList<Case> cases {
        { "no questions", QString(), {}, {}, {} },
        { "ids 7 3 12", questionXML(7) + questionXML(3) + questionXML(12), { "1", "2", "3" }, { 0, 1, 2 },
            { 7, 3, 12 } },
        { "a missing slide keeps positions", questionXML(1) + slidelessQuestion(2) + questionXML(3), { "1", "3" },
            { 0, 2 }, { 1, 3 } },
    };
    // This activity supplies just the ID; the questions come from each case's own XML.
    const QString activityID = addLibraryActivity(QStringLiteral("Thumbs"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto views = ActivityThumbnailView::primaryThumbnailViewsForQuestionElements(
            questionsFromXML(c.questions), activityID, ActivityThumbnailView::FirstPrimary::Generate);
        QStringList titles;
        QList<quint32> indexes;
        QList<quint32> ids;
        for (const auto &view : views) {
            titles << view->title();
            indexes << view->index();
            ids << view->questionID();
            EXPECT_EQ(view->size(), QSize(160, 120));
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(indexes, c.indexes);
        EXPECT_EQ(ids, c.ids);
        // The first question is rendered fresh: it always has a picture.
        if (!views.empty())
            EXPECT_FALSE(views.front()->image().isNull());
    }
}

TEST_F(ArchivistTest, ThumbnailDragImageKeepsTitleAndFramesOpaque)
{
    ActivityThumbnailView view;
    // An opaque blue picture of full thumbnail size, so any transparency in the result comes from
    // the drag image itself.
    QImage picture(160, 120, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    view.setImage(picture);
    view.setTitle(QStringLiteral("1"));
    const QImage image = view.thumbnailImageWithOpacity(0.8);
    ASSERT_EQ(image.size(), QSize(160, 120));
    EXPECT_EQ(qAlpha(image.pixel(0, 60)), 255); // the frame
    // 80 % of 255 is 204; the margin of 2 allows for rounding while painting.
    EXPECT_NEAR(qAlpha(image.pixel(80, 70)), 204, 2); // the picture at 80 %
}

TEST_F(ArchivistTest, GridLayoutWrapsRowsAndGrowsDownwards)
{
    struct Case
    {
        int width;
        int count;
        QList<QPoint> origins;
        QSize size;
    };
    // Thumbnails are 160 by 120 with gaps of 10, so columns start at 10 and 180 and rows at 10,
    // 140 and 270. Two columns need 10 + 160 + 10 + 160 + 10 = 350, which is why a width of 340
    // leaves one. Five thumbnails end at 270 + 120 = 390, while six, with the last row full, are
    // expected to give 400. Shorter grids keep the host's height of 300.
    const QList<Case> cases {
        { 350, 5, { { 10, 10 }, { 180, 10 }, { 10, 140 }, { 180, 140 }, { 10, 270 } }, { 350, 390 } },
        { 350, 4, { { 10, 10 }, { 180, 10 }, { 10, 140 }, { 180, 140 } }, { 350, 300 } },
        { 350, 6, { { 10, 10 }, { 180, 10 }, { 10, 140 }, { 180, 140 }, { 10, 270 }, { 180, 270 } }, { 350, 400 } },
        { 340, 2, { { 10, 10 }, { 10, 140 } }, { 340, 300 } },
        { 350, 0, {}, { 350, 300 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " wide, " << c.count);
        QWidget host;
        host.resize(c.width, 300);
        // The host is the parent and deletes the grid, so a plain pointer is enough here and in
        // the tests below.
        auto *grid = new ActivityPreview(&host);
        QString xml;
        for (int i = 1; i <= c.count; ++i)
            xml += questionXML(quint32(i));
        grid->setThumbnailViewsFromQuestionElementsOfActivityWithID(questionsFromXML(xml), QStringLiteral("A"));
        EXPECT_TRUE(grid->waitForThumbnailImages());
        QList<QPoint> origins;
        // Positions are relative to the grid, which makes them comparable with the origins in the
        // table.
        for (ActivityThumbnailView *view : grid->orderedSubviews())
            origins << view->pos();
        EXPECT_EQ(origins, c.origins);
        EXPECT_EQ(grid->size(), c.size);
    }
}

TEST_F(ArchivistTest, QuestionsWithoutStoredPicturesAreDrawnFromTheirSlides)
{
    // A library copied in without its thumbnail files: every question still shows its slide.
    QWidget host;
    host.resize(700, 400);
    auto *grid = new ActivityPreview(&host);
    grid->setThumbnailViewsFromQuestionElementsOfActivityWithID(
        questionsFromXML(questionXML(1) + questionXML(2) + questionXML(3)), QStringLiteral("NoPictures"));
    ASSERT_TRUE(grid->waitForThumbnailImages());
    const QList<ActivityThumbnailView *> views = grid->orderedSubviews();
    // An assertion, not an expectation: with an empty list the loop below would pass without
    // checking anything.
    ASSERT_EQ(views.size(), 3);
    for (ActivityThumbnailView *view : views)
        EXPECT_FALSE(view->image().isNull()) << "question " << view->questionID();
}

// Prepares a grid with three questions, IDs 1 to 3, and records the thumbnail notifications in the
// order they arrive. Tests compare m_posted with the expected sequence and clear it between steps,
// so that each step is judged alone.
class PreviewGridTest : public ArchivistTest
{
protected:
    void SetUp() override
    {
        ArchivistTest::SetUp();
        m_host.resize(700, 400);
        m_grid = new ActivityPreview(&m_host);
        m_grid->setThumbnailViewsFromQuestionElementsOfActivityWithID(
            questionsFromXML(questionXML(1) + questionXML(2) + questionXML(3)), QStringLiteral("A"));
        // The observers are added after the grid is filled, so nothing posted during the filling
        // gets into m_posted.
        m_grid->waitForThumbnailImages();
        auto &center = TGNotificationCenter::defaultCenter();
        for (const QString &name : { TGThumbnailGroupsSetToFocusNotification,
                 TGThumbnailGroupsSelectionChangedNotification, TGThumbnailGroupDoubleClickedNotification })
            m_tokens << center.addObserver(name, m_grid, [this](const TGNotification &n) {
                // Cuts the common prefix and suffix to keep expectations short. The group names in
                // the plural leave their "s" behind: "TGThumbnailGroupsSetToFocusNotification"
                // becomes "sSetToFocus", while the double click, in the singular, becomes
                // "DoubleClicked".
                m_posted << QString(n.name)
                                .remove(QStringLiteral("TGThumbnailGroup"))
                                .remove(QStringLiteral("Notification"));
            });
    }
    void TearDown() override
    {
        // The callbacks capture this fixture and the center is shared, so they must be gone before
        // the fixture is destroyed.
        for (auto token : m_tokens)
            TGNotificationCenter::defaultCenter().removeObserver(token);
        ArchivistTest::TearDown();
    }
    // Looked up afresh on each call, because a refill of the grid replaces its views. The index
    // must be within the list, as at() checks it by assertion alone.
    ActivityThumbnailView *view(int i) { return m_grid->orderedSubviews().at(i); }

    // Owns the grid, so m_grid needs no delete.
    QWidget m_host;
    ActivityPreview *m_grid = nullptr;
    QStringList m_posted;
    QList<TGNotificationCenter::Token> m_tokens;
};

TEST_F(PreviewGridTest, ClicksPostTheirNotificationSequences)
{
    const ActivityThumbnailClick click;
    // The first value is the click count, the second the modifier keys. Control adds to the
    // selection instead of replacing it.
    const ActivityThumbnailClick command { 1, Qt::ControlModifier };
    m_grid->thumbnailViewReceivedMouseDownEvent(view(0), click);
    EXPECT_EQ(m_posted, QStringList({ "sSetToFocus", "sSelectionChanged" }));
    m_posted.clear();
    // A plain click moves the selection from question 1 to question 2. That is why the command
    // click below ends with 2 and 3, not with all three.
    m_grid->thumbnailViewReceivedMouseDownEvent(view(1), click);
    EXPECT_EQ(m_posted, QStringList({ "sSetToFocus", "sSelectionChanged" }));
    m_posted.clear();
    // Extending the selection posts the change but no new focus.
    m_grid->thumbnailViewReceivedMouseDownEvent(view(2), command);
    EXPECT_EQ(m_posted, QStringList({ "sSelectionChanged" }));
    EXPECT_EQ(m_grid->questionIDsOfSelectedThumbnailViews(), QList<quint32>({ 2, 3 }));
    m_posted.clear();
    m_grid->thumbnailViewReceivedMouseDownEvent(view(2), command); // already selected: nothing
    EXPECT_TRUE(m_posted.isEmpty());
    // Question 1 is not selected at this point, yet a double click on it posts its own
    // notification and nothing about focus or selection.
    m_grid->thumbnailViewReceivedMouseDownEvent(view(0), { 2, Qt::NoModifier });
    EXPECT_EQ(m_posted, QStringList({ "DoubleClicked" }));
    m_posted.clear();

    // Right-click: an unselected thumbnail with others selected is selected alone, both posted.
    view(0)->menuForEvent();
    EXPECT_EQ(m_posted, QStringList({ "sSetToFocus", "sSelectionChanged" }));
    EXPECT_EQ(m_grid->questionIDsOfSelectedThumbnailViews(), QList<quint32>({ 1 }));
    m_posted.clear();
    // A click on the empty background clears the selection, which counts as a change but moves no
    // focus.
    m_grid->backgroundMouseDown();
    EXPECT_EQ(m_posted, QStringList({ "sSelectionChanged" }));
    m_posted.clear();
    // With nothing selected the thumbnail marks itself first: nothing changes, nothing is posted.
    view(1)->menuForEvent();
    EXPECT_TRUE(m_posted.isEmpty());
}

TEST_F(ArchivistTest, DroppingAThumbnailMovesTheDraggedQuestion)
{
    attachLibrary();
    // The drop rewrites the question order of a stored activity, so this test needs a real one
    // with four questions.
    const QString id = addLibraryActivity(
        QStringLiteral("Order"), {}, questionXML(1) + questionXML(2) + questionXML(3) + questionXML(4));
    QWidget host;
    host.resize(900, 400);
    auto *grid = new ActivityPreview(&host);
    grid->setThumbnailViewsFromQuestionElementsOfActivityWithID(
        TGActivityFileManager::questionElementsForActivity(TGActivity(id, 0)), id);
    // The drop points are computed from the thumbnails' geometry, so the grid must be completely
    // filled first.
    ASSERT_TRUE(grid->waitForThumbnailImages());
    // The first is selected, but the fourth is dragged: the dragged one moves.
    grid->setThumbnailViewSelected(grid->orderedSubviews().at(0), true, ActivityPreview::OtherViews::Deselect);
    // The mouse-down makes the first thumbnail the dragged one, which the drop on itself below
    // depends on.
    grid->thumbnailViewReceivedMouseDownEvent(grid->orderedSubviews().at(0), {});
    // Taken before any move, while the third place still belongs to question 3.
    const QRect third = grid->orderedSubviews().at(2)->geometry();
    // Dropping on itself moves nothing.
    EXPECT_FALSE(grid->performDragOperation(grid, grid->orderedSubviews().at(0)->geometry().center()));
    EXPECT_EQ(questionIDsOf(id), QStringList({ "1", "2", "3", "4" }));
    // Into the gap before the third thumbnail.
    grid->setDraggedThumbnailView(grid->orderedSubviews().at(3));
    // Five pixels left of the third thumbnail lies in the middle of the gap of 10. Question 4 is
    // put in front of question 3, so 1, 2, 3, 4 becomes 1, 2, 4, 3.
    EXPECT_TRUE(grid->performDragOperation(grid, QPointF(third.left() - 5, third.center().y())));
    EXPECT_EQ(questionIDsOf(id), QStringList({ "1", "2", "4", "3" }));
    // Every refill makes new, unselected views.
    EXPECT_TRUE(grid->selectedThumbnailViews().isEmpty());
    // An ordinary widget is not accepted as the source of a drag, even though it is the grid's
    // parent.
    EXPECT_FALSE(ActivityPreview::acceptsDragFromSource(&host));
}

namespace {

// No files give an empty string and not an empty Standards element, matching a question that has
// no standards at all.
QString standardsXML(const QString &files)
{
    return files.isEmpty() ? QString() : QStringLiteral("<Standards>") + files + QStringLiteral("</Standards>");
}

// Gives one file element without its Standards parent, so that several can be joined before
// standardsXML wraps them.
QString standardsFileXML(const QString &name, const QStringList &ids)
{
    QString xml = QStringLiteral("<StandardsFile Name=\"%1\">").arg(name);
    for (const QString &id : ids)
        xml += QStringLiteral("<Standard>%1</Standard>").arg(id);
    return xml + QStringLiteral("</StandardsFile>");
}

// Unlike the standards helper this one includes the outer Categories element, so it describes
// exactly one category file.
QString categoriesXML(const QString &file, const QStringList &ids)
{
    QString xml = QStringLiteral("<Categories><CategoryFile Name=\"%1\">").arg(file);
    for (const QString &id : ids)
        xml += QStringLiteral("<Category>%1</Category>").arg(id);
    return xml + QStringLiteral("</CategoryFile></Categories>");
}

// Parsing and writing the expected XML again gives it the same compact form as the stored
// elements, so the layout of the text cannot cause a mismatch. An empty string is passed through,
// as it is no document to parse.
QString compact(const QString &xml)
{
    return xml.isEmpty() ? QString() : TGTestXML::parsed(xml)->compactXMLString();
}

// A missing element becomes an empty string and so equals an expectation of "nothing left".
QString compact(const std::unique_ptr<TGXMLElement> &element)
{
    return element ? element->compactXMLString() : QString();
}

} // namespace

TEST_F(ArchivistTest, LinkingAndDetachingRewriteTheQuestionsStandardsAndCategories)
{
    using Operation = std::function<bool(const TGActivity &)>;
    // Each case stores an activity with questions 1 and 2, runs one operation on it, and compares
    // the return value and what both questions hold afterwards. The second question shows whether
    // an operation spread further than it should.
    struct Case
    {
        const char *name;
        QString firstBefore;
        QString secondBefore;
        Operation operation;
        bool result;
        QString firstAfter;
        QString secondAfter;
    };
    // The usual starting point of the cases: one file, "Math", with the single standard M.1.
    const QString f1 = standardsFileXML("Math", { "M.1" });
    const auto element = [](const QString &xml) { return TGTestXML::parsed(xml); };
    const QList<Case> cases {
        { "standards to all: merged where present, copied elsewhere", standardsXML(f1), QString(),
            [&](const TGActivity &a) {
                // M.1 is already there and is not doubled: the first question ends with M.1 and
                // M.2. The second had nothing and receives the whole linked set.
                return ActivityStandards::applyLinkedStandardsToAllQuestions(
                    a, *element(standardsXML(standardsFileXML("Math", { "M.1", "M.2" }))));
            },
            true, standardsXML(standardsFileXML("Math", { "M.1", "M.2" })),
            standardsXML(standardsFileXML("Math", { "M.1", "M.2" })) },
        { "categories to all: merged where present, copied elsewhere", categoriesXML("Unit", { "C1" }), QString(),
            [&](const TGActivity &a) {
                return ActivityStandards::applyLinkedCategoriesToAllQuestions(
                    a, *element(categoriesXML("Unit", { "C2" })));
            },
            true, categoriesXML("Unit", { "C1", "C2" }), categoriesXML("Unit", { "C2" }) },
        { "standards to one question are merged, a new file added", standardsXML(f1), standardsXML(f1),
            [&](const TGActivity &a) {
                // M.2 joins M.1 in the existing "Math" file, while "Art" is unknown to the
                // question and is added after it. Question 2 stays as it was.
                return ActivityStandards::applyLinkedStandardsToQuestionWithID(a,
                    *element(standardsXML(standardsFileXML("Math", { "M.2" }) + standardsFileXML("Art", { "A.1" }))),
                    1);
            },
            true, standardsXML(standardsFileXML("Math", { "M.1", "M.2" }) + standardsFileXML("Art", { "A.1" })),
            standardsXML(f1) },
        { "categories to one question replace its own", categoriesXML("Unit", { "C1" }),
            categoriesXML("Unit", { "C1" }),
            [&](const TGActivity &a) {
                // Here categories differ from standards: for a single question the new set
                // replaces the old, so C1 is gone and C9 remains.
                return ActivityStandards::applyLinkedCategoriesToQuestionWithID(
                    a, *element(categoriesXML("Other", { "C9" })), 1);
            },
            true, categoriesXML("Other", { "C9" }), categoriesXML("Unit", { "C1" }) },
        { "linking to an unknown question does nothing", standardsXML(f1), QString(),
            [&](const TGActivity &a) {
                // The activity has questions 1 and 2, so ID 99 finds none and the result is false.
                return ActivityStandards::applyLinkedStandardsToQuestionWithID(a, *element(standardsXML(f1)), 99);
            },
            false, standardsXML(f1), QString() },
        { "the last standard takes its file and the Standards element with it", standardsXML(f1), standardsXML(f1),
            [](const TGActivity &a) {
                // Removing M.1 empties "Math", and removing "Math" empties Standards, so the
                // question ends without either container.
                return ActivityStandards::detachLinkedStandardsToQuestionWithID(a, { "M.1" }, 1);
            },
            true, QString(), standardsXML(f1) },
        { "an emptied file goes, its sibling stays", standardsXML(f1 + standardsFileXML("Art", { "A.1" })), QString(),
            [](const TGActivity &a) { return ActivityStandards::detachLinkedStandardsFromAllQuestions(a, { "M.1" }); },
            true, standardsXML(standardsFileXML("Art", { "A.1" })), QString() },
        { "an ID given twice is removed once", standardsXML(standardsFileXML("Math", { "M.1", "M.2" })), QString(),
            [](const TGActivity &a) {
                // The repeated ID must neither fail nor take a further standard along: M.2 stays.
                return ActivityStandards::detachLinkedStandardsToQuestionWithID(a, { "M.1", "M.1" }, 1);
            },
            true, standardsXML(standardsFileXML("Math", { "M.2" })), QString() },
        { "detaching from all questions", standardsXML(f1), standardsXML(f1 + standardsFileXML("Art", { "A.1" })),
            [](const TGActivity &a) { return ActivityStandards::detachLinkedStandardsFromAllQuestions(a, { "M.1" }); },
            true, QString(), standardsXML(standardsFileXML("Art", { "A.1" })) },
        { "a standard nobody holds changes nothing", standardsXML(f1), QString(),
            [](const TGActivity &a) { return ActivityStandards::detachLinkedStandardsFromAllQuestions(a, { "X" }); },
            false, standardsXML(f1), QString() },
        { "a misplaced standard stops the detach untouched",
            QStringLiteral("<Standards><Standard>M.1</Standard></Standards>"), QString(),
            [](const TGActivity &a) {
                // This standard sits directly under Standards, with no StandardsFile in between.
                // The detach reports false and leaves the element where it is.
                return ActivityStandards::detachLinkedStandardsToQuestionWithID(a, { "M.1" }, 1);
            },
            false, QStringLiteral("<Standards><Standard>M.1</Standard></Standards>"), QString() },
        { "a category nobody holds is still written back", categoriesXML("Unit", { "C1" }), QString(),
            [](const TGActivity &a) {
                // Detaching an unknown category gives true with unchanged content, in contrast to
                // the unknown standard "X" above, which gives false.
                return ActivityStandards::detachLinkedCategoriesToQuestionWithID(a, { "C7" }, 1);
            },
            true, categoriesXML("Unit", { "C1" }), QString() },
        { "the last category takes its containers", categoriesXML("Unit", { "C1" }), QString(),
            [](const TGActivity &a) {
                return ActivityStandards::detachLinkedCategoriesToQuestionWithID(a, { "C1" }, 1);
            },
            true, QString(), QString() },
        { "a standards file goes by name in any letters", standardsXML(f1 + standardsFileXML("Art", { "A.1" })),
            standardsXML(f1),
            [](const TGActivity &a) { return ActivityStandards::removeStandardsFromStandardsFile(a, "MATH"); }, true,
            standardsXML(standardsFileXML("Art", { "A.1" })), QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto question = [](quint32 id, const QString &children) {
            return QStringLiteral("<Question ID=\"%1\" Type=\"YesNo\">%2</Question>").arg(id).arg(children);
        };
        // A new activity for each case, because the operations rewrite the stored questions and
        // would otherwise affect the next case.
        const TGActivity activity(
            addLibraryActivity(QStringLiteral("Linked"), {}, question(1, c.firstBefore) + question(2, c.secondBefore)),
            0);
        EXPECT_EQ(c.operation(activity), c.result);
        // Joins standards and categories into one text. A case deals with one kind, so the other
        // must come out empty; anything left over there would make the comparison fail.
        const auto after = [&](quint32 id) {
            return compact(ActivityStandards::standardsElementForQuestionID(activity, id))
                + compact(ActivityStandards::categoriesElementForQuestionID(activity, id));
        };
        EXPECT_EQ(after(1), compact(c.firstAfter));
        EXPECT_EQ(after(2), compact(c.secondAfter));
    }
}

TEST_F(ArchivistTest, EnableFlagsFollowTheKindOfNodeInFocus)
{
    const QString lesson = addLibraryActivity(QStringLiteral("Lesson"), {}, questionXML(1));
    // The extra file with an AnswerKeyDataSet is what sets this activity apart from the plain
    // lesson.
    const QString key
        = addLibraryActivity(QStringLiteral("Key"), { { QStringLiteral("Key.tgn"), "<AnswerKeyDataSet/>" } });
    // Puts both activities into one folder, so the lesson is child 0 of "Unit" and the answer key
    // child 1, as the cases below expect.
    writeDirectoryDocument(QStringLiteral("<Topic Name=\"Unit\" Expanded=\"True\"><Activity Name=\"Lesson\" ID=\"%1\"/>"
                                          "<Activity Name=\"Key\" ID=\"%2\"/></Topic>")
                               .arg(lesson, key));
    attachLibrary();
    ActivityController controller;
    // Counts the announcements, so a change can be told from a repeat that should stay silent.
    int changes = 0;
    QObject::connect(&controller, &ActivityController::flagsChanged, [&] { ++changes; });
    struct Case
    {
        const char *name;
        TGActivityNode *node;
        QList<bool> flags; // in focus, attach, print, present, delete
    };
    TGActivityNode *unit = root()->childAtIndex(0);
    // Neighbouring cases differ in at least one flag, and the loop depends on it: two equal rows
    // in succession would bring no announcement and fail the count. Keep this in mind when adding
    // or reordering rows.
    const QList<Case> cases {
        { "activity", unit->childAtIndex(0), { true, true, true, true, true } },
        { "answer key", unit->childAtIndex(1), { true, false, false, true, true } },
        { "folder", unit, { false, false, false, false, true } },
        { "nothing", nullptr, { false, false, false, false, false } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = changes;
        controller.activityWasSetToFocus(c.node);
        EXPECT_EQ(QList<bool>({ controller.activityIsInFocus(), controller.canAttachStandardsToActivity(),
                      controller.canPrintActivity(), controller.canPresentActivity(), controller.canDeleteActivity() }),
            c.flags);
        // Several flags may change at once, as from answer key to folder, but they are announced
        // together by one signal.
        EXPECT_EQ(changes, before + 1);
        controller.activityWasSetToFocus(c.node);
        EXPECT_EQ(changes, before + 1) << "the same flags again are not announced";
    }
    // Lets any standards work set off by the focus changes finish before the controller is
    // destroyed at the end of the test.
    EXPECT_TRUE(controller.waitForStandardsWorker());
}

TEST_F(ArchivistTest, TwoQuickFocusChangesRunOneWorkerAfterTheOtherAndShowTheLast)
{
    // Builds a question that carries one given standard. With M.1 in the first activity and M.2 in
    // the second, the text shown at the end tells which activity was loaded last.
    const auto linked = [](const QString &id) {
        return QStringLiteral(
            "<Question ID=\"1\" Type=\"YesNo\"><Slides><Slide Type=\"Question\"/></Slides>%1</Question>")
            .arg(standardsXML(standardsFileXML(QStringLiteral("Math"), { id })));
    };
    const QString first = addLibraryActivity(QStringLiteral("First"), {}, linked(QStringLiteral("M.1")));
    const QString second = addLibraryActivity(QStringLiteral("Second"), {}, linked(QStringLiteral("M.2")));
    writeDirectoryDocument(
        QStringLiteral("<Activity Name=\"First\" ID=\"%1\"/><Activity Name=\"Second\" ID=\"%2\"/>").arg(first, second));
    ActivityController controller;
    controller.activitiesTabViewItem(); // the controller owns its page
    ASSERT_EQ(outline(), QStringLiteral("First Second"));
    // A worker is already running once the page exists, so its start is part of this base count
    // and the checks below measure only what the two selections add.
    const int started = controller.standardsWorkersStarted();
    // The rest of the test makes sense only while this worker is still busy, hence the assertion.
    ASSERT_TRUE(controller.isStandardsWorkerRunning());

    // No event loop runs in between: the first worker is still going when both changes come.
    selectNode(root()->childAtIndex(0));
    selectNode(root()->childAtIndex(1));
    // Both selections leave the count unchanged: their requests wait for the running worker
    // instead of starting others.
    EXPECT_EQ(controller.standardsWorkersStarted(), started) << "the running worker is not joined on the UI thread";
    ASSERT_TRUE(controller.waitForStandardsWorker());
    // Two selections lead to one further start, not two, because the later request takes the place
    // of the earlier.
    EXPECT_EQ(controller.standardsWorkersStarted(), started + 1) << "the waiting requests run as one";
    // M.2 belongs to the second activity, the last one selected; M.1 must not show up.
    EXPECT_EQ(controller.linkedStandards()->shownEntries(), QStringList { QStringLiteral("Math: M.2") });
    EXPECT_EQ(controller.linkedStandards()->loadCount(), 1) << "cancelled workers show nothing";
}
