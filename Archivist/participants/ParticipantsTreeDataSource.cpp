#include "Archivist/participants/ParticipantsTreeDataSource.h"

#include "Archivist/TGArchivistLog.h"
#include "Archivist/participants/ParticipantIcons.h"
#include "Archivist/participants/ParticipantNode.h"
#include "Archivist/participants/ParticipantsTree.h"
#include "Rosterkit/TGParticipantFileManager.h"
#include "Rosterkit/TGParticipantList.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

namespace {

const QString kTextType = QStringLiteral("text/plain");
const QString kFileNamesType = QStringLiteral("text/uri-list");

bool isDroppableExtension(const QString &suffix)
{
    for (const char *extension : { "tgl", "csv", "txt" }) {
        if (suffix.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

ParticipantsTreeDataSource::ParticipantsTreeDataSource(ParticipantsTreeClient *clientTarget, QObject *parent)
    : QAbstractItemModel(parent)
    , m_clientTarget(clientTarget)
    , m_rootNode(std::make_unique<ParticipantNode>())
{
    m_rootNode->setMayHaveChildren(true);
}

ParticipantsTreeDataSource::~ParticipantsTreeDataSource() = default;

ParticipantNode *ParticipantsTreeDataSource::nodeForIndex(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<ParticipantNode *>(index.internalPointer()) : nullptr;
}

QModelIndex ParticipantsTreeDataSource::indexForNode(const ParticipantNode *node) const
{
    if (!node || node == m_rootNode.get() || !node->parentNode())
        return {};
    return createIndex(node->nodeIndex(), 0, const_cast<ParticipantNode *>(node));
}

ParticipantsTree *ParticipantsTreeDataSource::createAndAddTreeController()
{
    auto *tree = new ParticipantsTree(this);
    tree->setObjectName(QStringLiteral("participantListTree"));
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setDragEnabled(true);
    tree->setAcceptDrops(true);
    tree->setDropIndicatorShown(true);
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    // Other applications get a copy of a dragged list.
    tree->setDefaultDropAction(Qt::CopyAction);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setIconSize(QSize(16, 16));
    connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, tree] {
        if (m_clientTarget)
            m_clientTarget->nodeWasSelectedInTree(tree);
    });
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint &position) {
        ParticipantNode *item = nodeForIndex(tree->indexAt(position));
        if (!m_clientTarget || !item)
            return;
        if (const std::unique_ptr<QMenu> menu = m_clientTarget->menuForItem(item))
            menu->exec(tree->viewport()->mapToGlobal(position));
    });
    m_treeViews << tree;
    return tree;
}

QList<ParticipantsTree *> ParticipantsTreeDataSource::treeViews() const
{
    QList<ParticipantsTree *> trees;
    for (const auto &tree : m_treeViews) {
        if (tree)
            trees << tree;
    }
    return trees;
}

ParticipantsTree *ParticipantsTreeDataSource::firstTreeView() const
{
    return treeViews().value(0);
}

int ParticipantsTreeDataSource::selectedRow() const
{
    const ParticipantsTree *tree = firstTreeView();
    return tree ? tree->selectedRow() : -1;
}

void ParticipantsTreeDataSource::reloadData()
{
    beginResetModel();
    endResetModel();
}

ParticipantNode *ParticipantsTreeDataSource::insertNode(std::unique_ptr<ParticipantNode> node, int index)
{
    if (!node)
        return nullptr;
    // Dropped on the tree as a whole: at the end.
    if (index < 0 || index > m_rootNode->childCount())
        index = m_rootNode->childCount();
    beginInsertRows({}, index, index);
    ParticipantNode *inserted = m_rootNode->insertChildAtIndex(std::move(node), index);
    endInsertRows();
    return inserted;
}

void ParticipantsTreeDataSource::removeNode(ParticipantNode *node)
{
    const int row = node && node->parentNode() == m_rootNode.get() ? node->nodeIndex() : -1;
    if (row < 0)
        return;
    if (m_draggedNode == node)
        m_draggedNode = nullptr;
    beginRemoveRows({}, row, row);
    m_rootNode->takeChild(node);
    endRemoveRows();
}

