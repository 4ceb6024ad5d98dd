// The folder pane of the inspector: what it shows of a folder and when it renames one.
#include "Archivist/inspectors/ActivityFolderProperties.h"
#include "NodePaneDelegate.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityNode.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

// Drives the folder pane through a delegate whose node the tests swap by hand. Data flows two
// ways: updatePropertiesWithDelegate() pulls title and item count from the delegate's node into
// the pane, and ending an edit in the pane's title field pushes the new title back, which the
// delegate counts in updates. The node has to be on the delegate and the delegate on the pane
// before the refresh, because the refresh reads through both.
TEST(ActivityFolderPropertiesTest, ShowsTheFolderAndItsCountAndEmptyFieldsWithoutOne)
{
    std::unique_ptr<TGActivityNode> topic = TGActivityNode::topicNode();
    topic->setTitle(QStringLiteral("Unit 1"));
    for (int i = 0; i < 3; ++i)
        topic->addChild(TGActivityNode::activityNode());
    NodePaneDelegate delegate;
    delegate.node = topic.get();
    ActivityFolderProperties pane;
    pane.setDelegate(&delegate);
    pane.updatePropertiesWithDelegate();
    EXPECT_EQ(pane.title(), QStringLiteral("Unit 1"));
    EXPECT_EQ(pane.titleField()->text(), QStringLiteral("Unit 1"));
    EXPECT_EQ(pane.description(), QStringLiteral("This folder contains 3 items."));
    EXPECT_EQ(delegate.updates, 0); // showing never writes back

    // Only the delegate changes here, so the refresh itself has to clear what the previous folder
    // left in the pane.
    delegate.node = nullptr;
    pane.updatePropertiesWithDelegate();
    EXPECT_EQ(pane.title(), QString(""));
    // QString compares null and empty as equal, so the line above would also accept a null title;
    // this check tells them apart.
    EXPECT_FALSE(pane.title().isNull());
    EXPECT_EQ(pane.description(), QString(""));
}

TEST(ActivityFolderPropertiesTest, EndingTheEditOfItsOwnTitleFieldRenamesTheFolderOtherFieldsDoNot)
{
    std::unique_ptr<TGActivityNode> topic = TGActivityNode::topicNode();
    topic->setTitle(QStringLiteral("Old"));
    NodePaneDelegate delegate;
    delegate.node = topic.get();
    ActivityFolderProperties pane;
    pane.setDelegate(&delegate);
    pane.updatePropertiesWithDelegate();

    // This field belongs to no pane. Its signal must not be taken for the end of a title edit.
    QLineEdit elsewhere;
    elsewhere.setText(QStringLiteral("Unrelated"));
    Q_EMIT elsewhere.editingFinished();
    EXPECT_EQ(delegate.updates, 0);

    pane.titleField()->setText(QStringLiteral("Planets"));
    // setText() emits neither textEdited nor editingFinished, so the test emits both by hand, in
    // the order typing would produce them.
    Q_EMIT pane.titleField()->textEdited(QStringLiteral("Planets"));
    EXPECT_EQ(topic->title(), QStringLiteral("Old")); // not until the edit ends
    Q_EMIT pane.titleField()->editingFinished();
    EXPECT_EQ(delegate.updates, 1);
    EXPECT_EQ(topic->title(), QStringLiteral("Planets"));
}
