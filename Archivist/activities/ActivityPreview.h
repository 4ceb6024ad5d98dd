#pragma once

#include "Archivist/activities/ActivityThumbnailView.h"
#include "Archivist/library/ActivityManager.h"
#include "Widgetry/TGGridView.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

class QMenu;
class TGXMLElement;

// Posted on the default local centre with the grid as object; "group": the thumbnail view
// (an ActivityThumbnailView *).
inline const QString TGThumbnailGroupsSetToFocusNotification
    = QStringLiteral("TGThumbnailGroupsSetToFocusNotification");
inline const QString TGThumbnailGroupsSelectionChangedNotification
    = QStringLiteral("TGThumbnailGroupsSelectionChangedNotification");
inline const QString TGThumbnailGroupDoubleClickedNotification
    = QStringLiteral("TGThumbnailGroupDoubleClickedNotification");
inline const QString TGThumbnailGroupKey = QStringLiteral("group");

// The grid of question thumbnails of the activity in focus: selection by click and Control-click,
// double-click to edit, drag to reorder, context menus for the questions ("slide sets").
//
// The views appear at once with their titles; their pictures follow from worker threads (the
// first question rendered, the others read from the activity store), visible rows first, so that
// a long activity never holds up the window.
class ActivityPreview : public TGGridView,
                        public ActivityThumbnailViewMouseDelegate,
                        public ActivityThumbnailViewMenuDelegate,
                        public ActivityThumbnailDragSource
{
    Q_OBJECT

public:
    explicit ActivityPreview(QWidget *parent = nullptr);
    ~ActivityPreview() override;

    void setBackgroundColor(const QColor &color) override;

    // Filling.
    void setThumbnailViewsFromQuestionElementsOfActivityWithID(
        const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const QString &activityID);
    void refreshThumbnailViews();
    void moveThumbnailViewToIndex(ActivityThumbnailView *view, quint32 index);
    QString activityID() const { return m_activityID; }
    // Tests and benchmarks: runs the event loop until every picture of the last fill is in.
    bool waitForThumbnailImages(int timeoutMilliseconds = 30000);
    int pendingThumbnailImageCount() const { return m_pendingImages; }

    // Selection.
    QList<ActivityThumbnailView *> thumbnailViews() const;
    QList<ActivityThumbnailView *> selectedThumbnailViews() const;
    ActivityThumbnailView *selectedThumbnailView() const;
    quint32 questionIDOfSelectedThumbnailView() const;
    QList<quint32> questionIDsOfSelectedThumbnailViews() const;
    QList<quint32> questionIDsOfAllThumbnailViews() const;
    int indexOfThumbnailView(const ActivityThumbnailView *view) const;
    ActivityThumbnailView *thumbnailViewAtPoint(const QPointF &point) const;
    QList<ActivityThumbnailView *> orderedSubviews() const;
    enum class OtherViews { Keep, Deselect };
    void setThumbnailViewSelected(ActivityThumbnailView *view, bool selected, OtherViews others);
    void deselectAllThumbnailViews();

    void arrangeSubviews() override;

    // Events, callable without a window.
    void backgroundMouseDown();
    void thumbnailViewReceivedMouseDownEvent(ActivityThumbnailView *view, const ActivityThumbnailClick &click) override;
    void thumbnailViewMouseDragged(ActivityThumbnailView *view, const QPoint &position) override;
    void thumbnailViewContextMenuAction(ActivityThumbnailView *view, SlideSetAction action) override;
    // A drag from a grid is a move; anything else is refused.
    static bool acceptsDragFromSource(const QObject *source);
    // The drop of the source grid's dragged thumbnail at a grid point; true when it moved.
    bool performDragOperation(const ActivityPreview *source, const QPointF &point);
    std::unique_ptr<QMenu> menuForEvent();
    void handleContextMenuAction(SlideSetAction action);

    // The thumbnail being dragged (the one under the pointer when the drag began); else the
    // first selected.
    ActivityThumbnailView *draggedThumbnailView() const;
    void setDraggedThumbnailView(ActivityThumbnailView *view) { m_draggedView = view; }
    std::optional<quint32> selectedThumbnailQuestionID() const override;

Q_SIGNALS:
    void thumbnailViewWasDroppedOntoGridViewAtThumbnailIndex(ActivityPreview *grid, quint32 index);
    void thumbnailImagesDidLoad();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void loadThumbnailImages(const std::vector<std::unique_ptr<TGXMLElement>> &questionElements);
    void thumbnailImageDidLoad(quint64 generation, quint32 index, const QImage &image);
    void postNotification(const QString &name, ActivityThumbnailView *view);

    QString m_activityID;
    QPointer<ActivityThumbnailView> m_draggedView;
    quint64 m_generation = 0;
    int m_pendingImages = 0;
};