bool ParticipantsTreeDataSource::renameParticipantListNode(ParticipantNode *node, const QString &typedName)
{
    if (!node)
        return false;
    const QString oldPath = TGParticipantFileManager::pathForParticipantListNamed(node->title());
    // The typed name only ever becomes one file name in the list's folder.
    const QString name = Toolbelt::safeFileNameComponent(typedName);
    if (oldPath.isNull() || name.isEmpty() || TGParticipantFileManager::pathForParticipantListNamed(name).isNull()) {
        qCWarning(lcArchivist) << "A participant list can't be named" << typedName;
        return false;
    }
    const QString newPath = QFileInfo(oldPath).dir().filePath(
        name + QLatin1Char('.') + TGParticipantFileManager::ParticipantListExtension);
    // QFile::rename refuses to replace an existing file, so no other list is lost.
    if (!QFile::rename(oldPath, newPath)) {
        qCWarning(lcArchivist) << "Could not rename the participant list" << oldPath << "to" << newPath;
        return false;
    }
    node->setTitle(name);
    node->setToolTip(
        node->onlineStatus() == TGOnlineStatus::Online ? QStringLiteral("%1 is an online class").arg(name) : name);
    if (const std::unique_ptr<TGXMLDocument> document
        = TGParticipantFileManager::participantListDocumentAtPath(newPath)) {
        if (TGXMLElement *className = document->rootElement()->firstChildElementNamedRecursiveSearch(
                TGParticipantList::ClassNameElementName, false)) {
            className->setStringValue(name);
            TGParticipantFileManager::exportParticipantListWithDocumentToPath(*document, newPath);
        }
    }
    const QModelIndex index = indexForNode(node);
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::DropAction ParticipantsTreeDataSource::validateDrop(
    const QMimeData *data, ParticipantNode *proposedItem, int proposedChildIndex) const
{
    Q_UNUSED(proposedChildIndex);
    ParticipantNode *target = proposedItem ? proposedItem : m_rootNode.get();
    if ((m_draggedNode && m_draggedNode->containsNode(target)) || !target->mayHaveChildren())
        return Qt::IgnoreAction;
    if (!data || !data->hasUrls())
        return Qt::MoveAction;
    const QUrl first = data->urls().value(0);
    if (first.isLocalFile() && isDroppableExtension(QFileInfo(first.toLocalFile()).suffix()))
        return Qt::MoveAction;
    return Qt::IgnoreAction;
}

bool ParticipantsTreeDataSource::acceptDrop(
    const QMimeData *data, ParticipantsTree *tree, ParticipantNode *proposedItem, int proposedChildIndex)
{
    if (m_draggedNode) {
        // A list moved inside the outline.
        ParticipantNode *moved = m_draggedNode;
        const int from = moved->nodeIndex();
        int to = proposedChildIndex < 0 ? m_rootNode->childCount() : proposedChildIndex;
        if (from < 0)
            return false;
        if (to > from)
            --to;
        beginResetModel();
        std::unique_ptr<ParticipantNode> taken = m_rootNode->takeChild(moved);
        m_rootNode->insertChildAtIndex(std::move(taken), to);
        endResetModel();
        return true;
    }
    if (!m_clientTarget)
        return false;
    ParticipantsDrop drop;
    drop.tree = tree;
    drop.index = proposedChildIndex;
    drop.pboard = data;
    drop.item = proposedItem;
    m_clientTarget->nodeDroppedInTreeWithDraggingDictionary(drop);
    return true;
}

QModelIndex ParticipantsTreeDataSource::index(int row, int column, const QModelIndex &parent) const
{
    const ParticipantNode *parentNode = parent.isValid() ? nodeForIndex(parent) : m_rootNode.get();
    ParticipantNode *child = parentNode && column == 0 ? parentNode->childAtIndex(row) : nullptr;
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex ParticipantsTreeDataSource::parent(const QModelIndex &child) const
{
    const ParticipantNode *node = nodeForIndex(child);
    return node ? indexForNode(node->parentNode()) : QModelIndex();
}

int ParticipantsTreeDataSource::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const ParticipantNode *node = parent.isValid() ? nodeForIndex(parent) : m_rootNode.get();
    return node ? node->childCount() : 0;
}

int ParticipantsTreeDataSource::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ParticipantsTreeDataSource::data(const QModelIndex &index, int role) const
{
    const ParticipantNode *node = nodeForIndex(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->title();
    case Qt::ToolTipRole:
        return node->toolTip();
    case Qt::DecorationRole: {
        // Lists never expand; an expanded node with an alternate icon would show that one.
        const bool expanded = !treeViews().isEmpty() && firstTreeView()->isExpanded(index);
        const QString name = expanded && !node->alternateIconImageName().isEmpty() ? node->alternateIconImageName()
                                                                                   : node->iconImageName();
        return ParticipantIcons::iconNamed(name);
    }
    default:
        return {};
    }
}

bool ParticipantsTreeDataSource::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole)
        return false;
    return renameParticipantListNode(nodeForIndex(index), value.toString());
}

QVariant ParticipantsTreeDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ColumnIdentifier;
    return {};
}

Qt::ItemFlags ParticipantsTreeDataSource::flags(const QModelIndex &index) const
{
    const ParticipantNode *node = nodeForIndex(index);
    if (!node)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    if (node->mayHaveChildren())
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QStringList ParticipantsTreeDataSource::mimeTypes() const
{
    return { kFileNamesType, kTextType };
}

QMimeData *ParticipantsTreeDataSource::mimeData(const QModelIndexList &indexes) const
{
    ParticipantNode *node = indexes.isEmpty() ? nullptr : nodeForIndex(indexes.first());
    if (!node)
        return nullptr;
    m_draggedNode = node;
    auto *data = new QMimeData;
    data->setText(node->title());
    // Another application takes a list as a file: it is written out now, without its online
    // status, and offered by its address.
    m_dragFolder = std::make_unique<QTemporaryDir>();
    if (m_clientTarget && m_dragFolder->isValid()
        && m_clientTarget->exportParticipantListNamedToPath(node->title(), m_dragFolder->path())) {
        data->setUrls({ QUrl::fromLocalFile(
            QDir(m_dragFolder->path())
                .filePath(node->title() + QLatin1Char('.') + TGParticipantFileManager::ParticipantListExtension)) });
    }
    return data;
}

Qt::DropActions ParticipantsTreeDataSource::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions ParticipantsTreeDataSource::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

bool ParticipantsTreeDataSource::canDropMimeData(
    const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent) const
{
    return validateDrop(data, nodeForIndex(parent), row) != Qt::IgnoreAction;
}

bool ParticipantsTreeDataSource::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    auto *tree = qobject_cast<ParticipantsTree *>(sender());
    return acceptDrop(data, tree ? tree : firstTreeView(), nodeForIndex(parent), row);
}
