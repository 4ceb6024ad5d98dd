#include "Archivist/library/ActivityManager.h"

#include "Archivist/TGArchivistLog.h"
#include "Archivist/library/ActivityTree.h"
#include "Archivist/library/ActivityTreeDataSource.h"
#include "Medialib/TGMediaManager.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityNode.h"
#include "Quizbase/TGSelfPacedQuestion.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QSplitter>
#include <QWidget>

#include <dirent.h>

namespace {

ActivityManager *g_sharedInstance = nullptr;

const QString kTopic = QStringLiteral("Topic");
const QString kName = QStringLiteral("Name");
const QString kTitle = QStringLiteral("Title");
const QString kExpanded = QStringLiteral("Expanded");
const QString kID = QStringLiteral("ID");

bool isItemElementName(const QString &name)
{
    return name == QLatin1String("Activity") || name == QLatin1String("CustomDocument")
        || name == QLatin1String("ScoreslipDocument");
}

// The title an entry shows. Name is read up to its first "_" (it carries the test number after
// it); our own writer keeps the whole title in Title as well, which wins when present.
QString titleOfElement(const TGXMLElement &element)
{
    const QString title = element.stringValueOfAttributeForName(kTitle);
    if (!title.isNull())
        return title;
    const QString name = element.stringValueOfAttributeForName(kName);
    if (name.isNull())
        return QLatin1String("");
    const qsizetype underscore = name.indexOf(QLatin1Char('_'));
    return underscore < 0 ? name : name.left(underscore);
}

// The kind of an item and, for a document, its file: from the files of the activity's folder
// whose name without extension is the title (an AXL document aside). The first by name decides:
// none, an activity; "tgn", an answer key; anything else, a document. One directory read per
// entry, since a library holds thousands of them.
struct ItemKind
{
    int type = int(TGActivityType::Activity);
    QString documentPath;
};

ItemKind kindOfItem(const QString &library, const QString &activityID, const QString &title)
{
    ItemKind kind;
    const QString folder = library + QLatin1Char('/') + activityID;
    DIR *directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory)
        return kind;
    QStringList names;
    bool hasDocument = false;
    const QString safeTitle = Toolbelt::safeFileNameComponent(title);
    while (const dirent *entry = ::readdir(directory)) {
        if (entry->d_name[0] == '.' || (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN))
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString base = dot < 0 ? name : name.left(dot);
        const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
        if (extension.compare(QLatin1String("axl"), Qt::CaseInsensitive) == 0) {
            hasDocument = true;
            continue;
        }
        if (base.compare(title, Qt::CaseInsensitive) == 0 || base.compare(safeTitle, Qt::CaseInsensitive) == 0)
            names << name;
    }
    ::closedir(directory);
    if (!hasDocument || names.isEmpty())
        return kind;
    names.sort();
    const QString first = names.first();
    if (QFileInfo(first).suffix().compare(QLatin1String("tgn"), Qt::CaseInsensitive) == 0) {
        kind.type = int(TGActivityType::AnswerKey);
    } else {
        kind.type = int(TGActivityType::Document);
        kind.documentPath = folder + QLatin1Char('/') + first;
    }
    return kind;
}

} // namespace

ActivityManager &ActivityManager::sharedInstance()
{
    if (!g_sharedInstance)
        g_sharedInstance = new ActivityManager;
    return *g_sharedInstance;
}

bool ActivityManager::hasSharedInstance()
{
    return g_sharedInstance != nullptr;
}

void ActivityManager::releaseSharedInstance()
{
    delete g_sharedInstance;
    g_sharedInstance = nullptr;
}

ActivityManager::ActivityManager()
{
    auto &center = TGNotificationCenter::defaultCenter();
    m_observers << center.addObserver(TGActivityPackageImportFinishedNotification, nullptr,
        [this](const TGNotification &) { reloadActivityRootNodeAndUpdateSelectedNode(); });
    m_observers << center.addObserver(TGPromptWasDismissedNotification, nullptr,
        [this](const TGNotification &notification) { responseToPrompt(notification); });
    TGMediaManager::synchMediaWithMediaDirectoryFileAtPath(QString());
}

ActivityManager::~ActivityManager()
{
    for (const auto token : m_observers)
        TGNotificationCenter::defaultCenter().removeObserver(token);
    TGActivityFileManager::waitForActivityDirectoryDocumentWrites();
    detachFromInspector();
    detachActivitySplitView();
}

// --- The library area -------------------------------------------------------------------------

