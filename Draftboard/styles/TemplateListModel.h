#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <memory>

class TGTemplate;

// What a dragged template carries: its identifier as UTF-8 text.
inline const QString TGTemplateThumbnailPboardType = QStringLiteral("TGTemplateThumbnailPboardType");

// The templates the template browser shows, one row each (title, thumbnail, the title as tool
// tip), sorted by title without regard to case. A dragged row carries its template's identifier.
class TemplateListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IdentifierRole = Qt::UserRole + 1 };

    explicit TemplateListModel(QObject *parent = nullptr);
    ~TemplateListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    // The identifier of the first dragged row's template.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    QList<std::shared_ptr<TGTemplate>> templates() const { return m_templates; }
    void setTemplates(QList<std::shared_ptr<TGTemplate>> templates);
    std::shared_ptr<TGTemplate> templateAtRow(int row) const;

private:
    QList<std::shared_ptr<TGTemplate>> m_templates;
};
