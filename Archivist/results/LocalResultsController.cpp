/*
 * Keeps a tree of results files, grouped in class folders, and markup files beside a report for
 * the selected results file. loadResultFiles() rebuilds the tree from disk, reopens the folders
 * recorded as expanded and then refreshes the selection state; the constructor, a session's end, a
 * new markup file and a quick mark or regrade all go through it. A selection change leads to
 * nodeWasSelectedInTree(), which sets the two flags that others can watch and swaps the report.
 * Since a rebuild replaces the nodes, node pointers and model indexes must not be carried across
 * it.
 */
#include "Archivist/results/LocalResultsController.h"

#include "Archivist/TGArchivistLog.h"
#include "Archivist/results/Markup.h"
#include "Archivist/results/MarkupRegradeController.h"
#include "Archivist/results/ResultsFileNode.h"
#include "Archivist/results/ResultsTreeDataSource.h"
#include "Platform/TGDistributedNotificationNames.h"
#include "Quizbase/TGActivity.h"
#include "Reportage/TGReportData.h"
#include "Reportage/TGReportGenerator.h"
#include "Reportage/TGReportSessionScore.h"
#include "Rosterkit/TGParticipantList.h"
#include "Rosterkit/TGParticipantListPicker.h"
#include "Scorebook/TGResultsFileManager.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>

namespace {

// "SessionEnded": Keystone tells that a run with the remotes has ended.
const QString kSessionEndedNotification = QStringLiteral("SessionEnded");

// Takes "True" or "Yes" in either case; other text, the empty string of an absent attribute
// included, counts as false.
bool isTrue(const QString &text)
{
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
}

} // namespace

LocalResultsController::LocalResultsController()
{
    // The callback holds a bare this, so the destructor has to remove the observer.
    m_sessionEndedObserver = TGDistributedNotificationCenter::defaultCenter().addObserver(
        kSessionEndedNotification, TGKeystoneBundleIdentifier,
        [this](const TGDistributedNotification &notification) { remoteServiceSessionDidEnd(notification); },
        TGDistributedNotificationCenter::SenderCheck::SenderOwnsObjectName);

    auto root = std::make_unique<ResultsFileNode>(ResultsFileNode::Children::CanHaveChildren);
    root->setDefaultIconName(QStringLiteral("report finals16"));
    m_resultFilesDataSource = std::make_unique<ResultsTreeDataSource>(std::move(root));
    m_resultFilesDataSource->setDropAction(
        [this](const QStringList &fileNames) { nodeDroppedInTreeWithFileNames(fileNames); });

    m_localResultsView = new QSplitter(Qt::Horizontal);
    m_localResultsView->setObjectName(QStringLiteral("localResultsView"));
    m_treeView = new QTreeView;
    m_treeView->setObjectName(QStringLiteral("resultFilesTree"));
    m_treeView->setHeaderHidden(true);
    // The model must be set before the selection signal is connected below, because setModel()
    // gives the tree a new selection model.
    m_treeView->setModel(m_resultFilesDataSource.get());
    m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_treeView->setDragDropMode(QAbstractItemView::DropOnly);
    m_treeView->setAcceptDrops(true);
    m_treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_reportScrollView = new QScrollArea;
    m_reportScrollView->setObjectName(QStringLiteral("reportScrollView"));
    m_reportScrollView->setWidgetResizable(true);
    m_reportScrollView->setBackgroundRole(QPalette::Base);
    m_reportScrollView->hide();
    m_localResultsView->addWidget(m_treeView);
    m_localResultsView->addWidget(m_reportScrollView);
    // The tree keeps its width; the report takes what the window gives.
    m_localResultsView->setStretchFactor(0, 0);
    m_localResultsView->setStretchFactor(1, 1);
    m_localResultsView->setSizes({ 260, 700 });

    connect(m_treeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { nodeWasSelectedInTree(); });
    // Shared by both signals: it copies the state to the node, where
    // saveResultsFileTreeNodeStates() reads it, and raises the flag without which that method
    // writes nothing.
    const auto expansion = [this](const QModelIndex &index, bool expanded) {
        if (ResultsFileNode *node = m_resultFilesDataSource->nodeForIndex(index))
            node->setExpanded(expanded);
        m_resultFilesDataSource->setItemHasExpandedOrCollapsed(true);
        if (!expanded && !selectedNode())
            setCanRegradeOrMarkupFile(false);
    };
    connect(m_treeView, &QTreeView::expanded, this, [expansion](const QModelIndex &index) { expansion(index, true); });
    connect(m_treeView, &QTreeView::collapsed, this, [this, expansion](const QModelIndex &index) {
        // A collapsed folder hides its selected file: the selection goes with it.
        const QModelIndex selected = m_treeView->currentIndex();
        // Files sit directly under their folder, so comparing the parent is enough. Clearing comes
        // before expansion(), which then finds no selected node.
        if (selected.isValid() && selected.parent() == index)
            m_treeView->selectionModel()->clearSelection();
        expansion(index, false);
    });
    connect(m_treeView, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        const QModelIndex index = m_treeView->indexAt(point);
        // The menu lives until exec() returns. A click on empty space passes nullptr, and a null
        // menu shows nothing.
        if (std::unique_ptr<QMenu> menu
            = menuForItem(index.isValid() ? m_resultFilesDataSource->nodeForIndex(index) : nullptr))
            menu->exec(m_treeView->viewport()->mapToGlobal(point));
    });

    // This comes last because loading expands folders in the tree view and shows or hides the
    // report area, so both must exist.
    loadResultFiles();
}

