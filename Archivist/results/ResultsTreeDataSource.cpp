/*
 * Feeds the results tree view with titles, tool tips and icons from the nodes, and takes file
 * drops from the desktop. A drop passes through validateDrop, which checks target and file names,
 * and then acceptDrop, which hands the local paths to the callback given to setDropAction. The
 * model itself adds no nodes for a drop.
 */
#include "Archivist/results/ResultsTreeDataSource.h"

#include "Archivist/results/ResultsFileNode.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QStyle>
#include <QUrl>

ResultsTreeDataSource::ResultsTreeDataSource(std::unique_ptr<ResultsFileNode> rootNode, QObject *parent)
    : TGTreeDataSource(std::move(rootNode), parent)
{
}

ResultsTreeDataSource::~ResultsTreeDataSource() = default;

bool ResultsTreeDataSource::canDropFileNames(const QStringList &fileNames)
{
    // The first name decides for the whole drop: "A.TGR" followed by "b.txt" passes, and an empty
    // list is refused before first() is called.
    return !fileNames.isEmpty()
        && QFileInfo(fileNames.first()).suffix().compare(QLatin1String("tgr"), Qt::CaseInsensitive) == 0;
}

QVariant ResultsTreeDataSource::data(const QModelIndex &index, int role) const
{
    const ResultsFileNode *node = nodeForIndex(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->title();
    case Qt::ToolTipRole:
        return node->toolTip();
    case Qt::DecorationRole: {
        // The icon names stand for the desktop's own folder and file pictures.
        QStyle *style = QApplication::style();
        // The open or closed picture follows the node's own expanded flag, so that flag has to be
        // kept in step with the view.
        if (node->canHaveChildren())
            return style->standardIcon(node->isExpanded() ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
        if (node->markup())
            return style->standardIcon(QStyle::SP_FileDialogDetailedView);
        return style->standardIcon(node->onlineEnabled() ? QStyle::SP_DriveNetIcon : QStyle::SP_FileIcon);
    }
    default:
        return {};
    }
}

Qt::ItemFlags ResultsTreeDataSource::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space outside the rows; without this flag nothing could be
    // dropped on the top level.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // File rows carry the drop flag as well; validateDrop is what turns them down.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

QStringList ResultsTreeDataSource::mimeTypes() const
{
    return { QStringLiteral("text/uri-list") };
}

namespace {

QStringList localFiles(const QMimeData *data)
{
    QStringList paths;
    // No data gives an empty list, which canDropFileNames refuses.
    if (!data)
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

Qt::DropAction ResultsTreeDataSource::validateDrop(const QMimeData *data, ResultsFileNode *proposedItem, int) const
{
    // No proposed item means the top level, for which the root stands in.
    const ResultsFileNode *target = proposedItem ? proposedItem : rootNode();
    if (!target->canHaveChildren())
        return Qt::IgnoreAction;
    return canDropFileNames(localFiles(data)) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool ResultsTreeDataSource::acceptDrop(const QMimeData *data, ResultsFileNode *, int)
{
    // Without a callback the drop is reported as not taken. The target item is ignored, so the
    // callback learns the paths but not the folder.
    if (!m_dropAction)
        return false;
    m_dropAction(localFiles(data));
    return true;
}
