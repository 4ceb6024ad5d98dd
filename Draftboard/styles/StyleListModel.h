#pragma once

#include "Draftboard/styles/ThumbnailListModel.h"
#include "Slidework/styles/TGStyle.h"

#include <QList>
#include <QString>

#include <memory>

// What a dragged style carries: its identifier as UTF-8 text.
inline const QString TGStyleThumbnailPboardType = QStringLiteral("TGStyleThumbnailPboardType");

// A list of styles as the style lists show them: sorted by title without regard to case, one row
// per style with its title, tool tip and thumbnail. The styles are shared with whoever renders
// their thumbnails, so reloadRows() shows an image that arrived later.
class StyleListModel : public ThumbnailListModel<TGStyle>
{
    Q_OBJECT

public:
    explicit StyleListModel(QObject *parent = nullptr);
    ~StyleListModel() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    QList<std::shared_ptr<TGStyle>> styles() const { return m_entries; }
    // Replaces the content, sorted by title or kept in the given order.
    void setStyles(QList<std::shared_ptr<TGStyle>> styles, Order order = Order::ByTitle);
    // nullptr outside the list.
    std::shared_ptr<TGStyle> styleAtRow(int row) const { return entryAtRow(row); }
    // A row past the end (or negative) appends.
    void insertStyleAtRow(std::shared_ptr<TGStyle> style, int row);
    // False when the style is not listed.
    bool removeStyle(const TGStyle *style);
    // The first row whose style has that identifier exactly; -1 when none has.
    int rowOfIdentifier(const QString &identifier) const;
    void reloadRows();
};
