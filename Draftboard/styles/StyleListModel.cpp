/*
 * Answers a view's questions about a list of styles and tells the view about each change to it.
 * Titles and tool tips come from the style itself, other roles from the base class, which also
 * holds the entries. Lookups go by identifier, removal by object.
 */
#include "Draftboard/styles/StyleListModel.h"

#include "Slidework/styles/TGStyle.h"

StyleListModel::StyleListModel(QObject *parent)
    : ThumbnailListModel(TGStyleThumbnailPboardType, parent)
{
}

StyleListModel::~StyleListModel() = default;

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
    default:
        return entryData(index, role);
    }
}

void StyleListModel::setStyles(QList<std::shared_ptr<TGStyle>> styles, Order order)
{
    setEntries(std::move(styles), order);
}

void StyleListModel::insertStyleAtRow(std::shared_ptr<TGStyle> style, int row)
{
    if (!style)
        return;
    // A row equal to the size is already the append position, so only rows beyond it are changed.
    if (row < 0 || row > m_entries.size())
        row = int(m_entries.size());
    beginInsertRows(QModelIndex(), row, row);
    m_entries.insert(row, std::move(style));
    endInsertRows();
}

bool StyleListModel::removeStyle(const TGStyle *style)
{
    // Compares pointers, so another object with the same identifier does not match.
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).get() == style) {
            beginRemoveRows(QModelIndex(), row, row);
            m_entries.removeAt(row);
            endRemoveRows();
            return true;
        }
    }
    return false;
}

int StyleListModel::rowOfIdentifier(const QString &identifier) const
{
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row)->identifier() == identifier)
            return row;
    }
    return -1;
}

void StyleListModel::reloadRows()
{
    // An empty list has no first or last index to report.
    if (!m_entries.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_entries.size()) - 1));
}
