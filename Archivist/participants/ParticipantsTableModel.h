#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class ParticipantNode;

// The participants table: one row per participant, one column per field identifier. The column
// "Group" shows the participant's group; the others the text of the field of that name.
class ParticipantsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static inline const QString GroupColumnIdentifier = QStringLiteral("Group");

    explicit ParticipantsTableModel(const std::vector<std::unique_ptr<ParticipantNode>> &participants);

    QStringList columnIdentifiers() const { return m_identifiers; }
    bool hasColumnWithIdentifier(const QString &identifier) const { return m_identifiers.contains(identifier); }
    void addColumn(const QString &identifier, const QString &title);
    void removeAllColumns();
    void reloadData();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const std::vector<std::unique_ptr<ParticipantNode>> &m_participants;
    QStringList m_identifiers;
    QStringList m_titles;
};
