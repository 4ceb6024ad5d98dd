#pragma once

#include "Draftboard/tree/SlideThumbnailLoader.h"

#include <QAbstractItemModel>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMenu;
class SlideTreeController;
class TGActivity;
class TGActivityThumbnail;

// The tree model of the "Slides" tab: a root whose children are one thumbnail per question (its
// first slide), each with the question's further slides as children, in slide order. One model
// serves every pane; panes are made and dropped through it. Nodes carry the slide's thumbnail ID,
// thumbnail type and image; the images come from a SlideThumbnailLoader as rows are shown.
//
// Drags carry the dragged thumbnail's ID as text; a drop the rules allow moves the node first
// and then reports where it ended (thumbnailWasDropped), so the receiver moves the question or
// slide to match.
class SlideTreeDataSource : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role : int {
        ThumbnailIdentifierRole = Qt::UserRole + 1,
        ThumbnailTypeRole,
        // The column's identifier, "slides" (header data).
        ColumnIdentifierRole,
    };
    enum class DragOperation { None, Move };

    static constexpr int NotFoundIndex = 2147483647;
    static constexpr int RowHeight = 135;
    static constexpr int IndentationPerLevel = 30;
    static QString columnIdentifier() { return QStringLiteral("slides"); }
    // The registered drag type: the thumbnail ID as a string.
    static QString dragType() { return QStringLiteral("text/plain"); }

    explicit SlideTreeDataSource(QObject *parent = nullptr);
    ~SlideTreeDataSource() override;

    TGActivity *clientActivity() const;
    TGActivityThumbnail *rootNode() const { return m_rootNode.get(); }

    // Panes. The data source keeps the panes it adds until they are removed or it goes; whoever
    // shows a pane only lends it a place.
    std::unique_ptr<SlideTreeController> newTreeController(); // nullptr without a client activity
    SlideTreeController *createAndAddTreeController();
    void removeTreeController(SlideTreeController *treeController);
    QList<SlideTreeController *> treeControllers() const;
    void reloadTrees();

    // Whoever answers the panes' context menus (nullptr: no menu).
    using MenuProvider = std::function<std::unique_ptr<QMenu>(TGActivityThumbnail *item, SlideTreeController *tree)>;
    void setMenuProvider(MenuProvider provider) { m_menuProvider = std::move(provider); }
    std::unique_ptr<QMenu> menuForItemInTree(TGActivityThumbnail *item, SlideTreeController *tree) const;

    // Lookups by thumbnail ID, over every node below the root.
    TGActivityThumbnail *thumbnailForID(const QString &thumbnailID) const;
    QList<TGActivityThumbnail *> thumbnailsForIDs(const QStringList &thumbnailIDs) const;
    int indexOfQuestionThumbnailForID(const QString &thumbnailID) const;
    int indexOfSlideThumbnailForID(const QString &thumbnailID) const;

    // Changes of the tree; the panes follow.
    void setQuestionThumbnails(std::vector<std::unique_ptr<TGActivityThumbnail>> questionThumbnails);
    // parent nullptr is the root; the index is clamped. nullptr when the parent takes no children.
    TGActivityThumbnail *insertThumbnail(
        std::unique_ptr<TGActivityThumbnail> thumbnail, TGActivityThumbnail *parent, int index);
    // The node leaves its parent with its children.
    void removeThumbnail(TGActivityThumbnail *thumbnail);
    // Within its parent, to the index it is to hold afterwards (clamped).
    void moveThumbnailToIndex(TGActivityThumbnail *thumbnail, int index);
    // The given children of the root go to the given indexes, in pairs, lowest index first.
    void moveChildrenToIndexes(const QList<TGActivityThumbnail *> &children, const QList<int> &indexes);

    QModelIndex indexForThumbnail(const TGActivityThumbnail *thumbnail) const;
    TGActivityThumbnail *thumbnailForIndex(const QModelIndex &index) const;

    // Images.
    SlideThumbnailLoader &thumbnailLoader() { return *m_thumbnailLoader; }
    // Every node below the root asks for its image, at low priority (rows shown ask first).
    void requestAllThumbnails();
    void thumbnailNeedsUpdateForID(const QString &thumbnailID);
    void setThumbnailImageForID(const QString &thumbnailID, const QImage &image);

    // Drops. The dragged node is the one whose ID the current drag carries.
    TGActivityThumbnail *draggedNode() const { return thumbnailForID(m_draggedThumbnailID); }
    void setDraggedThumbnailID(const QString &thumbnailID) { m_draggedThumbnailID = thumbnailID; }
    // proposedItem nullptr is the root; childIndex -1 is a drop onto the item.
    DragOperation validateDropProposedItemProposedChildIndex(TGActivityThumbnail *proposedItem, int childIndex) const;
    // Moves the dragged node when allowed and reports it; false when refused.
    bool acceptDropOnItemChildIndex(TGActivityThumbnail *proposedItem, int childIndex);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(
        const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) const override;
    bool dropMimeData(
        const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) override;

Q_SIGNALS:
    // After a drop moved a node: its parent (nullptr for the root) and its index there now.
    void thumbnailWasDropped(TGActivityThumbnail *parentNode, int childIndex);

private:
    void thumbnailImageReady(const QString &thumbnailID, const QImage &image);
    // Rearranges nodes without adding or removing any; selections and expansions follow them.
    void rearrange(const std::function<void()> &change);
    TGActivityThumbnail *proposedItemForIndex(const QModelIndex &parent) const;

    std::unique_ptr<TGActivityThumbnail> m_rootNode;
    std::unique_ptr<SlideThumbnailLoader> m_thumbnailLoader;
    QList<QPointer<SlideTreeController>> m_treeControllers;
    QList<QPointer<SlideTreeController>> m_removedTreeControllers;
    MenuProvider m_menuProvider;
    // The drag in progress carries this ID (mimeData() notes it).
    mutable QString m_draggedThumbnailID;
};