void ActivityManager::attachActivitySplitViewToView(QWidget *view)
{
    TGActivityFileManager::syncActivitiesWithActivityDirectoryFileAtPath(QString());
    auto root = TGActivityNode::topicNode();
    root->setCanHaveChildren(true);
    m_activityTreeDataSource = std::make_unique<ActivityTreeDataSource>(std::move(root));
    m_activityTreeDataSource->setClientTarget(this);

    m_activitySplitView = new QSplitter(Qt::Vertical, view);
    m_activitySplitView->setObjectName(QStringLiteral("activitySplitView"));
    m_activitySplitView->setChildrenCollapsible(false);
    if (view && view->layout())
        view->layout()->addWidget(m_activitySplitView);
    createAndAddActivityTreeController();
    reloadActivityRootNode();
}

void ActivityManager::detachActivitySplitView()
{
    if (m_activitySplitView) {
        m_activitySplitView->setParent(nullptr);
        delete m_activitySplitView;
    }
}

TGActivityNode *ActivityManager::activityTreesRootNode() const
{
    return m_activityTreeDataSource ? m_activityTreeDataSource->rootNode() : nullptr;
}

ActivityTree *ActivityManager::createAndAddActivityTreeController()
{
    if (!m_activitySplitView || !m_activityTreeDataSource)
        return nullptr;
    auto *tree = new ActivityTree(m_activityTreeDataSource.get(), m_activitySplitView);
    tree->setObjectName(QStringLiteral("activityTree%1").arg(m_treesMade++));
    m_activitySplitView->addWidget(tree);
    m_activityTreeDataSource->addTreeController(tree);
    connect(tree, &ActivityTree::selectionDidChange, this, [this](ActivityTree *changed) {
        m_treeWithFocus = changed;
        treeSelectionDidChange(changed, changed->itemAtRow(changed->selectedRow()));
    });
    connect(tree, &ActivityTree::nodeWasClicked, this, [this](ActivityTree *clicked) {
        m_treeWithFocus = clicked;
        nodeWasSelectedInTree(clicked);
    });
    connect(tree, &ActivityTree::didReceiveFocus, this, [this](ActivityTree *focused) { m_treeWithFocus = focused; });
    connect(tree, &ActivityTree::splitControlWasClicked, this,
        [this](ActivityTree *pane, ActivitySplitTag tag) { activitySplitAction(tag, pane); });
    if (!m_treeWithFocus)
        m_treeWithFocus = tree;
    Q_EMIT activityTreeWasAdded(tree);
    return tree;
}

// --- Trees and nodes ------------------------------------------------------------------------

QList<ActivityTree *> ActivityManager::activityTrees() const
{
    return m_activityTreeDataSource ? m_activityTreeDataSource->treeControllers() : QList<ActivityTree *>();
}

void ActivityManager::setActivityTreeWithFocus(ActivityTree *tree)
{
    if (tree && activityTrees().contains(tree))
        m_treeWithFocus = tree;
}

ActivityTree *ActivityManager::activityTreeWithFocus() const
{
    if (m_treeWithFocus)
        return m_treeWithFocus;
    const QList<ActivityTree *> trees = activityTrees();
    return trees.isEmpty() ? nullptr : trees.first();
}

void ActivityManager::reloadTrees()
{
    // Changes of the tree's shape reach the panes as they happen; what is left is to show titles
    // and kinds that changed in place.
    for (ActivityTree *tree : activityTrees())
        tree->viewport()->update();
}

TGActivityNode *ActivityManager::selectedNode() const
{
    const ActivityTree *tree = activityTreeWithFocus();
    return tree ? tree->itemAtRow(tree->selectedRow()) : nullptr;
}

TGActivityNode *ActivityManager::parentOfSelectedNode() const
{
    const TGActivityNode *node = selectedNode();
    return node ? node->parentNode() : nullptr;
}

TGActivityNode *ActivityManager::activityNodeInFocus() const
{
    const TGActivityNode *root = activityTreesRootNode();
    return root ? root->activityNodeInFocus() : nullptr;
}

TGActivityNode *ActivityManager::activityNodeForActivityID(const QString &activityID) const
{
    const TGActivityNode *root = activityTreesRootNode();
    return root ? root->activityNodeForActivityID(activityID) : nullptr;
}

// --- Reading ----------------------------------------------------------------------------------

std::vector<std::unique_ptr<TGActivityNode>> ActivityManager::activityNodesFromActivityDirectoryDocument()
{
    std::vector<std::unique_ptr<TGActivityNode>> nodes;
    const std::unique_ptr<TGXMLDocument> document = TGActivityFileManager::activityDirectoryDocumentAtPath(QString());
    if (!document || !document->rootElement())
        return nodes;
    m_libraryPathWhileReading = TGActivityFileManager::activitiesDirectory();
    for (const TGXMLElement *element : document->rootElement()->childElements()) {
        if (std::unique_ptr<TGActivityNode> node = activityNodeFromActivityElement(*element))
            nodes.push_back(std::move(node));
        else
            qCWarning(lcArchivist).noquote() << "Activity from directory document not found.";
    }
    return nodes;
}

