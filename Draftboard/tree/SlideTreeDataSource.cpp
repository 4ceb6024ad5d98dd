/*
 * Presents a tree of thumbnail nodes, questions under an unshown root and slides under their
 * question, as the one item model behind the panes. An index carries its node's pointer, so
 * changes of the tree go through the methods here, which tell the views before and after. Images
 * take a round trip: data asks the loader for a missing one, and thumbnailImageReady later stores
 * it in the node and has the row repainted. A drag travels as the node's identifier: mimeData
 * writes it, canDropMimeData reads and validates it, and acceptDropOnItemChildIndex moves the node
 * and emits thumbnailWasDropped.
 */
#include "Draftboard/tree/SlideTreeDataSource.h"

#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/tree/SlideTreeController.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityThumbnail.h"
#include "Toolbelt/TGXMLElement.h"

#include <QMenu>
#include <QMimeData>
#include <QTreeView>

#include <algorithm>

namespace {

// The thumbnail types of the nodes (the slide types' counterparts).
enum ThumbnailType : int { QuestionThumbnail = 1, AnswerThumbnail = 2, InformationThumbnail = 3 };

// Both functions go to the QuestionManager at each call, so the loader keeps no pointer to an
// activity or its slides.
SlideThumbnailLoader::Sources questionManagerSources()
{
    SlideThumbnailLoader::Sources sources;
    sources.storedThumbnail = [](const QString &thumbnailID) -> QImage {
        const TGActivity *activity = QuestionManager::sharedInstance().clientActivity();
        return activity ? TGActivityFileManager::thumbnailImageForThumbnailIDForActivity(thumbnailID, *activity)
                        : QImage();
    };
    sources.slideElementCopy = [](const QString &thumbnailID) -> std::unique_ptr<TGXMLElement> {
        const TGXMLElement *element = QuestionManager::sharedInstance().slideElementForThumbnailID(thumbnailID);
        // A copy, because a worker thread reads it while the main thread may go on changing the
        // slide.
        return element ? element->copy() : nullptr;
    };
    return sources;
}

bool isInside(const TGActivityThumbnail *node, const TGActivityThumbnail *ancestor)
{
    for (const TGActivityThumbnail *each = node; each; each = each->parentNode()) {
        if (each == ancestor)
            return true;
    }
    return false;
}

} // namespace

SlideTreeDataSource::SlideTreeDataSource(QObject *parent)
    : QAbstractItemModel(parent)
    , m_rootNode(std::make_unique<TGActivityThumbnail>())
    , m_thumbnailLoader(std::make_unique<SlideThumbnailLoader>(questionManagerSources()))
{
    connect(m_thumbnailLoader.get(), &SlideThumbnailLoader::thumbnailReady, this,
        &SlideTreeDataSource::thumbnailImageReady);
}

SlideTreeDataSource::~SlideTreeDataSource()
{
    // Removed panes still waiting to be deleted go too: none outlives its model.
    for (const QPointer<SlideTreeController> &pane : m_treeControllers + m_removedTreeControllers)
        delete pane.data();
}

TGActivity *SlideTreeDataSource::clientActivity() const
{
    return QuestionManager::sharedInstance().clientActivity();
}

// Panes

std::unique_ptr<SlideTreeController> SlideTreeDataSource::newTreeController()
{
    if (!clientActivity())
        return nullptr;
    return std::make_unique<SlideTreeController>(this);
}

SlideTreeController *SlideTreeDataSource::createAndAddTreeController()
{
    std::unique_ptr<SlideTreeController> pane = newTreeController();
    if (!pane)
        return nullptr;
    // The list observes the pane without owning it: the caller places it in the window, and the
    // destructor deletes what is then still alive.
    m_treeControllers.append(pane.get());
    return pane.release();
}

void SlideTreeDataSource::removeTreeController(SlideTreeController *treeController)
{
    // A pane that is not in the list, or was removed before, is left alone, so a second call does
    // nothing.
    if (!treeController || !m_treeControllers.removeAll(QPointer<SlideTreeController>(treeController)))
        return;
    // Out of its splitter at once; deleted later, since its own close button may be asking.
    treeController->hide();
    treeController->setParent(nullptr);
    treeController->deleteLater();
    m_removedTreeControllers.append(treeController);
}