LocalResultsController::~LocalResultsController()
{
    // The order matters: first no notification can start a reload, then the report's view is taken
    // out of the scroll area, which would otherwise delete it along with the splitter. The data
    // source is a member and outlives the tree view that uses it.
    TGDistributedNotificationCenter::defaultCenter().removeObserver(m_sessionEndedObserver);
    releaseSpecificReport();
    delete m_localResultsView;
}

ResultsFileNode *LocalResultsController::rootNode() const
{
    return m_resultFilesDataSource->rootNode();
}

void LocalResultsController::setCanRegradeOrMarkupFile(bool can)
{
    // The signal goes out on a real change only, so callers may set the same value repeatedly.
    if (m_canRegradeOrMarkupFile == can)
        return;
    m_canRegradeOrMarkupFile = can;
    Q_EMIT canRegradeOrMarkupFileChanged(can);
}

void LocalResultsController::setResultsFileIsSelected(bool selected)
{
    if (m_resultsFileIsSelected == selected)
        return;
    m_resultsFileIsSelected = selected;
    Q_EMIT resultsFileIsSelectedChanged(selected);
}

ResultsFileNode *LocalResultsController::selectedNode() const
{
    if (!m_treeView || !m_treeView->selectionModel())
        return nullptr;
    const QModelIndexList rows = m_treeView->selectionModel()->selectedRows();
    // Single selection means at most one row. The node may be a folder, so callers that want a
    // file check canHaveChildren().
    return rows.isEmpty() ? nullptr : m_resultFilesDataSource->nodeForIndex(rows.first());
}

ResultsFileNode *LocalResultsController::selectedResultFile() const
{
    ResultsFileNode *node = selectedNode();
    return node && node->result() ? node : nullptr;
}

bool LocalResultsController::resultFileExists(const QString &fileName) const
{
    // Asks the loaded tree, not the disk, so a file added since the last load is not found.
    return !rootNode()->resultsFileNodesWithFileName(fileName).isEmpty();
}

