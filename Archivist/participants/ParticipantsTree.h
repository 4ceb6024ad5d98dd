#pragma once

#include <QTreeView>

class ParticipantNode;
class ParticipantsTreeDataSource;

// An outline of the participant-list tree. Rows are the root's children.
class ParticipantsTree : public QTreeView
{
    Q_OBJECT

public:
    explicit ParticipantsTree(ParticipantsTreeDataSource *dataSource, QWidget *parent = nullptr);

    ParticipantsTreeDataSource *dataSource() const { return m_dataSource; }
    int selectedRow() const; // -1 without a selection
    // Selects the row alone; out of range: deselects.
    void selectRow(int row);
    ParticipantNode *itemAtRow(int row) const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;

private:
    ParticipantsTreeDataSource *m_dataSource = nullptr;
};
