/*
 * Feeds the outline in the library panes and settles drags into and out of it. A drag out starts
 * in mimeData, which has the node remembered and stamps this process's ID on the data. A drag in
 * needs setDraggingDestination first, then validateDrop, then acceptDrop, because the later calls
 * pass on the pane and judge the source. Nodes of the tree itself are moved here and then reported
 * to the client target, while files and grid questions are handed to it whole. The remembered
 * dragged node ties these steps together until draggingDidEnd.
 */
#include "Archivist/library/ActivityTreeDataSource.h"

#include "Archivist/library/ActivityIcons.h"
#include "Archivist/library/ActivityManager.h"
#include "Archivist/library/ActivityTree.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityNode.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>

namespace {

const QString kFileNamesType = QStringLiteral("text/uri-list");
const QString kTextType = QStringLiteral("text/plain");

} // namespace

ActivityTreeDataSource::ActivityTreeDataSource(std::unique_ptr<TGActivityNode> rootNode, QObject *parent)
    : TGTreeDataSource(std::move(rootNode), parent)
{
    // A null drop item means the top level, which acceptDrop turns into the root, so the root has
    // to take children. The explicit this-> is needed because the parameter, already moved from,
    // hides the accessor.
    this->rootNode()->setCanHaveChildren(true);
}

ActivityTreeDataSource::~ActivityTreeDataSource() = default;

void ActivityTreeDataSource::setDraggingDestination(ActivityTree *tree, const QObject *source)
{
    // Both are held as QPointer, so a pane or source destroyed during the drag reads as null in
    // the later calls, and a vanished grid no longer counts as one.
    m_dropTree = tree;
    m_dragSource = source;
}

bool ActivityTreeDataSource::isDragOfOwnNode(const QMimeData *data) const
{
    // The mark alone is not enough: a drag that ended elsewhere has forgotten its node.
    return data && draggedNode() && data->hasFormat(NodePboardType)
        && data->data(NodePboardType) == QByteArray::number(QCoreApplication::applicationPid());
}

Qt::DropAction ActivityTreeDataSource::validateDrop(
    const QMimeData *data, TGActivityNode *proposedItem, int proposedChildIndex) const
{
    m_proposedDropAction = dropActionFor(data, proposedItem, proposedChildIndex);
    return m_proposedDropAction;
}

Qt::DropAction ActivityTreeDataSource::dropActionFor(
    const QMimeData *data, TGActivityNode *proposedItem, int proposedChildIndex) const
{
    Q_UNUSED(proposedChildIndex);
    if (!m_clientTarget || !data)
        return Qt::IgnoreAction;
    // A grid drag is told by its format together with the type of its source, and is answered
    // before the URL test because it need not carry any files.
    const bool fromGrid = data->hasFormat(TGThumbnailViewPboardType)
        && dynamic_cast<const ActivityThumbnailDragSource *>(m_dragSource.data());
    if (fromGrid)
        return m_clientTarget->validateDrop(proposedItem, nullptr, ActivityManager::DragOrigin::PreviewGrid);
    if (!isDragOfOwnNode(data) && !data->hasUrls())
        return Qt::IgnoreAction;
    // For files from elsewhere the node passed is null, so the client's walk up the parents finds
    // no match and a folder takes them.
    const Qt::DropAction action = m_clientTarget->validateDrop(
        proposedItem, isDragOfOwnNode(data) ? draggedNode() : nullptr, ActivityManager::DragOrigin::Elsewhere);
    // Files from elsewhere are imported, never taken away from where they are.
    if (action == Qt::MoveAction && !isDragOfOwnNode(data))
        return Qt::CopyAction;
    return action;
}

bool ActivityTreeDataSource::acceptDrop(const QMimeData *data, TGActivityNode *proposedItem, int proposedChildIndex)
{
    // Asking again at the drop also covers a missing client target or missing data, so the code
    // below can use both unchecked.
    if (validateDrop(data, proposedItem, proposedChildIndex) == Qt::IgnoreAction)
        return false;
    if (isDragOfOwnNode(data)) {
        // A node moved inside the tree; the client saves the tree and selects it.
        TGActivityNode *moved = draggedNode();
        if (!moveNode(moved, proposedItem ? proposedItem : rootNode(), proposedChildIndex))
            return false;
        // A closed folder is opened in the node and in each pane, so that the moved entry can be
        // seen wherever the tree is shown.
        if (proposedItem && !proposedItem->isExpanded()) {
            proposedItem->setExpanded(true);
            setItemHasExpandedOrCollapsed(true);
            for (ActivityTree *tree : treeControllers())
                tree->expandItem(proposedItem);
        }
        ActivityTreeDrop drop;
        drop.tree = m_dropTree;
        drop.index = proposedChildIndex;
        drop.pasteboard = data;
        drop.item = proposedItem;
        drop.childNode = moved;
        // Comes after the node is stored in the drop, because from here on isDragOfOwnNode no
        // longer recognises the drag.
        draggingDidEnd();
        return m_clientTarget->nodeDroppedInTreeWithDraggingDictionary(drop);
    }
    return m_clientTarget->acceptDrop(data, m_dropTree, proposedItem, proposedChildIndex,
        dynamic_cast<const ActivityThumbnailDragSource *>(m_dragSource.data()));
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
        // The variant carries an untyped pointer, so a reader must cast it back from void * to
        // TGActivityNode *.
        return QVariant::fromValue(static_cast<void *>(const_cast<TGActivityNode *>(node)));
    default:
        return {};
    }
}

Qt::ItemFlags ActivityTreeDataSource::flags(const QModelIndex &index) const
{
    const TGActivityNode *node = nodeForIndex(index);
    if (!node)
        return Qt::ItemIsDropEnabled; // the top level
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    // Folders take entries and files; activities take questions of the preview grid.
    if (node->canHaveChildren() || node->activityType() == int(TGActivityType::Activity))
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QStringList ActivityTreeDataSource::mimeTypes() const
{
    return { NodePboardType, TGThumbnailViewPboardType, kFileNamesType, kTextType };
}

QMimeData *ActivityTreeDataSource::mimeData(const QModelIndexList &indexes) const
{
    // Just the first index counts: a drag carries a single node.
    TGActivityNode *node = indexes.isEmpty() ? nullptr : nodeForIndex(indexes.first());
    if (!node || !m_clientTarget)
        return nullptr;
    // Other applications take the entry as a file, written out now: there is no promise of a file
    // to be written when the drop ends.
    const QString folder = beginDragOfNode(node);
    std::unique_ptr<QMimeData> data = m_clientTarget->mimeDataForDraggedNode(node, folder);
    if (!data) {
        // beginDragOfNode has already remembered the node, so a drag the client refuses, such as
        // one of the root, has to be ended here.
        draggingDidEnd();
        return nullptr;
    }
    data->setData(NodePboardType, QByteArray::number(QCoreApplication::applicationPid()));
    // Ownership passes to the caller, as Qt expects of mimeData.
    return data.release();
}

Qt::DropActions ActivityTreeDataSource::supportedDragActions() const
{
    return Qt::CopyAction;
}
