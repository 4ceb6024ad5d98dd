#pragma once

#include <QWidget>

class QButtonGroup;
class QTreeView;
class SlideTreeDataSource;
class TGActivityThumbnail;

// One pane of the "Slides" tab: an outline of the slide tree with its split buttons below it.
// The pane is its own scroll view; its header shows the activity's title. It reports selections,
// clicks and the split buttons, and asks its data source for the menu of a right-clicked thumbnail.
class SlideTreeController : public QWidget
{
    Q_OBJECT

public:
    // The split buttons' tags.
    enum SplitTag : int { SplitHorizontallyTag = 0, SplitVerticallyTag = 1, CloseSplitTag = 2 };
    // Whether a selection made by code is reported like one the user made.
    enum class SelectionReport { Report, Silent };

    // Set up as the data source's panes are: header, row height, indentation, drag and drop.
    explicit SlideTreeController(SlideTreeDataSource *dataSource, QWidget *parent = nullptr);
    ~SlideTreeController() override;

    QWidget *scrollView() { return this; }
    QTreeView *treeView() const { return m_treeView; }
    SlideTreeDataSource *dataSource() const { return m_dataSource; }
    QWidget *splitControlBox() const { return m_splitControlBox; }
    QButtonGroup *splitControlMatrix() const { return m_splitControlMatrix; }

    // The selected node; nullptr when none.
    TGActivityThumbnail *selectedThumbnail() const;
    // Selects the node's row alone (nullptr: deselects all); a child's parent is expanded first.
    void selectThumbnail(TGActivityThumbnail *thumbnail, SelectionReport report);
    void deselectAll(SelectionReport report) { selectThumbnail(nullptr, report); }

Q_SIGNALS:
    void thumbnailSelectionDidChange(SlideTreeController *tree);
    void thumbnailWasSelectedInTree(SlideTreeController *tree);
    // A split button: its tag.
    void splitRequested(SlideTreeController *tree, int tag);

private:
    void showContextMenu(const QPoint &viewportPosition);

    SlideTreeDataSource *m_dataSource = nullptr;
    QTreeView *m_treeView = nullptr;
    QWidget *m_splitControlBox = nullptr;
    QButtonGroup *m_splitControlMatrix = nullptr;
    bool m_selectingSilently = false;
};
