// The activities tab: question thumbnails, the preview grid, the standards and categories of the
// questions, the enable flags and the standards worker.
#include "ArchivistFixture.h"

#include "Archivist/activities/ActivityController.h"
#include "Archivist/activities/ActivityPreview.h"
#include "Archivist/activities/ActivityStandards.h"
#include "Archivist/activities/ActivityThumbnailView.h"
#include "Platform/TGNotificationCenter.h"

#include <QScrollArea>
#include <QTest>

namespace {

std::vector<std::unique_ptr<TGXMLElement>> questionsFromXML(const QString &xml)
{
    std::vector<std::unique_ptr<TGXMLElement>> questions;
    auto root
        = TGXMLElement::elementWithXMLString(QStringLiteral("<Questions>") + xml + QStringLiteral("</Questions>"));
    for (TGXMLElement *question : root->childElements())
        questions.push_back(question->copy());
    return questions;
}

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
    const QList<Case> cases {
        { "no questions", QString(), {}, {}, {} },
        { "ids 7 3 12", questionXML(7) + questionXML(3) + questionXML(12), { "1", "2", "3" }, { 0, 1, 2 },
            { 7, 3, 12 } },
        { "a missing slide keeps positions", questionXML(1) + slidelessQuestion(2) + questionXML(3), { "1", "3" },
            { 0, 2 }, { 1, 3 } },
    };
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
    QImage picture(160, 120, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    view.setImage(picture);
    view.setTitle(QStringLiteral("1"));
    const QImage image = view.thumbnailImageWithOpacity(0.8);
    ASSERT_EQ(image.size(), QSize(160, 120));
    EXPECT_EQ(qAlpha(image.pixel(0, 60)), 255); // the frame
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
        auto *grid = new ActivityPreview(&host);
        QString xml;
        for (int i = 1; i <= c.count; ++i)
            xml += questionXML(quint32(i));
        grid->setThumbnailViewsFromQuestionElementsOfActivityWithID(questionsFromXML(xml), QStringLiteral("A"));
        EXPECT_TRUE(grid->waitForThumbnailImages());
        QList<QPoint> origins;
        for (ActivityThumbnailView *view : grid->orderedSubviews())
            origins << view->pos();
        EXPECT_EQ(origins, c.origins);
        EXPECT_EQ(grid->size(), c.size);
    }
}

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
        m_grid->waitForThumbnailImages();
        auto &center = TGNotificationCenter::defaultCenter();
        for (const QString &name : { TGThumbnailGroupsSetToFocusNotification,
                 TGThumbnailGroupsSelectionChangedNotification, TGThumbnailGroupDoubleClickedNotification })
            m_tokens << center.addObserver(name, m_grid, [this](const TGNotification &n) {
                m_posted << QString(n.name)
                                .remove(QStringLiteral("TGThumbnailGroup"))
                                .remove(QStringLiteral("Notification"));
            });
    }
    void TearDown() override
    {
        for (auto token : m_tokens)
            TGNotificationCenter::defaultCenter().removeObserver(token);
        ArchivistTest::TearDown();
    }
    ActivityThumbnailView *view(int i) { return m_grid->orderedSubviews().at(i); }

    QWidget m_host;
    ActivityPreview *m_grid = nullptr;
    QStringList m_posted;
    QList<TGNotificationCenter::Token> m_tokens;
};

TEST_F(PreviewGridTest, ClicksPostTheirNotificationSequences)
{
    const ActivityThumbnailClick click;
    const ActivityThumbnailClick command { 1, Qt::ControlModifier };
    m_grid->thumbnailViewReceivedMouseDownEvent(view(0), click);
    EXPECT_EQ(m_posted, QStringList({ "sSetToFocus", "sSelectionChanged" }));
    m_posted.clear();
    m_grid->thumbnailViewReceivedMouseDownEvent(view(1), click);
    EXPECT_EQ(m_posted, QStringList({ "sSetToFocus", "sSelectionChanged" }));
    m_posted.clear();
    m_grid->thumbnailViewReceivedMouseDownEvent(view(2), command);
    EXPECT_EQ(m_posted, QStringList({ "sSelectionChanged" }));
    EXPECT_EQ(m_grid->questionIDsOfSelectedThumbnailViews(), QList<quint32>({ 2, 3 }));
    m_posted.clear();
    m_grid->thumbnailViewReceivedMouseDownEvent(view(2), command); // already selected: nothing
    EXPECT_TRUE(m_posted.isEmpty());
    m_grid->thumbnailViewReceivedMouseDownEvent(view(0), { 2, Qt::NoModifier });
    EXPECT_EQ(m_posted, QStringList({ "DoubleClicked" }));
    m_posted.clear();

    // Right-click: an unselected thumbnail with others selected is selected alone, both posted.
    view(0)->menuForEvent();
    EXPECT_EQ(m_posted, QStringList({ "sSetToFocus", "sSelectionChanged" }));
    EXPECT_EQ(m_grid->questionIDsOfSelectedThumbnailViews(), QList<quint32>({ 1 }));
    m_posted.clear();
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
    const QString id = addLibraryActivity(
        QStringLiteral("Order"), {}, questionXML(1) + questionXML(2) + questionXML(3) + questionXML(4));
    QWidget host;
    host.resize(900, 400);
    auto *grid = new ActivityPreview(&host);
    grid->setThumbnailViewsFromQuestionElementsOfActivityWithID(
        TGActivityFileManager::questionElementsForActivity(TGActivity(id, 0)), id);
    ASSERT_TRUE(grid->waitForThumbnailImages());
    // The first is selected, but the fourth is dragged: the dragged one moves.
    grid->setThumbnailViewSelected(grid->orderedSubviews().at(0), true, ActivityPreview::OtherViews::Deselect);
    grid->thumbnailViewReceivedMouseDownEvent(grid->orderedSubviews().at(0), {});
    const QRect third = grid->orderedSubviews().at(2)->geometry();
    // Dropping on itself moves nothing.
    EXPECT_FALSE(grid->performDragOperation(grid, grid->orderedSubviews().at(0)->geometry().center()));
    EXPECT_EQ(questionIDsOf(id), QStringList({ "1", "2", "3", "4" }));
    // Into the gap before the third thumbnail.
    grid->setDraggedThumbnailView(grid->orderedSubviews().at(3));
    EXPECT_TRUE(grid->performDragOperation(grid, QPointF(third.left() - 5, third.center().y())));
    EXPECT_EQ(questionIDsOf(id), QStringList({ "1", "2", "4", "3" }));
    // Every refill makes new, unselected views.
    EXPECT_TRUE(grid->selectedThumbnailViews().isEmpty());
    EXPECT_FALSE(ActivityPreview::acceptsDragFromSource(&host));
}
