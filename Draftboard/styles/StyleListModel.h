#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TGStyle;

// What a dragged style carries: its identifier as UTF-8 text.
inline const QString TGStyleThumbnailPboardType = QStringLiteral("TGStyleThumbnailPboardType");

// A list of styles as the style lists show them: sorted by title without regard to case, one row
// per style with its title, tool tip and thumbnail. The styles are shared with whoever renders
// their thumbnails, so reloadRows() shows an image that arrived later.
class StyleListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IdentifierRole = Qt::UserRole + 1 };

    explicit StyleListModel(QObject *parent = nullptr);
    ~StyleListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    // The identifier of the first dragged row's style.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    QList<std::shared_ptr<TGStyle>> styles() const { return m_styles; }
    // Replaces the content, sorted by title or kept in the given order.
    enum class Order { ByTitle, AsGiven };
    void setStyles(QList<std::shared_ptr<TGStyle>> styles, Order order = Order::ByTitle);
    // nullptr outside the list.
    std::shared_ptr<TGStyle> styleAtRow(int row) const;
    // A row past the end (or negative) appends.
    void insertStyleAtRow(std::shared_ptr<TGStyle> style, int row);
    // False when the style is not listed.
    bool removeStyle(const TGStyle *style);
    // The first row whose style has that identifier exactly; -1 when none has.
    int rowOfIdentifier(const QString &identifier) const;
    void reloadRows();

private:
    QList<std::shared_ptr<TGStyle>> m_styles;
};
