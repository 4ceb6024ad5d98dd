#pragma once

#include <QAbstractListModel>
#include <QList>

#include <memory>

class TGStyle;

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

    QList<std::shared_ptr<TGStyle>> styles() const { return m_styles; }
    // Replaces the content, sorted by title.
    void setStyles(QList<std::shared_ptr<TGStyle>> styles);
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
