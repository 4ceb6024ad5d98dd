#pragma once

#include "Quizbase/TGActivityNode.h"
#include "Widgetry/TGTreeDataSource.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class ActivityManager;
class ActivityTree;
class QMimeData;

// The model of the library tree that every pane shows: rows are children in order. The tree is
// changed by ActivityManager, its client target, which also decides what a drag offers and what a
// drop does; the data source moves nodes dragged inside the tree itself.
class ActivityTreeDataSource : public TGTreeDataSource<TGActivityNode, ActivityTree>
{
    Q_OBJECT

public:
    enum Role { NodeRole = Qt::UserRole + 1 };
    // Marks a drag of one of the tree's own nodes (the node is the data source's dragged node).
    static inline const QString NodePboardType = QStringLiteral("application/x-tanager-library-node");

    explicit ActivityTreeDataSource(std::unique_ptr<TGActivityNode> rootNode, QObject *parent = nullptr);
    ~ActivityTreeDataSource() override;

    ActivityManager *clientTarget() const { return m_clientTarget; }
    void setClientTarget(ActivityManager *clientTarget) { m_clientTarget = clientTarget; }

    // The pane a drag is over and the drag's source (the preview grid or another widget of this
    // application; nullptr from another application), as the pane hears of the drag.
    void setDraggingDestination(ActivityTree *tree, const QObject *source);
    // Questions of the preview grid copy onto another activity; the tree's own nodes move; files
    // from elsewhere are copied in.
    Qt::DropAction validateDrop(
        const QMimeData *data, TGActivityNode *proposedItem, int proposedChildIndex) const override;
    bool acceptDrop(const QMimeData *data, TGActivityNode *proposedItem, int proposedChildIndex) override;
    // What the last drop asked about would do.
    Qt::DropAction proposedDropAction() const { return m_proposedDropAction; }

    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    bool isDragOfOwnNode(const QMimeData *data) const;
    Qt::DropAction dropActionFor(const QMimeData *data, TGActivityNode *proposedItem, int proposedChildIndex) const;

    ActivityManager *m_clientTarget = nullptr;
    QPointer<ActivityTree> m_dropTree;
    QPointer<const QObject> m_dragSource;
    mutable Qt::DropAction m_proposedDropAction = Qt::IgnoreAction;
};