QList<SlideTreeController *> SlideTreeDataSource::treeControllers() const
{
    QList<SlideTreeController *> panes;
    for (const QPointer<SlideTreeController> &pane : m_treeControllers) {
        if (pane)
            panes.append(pane);
    }
    return panes;
}

void SlideTreeDataSource::reloadTrees()
{
    // Repainting makes the rows ask data again, which requests missing images. Rows that came or
    // went are announced by the model signals, not from here.
    for (SlideTreeController *pane : treeControllers())
        pane->treeView()->viewport()->update();
}

std::unique_ptr<QMenu> SlideTreeDataSource::menuForItemInTree(
    TGActivityThumbnail *item, SlideTreeController *tree) const
{
    return m_menuProvider ? m_menuProvider(item, tree) : nullptr;
}

// Lookups

TGActivityThumbnail *SlideTreeDataSource::thumbnailForID(const QString &thumbnailID) const
{
    return thumbnailID.isNull() ? nullptr : m_rootNode->descendantWithIdentifier(thumbnailID);
}

// Unknown IDs are left out, so the result can be shorter than the list given and positions need
// not match.
QList<TGActivityThumbnail *> SlideTreeDataSource::thumbnailsForIDs(const QStringList &thumbnailIDs) const
{
    QList<TGActivityThumbnail *> thumbnails;
    for (const QString &thumbnailID : thumbnailIDs) {
        if (TGActivityThumbnail *thumbnail = thumbnailForID(thumbnailID))
            thumbnails.append(thumbnail);
    }
    return thumbnails;
}

// For a slide the answer is the row of its question: a slide directly under the third question
// gives 2.
int SlideTreeDataSource::indexOfQuestionThumbnailForID(const QString &thumbnailID) const
{
    const TGActivityThumbnail *thumbnail = thumbnailForID(thumbnailID);
    if (!thumbnail)
        return NotFoundIndex;
    // A question's node is the one under the root, whatever the type of its first slide.
    const TGActivityThumbnail *question
        = thumbnail->parentNode() == m_rootNode.get() ? thumbnail : thumbnail->parentNode();
    return m_rootNode->indexOfChild(question);
}

int SlideTreeDataSource::indexOfSlideThumbnailForID(const QString &thumbnailID) const
{
    const TGActivityThumbnail *thumbnail = thumbnailForID(thumbnailID);
    if (!thumbnail)
        return NotFoundIndex;
    if (thumbnail->thumbnailType() == QuestionThumbnail)
        return 0;
    return thumbnail->parentNode()->indexOfChild(thumbnail);
}

// Changes of the tree

void SlideTreeDataSource::setQuestionThumbnails(std::vector<std::unique_ptr<TGActivityThumbnail>> questionThumbnails)
{
    // A reset makes the existing indexes invalid, and with them the selection and the expanded
    // rows of the panes. The nodes may change only between the two calls.
    beginResetModel();
    m_rootNode->removeAllChildren();
    for (auto &thumbnail : questionThumbnails)
        m_rootNode->addChild(std::move(thumbnail));
    endResetModel();
}

// Returns the inserted node, or nullptr when there is nothing to insert or the parent takes no
// children; a thumbnail passed in is then destroyed.
TGActivityThumbnail *SlideTreeDataSource::insertThumbnail(
    std::unique_ptr<TGActivityThumbnail> thumbnail, TGActivityThumbnail *parent, int index)
{
    TGActivityThumbnail *into = parent ? parent : m_rootNode.get();
    if (!thumbnail || !into->canHaveChildren())
        return nullptr;
    // Out of range indexes go to the nearest end: with 3 children 9 becomes 3 and -1 becomes 0.
    // The views are told this row before the insertion, so it must be the real one.
    const int row = std::clamp(index, 0, into->childCount());
    beginInsertRows(indexForThumbnail(into), row, row);
    TGActivityThumbnail *inserted = into->insertChildAtIndex(std::move(thumbnail), row);
    endInsertRows();
    return inserted;
}