void LocalResultsController::selectNode(const ResultsFileNode *node)
{
    const QModelIndex index = m_resultFilesDataSource->indexForNode(node);
    // A node that has no index in the model, such as nullptr, clears the selection instead of
    // leaving the old one.
    if (!index.isValid()) {
        deselectAll();
        return;
    }
    if (index.parent().isValid())
        m_treeView->expand(index.parent());
    // Sets the current index together with the selection;
    // showQuickmarkRegradeForSelectedMarkupFile() later reads the row from the current index.
    m_treeView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void LocalResultsController::deselectAll()
{
    m_treeView->selectionModel()->clearSelection();
}

void LocalResultsController::reloadTree()
{
    loadResultFiles();
}

void LocalResultsController::loadResultFiles()
{
    // Emptying and refilling happen inside one changeTree() call, so the data source can treat
    // them as a single change. Results files go in before markup files.
    m_resultFilesDataSource->changeTree([this] {
        rootNode()->removeAllChildren();
        for (const QString &path : TGResultsFileManager::participantResultListPaths())
            addResultsFile(path);
        for (const QString &path : TGResultsFileManager::markupFilePaths())
            addMarkupFileAtPath(path);
    });
    // Restoring needs the new folders in place. The selection handler is then called directly, so
    // that the flags and report match the rebuilt tree even if no selection signal was sent.
    restoreResultsFileTreeNodeStates();
    nodeWasSelectedInTree();
}

bool LocalResultsController::addResultsFile(const QString &path)
{
    // A file whose info cannot be obtained is left out of the tree, and the loop in
    // loadResultFiles() carries on with the next.
    const std::unique_ptr<TGResultsInfo> info = TGResultsInfo::resultsInfoForResultsFilePath(path);
    if (!info)
        return false;
    // A name of blanks counts as missing, so such files are looked up under "untitled".
    const QString className = info->className().trimmed().isEmpty() ? QStringLiteral("untitled") : info->className();
    auto file = std::make_unique<ResultsFileNode>(ResultsFileNode::Children::NoChildren);
    file->setResult(*info);
    ResultsFileNode *folder = nullptr;
    for (ResultsFileNode *candidate : rootNode()->classNodes()) {
        // Case is ignored, so files for "Period 1" and "period 1" share a folder. The markup
        // folder is passed over, even if a class has the same title.
        if (!candidate->markup() && candidate->title().compare(className, Qt::CaseInsensitive) == 0) {
            folder = candidate;
            break;
        }
    }
    if (!folder) {
        auto classNode = std::make_unique<ResultsFileNode>(ResultsFileNode::Children::CanHaveChildren);
        // The folder takes the info of the first file of its class, and later files are matched
        // against the title the folder then has. This also means that a folder can have a result,
        // so result() alone does not tell a file from a folder.
        classNode->setResult(*info);
        folder = rootNode()->appendChild(std::move(classNode));
    }
    folder->appendChild(std::move(file));
    return true;
}

bool LocalResultsController::addMarkupFileAtPath(const QString &path)
{
    // Only the extension is checked here, not the contents.
    if (path.isEmpty()
        || QFileInfo(path).suffix().compare(TGResultsFileManager::MarkupFileExtension, Qt::CaseInsensitive) != 0)
        return false;
    ResultsFileNode *folder = rootNode()->markupTopicNode();
    if (!folder) {
        auto node = std::make_unique<ResultsFileNode>(ResultsFileNode::Children::CanHaveChildren);
        // An empty Markup marks this as the markup folder, which lets addResultsFile() tell it
        // from a class folder.
        node->setMarkup(Markup());
        folder = rootNode()->appendChild(std::move(node));
    }
    auto file = std::make_unique<ResultsFileNode>(ResultsFileNode::Children::NoChildren);
    // The date is the time of loading, so each reload renews it. A file that gives no Markup still
    // gets a row, only without markup, and the method still returns true.
    if (std::unique_ptr<Markup> markup = Markup::markupWithPath(path)) {
        markup->setDateTaken(QDateTime::currentDateTime());
        file->setMarkup(*markup);
    }
    folder->appendChild(std::move(file));
    return true;
}

void LocalResultsController::saveResultsFileTreeNodeStates()
{
    // Without a fold or unfold there is nothing new to record, and the file on disk stays as it
    // is.
    if (!m_resultFilesDataSource->itemHasExpandedOrCollapsed())
        return;
    auto root = std::make_unique<TGXMLElement>(QStringLiteral("ResultsDirectory"));
    // An open folder "Period 1" becomes a ClassList element with Name "Period 1" and Expanded
    // "True", the form that restoreResultsFileTreeNodeStates() reads back.
    for (const ResultsFileNode *folder : rootNode()->classNodes())
        root->createAndAddChildNamedWithAttributes(QStringLiteral("ClassList"),
            { { QStringLiteral("Name"), folder->title() },
                { QStringLiteral("Expanded"),
                    folder->isExpanded() ? QStringLiteral("True") : QStringLiteral("False") } });
    QString error;
    if (!TGXMLDocument(std::move(root)).writeToFile(TGResultsFileManager::resultsDirectoryDocumentPath(), &error))
        qCWarning(lcArchivist).noquote() << QStringLiteral("Could not save the results tree: %1").arg(error);
}

void LocalResultsController::restoreResultsFileTreeNodeStates()
{
    const std::unique_ptr<TGXMLDocument> document = TGResultsFileManager::resultsDirectoryDocument();
    if (!document || !document->rootElement())
        return;
    // Expanding a folder below fires the tree's expanded signal, which raises this flag. The old
    // value is put back at the end, so that restoring does not pass for a change by the user.
    const bool changed = m_resultFilesDataSource->itemHasExpandedOrCollapsed();
    for (const TGXMLElement *list :
        document->rootElement()->childElementsNamedRecursiveSearch(QStringLiteral("ClassList"), false)) {
        if (!isTrue(list->stringValueOfAttributeForName(QStringLiteral("Expanded"))))
            continue;
        const QString name = list->stringValueOfAttributeForName(QStringLiteral("Name"));
        for (ResultsFileNode *folder : rootNode()->classNodes()) {
            // Names are compared without case, as when the folders are made. A recorded class that
            // no longer has a folder is passed over.
            if (folder->title().compare(name, Qt::CaseInsensitive) == 0) {
                m_treeView->expand(m_resultFilesDataSource->indexForNode(folder));
                break;
            }
        }
    }
    m_resultFilesDataSource->setItemHasExpandedOrCollapsed(changed);
}

void LocalResultsController::nodeWasSelectedInTree()
{
    bool selected = false;
    bool canRegrade = false;
    // With no selection or a folder selected, both flags stay false.
    if (const ResultsFileNode *node = selectedNode(); node && !node->canHaveChildren()) {
        // A markup file has no result, so selecting one leaves this false, whatever its online
        // status allows.
        selected = node->result() != nullptr;
        canRegrade = node->onlineStatus() == TGResultsOnlineStatus::Local
            || node->onlineStatus() == TGResultsOnlineStatus::Failed;
    }
    setResultsFileIsSelected(selected);
    setCanRegradeOrMarkupFile(canRegrade);
    loadSpecificReportForCurrentResultsFile();
}

void LocalResultsController::remoteServiceSessionDidEnd(const TGDistributedNotification &)
{
    // The notification's contents are not used; the end of a session simply rereads the folders,
    // so that newly written results appear.
    loadResultFiles();
}

// --- Markup files ------------------------------------------------------------------------------

QString LocalResultsController::markupFilePathForActivity(const TGActivity &activity)
{
    // The activity's file name, made safe; another activity's markup of that name is kept.
    QString baseName = Toolbelt::safeFileNameComponent(QFileInfo(activity.documentPath()).completeBaseName());
    // The fallbacks run in order: the document's file name, the activity's title, then a fixed
    // word. Each is tried only if the one before it is empty once made safe.
    if (baseName.isEmpty())
        baseName = Toolbelt::safeFileNameComponent(activity.title());
    if (baseName.isEmpty())
        baseName = QStringLiteral("Activity");
    const QDir directory(TGResultsFileManager::resultsDirectory());
    // Tries "Fractions.markup", then "Fractions 2.markup" and so on. The first free name wins, or
    // the first file that already holds this activity's markup, which the caller then overwrites.
    // An existing file that cannot be read as markup is kept and the next number tried.
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? baseName : QStringLiteral("%1 %2").arg(baseName).arg(n);
        const QString path = directory.filePath(name + QStringLiteral(".markup"));
        if (!QFileInfo::exists(path))
            return path;
        const std::unique_ptr<Markup> existing = Markup::markupWithPath(path);
        if (existing && existing->activityID() == activity.activityID())
            return path;
    }
}

