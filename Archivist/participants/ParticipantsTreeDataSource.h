#pragma once

#include "Archivist/participants/ParticipantNode.h"
#include "Widgetry/TGTreeDataSource.h"

#include <QList>
#include <QString>

#include <memory>

class ParticipantsTree;
class QMenu;
class QMimeData;

// What a drop from another application brought to the list tree: the tree, the proposed child
// index (-1: dropped on the tree as a whole), the dragged data, and the proposed item (nullptr
// for the tree's root).
struct ParticipantsDrop
{
    ParticipantsTree *tree = nullptr;
    int index = -1;
    const QMimeData *pboard = nullptr;
    ParticipantNode *item = nullptr;
};

// The data source's client target: told of selections and drops, asked for a list's menu, and
// asked to write a dragged list into a folder.
class ParticipantsTreeClient
{
public:
    virtual ~ParticipantsTreeClient() = default;
    virtual void nodeWasSelectedInTree(ParticipantsTree *tree) = 0;
    virtual void nodeDroppedInTreeWithDraggingDictionary(const ParticipantsDrop &drop) = 0;
    virtual std::unique_ptr<QMenu> menuForItem(ParticipantNode *item) = 0;
    virtual bool exportParticipantListNamedToPath(const QString &name, const QString &folder) = 0;
};

// The model of the participant-list tree: it owns the root node (never shown), whose children
// are the list nodes, one column "participant lists". A list is renamed in place, dragged out
// as a file (text/uri-list) and its title (text/plain); files are dropped in.
class ParticipantsTreeDataSource : public TGTreeDataSource<ParticipantNode, ParticipantsTree>
{
    Q_OBJECT

public:
    static inline const QString ColumnIdentifier = QStringLiteral("participant lists");

    explicit ParticipantsTreeDataSource(ParticipantsTreeClient *clientTarget, QObject *parent = nullptr);
    ~ParticipantsTreeDataSource() override;

    // A new outline of the tree, set up for renaming, dragging and dropping.
    ParticipantsTree *createAndAddTreeController();
    ParticipantsTree *firstTreeView() const;
    int selectedRow() const; // of the first tree view; -1 without a selection

    // A list node at the index of the root's children (at the end when out of range).
    using TGTreeDataSource::insertNode;
    ParticipantNode *insertNode(std::unique_ptr<ParticipantNode> node, int index);

    // Renames a list's file to the typed name's safe form and the document's class name with
    // it. False, changing nothing, when the name is unusable or a list of that name exists.
    bool renameParticipantListNode(ParticipantNode *node, const QString &typedName);

    // Drags: the first dragged item stays the dragged node until the drag ends. Move, or IgnoreAction when the drop is
    // refused.
    Qt::DropAction validateDrop(
        const QMimeData *data, ParticipantNode *proposedItem, int proposedChildIndex) const override;
    bool acceptDrop(
        const QMimeData *data, ParticipantsTree *tree, ParticipantNode *proposedItem, int proposedChildIndex);
    // A drop on the list tree's outline.
    bool acceptDrop(const QMimeData *data, ParticipantNode *proposedItem, int proposedChildIndex) override;

    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    ParticipantsTreeClient *m_clientTarget = nullptr;
};
