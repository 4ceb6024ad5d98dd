// The shared outline data source: moves, insertions and removals keep the model consistent for
// its views and land where asked.
#include "Widgetry/TGTreeDataSource.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QStringList>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A minimal tree node with the operations the data source template works with. A parent owns its
// children through unique_ptr; m_parent is a plain back pointer, set on insertion and cleared when
// a child is taken out, so it must never be changed apart from the list.
class Node
{
public:
    explicit Node(QString title)
        : m_title(std::move(title))
    {
    }
    QString title() const { return m_title; }
    Node *parentNode() const { return m_parent; }
    // Found by searching the parent's list, so it needs no upkeep when siblings move. A node
    // without a parent, such as the root, gives -1.
    int nodeIndex() const
    {
        if (!m_parent)
            return -1;
        const auto &siblings = m_parent->m_children;
        const auto it = std::find_if(siblings.begin(), siblings.end(),
            [this](const std::unique_ptr<Node> &child) { return child.get() == this; });
        return int(it - siblings.begin());
    }
    int childCount() const { return int(m_children.size()); }
    Node *childAtIndex(int index) const
    {
        return index >= 0 && index < childCount() ? m_children[index].get() : nullptr;
    }
    Node *insertChildAtIndex(std::unique_ptr<Node> child, int index)
    {
        child->m_parent = this;
        // Clamping turns a negative index into 0, the front. The meaning of -1 as "at the end"
        // therefore has to be resolved by the data source before it calls this.
        index = std::clamp(index, 0, childCount());
        return m_children.insert(m_children.begin() + index, std::move(child))->get();
    }
    std::unique_ptr<Node> takeChild(Node *child)
    {
        // The index is looked up while m_parent is still set. A null child or one belonging to
        // another parent gives -1, and nothing is removed.
        const int index = child && child->m_parent == this ? child->nodeIndex() : -1;
        if (index < 0)
            return nullptr;
        // Moved out before the erase, which would otherwise destroy the node together with its
        // slot.
        std::unique_ptr<Node> taken = std::move(m_children[index]);
        m_children.erase(m_children.begin() + index);
        taken->m_parent = nullptr;
        return taken;
    }
    // "a b [c d] e": folders' children in brackets.
    QString outline() const
    {
        // Recurses into nodes with children: f holding c and d becomes "f [c d]". A folder without
        // children looks like a plain node.
        QStringList parts;
        for (const auto &child : m_children)
            parts << child->m_title
                    + (child->childCount() ? QStringLiteral(" [") + child->outline() + QLatin1Char(']') : QString());
        return parts.join(QLatin1Char(' '));
    }

private:
    QString m_title;
    Node *m_parent = nullptr;
    std::vector<std::unique_ptr<Node>> m_children;
};

class DataSource : public TGTreeDataSource<Node, QTreeView>
{
public:
    // Every test starts from "a b f [c d] e". The index -1 appends, so the titles keep their
    // listed order and f is at index 2 when it is looked up.
    DataSource()
        : TGTreeDataSource(std::make_unique<Node>(QString()))
    {
        for (const char *title : { "a", "b", "f", "e" })
            insertNode(rootNode(), std::make_unique<Node>(QLatin1String(title)), -1);
        Node *folder = rootNode()->childAtIndex(2);
        insertNode(folder, std::make_unique<Node>(QStringLiteral("c")), 0);
        // The folder holds only c at this point, so 5 is cut back to 1 and d follows c.
        insertNode(folder, std::make_unique<Node>(QStringLiteral("d")), 5); // past the end: appended
    }
    // Only the tree's own dragged node may be dropped, anywhere outside itself.
    Qt::DropAction validateDrop(const QMimeData *, Node *proposedItem, int) const override
    {
        return draggedNode() && !isNodeInside(proposedItem, draggedNode()) ? Qt::MoveAction : Qt::IgnoreAction;
    }
    bool acceptDrop(const QMimeData *, Node *proposedItem, int proposedChildIndex) override
    {
        // A null item means the top level, which is replaced by the root here because a move needs
        // an actual parent.
        return moveNode(draggedNode(), proposedItem ? proposedItem : rootNode(), proposedChildIndex);
    }
    // Starts a drag directly, without a view or mouse events.
    void drag(Node *node) { beginDragOfNode(node); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const Node *node = nodeForIndex(index);
        return node && role == Qt::DisplayRole ? node->title() : QVariant();
    }
    // Searches the whole tree with an explicit stack and returns null if the title is absent.
    // Siblings are visited last to first, which doesn't matter while titles are unique.
    Node *named(const QString &title) const
    {
        std::vector<Node *> stack { rootNode() };
        while (!stack.empty()) {
            Node *node = stack.back();
            stack.pop_back();
            if (node->title() == title)
                return node;
            for (int i = 0; i < node->childCount(); ++i)
                stack.push_back(node->childAtIndex(i));
        }
        return nullptr;
    }
};

} // namespace

