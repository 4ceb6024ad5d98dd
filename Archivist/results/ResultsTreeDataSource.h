#pragma once

#include <QAbstractItemModel>
#include <QStringList>

#include <functional>
#include <memory>

class ResultsFileNode;

// The model of the results tree: it owns the root node (never shown); an index's internal
// pointer is its node. Drops are offered only for results files ("tgr").
class ResultsTreeDataSource : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit ResultsTreeDataSource(std::unique_ptr<ResultsFileNode> rootNode, QObject *parent = nullptr);
    ~ResultsTreeDataSource() override;

    ResultsFileNode *rootNode() const { return m_rootNode.get(); }
    ResultsFileNode *nodeForIndex(const QModelIndex &index) const;
    QModelIndex indexForNode(const ResultsFileNode *node) const;

    template <typename Change> void changeTree(Change &&change)
    {
        beginResetModel();
        change();
        endResetModel();
    }

    bool itemHasExpandedOrCollapsed() const { return m_itemHasExpandedOrCollapsed; }
    void setItemHasExpandedOrCollapsed(bool changed) { m_itemHasExpandedOrCollapsed = changed; }

    // The drop validation: only local files whose first name ends in ".tgr" (any case).
    static bool canDropFileNames(const QStringList &fileNames);
    // The drop action, handed the dropped files' paths.
    void setDropAction(std::function<void(const QStringList &)> dropAction) { m_dropAction = std::move(dropAction); }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(
        const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) const override;
    bool dropMimeData(
        const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) override;

private:
    std::unique_ptr<ResultsFileNode> m_rootNode;
    bool m_itemHasExpandedOrCollapsed = false;
    std::function<void(const QStringList &)> m_dropAction;
};
