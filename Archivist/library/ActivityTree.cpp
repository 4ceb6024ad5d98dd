/*
 * Shows the activity library as a tree and translates between the model's indexes and plain row
 * numbers, counted over the rows currently reachable through expanded folders. User actions leave
 * as signals, while expansion is written back to the nodes, from which it is restored after a
 * model reset. A shared quiet flag silences selection signals and expansion notes while the view
 * restores itself. Drags are settled together with the data source, which is told of the
 * destination view before Qt's own handlers run.
 */
#include "Archivist/library/ActivityTree.h"

#include "Archivist/library/ActivityIcons.h"
#include "Archivist/library/ActivityTreeDataSource.h"
#include "Quizbase/TGActivityNode.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QScrollBar>
#include <QToolButton>

ActivityTree::ActivityTree(ActivityTreeDataSource *dataSource, QWidget *parent)
    : QTreeView(parent)
    , m_dataSource(dataSource)
{
    // The model must be set before the connections below: it creates the selection model they use,
    // and it connects the view's own reset handling first, so that modelDidReset runs after Qt has
    // cleared the old state.
    setModel(dataSource);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setIconSize(QSize(20, 20));
    setAnimated(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    header()->setStretchLastSection(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setContextMenuPolicy(Qt::CustomContextMenu);
    addSplitControls();

    // Selection changes made while a reset is being repaired stay unannounced, since they only
    // bring back what was there.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_quiet)
            Q_EMIT selectionDidChange(this);
    });
    connect(dataSource, &QAbstractItemModel::modelAboutToBeReset, this, &ActivityTree::modelWillReset);
    connect(dataSource, &QAbstractItemModel::modelReset, this, &ActivityTree::modelDidReset);
    connect(this, &QTreeView::clicked, this, [this] { Q_EMIT nodeWasClicked(this); });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) { noteExpansion(index, true); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) { noteExpansion(index, false); });
}

ActivityTree::~ActivityTree() = default;

void ActivityTree::addSplitControls()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("splitControlBox"));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The order must follow the values of ActivitySplitTag, because splitControlButton uses the
    // tag as an index into the list filled from this table.
    const struct
    {
        ActivitySplitTag tag;
        const char *name;
        const char *toolTip;
    } controls[] = {
        { ActivitySplitTag::Stacked, "splitStacked", "Split the library into two panes, one above the other" },
        { ActivitySplitTag::SideBySide, "splitSideBySide", "Split the library into two panes side by side" },
        { ActivitySplitTag::Close, "closePane", "Close this pane" },
    };
    // The buttons take their size from the scroll bar they sit beside: at a height of 16 they are
    // 20 by 16 with icons of 12.
    const int height = horizontalScrollBar()->sizeHint().height();
    for (const auto &control : controls) {
        auto *button = new QToolButton(box);
        button->setObjectName(QLatin1String(control.name));
        button->setToolTip(QLatin1String(control.toolTip));
        button->setIcon(ActivityIcons::splitControlIcon(control.tag));
        button->setAutoRaise(true);
        button->setFixedSize(height + 4, height);
        button->setIconSize(QSize(height - 4, height - 4));
        // Copied so that the handler can keep it by value; the table is gone once this method
        // returns.
        const ActivitySplitTag tag = control.tag;
        connect(button, &QToolButton::clicked, this, [this, tag] { Q_EMIT splitControlWasClicked(this, tag); });
        layout->addWidget(button);
        m_splitControlButtons.append(button);
    }
    m_splitControlBox = box;
    // The controls live beside the horizontal scroller, so it is always shown.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    addScrollBarWidget(box, Qt::AlignLeft);
}

QToolButton *ActivityTree::splitControlButton(ActivitySplitTag tag) const
{
    // A tag beyond the list gives null instead of failing.
    return m_splitControlButtons.value(int(tag));
}

TGActivityNode *ActivityTree::itemAt(const QPoint &viewportPosition) const
{
    return m_dataSource->nodeForIndex(indexAt(viewportPosition));
}

void ActivityTree::startDrag(Qt::DropActions)
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // The drag takes ownership of the data. Without data no drag is started, and draggingDidEnd is
    // not called.
    QMimeData *data = m_dataSource->mimeData(rows);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(m_dataSource->data(rows.first(), Qt::DecorationRole).value<QIcon>().pixmap(iconSize()));
    // Only copies leave the application; a move inside the tree is the data source's own doing.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    // exec returns only when the drag is over, whether dropped or cancelled, so the data source
    // can clear its drag state in either case.
    m_dataSource->draggingDidEnd();
}

// Refines the verdict of QTreeView::dragMoveEvent, so it has to run after it; a refusal by Qt
// stands.
void ActivityTree::proposeDropAction(QDragMoveEvent *event)
{
    if (!event->isAccepted())
        return;
    const Qt::DropAction action = m_dataSource->proposedDropAction();
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // An action the source does not offer is not set, yet the event is still accepted. startDrag
    // offers only copying, so a proposed move leaves the event's action as it is.
    if (event->possibleActions() & action)
        event->setDropAction(action);
    event->accept();
}

