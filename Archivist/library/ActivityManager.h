#pragma once

#include "Archivist/library/ActivityTree.h"
#include "Platform/TGNotificationCenter.h"
#include "Widgetry/TGInspector.h"
#include "Widgetry/TGInspectorProperties.h"

#include <QDate>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSplitter>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

class ActivityTreeDataSource;
class QMenu;
class QMimeData;
class TGActivityNode;
class TGXMLElement;

// Posted on the default local centre (object: the ActivityManager) whenever the entry in focus
// may have changed; user info "activity": the selected node (a TGActivityNode *), absent when
// nothing is selected.
inline const QString TGActivityNodeSetToFocusNotification = QStringLiteral("TGActivityNodeSetToFocusNotification");
inline const QString TGActivityNodeKey = QStringLiteral("activity");

// The pasteboard type of a question dragged from the preview grid: the source activity's ID.
inline const QString TGThumbnailViewPboardType = QStringLiteral("TGThumbnailViewPboardType");

// What the preview grid offers when one of its thumbnails is dragged.
class ActivityThumbnailDragSource
{
public:
    virtual ~ActivityThumbnailDragSource() = default;
    // The question of the grid's selected thumbnail; nullopt without one.
    virtual std::optional<quint32> selectedThumbnailQuestionID() const = 0;
};

// What was dropped on a library pane.
struct ActivityTreeDrop
{
    ActivityTree *tree = nullptr;
    int index = -1; // proposed child index
    const QMimeData *pasteboard = nullptr;
    TGActivityNode *item = nullptr; // the node dropped on
    const ActivityThumbnailDragSource *dragSource = nullptr;
    QStringList paths; // dropped files of library file types
    TGActivityNode *childNode = nullptr; // a node moved inside the tree
};

