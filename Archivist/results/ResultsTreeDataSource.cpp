#include "Archivist/results/ResultsTreeDataSource.h"

#include "Archivist/results/ResultsFileNode.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QStyle>
#include <QUrl>

ResultsTreeDataSource::ResultsTreeDataSource(std::unique_ptr<ResultsFileNode> rootNode, QObject *parent)
    : QAbstractItemModel(parent)
    , m_rootNode(std::move(rootNode))
{
}

ResultsTreeDataSource::~ResultsTreeDataSource() = default;

ResultsFileNode *ResultsTreeDataSource::nodeForIndex(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<ResultsFileNode *>(index.internalPointer()) : m_rootNode.get();
}

QModelIndex ResultsTreeDataSource::indexForNode(const ResultsFileNode *node) const
{
    if (!node || node == m_rootNode.get() || !node->parentNode())
        return {};
    return createIndex(node->nodeIndex(), 0, const_cast<ResultsFileNode *>(node));
}

bool ResultsTreeDataSource::canDropFileNames(const QStringList &fileNames)
{
    return !fileNames.isEmpty()
        && QFileInfo(fileNames.first()).suffix().compare(QLatin1String("tgr"), Qt::CaseInsensitive) == 0;
}

QModelIndex ResultsTreeDataSource::index(int row, int column, const QModelIndex &parent) const
{
    const ResultsFileNode *node = nodeForIndex(parent);
    ResultsFileNode *child = node ? node->childAtIndex(row) : nullptr;
    return child && column == 0 ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex ResultsTreeDataSource::parent(const QModelIndex &child) const
{
    const ResultsFileNode *node = child.isValid() ? nodeForIndex(child) : nullptr;
    return node ? indexForNode(node->parentNode()) : QModelIndex();
}

int ResultsTreeDataSource::rowCount(const QModelIndex &parent) const
{
    const ResultsFileNode *node = nodeForIndex(parent);
    return node ? node->childCount() : 0;
}

int ResultsTreeDataSource::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ResultsTreeDataSource::data(const QModelIndex &index, int role) const
{
    const ResultsFileNode *node = index.isValid() ? nodeForIndex(index) : nullptr;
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
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

QStringList ResultsTreeDataSource::mimeTypes() const
{
    return { QStringLiteral("text/uri-list") };
}

Qt::DropActions ResultsTreeDataSource::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

namespace {

QStringList localFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

bool ResultsTreeDataSource::canDropMimeData(
    const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &parent) const
{
    const ResultsFileNode *target = nodeForIndex(parent);
    if (target && !target->canHaveChildren())
        return false;
    return canDropFileNames(localFiles(data));
}

bool ResultsTreeDataSource::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent)
{
    if (!m_dropAction || !canDropMimeData(data, action, row, column, parent))
        return false;
    m_dropAction(localFiles(data));
    return true;
}