void SlideTreeDataSource::removeThumbnail(TGActivityThumbnail *thumbnail)
{
    TGActivityThumbnail *parent = thumbnail ? thumbnail->parentNode() : nullptr;
    if (!parent)
        return;
    const int row = parent->indexOfChild(thumbnail);
    beginRemoveRows(indexForThumbnail(parent), row, row);
    // Held until the method returns, so the node is still there while the views react to
    // endRemoveRows. After that, pointers to it are dangling.
    const std::unique_ptr<TGActivityThumbnail> removed = parent->takeChild(thumbnail);
    endRemoveRows();
}

void SlideTreeDataSource::moveThumbnailToIndex(TGActivityThumbnail *thumbnail, int index)
{
    TGActivityThumbnail *parent = thumbnail ? thumbnail->parentNode() : nullptr;
    if (!parent)
        return;
    // The index is the final position. The node is taken out before it goes back in, so the last
    // place among 5 children is 4, and 9 becomes 4.
    const int to = std::clamp(index, 0, parent->childCount() - 1);
    if (parent->indexOfChild(thumbnail) == to)
        return;
    rearrange([&] { parent->insertChildAtIndex(parent->takeChild(thumbnail), to); });
}

// Moves several questions at once. Pairs whose node is null or not directly under the root are
// skipped, as are surplus entries of the longer list.
void SlideTreeDataSource::moveChildrenToIndexes(const QList<TGActivityThumbnail *> &children, const QList<int> &indexes)
{
    QList<std::pair<int, TGActivityThumbnail *>> moves;
    for (int i = 0; i < std::min(children.size(), indexes.size()); ++i) {
        if (children.at(i) && children.at(i)->parentNode() == m_rootNode.get())
            moves.append({ indexes.at(i), children.at(i) });
    }
    if (moves.isEmpty())
        return;
    // Ascending order makes each index final when it is used. With A B C D, moving A to 2 and D to
    // 0 leaves B C; D goes in at 0, then A at 2, giving D B A C.
    std::stable_sort(moves.begin(), moves.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    rearrange([&] {
        std::vector<std::unique_ptr<TGActivityThumbnail>> taken;
        for (const auto &move : moves)
            taken.push_back(m_rootNode->takeChild(move.second));
        for (size_t i = 0; i < taken.size(); ++i)
            m_rootNode->insertChildAtIndex(std::move(taken[i]), moves.at(qsizetype(i)).first);
    });
}

// Runs a change that moves nodes about and keeps the panes' selection and expanded rows on the
// same nodes. Qt holds these as persistent indexes with row numbers, so the node of each is noted
// first and its new index looked up afterwards. The change must not delete a node, since the noted
// pointers are used after it.
void SlideTreeDataSource::rearrange(const std::function<void()> &change)
{
    Q_EMIT layoutAboutToBeChanged();
    // Read after layoutAboutToBeChanged, because views may create persistent indexes when they
    // receive it.
    const QModelIndexList before = persistentIndexList();
    QList<const TGActivityThumbnail *> nodes;
    for (const QModelIndex &index : before)
        nodes.append(thumbnailForIndex(index));
    change();
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        const QModelIndex moved = indexForThumbnail(nodes.at(i));
        after.append(moved.isValid() ? index(moved.row(), before.at(i).column(), moved.parent()) : QModelIndex());
    }
    // Must come before layoutChanged, when the views start using the indexes again.
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

QModelIndex SlideTreeDataSource::indexForThumbnail(const TGActivityThumbnail *thumbnail) const
{
    // The root has the invalid index, which is how Qt names the top of a model.
    if (!thumbnail || thumbnail == m_rootNode.get() || !thumbnail->parentNode())
        return {};
    const int row = thumbnail->parentNode()->indexOfChild(thumbnail);
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<TGActivityThumbnail *>(thumbnail));
}

