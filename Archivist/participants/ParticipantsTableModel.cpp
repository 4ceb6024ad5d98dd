/*
 * Shows a list of participants owned elsewhere as a flat table whose columns are added at run
 * time, reading cell texts from the participants on demand and keeping only the column identifiers
 * and titles.
 */
#include "Archivist/participants/ParticipantsTableModel.h"

#include "Archivist/participants/ParticipantNode.h"

// Keeps a reference, not a copy: the list must outlive the model, and whoever changes it has to
// call reloadData so that views drop their old row count.
ParticipantsTableModel::ParticipantsTableModel(const std::vector<std::unique_ptr<ParticipantNode>> &participants)
    : m_participants(participants)
{
}

void ParticipantsTableModel::addColumn(const QString &identifier, const QString &title)
{
    beginInsertColumns({}, int(m_identifiers.size()), int(m_identifiers.size()));
    m_identifiers << identifier;
    m_titles << title;
    endInsertColumns();
}

void ParticipantsTableModel::removeAllColumns()
{
    beginResetModel();
    m_identifiers.clear();
    m_titles.clear();
    endResetModel();
}

void ParticipantsTableModel::reloadData()
{
    beginResetModel();
    endResetModel();
}

int ParticipantsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_participants.size());
}

int ParticipantsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_identifiers.size());
}

QVariant ParticipantsTableModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the list as it is now, since it can shrink before the views are
    // told.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(m_participants.size())
        || index.column() >= m_identifiers.size())
        return {};
    const ParticipantNode &participant = *m_participants[size_t(index.row())];
    const QString &identifier = m_identifiers.at(index.column());
    if (identifier == GroupColumnIdentifier)
        return participant.groupName();
    return participant.stringValueForParticipantField(identifier);
}

QVariant ParticipantsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A section out of range gives an empty title.
    return m_titles.value(section);
}