bool LocalResultsController::createMarkupFileWithActivity(const TGActivity &activity)
{
    const std::unique_ptr<TGXMLDocument> document = Markup::markupDocumentForActivity(activity);
    const QString path = markupFilePathForActivity(activity);
    if (!document->writeToFile(path)) {
        qCWarning(lcArchivist).noquote() << QStringLiteral("Failed to save markup file to path: %1").arg(path);
        return false;
    }
    // The new file gets its row through a full reload, not by being added to the tree here.
    loadResultFiles();
    return true;
}

// --- Reports -----------------------------------------------------------------------------------

void LocalResultsController::loadSpecificReportForCurrentResultsFile()
{
    const ResultsFileNode *node = selectedResultFile();
    // A null path makes the call below release the old report and hide the area.
    loadSpecificReportForResultsFileAtPath(node ? node->path() : QString());
}

void LocalResultsController::loadSpecificReportForResultsFileAtPath(const QString &path)
{
    // The old report must go before setWidget() below, since a scroll area deletes the widget it
    // is holding when given another.
    releaseSpecificReport();
    const ResultsFileNode *node = selectedNode();
    // The path alone is not enough: class folders are given a result too, and they must not show a
    // report.
    if (node && node->result() && !node->canHaveChildren() && !path.isEmpty()) {
        m_specificReport = TGReportSessionScore::newReportSessionScore();
        m_specificReport->setReportData(std::make_unique<TGReportData>(path));
        m_reportScrollView->setWidget(m_specificReport->layoutView());
        updateReportsPreview();
        m_reportScrollView->show();
    } else {
        m_reportScrollView->hide();
    }
}

