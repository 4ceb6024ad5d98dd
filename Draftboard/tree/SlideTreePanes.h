#pragma once

#include "Platform/TGNotificationCenter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSplitter>
#include <QString>

#include <memory>

class LocalQuestion;
class QMenu;
class SlideTreeController;
class SlideTreeDataSource;
class SlideTreeDelegate;
class TGActivityThumbnail;
class TGXMLElement;

// The "Slides" tab of the main window: one or two tree panes in a splitter over one tree model,
// and the window's operations on them. It builds the tree for each new activity, follows the
// question and slide notifications of the question manager, turns selections into focus and
// drops into moves, and offers the thumbnails' context menu. What it needs of the window goes
// through the delegate.
//
// The window puts slideTreeSplitter() into its "Slides" tab, calls slideElementSetToFocus() from
// its own handler of TGSlideElementSetToFocusNotification, and tells the trees about recorded
// slides (thumbnailNeedsUpdateForID) and thumbnails made by the canvas editor
// (setThumbnailImageForID). It does not forward the other question notifications: these are
// observed here.
class SlideTreePanes : public QObject
{
    Q_OBJECT

public:
    explicit SlideTreePanes(SlideTreeDelegate *delegate = nullptr, QObject *parent = nullptr);
    ~SlideTreePanes() override;

    // Thumbnail types and slide types.
    static int activityThumbnailTypeForSlideType(int slideType);
    static int slideTypeForActivityThumbnailType(int thumbnailType);
    // The slide element's thumbnail ID; a missing or blank one is replaced by a new one first.
    static QString thumbnailIDWrittenIntoSlideElementIfNeeded(TGXMLElement *slideElement);

    SlideTreeDelegate *delegate() const { return m_delegate; }
    void setDelegate(SlideTreeDelegate *delegate) { m_delegate = delegate; }
    // The splitter holding the panes; the window's tab shows it.
    QSplitter *slideTreeSplitter() const { return m_slideTreeSplitter; }
    // nullptr until the first activity is set to focus.
    SlideTreeDataSource *slideTreeDataSource() const { return m_slideTreeDataSource.get(); }
    QList<SlideTreeController *> panes() const;
    // The thumbnail ID of the selected slide, null when none.
    QString selectedThumbnailID() const { return m_selectedThumbnailID; }

    // Panes.
    void activityWasSetToFocus(const TGNotification &notification);
    // A second pane at most: nullptr (and nothing added) once there are two.
    SlideTreeController *createAndAddSlideTree();
    // The last pane stays.
    void removeTreeController(SlideTreeController *tree);
    // A split button of the pane: SlideTreeController::SplitTag.
    void splitSlideTree(SlideTreeController *tree, int tag);
    void reloadTrees();
    SlideTreeController *treeWithFocus() const;

    // Building, selecting, dropping, the context menu.
    void refreshThumbnails();
    void thumbnailWasSelectedInTree(SlideTreeController *tree) { selectThumbnailInTree(tree); }
    void thumbnailSelectionDidChange(SlideTreeController *tree) { selectThumbnailInTree(tree); }
    void selectThumbnailInTree(SlideTreeController *tree);
    // After the tree moved a dropped node: its parent (nullptr for the root) and index.
    void thumbnailWasDropped(TGActivityThumbnail *parentNode, int childIndex);
    // Selects the item in the tree first. nullptr for no item.
    std::unique_ptr<QMenu> menuForItemWithEvent(TGActivityThumbnail *item, SlideTreeController *tree);

    // Following the model.
    void questionsWereDuplicated(const TGNotification &notification);
    void questionsWereMoved(const TGNotification &notification);
    void questionsWereRemoved(const TGNotification &notification);
    void slideElementsWereCreated(const TGNotification &notification);
    void slideElementsWereRemoved(const TGNotification &notification);
    void slideElementsWereMoved(const TGNotification &notification);
    // The focused slide's thumbnail is selected in every pane (nullptr: none is).
    void slideElementSetToFocus(const TGXMLElement *slideElement);

    // Thumbnails: the slide was written back into its question, or the editor drew it.
    void thumbnailNeedsUpdateForID(const QString &thumbnailID);
    void setThumbnailImageForID(const QString &thumbnailID, const QImage &image);

private:
    void observe(const QString &name, void (SlideTreePanes::*handler)(const TGNotification &));
    std::unique_ptr<TGActivityThumbnail> newThumbnailForSlideElement(TGXMLElement *slideElement) const;
    std::unique_ptr<TGActivityThumbnail> newQuestionThumbnail(const QList<TGXMLElement *> &slideElements) const;
    void deselectAllSilently();
    void adjustSubviews();
    void markModified();
    void forwardToolbarItemAction(QObject *sender);
    void forwardNewQuestionAction(QObject *sender);

    SlideTreeDelegate *m_delegate = nullptr;
    QPointer<QSplitter> m_slideTreeSplitter;
    std::unique_ptr<SlideTreeDataSource> m_slideTreeDataSource;
    QString m_selectedThumbnailID;
    QList<TGNotificationCenter::Token> m_observerTokens;
    bool m_refreshing = false;
};
