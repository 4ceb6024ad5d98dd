#pragma once

#include "Draftboard/styles/ThumbnailListModel.h"
#include "Slidework/styles/TGTemplate.h"

#include <QList>
#include <QString>

#include <memory>

// What a dragged template carries: its identifier as UTF-8 text.
inline const QString TGTemplateThumbnailPboardType = QStringLiteral("TGTemplateThumbnailPboardType");

// The templates the template browser shows, one row each (title, thumbnail, the title as tool
// tip), sorted by title without regard to case. A dragged row carries its template's identifier.
class TemplateListModel : public ThumbnailListModel<TGTemplate>
{
    Q_OBJECT

public:
    explicit TemplateListModel(QObject *parent = nullptr);
    ~TemplateListModel() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    QList<std::shared_ptr<TGTemplate>> templates() const { return m_entries; }
    void setTemplates(QList<std::shared_ptr<TGTemplate>> templates)
    {
        setEntries(std::move(templates), Order::ByTitle);
    }
    std::shared_ptr<TGTemplate> templateAtRow(int row) const { return entryAtRow(row); }
};