TEST(TGTreeDataSource, MovesCountTheIndexBeforeTheMoveAndNeverGoIntoThemselves)
{
    struct Case
    {
        const char *name;
        const char *node;
        const char *parent; // "" the root
        // Counted among the parent's children before the node is taken out. Moving a from 0 to 3
        // in "a b f e" aims before e; taking a out shifts that place to 2 and gives "b f a e".
        // Indexes 1 and 2 for b both mean where it already is, so neither counts as a move. Under
        // a different parent nothing shifts.
        int index;
        bool moved;
        const char *outline;
    };
    const Case cases[] = {
        { "forward among siblings", "a", "", 3, true, "b f [c d] a e" },
        { "backward among siblings", "e", "", 0, true, "e a b f [c d]" },
        { "to the end", "a", "", -1, true, "b f [c d] e a" },
        { "where it is", "b", "", 1, false, "a b f [c d] e" },
        { "just after itself", "b", "", 2, false, "a b f [c d] e" },
        { "into a folder", "a", "f", 1, true, "b f [c a d] e" },
        { "out of a folder", "d", "", 0, true, "d a b f [c] e" },
        { "into itself", "f", "f", 0, false, "a b f [c d] e" },
        { "into its own child", "f", "c", 0, false, "a b f [c d] e" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh source for each case, so one move can't affect the next. The tester and the view
        // are declared after it and are destroyed before the model they watch.
        DataSource source;
        // Checks the model's signals and indexes on every change and aborts on an inconsistency,
        // so a wrong row in a move notification fails even when the final outline is right.
        QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QTreeView view;
        view.setModel(&source);
        view.expandAll();
        Node *node = source.named(QLatin1String(c.node));
        // Making the node current gives the view a persistent index on it. That index follows the
        // node only if the model announces the move correctly; refused moves must leave it alone.
        view.setCurrentIndex(source.indexForNode(node));
        Node *parent = *c.parent ? source.named(QLatin1String(c.parent)) : source.rootNode();
        EXPECT_EQ(source.moveNode(node, parent, c.index), c.moved);
        EXPECT_EQ(source.rootNode()->outline(), QLatin1String(c.outline));
        EXPECT_EQ(source.nodeForIndex(view.currentIndex()), node) << "the view keeps its row on the node";
    }
}

TEST(TGTreeDataSource, RemovingADraggedNodeOrItsFolderForgetsTheDrag)
{
    DataSource source;
    QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto *view = new QTreeView;
    source.addTreeController(view);
    ASSERT_EQ(source.treeControllers(), QList<QTreeView *> { view });
    // The source doesn't own its views. A deleted one has to leave the list by itself, or the list
    // would hold a dangling pointer.
    delete view;
    EXPECT_TRUE(source.treeControllers().isEmpty()) << "a closed pane drops out";

    DataSource dragging;
    dragging.drag(dragging.named(QStringLiteral("d")));
    // Removing a node unrelated to the drag must leave the drag in place.
    dragging.removeNode(dragging.named(QStringLiteral("b")));
    EXPECT_EQ(dragging.draggedNode(), dragging.named(QStringLiteral("d")));
    // Removing f destroys d along with it. The drag has to be forgotten although d itself was not
    // the node passed in, since its pointer would otherwise dangle.
    dragging.removeNode(dragging.named(QStringLiteral("f")));
    EXPECT_EQ(dragging.draggedNode(), nullptr);
    EXPECT_EQ(dragging.rootNode()->outline(), QStringLiteral("a e"));
}

TEST(TGTreeDataSource, QtDropsReachTheDropHooksWithTheProposedItemAndChildIndex)
{
    DataSource source;
    QMimeData data;
    EXPECT_FALSE(source.canDropMimeData(&data, Qt::MoveAction, 0, 0, {})) << "nothing dragged";
    source.drag(source.named(QStringLiteral("f")));
    const QModelIndex folder = source.indexForNode(source.named(QStringLiteral("f")));
    const QModelIndex child = source.indexForNode(source.named(QStringLiteral("c")));
    // Row -1 with a valid parent is Qt's way of saying "onto this item" and not between its
    // children.
    EXPECT_FALSE(source.canDropMimeData(&data, Qt::MoveAction, -1, 0, child)) << "into its own child";
    EXPECT_FALSE(source.dropMimeData(&data, Qt::MoveAction, 0, 0, folder));
    // A refused drop changes nothing, so the folder index taken above is still usable for the next
    // drop.
    EXPECT_EQ(source.rootNode()->outline(), QStringLiteral("a b f [c d] e"));

    source.drag(source.named(QStringLiteral("a")));
    // Row 1 within the folder puts a between c and d. Taking a off the top level moves f from row
    // 2 to row 1, and a plain QModelIndex doesn't follow that, so the folder index isn't used
    // again after this.
    EXPECT_TRUE(source.dropMimeData(&data, Qt::MoveAction, 1, 0, folder));
    EXPECT_EQ(source.rootNode()->outline(), QStringLiteral("b f [c a d] e"));
    // Succeeds without a new drag call, so a finished drop leaves the dragged node set. An invalid
    // parent with row -1 means the empty area of the view.
    EXPECT_TRUE(source.dropMimeData(&data, Qt::MoveAction, -1, 0, {})) << "onto the top level: at its end";
    EXPECT_EQ(source.rootNode()->outline(), QStringLiteral("b f [c d] e a"));
}
