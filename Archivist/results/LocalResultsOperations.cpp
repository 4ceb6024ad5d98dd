// The operations on the results tree: its context menu, delete, import and export.
#include "Archivist/results/LocalResultsController.h"

#include "Archivist/TGArchivistLog.h"
#include "Archivist/app/AppController.h"
#include "Archivist/app/ContentController.h"
#include "Archivist/results/ResultsFileNode.h"
#include "Archivist/results/ResultsTreeDataSource.h"
#include "Platform/TGModal.h"
#include "Scorebook/TGResultsFileManager.h"
#include "Scorebook/TGResultsOnlineStatus.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTreeView>

namespace {

// Each confirmation lists the acting button first and goes ahead only when runAlert() returns 0.
// Reordering the captions in such a list would make Cancel overwrite.
const QString kOverwrite = QStringLiteral("Overwrite");
const QString kCancel = QStringLiteral("Cancel");

} // namespace

// Selects the item before building the menu, because the actions later work on the tree's
// selection and not on a node stored in the menu. Returns null, meaning no menu, for a null item
// or when nothing ends up selected. The caller owns the menu.
std::unique_ptr<QMenu> LocalResultsController::menuForItem(ResultsFileNode *item)
{
    if (!item)
        return nullptr;
    selectNode(item);
    nodeWasSelectedInTree();
    // Reads the selection back instead of using item, so the entries describe the same node that
    // the actions will act on.
    const ResultsFileNode *node = selectedNode();
    if (!node)
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    // The helper may hold menu by reference because it is used only inside this function. The
    // triggered handler runs later, so it copies the tag.
    const auto addItem = [this, &menu](const QString &title, int tag) {
        QAction *action = menu->addAction(title);
        action->setData(tag);
        connect(action, &QAction::triggered, this, [this, tag] { performResultsAction(tag); });
    };
    // hasSharedInstance() comes first so that sharedInstance() is not called when there is no
    // content controller.
    const bool loggedIn = ContentController::hasSharedInstance() && ContentController::sharedInstance()->isLoggedIn();
    // Upload is offered only to a logged-in user, for a single file with a result and online use
    // enabled, whose status is Local or Failed. A node in another status gets just Export and
    // Delete.
    if (loggedIn && !node->canHaveChildren() && node->result() && node->onlineEnabled()
        && (node->onlineStatus() == TGResultsOnlineStatus::Local
            || node->onlineStatus() == TGResultsOnlineStatus::Failed)) {
        addItem(QStringLiteral("Upload To Tanager Online"), UploadAction);
        menu->addSeparator();
    }
    addItem(QStringLiteral("Export..."), ExportAction);
    menu->addSeparator();
    addItem(QStringLiteral("Delete"), DeleteAction);
    return menu;
}

void LocalResultsController::performResultsAction(int tag)
{
    switch (tag) {
    case DeleteAction:
        deleteSelectedResultsFile();
        break;
    case ExportAction:
        exportSelectedResultsFile();
        break;
    default:
        // The upload belongs to the online side.
        break;
    }
}

// Asks first, then removes one file or all files of a class. A file that can't be removed is
// logged and the loop goes on, so a class may be deleted only in part.
void LocalResultsController::deleteSelectedResultsFile()
{
    const ResultsFileNode *node = selectedNode();
    if (!node)
        return;
    const QString message = node->canHaveChildren()
        ? QStringLiteral("Are you sure you want to delete the %1 class, along with all of its results files?")
              .arg(node->title())
        : QStringLiteral("Are you sure you want to delete %1?").arg(node->title());
    if (TGModal::runAlert(QStringLiteral("Confirm Delete"), message, { QStringLiteral("Delete"), kCancel }) != 0)
        return;
    // Only files the tree found in the store are removed.
    const QStringList paths = node->canHaveChildren() ? node->childrenPaths() : QStringList { node->path() };
    // The paths were copied out of the node above, so the loop does not depend on the tree.
    const QDir store(TGResultsFileManager::resultsDirectory());
    for (const QString &path : paths) {
        // The order matters: remove() runs only after the path has proved non-empty and directly
        // inside the store. With a store of /data/results, /data/results/a.tgr passes, while
        // /data/results/old/a.tgr is refused and logged.
        if (path.isEmpty() || QFileInfo(path).absolutePath() != store.absolutePath() || !QFile::remove(path)) {
            // The extension only picks the wording of the log line.
            const bool markup
                = QFileInfo(path).suffix().compare(TGResultsFileManager::MarkupFileExtension, Qt::CaseInsensitive) == 0;
            qCWarning(lcArchivist).noquote() << (markup ? QStringLiteral("Failed to delete markup file at path: %1")
                                                        : QStringLiteral("Failed to delete results file at path: %1"))
                                                    .arg(path);
        }
    }
    // Tree states are saved before the reload, and the selection is cleared before the report is
    // loaded again, since that last call takes no path and relies on the controller's state.
    saveResultsFileTreeNodeStates();
    loadResultFiles();
    deselectAll();
    loadSpecificReportForCurrentResultsFile();
}

