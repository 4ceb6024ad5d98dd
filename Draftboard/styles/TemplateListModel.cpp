#include "Draftboard/styles/TemplateListModel.h"

#include "Slidework/styles/TGTemplate.h"

#include <QImage>
#include <QMimeData>

#include <algorithm>

TemplateListModel::TemplateListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

TemplateListModel::~TemplateListModel() = default;

int TemplateListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_templates.size());
}

QVariant TemplateListModel::data(const QModelIndex &index, int role) const
{
    const std::shared_ptr<TGTemplate> templateObject = templateAtRow(index.row());
    if (!index.isValid() || !templateObject)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return templateObject->title();
    case Qt::DecorationRole:
        return templateObject->thumbnailImage().isNull() ? QVariant() : QVariant(templateObject->thumbnailImage());
    case IdentifierRole:
        return templateObject->identifier();
    default:
        return {};
    }
}

Qt::ItemFlags TemplateListModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractListModel::flags(index);
    return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags;
}

QStringList TemplateListModel::mimeTypes() const
{
    return { TGTemplateThumbnailPboardType };
}

QMimeData *TemplateListModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    QModelIndex first = indexes.first();
    for (const QModelIndex &index : indexes) {
        if (index.row() < first.row())
            first = index;
    }
    const std::shared_ptr<TGTemplate> templateObject = templateAtRow(first.row());
    if (!templateObject)
        return nullptr;
    auto *data = new QMimeData();
    data->setData(TGTemplateThumbnailPboardType, templateObject->identifier().toUtf8());
    return data;
}

void TemplateListModel::setTemplates(QList<std::shared_ptr<TGTemplate>> templates)
{
    templates.removeAll(nullptr);
    std::stable_sort(templates.begin(), templates.end(), [](const auto &left, const auto &right) {
        return left->title().compare(right->title(), Qt::CaseInsensitive) < 0;
    });
    beginResetModel();
    m_templates = std::move(templates);
    endResetModel();
}

std::shared_ptr<TGTemplate> TemplateListModel::templateAtRow(int row) const
{
    return row >= 0 && row < m_templates.size() ? m_templates.at(row) : nullptr;
}