TGActivityThumbnail *SlideTreeDataSource::thumbnailForIndex(const QModelIndex &index) const
{
    // An index of another model can carry a pointer of some other kind, so the model is checked
    // before the cast.
    return index.isValid() && index.model() == this ? static_cast<TGActivityThumbnail *>(index.internalPointer())
                                                    : nullptr;
}

// Images

void SlideTreeDataSource::requestAllThumbnails()
{
    QStringList thumbnailIDs;
    for (int i = 0; i < m_rootNode->childCount(); ++i) {
        const TGActivityThumbnail *question = m_rootNode->childAtIndex(i);
        thumbnailIDs.append(question->identifier());
        for (int k = 0; k < question->childCount(); ++k)
            thumbnailIDs.append(question->childAtIndex(k)->identifier());
    }
    m_thumbnailLoader->requestThumbnailsForIDs(thumbnailIDs, SlideThumbnailLoader::Priority::Background);
}

void SlideTreeDataSource::thumbnailNeedsUpdateForID(const QString &thumbnailID)
{
    // The node keeps its present image until the new one arrives, so the row does not go blank.
    m_thumbnailLoader->thumbnailNeedsUpdateForID(thumbnailID);
}

void SlideTreeDataSource::setThumbnailImageForID(const QString &thumbnailID, const QImage &image)
{
    m_thumbnailLoader->setThumbnailForID(thumbnailID, image);
}

void SlideTreeDataSource::thumbnailImageReady(const QString &thumbnailID, const QImage &image)
{
    TGActivityThumbnail *thumbnail = thumbnailForID(thumbnailID);
    // The slide may have been removed while its image was being made.
    if (!thumbnail)
        return;
    thumbnail->setThumbnailImage(image);
    const QModelIndex index = indexForThumbnail(thumbnail);
    Q_EMIT dataChanged(index, index, { Qt::DecorationRole });
}

// Drops

SlideTreeDataSource::DragOperation SlideTreeDataSource::validateDropProposedItemProposedChildIndex(
    TGActivityThumbnail *proposedItem, int childIndex) const
{
    Q_UNUSED(childIndex);
    const TGActivityThumbnail *dragged = draggedNode();
    if (!dragged)
        return DragOperation::None;
    // The type does not tell where a node sits, since information slides can pass in both
    // branches. Each branch therefore also compares the parent, with the proposed item or with the
    // root.
    const int type = dragged->thumbnailType();
    if (proposedItem) {
        // Answer and information slides are reordered only within their own question.
        const bool allowed = proposedItem->canHaveChildren() && !isInside(proposedItem, dragged)
            && dragged->parentNode() == proposedItem && (type == AnswerThumbnail || type == InformationThumbnail);
        return allowed ? DragOperation::Move : DragOperation::None;
    }
    // At the root only questions move, and only a node that is a question already: a slide
    // taken out of its question would leave the tree saying what the activity does not.
    const bool allowed
        = (type == QuestionThumbnail || type == InformationThumbnail) && dragged->parentNode() == m_rootNode.get();
    return allowed ? DragOperation::Move : DragOperation::None;
}

bool SlideTreeDataSource::acceptDropOnItemChildIndex(TGActivityThumbnail *proposedItem, int childIndex)
{
    if (validateDropProposedItemProposedChildIndex(proposedItem, childIndex) != DragOperation::Move)
        return false;
    TGActivityThumbnail *dragged = draggedNode();
    TGActivityThumbnail *parent = dragged->parentNode();
    const int from = parent->indexOfChild(dragged);
    // The proposed index counts the rows as they were, with the dragged one still in place.
    int to = childIndex < 0 ? parent->childCount() : std::min(childIndex, parent->childCount());
    // Taking the node out moves the later rows up by one. Dragging row 1 to before row 4 gives 3;
    // dragging row 3 to before row 1 stays 1. A drop on the item itself comes with -1 and puts the
    // node last: with 5 children, 5 - 1 = 4.
    if (to > from)
        --to;
    moveThumbnailToIndex(dragged, to);
    // Sent even when the node ended where it was. A null parent stands for the root.
    Q_EMIT thumbnailWasDropped(parent == m_rootNode.get() ? nullptr : parent, parent->indexOfChild(dragged));
    return true;
}