void LocalResultsController::releaseSpecificReport()
{
    if (!m_specificReport)
        return;
    // takeWidget() hands the view back without deleting it, so the scroll area no longer owns it
    // when the report releases its objects.
    if (m_reportScrollView && m_reportScrollView->widget())
        m_reportScrollView->takeWidget();
    m_specificReport->releaseTopLevelNibObjects();
    m_specificReport.reset();
}

void LocalResultsController::updateReportsPreview()
{
    // The report's top shows first.
    if (m_reportScrollView)
        m_reportScrollView->verticalScrollBar()->setValue(0);
}

void LocalResultsController::showReportWizardForSelectedResultsFile()
{
    if (const ResultsFileNode *node = selectedResultFile())
        showReportWizardForResultsFileAtPath(node->path());
}

void LocalResultsController::showReportWizardForResultsFileAtPath(const QString &path)
{
    TGReportGenerator::showReportGenerator()->setReportWithResultsFilePath(path);
}

// --- Quick mark --------------------------------------------------------------------------------

QString LocalResultsController::markupDestinationPath(const QString &activityName, const QString &testNumberText)
{
    // Activity "Fractions" with test number "12" gives "Fractions_12" before unsafe characters are
    // dealt with.
    QString baseName = Toolbelt::safeFileNameComponent(QStringLiteral("%1_%2").arg(activityName, testNumberText));
    if (baseName.isEmpty())
        baseName = QStringLiteral("Results");
    const QDir directory(TGResultsFileManager::resultsDirectory());
    // Never over a results file already kept.
    QString path
        = directory.filePath(QStringLiteral("%1.%2").arg(baseName, TGResultsFileManager::ResultsFileExtension));
    // A name is taken if the file exists in the results directory, or if the file manager maps
    // that name to a path that exists. With "Fractions_12" taken, "Fractions_12 2" is tried next,
    // then "Fractions_12 3".
    for (int n = 2; QFileInfo::exists(path)
         || !TGResultsFileManager::pathForParticipantResultListName(QFileInfo(path).fileName()).isNull()
             && QFileInfo::exists(TGResultsFileManager::pathForParticipantResultListName(QFileInfo(path).fileName()));
         ++n)
        path = directory.filePath(
            QStringLiteral("%1 %2.%3").arg(baseName).arg(n).arg(TGResultsFileManager::ResultsFileExtension));
    return path;
}

