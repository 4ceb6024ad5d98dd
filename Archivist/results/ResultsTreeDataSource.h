#pragma once

#include "Archivist/results/ResultsFileNode.h"
#include "Widgetry/TGTreeDataSource.h"

#include <QStringList>
#include <QTreeView>

#include <functional>
#include <memory>

// The model of the results tree: it owns the root node (never shown); an index's internal
// pointer is its node. Drops are offered only for results files ("tgr").
class ResultsTreeDataSource : public TGTreeDataSource<ResultsFileNode, QTreeView>
{
    Q_OBJECT

public:
    explicit ResultsTreeDataSource(std::unique_ptr<ResultsFileNode> rootNode, QObject *parent = nullptr);
    ~ResultsTreeDataSource() override;

    // The drop validation: only local files whose first name ends in ".tgr" (any case).
    static bool canDropFileNames(const QStringList &fileNames);
    // The drop action, handed the dropped files' paths.
    void setDropAction(std::function<void(const QStringList &)> dropAction) { m_dropAction = std::move(dropAction); }

    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;

    // Results files onto a folder or the top level.
    Qt::DropAction validateDrop(
        const QMimeData *data, ResultsFileNode *proposedItem, int proposedChildIndex) const override;
    bool acceptDrop(const QMimeData *data, ResultsFileNode *proposedItem, int proposedChildIndex) override;

private:
    std::function<void(const QStringList &)> m_dropAction;
};
