#include "Archivist/library/ActivityTreeDataSource.h"

#include "Archivist/library/ActivityIcons.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityNode.h"

#include <QFileInfo>

#include <algorithm>

ActivityTreeDataSource::ActivityTreeDataSource(std::unique_ptr<TGActivityNode> rootNode, QObject *parent)
    : QAbstractItemModel(parent)
    , m_rootNode(std::move(rootNode))
{
    m_rootNode->setCanHaveChildren(true);
}

ActivityTreeDataSource::~ActivityTreeDataSource() = default;

TGActivityNode *ActivityTreeDataSource::nodeForIndex(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TGActivityNode *>(index.internalPointer()) : nullptr;
}

QModelIndex ActivityTreeDataSource::indexForNode(const TGActivityNode *node) const
{
    if (!node || node == m_rootNode.get() || !node->parentNode())
        return {};
    return createIndex(node->nodeIndex(), 0, const_cast<TGActivityNode *>(node));
}

void ActivityTreeDataSource::reloadData()
{
    beginResetModel();
    endResetModel();
}

TGActivityNode *ActivityTreeDataSource::insertNode(
    TGActivityNode *parent, std::unique_ptr<TGActivityNode> node, int index)
{
    if (!parent || !node)
        return nullptr;
    index = std::clamp(index, 0, parent->childCount());
    beginInsertRows(indexForNode(parent), index, index);
    TGActivityNode *inserted = parent->insertChildAtIndex(std::move(node), index);
    endInsertRows();
    return inserted;
}

void ActivityTreeDataSource::nodeDidChange(const TGActivityNode *node)
{
    const QModelIndex index = indexForNode(node);
    if (index.isValid())
        Q_EMIT dataChanged(index, index);
}

QModelIndex ActivityTreeDataSource::index(int row, int column, const QModelIndex &parent) const
{
    const TGActivityNode *parentNode = parent.isValid() ? nodeForIndex(parent) : m_rootNode.get();
    TGActivityNode *child = parentNode && column == 0 ? parentNode->childAtIndex(row) : nullptr;
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex ActivityTreeDataSource::parent(const QModelIndex &child) const
{
    const TGActivityNode *node = nodeForIndex(child);
    return node ? indexForNode(node->parentNode()) : QModelIndex();
}

int ActivityTreeDataSource::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const TGActivityNode *node = parent.isValid() ? nodeForIndex(parent) : m_rootNode.get();
    return node ? node->childCount() : 0;
}

int ActivityTreeDataSource::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ActivityTreeDataSource::data(const QModelIndex &index, int role) const
{
    const TGActivityNode *node = nodeForIndex(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->title();
    case Qt::DecorationRole:
        return ActivityIcons::iconForNode(*node, node->isExpanded());
    case Qt::ToolTipRole:
        if (node->activityType() == int(TGActivityType::Document))
            return QFileInfo(node->iconImageFilePath()).fileName();
        return node->title();
    case NodeRole:
        return QVariant::fromValue(static_cast<void *>(const_cast<TGActivityNode *>(node)));
    default:
        return {};
    }
}

Qt::ItemFlags ActivityTreeDataSource::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
