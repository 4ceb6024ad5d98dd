#pragma once

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QTreeView>

class ActivityTreeDataSource;
class QToolButton;
class TGActivityNode;

// The pane's split controls (the buttons' tags): split into two panes one above the other or
// side by side, or close this pane.
enum class ActivitySplitTag : int { Stacked = 0, SideBySide = 1, Close = 2 };

// One pane of the library: an outline of the data source's tree. Rows count the visible entries
// from the top (expanded folders show their children), as the library's selection logic expects.
// Reloading keeps the selected row and shows folders expanded as their nodes say. Entries are
// dragged out (to other panes, folders or applications) and files and questions dropped in as the
// data source decides; the split controls sit at the left of the horizontal scroller.
class ActivityTree : public QTreeView
{
    Q_OBJECT

public:
    explicit ActivityTree(ActivityTreeDataSource *dataSource, QWidget *parent = nullptr);
    ~ActivityTree() override;

    ActivityTreeDataSource *dataSource() const { return m_dataSource; }

    int numberOfRows() const;
    int selectedRow() const; // -1 without a selection
    TGActivityNode *itemAtRow(int row) const; // nullptr out of range
    int rowForItem(const TGActivityNode *node) const; // -1 when not visible
    // Selects the row alone (announced like a user's selection); out of range: deselects.
    void selectRow(int row);
    void deselectAll();
    void expandItem(const TGActivityNode *node);
    TGActivityNode *itemAt(const QPoint &viewportPosition) const; // nullptr off the rows

    QWidget *splitControlBox() const { return m_splitControlBox; }
    QToolButton *splitControlButton(ActivitySplitTag tag) const;

    // Shows the tree anew (every pane of the data source), keeping each pane's selected row;
    // selection signals are held back meanwhile.
    void reloadData();
    // Expands every folder whose node is expanded, in descendant order.
    void restoreExpansion();

Q_SIGNALS:
    void selectionDidChange(ActivityTree *tree);
    void nodeWasClicked(ActivityTree *tree);
    void didReceiveFocus(ActivityTree *tree);
    void splitControlWasClicked(ActivityTree *tree, ActivitySplitTag tag);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QList<QModelIndex> visibleIndexes() const;
    void noteExpansion(const QModelIndex &index, bool expanded);
    void modelWillReset();
    void modelDidReset();
    void addSplitControls();
    void proposeDropAction(QDragMoveEvent *event);

    ActivityTreeDataSource *m_dataSource = nullptr;
    bool m_quiet = false; // programmatic changes: no announcements
    bool m_quietBeforeReset = false;
    int m_rowBeforeReset = -1;
    QPointer<QWidget> m_splitControlBox;
    QList<QToolButton *> m_splitControlButtons; // by tag
};
