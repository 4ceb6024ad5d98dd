/*
 * Adds and removes the library's panes, builds the context menu of an entry and answers the tree's
 * data source during drags. While a drag hovers, validateDrop picks the action; on release,
 * acceptDrop sorts the files and passes an ActivityTreeDrop to
 * nodeDroppedInTreeWithDraggingDictionary, where moves inside the tree arrive directly from the
 * data source. In the other direction, mimeDataForDraggedNode writes an entry out as a file for
 * other applications. The panes share one data source, and there are one or two of them as far as
 * splitting and closing go.
 */
#include "Archivist/library/ActivityManager.h"

#include "Archivist/library/ActivityTreeDataSource.h"
#include "Platform/TGModal.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityNode.h"
#include "Toolbelt/TGSafeName.h"

#include <QDir>
#include <QFileInfo>

#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

void ActivityManager::activitySplitAction(SplitTag tag, ActivityTree *pane)
{
    if (!m_activitySplitView)
        return;
    // With two panes open a split request does nothing at all, not even turn the splitter, because
    // the count is tested before the orientation is set.
    if (tag == SplitTag::Stacked || tag == SplitTag::SideBySide) {
        if (activityTrees().size() >= 2)
            return;
        m_activitySplitView->setOrientation(tag == SplitTag::SideBySide ? Qt::Horizontal : Qt::Vertical);
        if (ActivityTree *added = createAndAddActivityTreeController()) {
            added->reloadData();
            added->restoreExpansion();
        }
        return;
    }
    removeActivityTreeController(pane);
}

bool ActivityManager::removeActivityTreeController(ActivityTree *pane)
{
    const QList<ActivityTree *> trees = activityTrees();
    // The last pane cannot be closed, and a pane that is not among the current trees is left
    // alone.
    if (!pane || trees.size() < 2 || !trees.contains(pane))
        return false;
    // Unregistered before the focus moves on, so that the focus goes to a pane that stays.
    m_activityTreeDataSource->removeTreeController(pane);
    if (m_treeWithFocus == pane)
        m_treeWithFocus = activityTrees().value(0);
    // Losing its parent takes the pane out of the splitter at once. The deletion waits for the
    // event loop, since the request can come from a button inside this very pane, whose click is
    // still being handled.
    pane->setParent(nullptr);
    pane->deleteLater();
    return true;
}

Qt::DropAction ActivityManager::validateDrop(
    const TGActivityNode *proposedItem, const TGActivityNode *draggedNode, DragOrigin origin) const
{
    if (origin == DragOrigin::PreviewGrid) {
        // A question goes to another activity; onto its own activity it would only duplicate.
        if (!proposedItem || proposedItem->isTopic() || proposedItem->activityType() != int(TGActivityType::Activity))
            return Qt::IgnoreAction;
        return proposedItem == activityNodeInFocus() ? Qt::IgnoreAction : Qt::CopyAction;
    }
    // No item stands for the top level, which is open to nodes and files alike; the data source
    // turns the move into a copy for files.
    if (!proposedItem)
        return Qt::MoveAction;
    if (!proposedItem->canHaveChildren())
        return Qt::IgnoreAction;
    // Never into the dragged node itself or below it.
    for (const TGActivityNode *node = proposedItem; node; node = node->parentNode()) {
        if (node == draggedNode)
            return Qt::IgnoreAction;
    }
    return Qt::MoveAction;
}

bool ActivityManager::acceptDrop(const QMimeData *pasteboard, ActivityTree *tree, TGActivityNode *item, int index,
    const ActivityThumbnailDragSource *dragSource)
{
    ActivityTreeDrop drop;
    drop.tree = tree;
    drop.index = index;
    drop.pasteboard = pasteboard;
    drop.item = item;
    drop.dragSource = dragSource;
    QStringList refused;
    const QStringList types = TGActivityFileManager::allFileTypes();
    if (pasteboard) {
        for (const QUrl &url : pasteboard->urls()) {
            // Web addresses and other remote URLs are skipped without a word: they count neither
            // as allowed nor as refused.
            if (!url.isLocalFile())
                continue;
            const QString path = url.toLocalFile();
            const QFileInfo info(path);
            if (types.contains(info.suffix(), Qt::CaseInsensitive))
                drop.paths << path;
            else
                refused << info.fileName();
        }
    }
    // The allowed files of a drop are handled even when others are refused.
    const bool onlyRefused = drop.paths.isEmpty() && !refused.isEmpty();
    const bool accepted = !onlyRefused && nodeDroppedInTreeWithDraggingDictionary(drop);
    // The alert is modal, so it comes after the drop has been handled and does not hold up the
    // allowed files.
    if (!refused.isEmpty())
        TGModal::runAlert(QStringLiteral("Please Note"), refusedFilesMessage(refused), { QStringLiteral("OK") },
            TGModalAlertStyle::Informational);
    return accepted;
}

