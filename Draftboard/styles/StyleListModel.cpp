#include "Draftboard/styles/StyleListModel.h"

#include "Slidework/styles/TGStyle.h"

#include <QImage>
#include <QMimeData>

#include <algorithm>

StyleListModel::StyleListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

StyleListModel::~StyleListModel() = default;

int StyleListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_styles.size());
}

QVariant StyleListModel::data(const QModelIndex &index, int role) const
{
    const std::shared_ptr<TGStyle> style = styleAtRow(index.row());
    if (!index.isValid() || !style)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return style->title();
    case Qt::ToolTipRole:
        return style->toolTip();
    case Qt::DecorationRole:
        return style->thumbnailImage().isNull() ? QVariant() : QVariant(style->thumbnailImage());
    case IdentifierRole:
        return style->identifier();
    default:
        return {};
    }
}

Qt::ItemFlags StyleListModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractListModel::flags(index);
    return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags;
}

QStringList StyleListModel::mimeTypes() const
{
    return { TGStyleThumbnailPboardType };
}

QMimeData *StyleListModel::mimeData(const QModelIndexList &indexes) const
{
    int first = -1;
    for (const QModelIndex &index : indexes) {
        if (first < 0 || index.row() < first)
            first = index.row();
    }
    const std::shared_ptr<TGStyle> style = styleAtRow(first);
    if (!style)
        return nullptr;
    auto *data = new QMimeData();
    data->setData(TGStyleThumbnailPboardType, style->identifier().toUtf8());
    return data;
}

void StyleListModel::setStyles(QList<std::shared_ptr<TGStyle>> styles, Order order)
{
    styles.removeAll(nullptr);
    if (order == Order::ByTitle)
        std::stable_sort(styles.begin(), styles.end(), [](const auto &left, const auto &right) {
            return left->title().compare(right->title(), Qt::CaseInsensitive) < 0;
        });
    beginResetModel();
    m_styles = std::move(styles);
    endResetModel();
}

std::shared_ptr<TGStyle> StyleListModel::styleAtRow(int row) const
{
    return row >= 0 && row < m_styles.size() ? m_styles.at(row) : nullptr;
}

void StyleListModel::insertStyleAtRow(std::shared_ptr<TGStyle> style, int row)
{
    if (!style)
        return;
    if (row < 0 || row > m_styles.size())
        row = int(m_styles.size());
    beginInsertRows(QModelIndex(), row, row);
    m_styles.insert(row, std::move(style));
    endInsertRows();
}

bool StyleListModel::removeStyle(const TGStyle *style)
{
    for (int row = 0; row < m_styles.size(); ++row) {
        if (m_styles.at(row).get() == style) {
            beginRemoveRows(QModelIndex(), row, row);
            m_styles.removeAt(row);
            endRemoveRows();
            return true;
        }
    }
    return false;
}

int StyleListModel::rowOfIdentifier(const QString &identifier) const
{
    for (int row = 0; row < m_styles.size(); ++row) {
        if (m_styles.at(row)->identifier() == identifier)
            return row;
    }
    return -1;
}

void StyleListModel::reloadRows()
{
    if (!m_styles.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_styles.size()) - 1));
}