std::unique_ptr<TGActivityNode> ActivityManager::activityNodeFromActivityElement(const TGXMLElement &element)
{
    std::unique_ptr<TGActivityNode> node;
    const QString title = titleOfElement(element);
    if (element.name() == kTopic) {
        node = TGActivityNode::topicNode();
        node->setExpanded(
            element.stringValueOfAttributeForName(kExpanded).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    } else if (isItemElementName(element.name())) {
        // The ID names a folder: only a single safe file-name component is used.
        const QString activityID = element.stringValueOfAttributeForName(kID);
        if (!Toolbelt::isSafeFileNameComponent(activityID))
            return nullptr;
        node = std::make_unique<TGActivityNode>(std::make_unique<TGActivity>(activityID, 0));
        // The kind comes from the entry's files, not from the element's name.
        if (m_libraryPathWhileReading.isEmpty())
            m_libraryPathWhileReading = TGActivityFileManager::activitiesDirectory();
        const ItemKind kind = kindOfItem(m_libraryPathWhileReading, activityID, title);
        node->setActivityType(kind.type);
        node->setIconImageFilePath(kind.documentPath);
    } else {
        return nullptr;
    }
    node->setTitle(title);
    for (const TGXMLElement *child : element.childElements()) {
        std::unique_ptr<TGActivityNode> childNode = activityNodeFromActivityElement(*child);
        if (!childNode) {
            qCWarning(lcArchivist).noquote()
                << QStringLiteral("Unable to load activity with ID: %1").arg(child->stringValueOfAttributeForName(kID));
            continue;
        }
        node->addChild(std::move(childNode));
    }
    node->reorderChildrenByIndex();
    return node;
}

void ActivityManager::reloadActivityRootNode()
{
    if (!m_activityTreeDataSource)
        return;
    std::vector<std::unique_ptr<TGActivityNode>> nodes = activityNodesFromActivityDirectoryDocument();
    m_activityTreeDataSource->changeTree([&] { activityTreesRootNode()->setChildren(std::move(nodes)); });
    restoreTreeNodeStates();
    updateWhichNodeIsSelected();
}

void ActivityManager::reloadActivityRootNodeAndUpdateSelectedNode()
{
    reloadActivityRootNode();
    notifyOfActivitySetToFocus();
}

void ActivityManager::restoreTreeNodeStates()
{
    for (ActivityTree *tree : activityTrees())
        tree->restoreExpansion();
}

// --- Saving -----------------------------------------------------------------------------------

void ActivityManager::saveActivityDirectoryDocumentForActivityTreeRoot()
{
    const TGActivityNode *root = activityTreesRootNode();
    if (!root)
        return;
    TGActivityFileManager::saveActivityDirectoryDocumentForActivityNodeAtPath(*root, QString());
    m_activityTreeDataSource->setItemHasExpandedOrCollapsed(false);
}

void ActivityManager::saveActivityDirectoryDocumentForActivityTreeRootIfNeeded()
{
    if (m_activityTreeDataSource && m_activityTreeDataSource->itemHasExpandedOrCollapsed())
        saveActivityDirectoryDocumentForActivityTreeRoot();
}

void ActivityManager::updateFileForActivityNode(TGActivityNode *node)
{
    if (!node)
        return;
    if (node->isTopic()) {
        saveActivityDirectoryDocumentForActivityTreeRoot();
        return;
    }
    const int type = node->activityType();
    if (type != int(TGActivityType::Activity) && type != int(TGActivityType::AnswerKey))
        return;
    std::unique_ptr<TGXMLDocument> document = TGActivityFileManager::activityAXLDocumentForActivity(*node->activity());
    if (document && document->rootElement())
        node->activity()->applyAttributesToRootElement(*document->rootElement());
    else
        document = node->activity()->activityDocument();
    TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*document, QString());
}

void ActivityManager::saveSelectedActivity()
{
    TGActivityNode *node = activityNodeInFocus();
    if (node && node->isPresentable())
        updateFileForActivityNode(node);
}

// --- Focus ------------------------------------------------------------------------------------

