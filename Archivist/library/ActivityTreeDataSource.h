#pragma once

#include <QAbstractItemModel>

#include <memory>

class TGActivityNode;

// The model of the library tree that every pane shows: it owns the root node (never shown) and
// answers for the nodes below it. Rows are children in order; an index's internal pointer is its
// node. The tree is changed by ActivityManager, which then reloads the panes.
class ActivityTreeDataSource : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role { NodeRole = Qt::UserRole + 1 };

    explicit ActivityTreeDataSource(std::unique_ptr<TGActivityNode> rootNode, QObject *parent = nullptr);
    ~ActivityTreeDataSource() override;

    TGActivityNode *rootNode() const { return m_rootNode.get(); }
    TGActivityNode *nodeForIndex(const QModelIndex &index) const;
    QModelIndex indexForNode(const TGActivityNode *node) const; // invalid for the root or nullptr

    // Every pane shows the tree anew.
    void reloadData();
    // Changes the tree's shape: the panes note their selected rows before and show the new tree
    // after, and never look at nodes while they change (a removed node is gone at once).
    template <typename Change> void changeTree(Change &&change)
    {
        beginResetModel();
        change();
        endResetModel();
    }
    // Inserts a node as the parent's child at the index (clamped), announced to the panes so that
    // they keep their selection and expansion; returns it.
    TGActivityNode *insertNode(TGActivityNode *parent, std::unique_ptr<TGActivityNode> node, int index);
    // Removes a node (and its subtree) through the given removal, which takes it out of its parent.
    template <typename Removal> void removeNode(TGActivityNode *node, Removal &&removal)
    {
        const QModelIndex parentIndex = indexForNode(node->parentNode());
        const int row = node->nodeIndex();
        beginRemoveRows(parentIndex, row, row);
        removal();
        endRemoveRows();
    }
    // One node's title, kind or icon changed.
    void nodeDidChange(const TGActivityNode *node);

    // A folder was expanded or collapsed since the directory document was last saved.
    bool itemHasExpandedOrCollapsed() const { return m_itemHasExpandedOrCollapsed; }
    void setItemHasExpandedOrCollapsed(bool changed) { m_itemHasExpandedOrCollapsed = changed; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::unique_ptr<TGActivityNode> m_rootNode;
    bool m_itemHasExpandedOrCollapsed = false;
};