TGActivityThumbnail *SlideTreeDataSource::proposedItemForIndex(const QModelIndex &parent) const
{
    return parent.isValid() ? thumbnailForIndex(parent) : nullptr;
}

// QAbstractItemModel

QModelIndex SlideTreeDataSource::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    const TGActivityThumbnail *node = parent.isValid() ? thumbnailForIndex(parent) : m_rootNode.get();
    TGActivityThumbnail *child = node ? node->childAtIndex(row) : nullptr;
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex SlideTreeDataSource::parent(const QModelIndex &child) const
{
    const TGActivityThumbnail *node = thumbnailForIndex(child);
    // For a question this is the root's index, the invalid one, which marks a top level row.
    return node ? indexForThumbnail(node->parentNode()) : QModelIndex();
}

int SlideTreeDataSource::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention rows hang below column 0; an invalid parent has column -1 and passes.
    if (parent.column() > 0)
        return 0;
    const TGActivityThumbnail *node = parent.isValid() ? thumbnailForIndex(parent) : m_rootNode.get();
    return node ? node->childCount() : 0;
}

int SlideTreeDataSource::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant SlideTreeDataSource::data(const QModelIndex &index, int role) const
{
    const TGActivityThumbnail *node = thumbnailForIndex(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DecorationRole:
        // Asked for by rows being drawn: that is what makes the thumbnails of the rows shown
        // come first.
        if (node->thumbnailImage().isNull()) {
            // The request just schedules work, so no dataChanged arrives in the middle of
            // painting. For a slide that could not be drawn the loader finds the null image in its
            // cache and does nothing, so drawing and repainting do not chase each other.
            m_thumbnailLoader->requestThumbnailForID(node->identifier(), SlideThumbnailLoader::Priority::Visible);
            return {};
        }
        return node->borderedThumbnailImage();
    case Qt::SizeHintRole:
        return QSize(-1, RowHeight);
    case ThumbnailIdentifierRole:
        return node->identifier();
    case ThumbnailTypeRole:
        return node->thumbnailType();
    default:
        return {};
    }
}

QVariant SlideTreeDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section != 0 || orientation != Qt::Horizontal)
        return {};
    if (role == ColumnIdentifierRole)
        return columnIdentifier();
    if (role == Qt::DisplayRole) {
        const TGActivity *activity = clientActivity();
        return activity ? activity->title() : QString();
    }
    return {};
}

Qt::ItemFlags SlideTreeDataSource::flags(const QModelIndex &index) const
{
    const TGActivityThumbnail *node = thumbnailForIndex(index);
    if (!node)
        return Qt::ItemIsDropEnabled; // the root
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (node->canHaveChildren())
        flags |= Qt::ItemIsDropEnabled;
    else
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

Qt::DropActions SlideTreeDataSource::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions SlideTreeDataSource::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList SlideTreeDataSource::mimeTypes() const
{
    // The view turns away drags that carry none of these formats, so this must fit what mimeData
    // writes.
    return { dragType() };
}

QMimeData *SlideTreeDataSource::mimeData(const QModelIndexList &indexes) const
{
    const TGActivityThumbnail *node = indexes.isEmpty() ? nullptr : thumbnailForIndex(indexes.first());
    if (!node)
        return nullptr;
    m_draggedThumbnailID = node->identifier();
    auto *data = new QMimeData;
    data->setText(node->identifier());
    return data;
}

bool SlideTreeDataSource::canDropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) const
{
    if (!data || !data->hasText() || action != Qt::MoveAction || column > 0)
        return false;
    // The validation takes no drag data as an argument, so the identifier is put into this member
    // first, at every call.
    m_draggedThumbnailID = data->text();
    return validateDropProposedItemProposedChildIndex(proposedItemForIndex(parent), row) == DragOperation::Move;
}

bool SlideTreeDataSource::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // The tree has moved the node itself; the view must not remove the dragged row afterwards
    // (removeRows() is not offered, so it cannot).
    return acceptDropOnItemChildIndex(proposedItemForIndex(parent), row);
}