// Archivist's controller of the activity library: the tree of folders, activities, answer keys
// and documents read from the directory document, the entry in focus, and every change to the
// library. One instance, made on first use.
class ActivityManager : public QObject,
                        public TGInspectorDelegate,
                        public TGInspectorPropertiesObjectDelegate,
                        public TGInspectorPropertiesUpdateDelegate
{
    Q_OBJECT

public:
    // The kinds of new entries the File menu asks for (its tags 0, 1, 2 and 6).
    enum NewEntryType : int { NewFolder = 0, NewActivity = 1, NewAnswerKey = 2, ImportDocuments = 3 };
    enum class PromptParent { MainWindow, None };
    enum class OtherTrees { DeselectAll, KeepTreeWithFocus };

    static ActivityManager &sharedInstance();
    static bool hasSharedInstance();
    static void releaseSharedInstance(); // tests

    // The library area.
    void attachActivitySplitViewToView(QWidget *view);
    void detachActivitySplitView();
    QSplitter *activitySplitView() const { return m_activitySplitView; }
    ActivityTreeDataSource *activityTreeDataSource() const { return m_activityTreeDataSource.get(); }
    TGActivityNode *activityTreesRootNode() const;
    // The window prompts appear over (the main window).
    void setPromptParentWindow(QWidget *window) { m_promptParentWindow = window; }

    // Trees and nodes.
    QList<ActivityTree *> activityTrees() const;
    ActivityTree *activityTreeWithFocus() const;
    // The pane a user is working in (a right click, a drag) before it has the keyboard focus.
    void setActivityTreeWithFocus(ActivityTree *tree);
    ActivityTree *createAndAddActivityTreeController();

    // Panes (ActivityTreePanes.cpp): at most two, split one above the other or side by side; the
    // last pane is never closed.
    using SplitTag = ActivitySplitTag;
    void activitySplitAction(SplitTag tag, ActivityTree *pane);
    bool removeActivityTreeController(ActivityTree *pane);
    // What a drop on a pane would do: thumbnails of the grid copy onto another activity; anything
    // else moves to the top level or into a folder outside the dragged node.
    enum class DragOrigin { PreviewGrid, Elsewhere };
    Qt::DropAction validateDrop(
        const TGActivityNode *proposedItem, const TGActivityNode *draggedNode, DragOrigin origin) const;
    // A drop from outside the tree: files of library types are handled, the others are named in
    // a "Please Note" alert. Returns what the drop action answered.
    bool acceptDrop(const QMimeData *pasteboard, ActivityTree *tree, TGActivityNode *item, int index,
        const ActivityThumbnailDragSource *dragSource);
    static QString refusedFilesMessage(const QStringList &refusedNames);
    // A row's context menu: the node's title as a heading, a separator, then its actions, each
    // carrying its activity-action tag as data (the activities tab performs them). The row is
    // selected first. Null without a node.
    std::unique_ptr<QMenu> menuForItem(TGActivityNode *item);
    // Dragging an entry out of the library: the node is exported into the folder at once (an
    // answer key as "<title>.tgn", anything else as a package, existing files kept) and offered
    // as text/uri-list, with its activity ID as text. Null for the root or a missing node.
    std::unique_ptr<QMimeData> mimeDataForDraggedNode(const TGActivityNode *node, const QString &exportFolder);
    void reloadTrees();
    TGActivityNode *selectedNode() const;
    TGActivityNode *parentOfSelectedNode() const;
    TGActivityNode *activityNodeInFocus() const;
    TGActivityNode *activityNodeForActivityID(const QString &activityID) const;

    // Reading.
    std::vector<std::unique_ptr<TGActivityNode>> activityNodesFromActivityDirectoryDocument();
    std::unique_ptr<TGActivityNode> activityNodeFromActivityElement(const TGXMLElement &element);
    void reloadActivityRootNode();
    void reloadActivityRootNodeAndUpdateSelectedNode();
    void restoreTreeNodeStates();

    // Saving.
    void saveActivityDirectoryDocumentForActivityTreeRoot();
    void saveActivityDirectoryDocumentForActivityTreeRootIfNeeded();
    void saveSelectedActivity();
    void updateFileForActivityNode(TGActivityNode *node);

    // Focus.
    void updateWhichNodeIsSelected();
    void nodeWasSelectedInTree(ActivityTree *tree);
    void treeSelectionDidChange(ActivityTree *tree, TGActivityNode *selectedNode);
    void notifyOfActivitySetToFocus();
    void reselectSelectedNode();
    void refreshActivityInFocus();
    void deselectAllItemsInActivityTreesExceptForTreeInFocus(OtherTrees otherTrees);
    void deselectAllItemsInActivityTreesAndRefresh();
    QString activityIDOfNodeInFocus() const { return m_activityIDOfNodeInFocus; }

    // New entries (ActivityManagerOperations.cpp).
    void addActivityForType(int type, PromptParent parent = PromptParent::MainWindow);
    void responseToPrompt(const TGNotification &notification);
    TGActivityNode *addTopic();
    TGActivityNode *addTopicNamed(const QString &title);
    TGActivityNode *addTreeNode(std::unique_ptr<TGActivityNode> node);
    TGActivityNode *createAndAddActivityNodeOfTypeWithActivityID(int type, const QString &activityID);
    QList<TGActivityNode *> addScoreslipFilesAtPaths(const QStringList &paths);
    QList<TGActivityNode *> addDocumentsForPaths(const QStringList &paths);

    // Copies and deletions.
    TGActivityNode *addCopyOfActivityNode(TGActivityNode *node);
    TGActivityNode *addCopyOfSelectedActivityNode();
    void deleteActivityNode(TGActivityNode *node);
    enum class Confirmation { Ask, DontAsk };
    void deleteActivityNodePromptToConfirm(TGActivityNode *node, Confirmation confirmation);
    void deleteActivityWithIDPromptToConfirm(const QString &activityID, Confirmation confirmation);
    void deleteSelectedActivityNode();

    // Questions of the activity in focus.
    void createNewQuestionAtIndex(int index);
    void deleteQuestionsWithIDs(const QList<quint32> &questionIDs);
    void copyQuestionsWithIDs(const QList<quint32> &questionIDs);
    void cutQuestionsWithIDs(const QList<quint32> &questionIDs);
    void pasteQuestionsFromPasteboardAtIndex(int index);
    std::unique_ptr<TGXMLElement> questionElementFromActivityInFocusForQuestionID(quint32 questionID);

    // Import and drops.
    void importActivities();
    void importActivitiesAtPathsUnderSelectedTopic(const QStringList &paths);
    bool nodeDroppedInTreeWithDraggingDictionary(const ActivityTreeDrop &drop);

    // Answer keys and packages (ActivityManagerPackages.cpp).
    void exportSelectedActivity();
    // The date new answer keys are stamped with; the current date unless set (tests).
    void setCreationDateForTesting(const QDate &date) { m_creationDateForTesting = date; }

    // The shared inspector (ActivityManagerInspector.cpp): a folder's pane or an entry's pane for
    // the selected node, whose edits are written back to the node's file.
    void showInspector();
    void updateInspector(TGInspector *inspector) override;
    QVariant objectToUpdateInspectorProperties(TGInspectorProperties *properties) override;
    void requestToUpdateObjectFromInspectorProperties(TGInspectorProperties *properties) override;
Q_SIGNALS:
    // A new pane shows the library (the first when the library is attached, a second on a split).
    void activityTreeWasAdded(ActivityTree *tree);

private:
    ActivityManager();
    void detachFromInspector();
    ~ActivityManager() override;

    void selectRowOfNodeInTreeWithFocus(const TGActivityNode *node);
    void expandParentOf(TGActivityNode *node);
    TGActivityNode *finishNewItem(std::unique_ptr<TGActivityNode> node, int type);
    void writeNewAnswerKeyFile(const TGActivityNode &node);
    QDate creationDate() const;

    QPointer<QSplitter> m_activitySplitView;
    std::unique_ptr<ActivityTreeDataSource> m_activityTreeDataSource;
    QString m_activityIDOfNodeInFocus;
    QPointer<ActivityTree> m_treeWithFocus;
    QPointer<QWidget> m_promptParentWindow;
    QList<TGNotificationCenter::Token> m_observers;
    QDate m_creationDateForTesting;
    QString m_libraryPathWhileReading;
    int m_treesMade = 0;
};