void ActivityTree::dragEnterEvent(QDragEnterEvent *event)
{
    m_dataSource->setDraggingDestination(this, event->source());
    QTreeView::dragEnterEvent(event);
}

void ActivityTree::dragMoveEvent(QDragMoveEvent *event)
{
    // Set on every move before the base handler, which asks the model whether it can take the
    // drop; the model needs to know the view and the source to answer.
    m_dataSource->setDraggingDestination(this, event->source());
    QTreeView::dragMoveEvent(event);
    proposeDropAction(event);
}

void ActivityTree::dragLeaveEvent(QDragLeaveEvent *event)
{
    QTreeView::dragLeaveEvent(event);
    m_dataSource->setDraggingDestination(nullptr, nullptr);
}

void ActivityTree::dropEvent(QDropEvent *event)
{
    m_dataSource->setDraggingDestination(this, event->source());
    QTreeView::dropEvent(event);
    // Cleared only now, because the base handler passes the drop to the model while it runs.
    m_dataSource->setDraggingDestination(nullptr, nullptr);
}

// Records only real changes made outside a restore, so that reopening folders after a reset does
// not count as a change by the user.
void ActivityTree::noteExpansion(const QModelIndex &index, bool expanded)
{
    TGActivityNode *node = m_dataSource->nodeForIndex(index);
    if (m_quiet || !node || node->isExpanded() == expanded)
        return;
    node->setExpanded(expanded);
    m_dataSource->setItemHasExpandedOrCollapsed(true);
}

// Walks the tree depth first and lists rows from top to bottom. Children are pushed last to first
// so that the first is taken next: with A open over A1 and A2, followed by B, the result is A, A1,
// A2, B. The indexes hold only until the model changes.
QList<QModelIndex> ActivityTree::visibleIndexes() const
{
    QList<QModelIndex> rows;
    QList<QModelIndex> stack;
    const int top = m_dataSource->rowCount();
    for (int i = top - 1; i >= 0; --i)
        stack.append(m_dataSource->index(i, 0));
    while (!stack.isEmpty()) {
        const QModelIndex index = stack.takeLast();
        rows.append(index);
        if (isExpanded(index)) {
            for (int i = m_dataSource->rowCount(index) - 1; i >= 0; --i)
                stack.append(m_dataSource->index(i, 0, index));
        }
    }
    return rows;
}

int ActivityTree::numberOfRows() const
{
    return static_cast<int>(visibleIndexes().size());
}

// Gives -1 without a selection, and also when the selected entry lies inside a collapsed folder.
int ActivityTree::selectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : static_cast<int>(visibleIndexes().indexOf(selected.first()));
}

TGActivityNode *ActivityTree::itemAtRow(int row) const
{
    const QList<QModelIndex> rows = visibleIndexes();
    return row >= 0 && row < rows.size() ? m_dataSource->nodeForIndex(rows[row]) : nullptr;
}

int ActivityTree::rowForItem(const TGActivityNode *node) const
{
    const QModelIndex index = m_dataSource->indexForNode(node);
    return index.isValid() ? static_cast<int>(visibleIndexes().indexOf(index)) : -1;
}

// A row out of range, -1 included, clears the selection, so results of rowForItem can be passed on
// unchecked.
void ActivityTree::selectRow(int row)
{
    const QList<QModelIndex> rows = visibleIndexes();
    if (row < 0 || row >= rows.size()) {
        deselectAll();
        return;
    }
    selectionModel()->setCurrentIndex(rows[row], QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(rows[row]);
}

void ActivityTree::deselectAll()
{
    if (selectionModel()->hasSelection())
        selectionModel()->clearSelection();
    // Clearing the selection leaves the current index in place, so it is reset separately.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void ActivityTree::expandItem(const TGActivityNode *node)
{
    const QModelIndex index = m_dataSource->indexForNode(node);
    if (index.isValid())
        expand(index);
}

void ActivityTree::restoreExpansion()
{
    // The former value is kept because modelDidReset calls this while the view is already quiet
    // and must stay so.
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    for (const TGActivityNode *node : m_dataSource->rootNode()->descendants()) {
        if (node->isTopic() && node->isExpanded())
            expand(m_dataSource->indexForNode(node));
    }
    m_quiet = wasQuiet;
}

void ActivityTree::reloadData()
{
    m_dataSource->reloadData();
}

// The row is remembered as a number since no index survives the reset.
void ActivityTree::modelWillReset()
{
    m_rowBeforeReset = selectedRow();
    m_quietBeforeReset = m_quiet;
    m_quiet = true;
}

void ActivityTree::modelDidReset()
{
    // Folders are reopened first, because the remembered row was counted with them open. The
    // selection returns to the same position, not necessarily the same entry; if that row no
    // longer exists, nothing is selected.
    restoreExpansion();
    const QList<QModelIndex> rows = visibleIndexes();
    if (m_rowBeforeReset >= 0 && m_rowBeforeReset < rows.size())
        selectionModel()->setCurrentIndex(
            rows[m_rowBeforeReset], QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_quiet = m_quietBeforeReset;
}

void ActivityTree::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    Q_EMIT didReceiveFocus(this);
}
