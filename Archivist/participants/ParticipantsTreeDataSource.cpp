/*
 * Serves the participant-list tree as a Qt model and keeps the node titles in step with the list
 * files on disk. Selections, context menus and drops from outside are handed to the client target,
 * while renaming and reordering are done here. A drag begins in mimeData, which records the
 * dragged node and offers the list as a file. acceptDrop then tells a reordering from a foreign
 * drop by that node alone, so the tree has to report the end of the drag.
 */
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
#include <QUrl>

#include <algorithm>

namespace {

const QString kTextType = QStringLiteral("text/plain");
const QString kFileNamesType = QStringLiteral("text/uri-list");

// Takes the suffix without its dot and ignores case, so "CSV" passes and an empty suffix does not.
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
    : TGTreeDataSource(std::make_unique<ParticipantNode>(), parent)
    , m_clientTarget(clientTarget)
{
    // validateDrop refuses targets that can't have children, so without this no list could be
    // dropped on the tree as a whole.
    rootNode()->setMayHaveChildren(true);
}

ParticipantsTreeDataSource::~ParticipantsTreeDataSource() = default;

// Builds an outline on this model and wires its selection and context menu to the client target.
// The selection model exists by then because the tree's constructor sets the model; setting
// another model later would replace it and lose the connection made here.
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
        // exec waits until the menu closes, and the unique pointer keeps the menu alive for that
        // time. A null menu means that the item has none.
        if (const std::unique_ptr<QMenu> menu = m_clientTarget->menuForItem(item))
            menu->exec(tree->viewport()->mapToGlobal(position));
    });
    addTreeController(tree);
    return tree;
}

ParticipantsTree *ParticipantsTreeDataSource::firstTreeView() const
{
    // Null while no tree has been created; callers have to test for it.
    return treeControllers().value(0);
}

int ParticipantsTreeDataSource::selectedRow() const
{
    const ParticipantsTree *tree = firstTreeView();
    return tree ? tree->selectedRow() : -1;
}

ParticipantNode *ParticipantsTreeDataSource::insertNode(std::unique_ptr<ParticipantNode> node, int index)
{
    // Dropped on the tree as a whole: at the end.
    return insertNode(rootNode(), std::move(node), index);
}