void LocalResultsController::showQuickmarkRegradeForSelectedMarkupFile()
{
    // Handles two cases: a results file is regraded and written back to its own path, while a
    // markup file is marked for a chosen class and becomes a new results file.
    ResultsFileNode *node = selectedNode();
    if (!node || node->canHaveChildren())
        return;
    std::unique_ptr<TGXMLDocument> document;
    QString destination;
    const bool regrade = node->result() != nullptr;
    if (regrade) {
        destination = node->path();
        document = MarkupRegradeController::showRegradeWithResultsAtPath(destination);
    } else if (const Markup *markup = node->markup()) {
        const std::unique_ptr<TGParticipantList> list = TGParticipantListPicker::showParticipantListPicker();
        // Without a chosen list nothing has been written yet, so the markup file stays as it was.
        if (!list)
            return;
        document = MarkupRegradeController::showMarkupWithParticipantList(*markup, *list);
        destination = markupDestinationPath(markup->activityName(), markup->testNumberString());
    }
    // Also reached with no document when the node has neither a result nor markup.
    if (!document)
        return;
    QString error;
    // Leaving here on failure comes before the markup file is removed, so the marks are not lost
    // with a failed save.
    if (!document->writeToFile(destination, &error)) {
        qCWarning(lcArchivist).noquote()
            << QStringLiteral("Failed to save regraded results file to path: %1").arg(destination);
        return;
    }
    int row = -1;
    QModelIndex parentOfRow;
    // The place is noted as row and folder title, because the reload replaces the nodes. Saving
    // the folder states first lets the reload open the same folders again.
    if (regrade) {
        const QModelIndex current = m_treeView->currentIndex();
        row = current.row();
        parentOfRow = current.parent();
        // The markup file is removed only now that its results are on disk. If removal fails, that
        // is logged and the reload still runs.
        saveResultsFileTreeNodeStates();
    } else if (!QFile::remove(node->path())) {
        qCWarning(lcArchivist).noquote()
            << QStringLiteral("Failed to delete markup file at path: %1").arg(node->path());
    }
    // The title is copied out as text because the index does not survive the reload below.
    const QString parentTitle = parentOfRow.isValid() ? parentOfRow.data().toString() : QString();
    loadResultFiles();
    ResultsFileNode *again = nullptr;
    for (ResultsFileNode *folder : rootNode()->classNodes()) {
        // The third file of "Period 1" had row 2, so the child at index 2 of that folder is
        // selected again. After marking a markup file nothing is looked up, and the selection is
        // cleared.
        if (regrade && folder->title() == parentTitle)
            again = folder->childAtIndex(row);
    }
    if (again)
        selectNode(again);
    else
        deselectAll();
    // Called directly so that the report is read afresh from the saved file, whether or not the
    // selection changed.
    loadSpecificReportForCurrentResultsFile();
}
