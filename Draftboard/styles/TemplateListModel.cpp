/*
 * Answers the display and tool tip roles with the template's title and passes other roles to the
 * thumbnail list base.
 */
#include "Draftboard/styles/TemplateListModel.h"

#include "Slidework/styles/TGTemplate.h"

TemplateListModel::TemplateListModel(QObject *parent)
    : ThumbnailListModel(TGTemplateThumbnailPboardType, parent)
{
}

TemplateListModel::~TemplateListModel() = default;

QVariant TemplateListModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1; the next check gives an empty variant for it.
    const std::shared_ptr<TGTemplate> templateObject = templateAtRow(index.row());
    if (!index.isValid() || !templateObject)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return templateObject->title();
    default:
        return entryData(index, role);
    }
}
