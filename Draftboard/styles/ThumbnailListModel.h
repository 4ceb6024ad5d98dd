#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QList>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>

// What the style and template lists share: one row per library entry (styles and templates are
// thumbnails with an identifier and a title), optionally sorted by title without regard to case,
// the thumbnail as the row's picture, and a drag that carries the identifier of the first dragged
// row's entry as UTF-8 text under the list's pasteboard type. The subclass names the rows' texts.
template <typename Entry> class ThumbnailListModel : public QAbstractListModel
{
public:
    enum Role { IdentifierRole = Qt::UserRole + 1 };
    // How a new content is ordered.
    enum class Order { ByTitle, AsGiven };

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_entries.size());
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        const Qt::ItemFlags flags = QAbstractListModel::flags(index);
        return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags;
    }
    QStringList mimeTypes() const override { return { m_pasteboardType }; }
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        int first = -1;
        for (const QModelIndex &index : indexes) {
            if (first < 0 || index.row() < first)
                first = index.row();
        }
        const std::shared_ptr<Entry> entry = entryAtRow(first);
        if (!entry)
            return nullptr;
        auto *data = new QMimeData();
        data->setData(m_pasteboardType, entry->identifier().toUtf8());
        return data;
    }

protected:
    ThumbnailListModel(const QString &pasteboardType, QObject *parent)
        : QAbstractListModel(parent)
        , m_pasteboardType(pasteboardType)
    {
    }

    // The picture and the identifier of the row's entry; nothing for other roles or outside the
    // list.
    QVariant entryData(const QModelIndex &index, int role) const
    {
        const std::shared_ptr<Entry> entry = entryAtRow(index.row());
        if (!index.isValid() || !entry)
            return {};
        switch (role) {
        case Qt::DecorationRole:
            return entry->thumbnailImage().isNull() ? QVariant() : QVariant(entry->thumbnailImage());
        case IdentifierRole:
            return entry->identifier();
        default:
            return {};
        }
    }
    // nullptr outside the list.
    std::shared_ptr<Entry> entryAtRow(int row) const
    {
        return row >= 0 && row < m_entries.size() ? m_entries.at(row) : nullptr;
    }
    // Replaces the content; null entries are dropped.
    void setEntries(QList<std::shared_ptr<Entry>> entries, Order order)
    {
        entries.removeAll(nullptr);
        if (order == Order::ByTitle)
            std::stable_sort(entries.begin(), entries.end(), [](const auto &left, const auto &right) {
                return left->title().compare(right->title(), Qt::CaseInsensitive) < 0;
            });
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
    }

    QList<std::shared_ptr<Entry>> m_entries;

private:
    QString m_pasteboardType;
};
