/*
 * Translates between row numbers and the list nodes below the root, for reading and setting the
 * selection, and tells the data source when a drag is over.
 */
#include "Archivist/participants/ParticipantsTree.h"

#include "Archivist/participants/ParticipantNode.h"
#include "Archivist/participants/ParticipantsTreeDataSource.h"

#include <QItemSelectionModel>

ParticipantsTree::ParticipantsTree(ParticipantsTreeDataSource *dataSource, QWidget *parent)
    : QTreeView(parent)
    , m_dataSource(dataSource)
{
    setModel(dataSource);
}

int ParticipantsTree::selectedRow() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ParticipantsTree::selectRow(int row)
{
    const QModelIndex index = m_dataSource->index(row, 0);
    // A row of -1, as selectedRow returns it, ends here and clears the selection.
    if (!index.isValid()) {
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

ParticipantNode *ParticipantsTree::itemAtRow(int row) const
{
    return m_dataSource->rootNode()->childAtIndex(row);
}

void ParticipantsTree::startDrag(Qt::DropActions supportedActions)
{
    // Runs the whole drag and returns after the drop, so the dragged node is still set while
    // acceptDrop runs.
    QTreeView::startDrag(supportedActions);
    // The drag has ended: a later drop from another application is no reordering.
    m_dataSource->draggingDidEnd();
}