void LocalResultsController::showImportResultsFileDialog()
{
    const QStringList paths = TGModal::openFilePaths(QStringLiteral("Import Results"), { QStringLiteral("tgr") });
    if (!paths.isEmpty())
        importResultsFilesAtPaths(paths);
}

// Handles each path on its own, so a refused or failed file does not stop the rest. The duplicate
// test sees only the file name: /a/quiz.tgr and /b/quiz.tgr count as the same file.
void LocalResultsController::importResultsFilesAtPaths(const QStringList &paths)
{
    for (const QString &path : paths) {
        const QString fileName = QFileInfo(path).fileName();
        if (resultFileExists(fileName)) {
            TGModal::runAlert(QStringLiteral("File Drop"),
                QStringLiteral("A result file with the name '%1' already exists").arg(fileName),
                { QStringLiteral("OK") });
            continue;
        }
        // A null string means nothing was stored, and the path is then skipped without an alert.
        const QString stored = TGResultsFileManager::importParticipantResultsListAtPath(path);
        if (!stored.isNull())
            m_resultFilesDataSource->changeTree([this, &stored] { addResultsFile(stored); });
    }
    // One reload after the loop serves the whole batch, and it runs even if every file was
    // skipped.
    loadResultFiles();
}

// The states are saved here first because the import ends by reloading the tree.
void LocalResultsController::nodeDroppedInTreeWithFileNames(const QStringList &fileNames)
{
    saveResultsFileTreeNodeStates();
    importResultsFilesAtPaths(fileNames);
}

void LocalResultsController::exportSelectedResultsFile()
{
    const ResultsFileNode *node = selectedResultFile();
    if (!node)
        return;
    // A class suggests its title and sets no extension; a single file suggests its own name with
    // the tgr extension.
    const bool folder = node->canHaveChildren();
    const QString chosen = TGModal::saveFilePath(QStringLiteral("Export Results File"),
        folder ? node->title() : QFileInfo(node->path()).fileName(),
        folder ? QStringList() : QStringList { QStringLiteral("tgr") });
    if (chosen.isEmpty())
        return;
    if (folder) {
        exportResultsFileNodeToPath(*node, chosen);
        return;
    }
    // The results file is looked up by the node's file name instead of exporting the node's path
    // directly. If the lookup gives null or a path that does not exist, the user is told and
    // nothing is written.
    const QString source = TGResultsFileManager::pathForParticipantResultListName(QFileInfo(node->path()).fileName());
    if (source.isNull() || !QFileInfo::exists(source)) {
        TGModal::runAlert(AppController::applicationName(),
            QStringLiteral("The selected results file does not have an associated TGR file."),
            { QStringLiteral("OK") });
        return;
    }
    exportResultsFileAtPathToPath(source, chosen);
}

