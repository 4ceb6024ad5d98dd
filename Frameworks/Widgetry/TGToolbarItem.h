#pragma once

#include <QIcon>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidgetAction>

class QObject;
class QWidget;

// The identifier that stands for a separator in a toolbar's list of item identifiers.
inline const QString TGToolbarSeparatorItemIdentifier = QStringLiteral("TGToolbarSeparatorItem");

// One item of a toolbar: an identifier, a tag (Widgetry::tag reads it too), and either an image
// shown as a button or a view of its own (a pop-up button) held at its minimum and maximum sizes.
// Enabling or hiding the item does the same to its view. Items have no label; their tool tip
// says what they do.
class TGToolbarItem : public QWidgetAction
{
    Q_OBJECT

public:
    TGToolbarItem(const QString &itemIdentifier, QObject *parent);
    ~TGToolbarItem() override;

    QString itemIdentifier() const { return m_itemIdentifier; }
    int tag() const;
    void setTag(int tag);
    QIcon image() const { return icon(); }
    void setImage(const QIcon &image) { setIcon(image); }

    // The item takes the view while it shows it; nullptr for a plain image item.
    QWidget *view() const { return m_view; }
    void setView(QWidget *view);
    QSize minSize() const { return m_minSize; }
    void setMinSize(const QSize &size);
    QSize maxSize() const { return m_maxSize; }
    void setMaxSize(const QSize &size);

private:
    void applySizesToView();

    QString m_itemIdentifier;
    QPointer<QWidget> m_view;
    QSize m_minSize { 0, 0 };
    QSize m_maxSize { 0, 0 };
};