QString ActivityManager::refusedFilesMessage(const QStringList &refusedNames)
{
    QString message
        = QStringLiteral("The following files were not added to the activity tree, because they are not allowed.\n\n")
        + refusedNames.join(QLatin1Char('\n'));
    // One name ending in .tgw, in upper or lower case, is enough to add the note on archives.
    const bool archive = std::any_of(refusedNames.cbegin(), refusedNames.cend(), [](const QString &name) {
        return QFileInfo(name).suffix().compare(QLatin1String("tgw"), Qt::CaseInsensitive) == 0;
    });
    if (archive) {
        message += QStringLiteral("\n\nPlease Note:\nFiles with the path extension .tgw are Window's Beacon activity "
                                  "archives, which cannot be imported into this system.")
            + QStringLiteral(" Please contact the maker of the program that wrote them for more information.");
    }
    return message;
}

std::unique_ptr<QMenu> ActivityManager::menuForItem(TGActivityNode *item)
{
    if (!item)
        return nullptr;
    if (ActivityTree *tree = activityTreeWithFocus()) {
        // The item is selected first so that the menu's actions, which carry just a tag, apply to
        // it. An item not visible in the pane has row -1, which clears the selection.
        tree->selectRow(tree->rowForItem(item));
        nodeWasSelectedInTree(tree);
    }
    // The tags are the activities tab's actions (Duplicate 1, Delete 2, Print 3, Properties 6,
    // Edit Slides 7, Export 8, Generate Markup File 10).
    auto menu = std::make_unique<QMenu>();
    const auto add = [&](const QString &title, int tag) { menu->addAction(title)->setData(tag); };
    const bool folder = item->isTopic();
    if (!folder)
        add(QStringLiteral("Duplicate"), 1);
    add(QStringLiteral("Export As..."), 8);
    if (!folder && item->activityType() == int(TGActivityType::Activity)) {
        add(QStringLiteral("Print..."), 3);
        add(QStringLiteral("Delete"), 2);
        add(QStringLiteral("Properties..."), 6);
        add(QStringLiteral("Edit Slides..."), 7);
    } else {
        add(QStringLiteral("Delete"), 2);
        add(QStringLiteral("Properties..."), 6);
    }
    if (!folder)
        add(QStringLiteral("Generate Markup File"), 10);
    QAction *first = menu->actions().value(0);
    // The separator goes in front of the first action and the heading in front of the separator,
    // so a folder's menu reads: title, line, Export As, Delete, Properties. The heading gets no
    // tag.
    menu->insertSeparator(first);
    auto *heading = new QAction(item->title(), menu.get());
    menu->insertAction(menu->actions().value(0), heading);
    return menu;
}

std::unique_ptr<QMimeData> ActivityManager::mimeDataForDraggedNode(
    const TGActivityNode *node, const QString &exportFolder)
{
    // The root cannot be dragged; the null result makes the data source end the drag.
    if (!node || node == activityTreesRootNode())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setText(node->activityID());
    // From here on the file is optional: if the folder or the export fails, the drag still goes
    // ahead with the activity ID as text, which is enough inside the tree.
    if (exportFolder.isEmpty() || !QDir().mkpath(exportFolder))
        return data;
    QString written;
    if (!node->isTopic() && node->activityType() == int(TGActivityType::AnswerKey)) {
        // The title names one file in the folder, nothing else.
        const QString name = Toolbelt::safeFileNameComponent(node->title());
        const QString path = QDir(exportFolder).filePath(name + QStringLiteral(".tgn"));
        // A title with nothing usable left in it gives an empty name, and then no file is written.
        if (!name.isEmpty() && TGActivityFileManager::exportScoreslipToPath(*node, path))
            written = path;
    } else {
        written = TGActivityFileManager::createActivityPackageForActivityNodeAtPathPackageName(
            *node, exportFolder, QString(), TGActivityFileManager::ExistingFiles::Keep);
    }
    if (!written.isEmpty())
        data->setUrls({ QUrl::fromLocalFile(written) });
    return data;
}