void ActivityManager::updateWhichNodeIsSelected()
{
    m_activityIDOfNodeInFocus = QString();
    ActivityTree *tree = activityTreeWithFocus();
    if (!tree)
        return;
    const int row = tree->selectedRow();
    deselectAllItemsInActivityTreesExceptForTreeInFocus(OtherTrees::KeepTreeWithFocus);
    activityTreesRootNode()->setActivitiesToNotHaveFocus();
    TGActivityNode *node = tree->itemAtRow(row);
    if (!node) {
        TGInspector::refresh();
        return;
    }

    std::unique_ptr<TGXMLDocument> document;
    if (!node->isTopic()) {
        const QString directory = TGActivityFileManager::activityDirectoryForActivityID(node->activityID());
        const QString path = TGActivityFileManager::activityAXLPathForActivityDirectory(directory);
        if (path.isNull()) {
            TGInspector::refresh();
            return;
        }
        document = TGXMLDocument::documentWithContentsOfFile(path);
        std::unique_ptr<TGActivity> activity = TGActivity::instanceForAXLActivityDocument(document.get());
        if (!activity || activity->activityID() != node->activityID()) {
            TGInspector::refresh();
            return;
        }
        activity->setActivityType(node->activityType());
        if (activity->activityType() == int(TGActivityType::AnswerKey))
            activity->setQuestions(TGSelfPacedQuestion::selfPacedQuestionsForElements(
                TGActivityFileManager::questionElementsFromScoreslipDocumentForActivity(*activity)));
        // The fuller activity takes the place of the one read from the directory document; the
        // node itself stays, so the panes keep their rows.
        node->setActivity(std::move(activity));
        m_activityTreeDataSource->nodeDidChange(node);
    }
    // The inspector shows the selected entry as just read.
    TGInspector::refresh();
    if (node->activityType() == int(TGActivityType::Activity)) {
        if (!document)
            document = TGActivityFileManager::activityAXLDocumentForActivity(*node->activity());
        if (document && TGActivityFileManager::resolveDuplicateQuestionNumbersInActivityDocument(*document))
            TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*document, QString());
    }
    node->setIsInFocus(true);
    m_activityIDOfNodeInFocus = node->activityID();
}

void ActivityManager::treeSelectionDidChange(ActivityTree *tree, TGActivityNode *)
{
    if (tree)
        m_treeWithFocus = tree;
    updateWhichNodeIsSelected();
    notifyOfActivitySetToFocus();
}

void ActivityManager::nodeWasSelectedInTree(ActivityTree *tree)
{
    if (!tree || !activityNodeInFocus())
        return;
    const TGActivityNode *node = tree->itemAtRow(tree->selectedRow());
    if (node && node->activityID() == m_activityIDOfNodeInFocus)
        return;
    m_treeWithFocus = tree;
    updateWhichNodeIsSelected();
    notifyOfActivitySetToFocus();
}

void ActivityManager::notifyOfActivitySetToFocus()
{
    QVariantMap userInfo;
    if (TGActivityNode *node = selectedNode())
        userInfo.insert(TGActivityNodeKey, QVariant::fromValue(static_cast<void *>(node)));
    TGNotificationCenter::defaultCenter().postNotificationName(TGActivityNodeSetToFocusNotification, this, userInfo);
}

void ActivityManager::reselectSelectedNode()
{
    ActivityTree *tree = activityTreeWithFocus();
    if (TGActivityNode *node = selectedNode(); tree && node)
        tree->selectRow(tree->rowForItem(node));
    notifyOfActivitySetToFocus();
}

void ActivityManager::refreshActivityInFocus()
{
    reselectSelectedNode();
}

void ActivityManager::deselectAllItemsInActivityTreesExceptForTreeInFocus(OtherTrees otherTrees)
{
    ActivityTree *keep = otherTrees == OtherTrees::KeepTreeWithFocus ? activityTreeWithFocus() : nullptr;
    for (ActivityTree *tree : activityTrees()) {
        if (tree == keep)
            continue;
        const QSignalBlocker blocker(tree->selectionModel());
        tree->deselectAll();
        tree->viewport()->update();
        if (TGActivityNode *root = activityTreesRootNode())
            root->setActivitiesToNotHaveFocus();
    }
}

void ActivityManager::deselectAllItemsInActivityTreesAndRefresh()
{
    deselectAllItemsInActivityTreesExceptForTreeInFocus(OtherTrees::DeselectAll);
    refreshActivityInFocus();
}

void ActivityManager::selectRowOfNodeInTreeWithFocus(const TGActivityNode *node)
{
    if (ActivityTree *tree = activityTreeWithFocus())
        tree->selectRow(tree->rowForItem(node));
}

void ActivityManager::expandParentOf(TGActivityNode *node)
{
    TGActivityNode *parent = node ? node->parentNode() : nullptr;
    if (!parent || parent == activityTreesRootNode())
        return;
    if (!parent->isExpanded()) {
        parent->setExpanded(true);
        m_activityTreeDataSource->setItemHasExpandedOrCollapsed(true);
    }
    for (ActivityTree *tree : activityTrees())
        tree->expandItem(parent);
}