// Works from the disk towards the screen: the file is renamed first, then the node, then the class
// name inside the file, and last the views are told. The checks and the file rename come before
// any change to the node, so a failure up to there leaves the title matching its file.
bool ParticipantsTreeDataSource::renameParticipantListNode(ParticipantNode *node, const QString &typedName)
{
    if (!node)
        return false;
    // The file is found through the node's title, so its path has to be fetched before the title
    // changes.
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
    // From here on the new title leads to the renamed file.
    node->setTitle(name);
    node->setToolTip(
        node->onlineStatus() == TGOnlineStatus::Online ? QStringLiteral("%1 is an online class").arg(name) : name);
    // The class name in the document follows the file name. If the document can't be read or has
    // no such element, the rename still stands and counts as a success.
    if (const std::unique_ptr<TGXMLDocument> document
        = TGParticipantFileManager::participantListDocumentAtPath(newPath)) {
        if (TGXMLElement *className = document->rootElement()->firstChildElementNamedRecursiveSearch(
                TGParticipantList::ClassNameElementName, false)) {
            className->setStringValue(name);
            TGParticipantFileManager::exportParticipantListWithDocumentToPath(*document, newPath);
        }
    }
    // A rename can also be called directly rather than through setData, so the views are notified
    // here.
    const QModelIndex index = indexForNode(node);
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::DropAction ParticipantsTreeDataSource::validateDrop(
    const QMimeData *data, ParticipantNode *proposedItem, int proposedChildIndex) const
{
    Q_UNUSED(proposedChildIndex);
    ParticipantNode *target = proposedItem ? proposedItem : rootNode();
    // A node can't be moved into its own branch, and a target that takes no children refuses the
    // drop.
    if ((draggedNode() && draggedNode()->containsNode(target)) || !target->mayHaveChildren())
        return Qt::IgnoreAction;
    // A dragged list whose export failed carries its title but no file address, and it still has
    // to be accepted for reordering.
    if (!data || !data->hasUrls())
        return Qt::MoveAction;
    // The first address decides for the whole drop. With an empty address list, value gives an
    // invalid one, which is not a local file and is refused.
    const QUrl first = data->urls().value(0);
    if (first.isLocalFile() && isDroppableExtension(QFileInfo(first.toLocalFile()).suffix()))
        return Qt::MoveAction;
    return Qt::IgnoreAction;
}

// Handles the two kinds of drop. With a dragged node set, the list is moved among the root's
// children, whatever item was proposed; otherwise the drop came from outside and goes to the
// client target.
bool ParticipantsTreeDataSource::acceptDrop(
    const QMimeData *data, ParticipantsTree *tree, ParticipantNode *proposedItem, int proposedChildIndex)
{
    if (ParticipantNode *moved = draggedNode()) {
        // A list moved inside the outline; dropped where it is, it stays.
        if (!moved->parentNode())
            return false;
        moveNode(moved, rootNode(), proposedChildIndex);
        return true;
    }
    if (!m_clientTarget)
        return false;
    // The dragged data is only borrowed for the length of the call. The drop counts as accepted
    // whatever the client makes of it, as the call returns nothing.
    ParticipantsDrop drop;
    drop.tree = tree;
    drop.index = proposedChildIndex;
    drop.pboard = data;
    drop.item = proposedItem;
    m_clientTarget->nodeDroppedInTreeWithDraggingDictionary(drop);
    return true;
}

bool ParticipantsTreeDataSource::acceptDrop(
    const QMimeData *data, ParticipantNode *proposedItem, int proposedChildIndex)
{
    // The base class's form of this call names no tree, so the first one is reported as the
    // target.
    return acceptDrop(data, firstTreeView(), proposedItem, proposedChildIndex);
}

QVariant ParticipantsTreeDataSource::data(const QModelIndex &index, int role) const
{
    const ParticipantNode *node = nodeForIndex(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    // Editing starts from the same text that is shown, so the editor opens with the present name.
    case Qt::EditRole:
        return node->title();
    case Qt::ToolTipRole:
        return node->toolTip();
    case Qt::DecorationRole: {
        // Lists never expand; an expanded node with an alternate icon would show that one.
        const bool expanded = firstTreeView() && firstTreeView()->isExpanded(index);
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
    // The view's in-place editor ends here. When the rename is refused, nothing is changed and the
    // old title stays on show.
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
    // Qt asks with an invalid index for the empty area of the view; this answer lets a drop land
    // there.
    if (!node)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    // A node without this flag takes no drop onto itself, while one between the rows is still
    // possible.
    if (node->mayHaveChildren())
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QStringList ParticipantsTreeDataSource::mimeTypes() const
{
    // Views compare a drag with these types before they ask further, so a file drag from another
    // application gets through by the first one.
    return { kFileNamesType, kTextType };
}

QMimeData *ParticipantsTreeDataSource::mimeData(const QModelIndexList &indexes) const
{
    // The tree selects one row and has one column, so the first index stands for the whole drag.
    ParticipantNode *node = indexes.isEmpty() ? nullptr : nodeForIndex(indexes.first());
    if (!node)
        return nullptr;
    // Marks the node as the dragged one, which acceptDrop relies on, and yields the folder for the
    // exported file; a null folder means that only the title travels.
    const QString folder = beginDragOfNode(node);
    auto *data = new QMimeData;
    data->setText(node->title());
    // Another application takes a list as a file: it is written out now, without its online
    // status, and offered by its address.
    if (m_clientTarget && !folder.isNull() && m_clientTarget->exportParticipantListNamedToPath(node->title(), folder)) {
        // The address is put together from the title, so it has to match the name under which the
        // client writes the file.
        data->setUrls({ QUrl::fromLocalFile(QDir(folder).filePath(
            node->title() + QLatin1Char('.') + TGParticipantFileManager::ParticipantListExtension)) });
    }
    return data;
}

Qt::DropActions ParticipantsTreeDataSource::supportedDragActions() const
{
    // Move serves the reordering within the tree, copy the applications outside.
    return Qt::CopyAction | Qt::MoveAction;
}
