#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The outline data source the library's tree panes share: it owns the root node (never shown) and
// answers for the nodes below it, one column; an index's internal pointer is its node. It keeps
// the panes that show it, the node being dragged during a drag, the mark that a folder was
// expanded or collapsed since the tree was last saved, and it inserts, removes and moves nodes
// so that the panes keep their selection and expansion. What a drop does is the subclass's.
//
// Node is the tree's node class: parentNode(), nodeIndex() (-1 without a parent), childCount(),
// childAtIndex(int) (nullptr out of range), insertChildAtIndex(std::unique_ptr<Node>, int)
// (clamped) and takeChild(Node *) (nullptr when not a child). Pane is the outline view class.
template <typename Node, typename Pane> class TGTreeDataSource : public QAbstractItemModel
{
public:
    explicit TGTreeDataSource(std::unique_ptr<Node> rootNode, QObject *parent = nullptr)
        : QAbstractItemModel(parent)
        , m_rootNode(std::move(rootNode))
    {
    }

    Node *rootNode() const { return m_rootNode.get(); }
    Node *nodeForIndex(const QModelIndex &index) const
    {
        return index.isValid() ? static_cast<Node *>(index.internalPointer()) : nullptr;
    }
    // Invalid for the root or nullptr.
    QModelIndex indexForNode(const Node *node) const
    {
        if (!node || node == m_rootNode.get() || !node->parentNode())
            return {};
        return this->createIndex(node->nodeIndex(), 0, const_cast<Node *>(node));
    }
    // The node itself or one of its ancestors is the ancestor.
    static bool isNodeInside(const Node *node, const Node *ancestor)
    {
        for (const Node *step = node; step && ancestor; step = step->parentNode()) {
            if (step == ancestor)
                return true;
        }
        return false;
    }

    // The panes that show the tree, in the order they were added; closed ones drop out.
    void addTreeController(Pane *pane)
    {
        if (pane && !treeControllers().contains(pane))
            m_panes.append(pane);
    }
    void removeTreeController(Pane *pane) { m_panes.removeAll(QPointer<Pane>(pane)); }
    QList<Pane *> treeControllers() const
    {
        QList<Pane *> panes;
        for (const QPointer<Pane> &pane : m_panes) {
            if (pane)
                panes.append(pane.data());
        }
        return panes;
    }

    // Every pane shows the tree anew.
    void reloadData()
    {
        this->beginResetModel();
        this->endResetModel();
    }
    // Changes the tree's shape as a whole: the panes never look at nodes while they change.
    template <typename Change> void changeTree(Change &&change)
    {
        this->beginResetModel();
        m_draggedNode = nullptr;
        change();
        this->endResetModel();
    }
    // Inserts the node as the parent's child at the index (at the end when out of range);
    // returns it.
    Node *insertNode(Node *parent, std::unique_ptr<Node> node, int index)
    {
        if (!parent || !node)
            return nullptr;
        if (index < 0 || index > parent->childCount())
            index = parent->childCount();
        this->beginInsertRows(indexForNode(parent), index, index);
        Node *inserted = parent->insertChildAtIndex(std::move(node), index);
        this->endInsertRows();
        return inserted;
    }
    // Removes the node and its subtree; the removal takes it out of its parent (and may keep it).
    template <typename Removal> void removeNode(Node *node, Removal &&removal)
    {
        if (!node || !node->parentNode())
            return;
        if (isNodeInside(m_draggedNode, node))
            m_draggedNode = nullptr;
        const int row = node->nodeIndex();
        this->beginRemoveRows(indexForNode(node->parentNode()), row, row);
        removal();
        this->endRemoveRows();
    }
    void removeNode(Node *node)
    {
        removeNode(node, [node] { node->parentNode()->takeChild(node); });
    }
    // Moves the node to be the new parent's child at the index, counted before the move (at the
    // end when out of range). False, changing nothing, for the root, a move into the node itself
    // or below it, or a move to where it already is.
    bool moveNode(Node *node, Node *newParent, int index)
    {
        Node *oldParent = node ? node->parentNode() : nullptr;
        if (!oldParent || !newParent || isNodeInside(newParent, node))
            return false;
        if (index < 0 || index > newParent->childCount())
            index = newParent->childCount();
        const int row = node->nodeIndex();
        if (oldParent == newParent && (index == row || index == row + 1))
            return false;
        if (!this->beginMoveRows(indexForNode(oldParent), row, row, indexForNode(newParent), index))
            return false;
        std::unique_ptr<Node> taken = oldParent->takeChild(node);
        newParent->insertChildAtIndex(std::move(taken), oldParent == newParent && index > row ? index - 1 : index);
        this->endMoveRows();
        return true;
    }
    // One node's title, kind or icon changed.
    void nodeDidChange(const Node *node)
    {
        const QModelIndex index = indexForNode(node);
        if (index.isValid())
            Q_EMIT this->dataChanged(index, index);
    }

    // Drags: the first dragged node, until the drag ends.
    Node *draggedNode() const { return m_draggedNode; }
    void draggingDidEnd() const { m_draggedNode = nullptr; }

    // A folder was expanded or collapsed since the tree was last saved.
    bool itemHasExpandedOrCollapsed() const { return m_itemHasExpandedOrCollapsed; }
    void setItemHasExpandedOrCollapsed(bool changed) { m_itemHasExpandedOrCollapsed = changed; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        const Node *parentNode = parent.isValid() ? nodeForIndex(parent) : m_rootNode.get();
        Node *child = parentNode && column == 0 ? parentNode->childAtIndex(row) : nullptr;
        return child ? this->createIndex(row, 0, child) : QModelIndex();
    }
    QModelIndex parent(const QModelIndex &child) const override
    {
        const Node *node = nodeForIndex(child);
        return node ? indexForNode(node->parentNode()) : QModelIndex();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        if (parent.column() > 0)
            return 0;
        const Node *node = parent.isValid() ? nodeForIndex(parent) : m_rootNode.get();
        return node ? node->childCount() : 0;
    }
    int columnCount(const QModelIndex & = {}) const override { return 1; }

    // Drops, as the panes propose them: what a drop of the data onto the proposed item (nullptr:
    // the top level) at the child index (-1: onto the item itself) would do, IgnoreAction when it
    // is refused; and the drop, whose answer is the drop's.
    virtual Qt::DropAction validateDrop(const QMimeData *data, Node *proposedItem, int proposedChildIndex) const = 0;
    virtual bool acceptDrop(const QMimeData *data, Node *proposedItem, int proposedChildIndex) = 0;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    bool canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent) const override
    {
        return validateDrop(data, nodeForIndex(parent), row) != Qt::IgnoreAction;
    }
    bool dropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent) override
    {
        Node *item = nodeForIndex(parent);
        return validateDrop(data, item, row) != Qt::IgnoreAction && acceptDrop(data, item, row);
    }

protected:
    // The start of a drag: the node it carries, and a new empty folder (the previous drag's goes)
    // where it may be written out for another application; null when none could be made.
    QString beginDragOfNode(Node *node) const
    {
        m_draggedNode = node;
        m_dragFolder = std::make_unique<QTemporaryDir>();
        return m_dragFolder->isValid() ? m_dragFolder->path() : QString();
    }

private:
    std::unique_ptr<Node> m_rootNode;
    QList<QPointer<Pane>> m_panes;
    mutable Node *m_draggedNode = nullptr;
    // What a drag wrote for the drop target to copy; kept until the next drag.
    mutable std::unique_ptr<QTemporaryDir> m_dragFolder;
    bool m_itemHasExpandedOrCollapsed = false;
};