// Exports a single file, or a class as a folder with its files inside. An existing class folder is
// replaced whole, not merged, and only after the user confirms.
void LocalResultsController::exportResultsFileNodeToPath(const ResultsFileNode &node, const QString &folder)
{
    if (!node.canHaveChildren()) {
        const QString destination = QDir(folder).filePath(QFileInfo(node.path()).fileName());
        if (canExportResultsFileSourcePathToDestinationPath(node.path(), destination))
            exportResultsFileAtPathToPath(node.path(), destination);
        return;
    }
    // The class title comes from a results file: only its safe form names a folder, so the
    // target is always directly inside the chosen folder.
    QString folderName = Toolbelt::safeFileNameComponent(node.title());
    // With an empty name, target would be the chosen folder itself, and the overwrite step below
    // could then delete all of its contents.
    if (folderName.isEmpty())
        folderName = QStringLiteral("untitled");
    const QString target = QDir(folder).filePath(folderName);
    if (QFileInfo::exists(target)) {
        if (TGModal::runAlert(QStringLiteral("Confirm overwrite"),
                QStringLiteral("A folder with the same name as the class being exported already exists."),
                { kOverwrite, kCancel })
            != 0)
            return;
        // isDir() follows links, so a link to a folder also looks like a folder. The isSymLink()
        // test makes sure that only the link is removed and not the contents of the folder it
        // points to.
        const bool removed = QFileInfo(target).isDir() && !QFileInfo(target).isSymLink()
            ? QDir(target).removeRecursively()
            : QFile::remove(target);
        // Stops here so that new files are never mixed with what is left of the old folder.
        if (!removed) {
            TGModal::runAlert(AppController::applicationName(), QStringLiteral("Failed to overwrite folder."),
                { QStringLiteral("OK") });
            qCWarning(lcArchivist).noquote()
                << QStringLiteral("Failed to delete directory at path: \"%1\"").arg(target);
            return;
        }
    }
    // mkpath() also creates missing parent folders.
    if (!QDir().mkpath(target)) {
        TGModal::runAlert(AppController::applicationName(),
            QStringLiteral("Failed to export results for class \"%1\".").arg(node.title()), { QStringLiteral("OK") });
        qCWarning(lcArchivist).noquote() << QStringLiteral(
            "Failed to export results files for class \"%1\" to path: \"%2\"")
                                                .arg(node.title(), target);
        return;
    }
    exportResultsFilesAtPathsToPath(node.childrenPaths(), target);
}

// True means the destination is free to write: either nothing was there, or the user agreed and
// the old file has been removed. False means the caller must not write.
bool LocalResultsController::canExportResultsFileSourcePathToDestinationPath(
    const QString &source, const QString &destination)
{
    // exists() follows links and reports false for a link whose target is gone, so the link itself
    // is tested as well.
    if (!QFileInfo::exists(destination) && !QFileInfo(destination).isSymLink())
        return true;
    const QFileInfo sourceInfo(source);
    // The source's suffix only decides the wording. For quiz.tgr the message speaks of a results
    // file named "quiz".
    const bool file = sourceInfo.suffix().compare(QLatin1String("tgr"), Qt::CaseInsensitive) == 0;
    const QString message
        = QStringLiteral("A results %1 with the name \"%2\" already exists. Would you like to overwrite it?")
              .arg(file ? QStringLiteral("file") : QStringLiteral("folder"), sourceInfo.completeBaseName());
    if (TGModal::runAlert(QStringLiteral("Confirm overwrite"), message, { kOverwrite, kCancel }) != 0)
        return false;
    // remove() does not delete folders, so a folder at the destination ends in the alert and
    // false.
    if (!QFile::remove(destination)) {
        TGModal::runAlert(QStringLiteral("Result File Export"), QStringLiteral("Could not replace existing file"),
            { QStringLiteral("OK") });
        return false;
    }
    return true;
}

void LocalResultsController::exportResultsFileAtPathToPath(const QString &source, const QString &destination)
{
    exportResultsFilesAtPathsToPath({ source }, QFileInfo(destination).absolutePath());
}

// Writes each source under its own file name after taking the online status out of the loaded
// document. The change is made in memory, so the source file keeps its status. A failure is logged
// and the next source is tried.
void LocalResultsController::exportResultsFilesAtPathsToPath(const QStringList &sources, const QString &folder)
{
    for (const QString &source : sources) {
        const QString path = QDir(folder).filePath(QFileInfo(source).fileName());
        std::unique_ptr<TGXMLDocument> document = TGResultsFileManager::participantResultListDocumentAtPath(source);
        if (document)
            TGResultsOnlineStatusXML::removeOnlineStatusFromRootElementOfDocument(*document);
        // The null test comes first, so a document that could not be loaded is logged without
        // being dereferenced.
        if (!document || !TGResultsFileManager::exportParticipantResultsListWithDocumentToPath(*document, path))
            qCWarning(lcArchivist).noquote()
                << QStringLiteral("Failed to export results file to path: \"%1\"").arg(path);
    }
}
