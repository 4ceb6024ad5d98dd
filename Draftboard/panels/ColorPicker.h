#pragma once

#include "Widgetry/TGTargetAction.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QComboBox;
class QTreeView;
class QWidget;

// One row of the colour outline: a colour named by its key in a colour list.
class ColorListNode
{
public:
    explicit ColorListNode(const QString &colorListName);

    QString colorListName() const { return m_colorListName; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString toolTip() const { return m_title; }
    // The colour under the title in the list; invalid when the list has no such key.
    QColor color() const;

private:
    QString m_colorListName;
    QString m_title;
};

// The colour outline's rows, each with a swatch; a row drags out as a colour.
class ColorTreeDataSource : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // The rows become the keys of the list, in its order.
    void showColorListNamed(const QString &listName);
    const ColorListNode *nodeAtRow(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

private:
    QList<ColorListNode> m_nodes;
};

// A small embedded colour chooser: a pop-up of the named colour lists over an outline of the
// chosen list's colours. A click on a row sends the client's action with the outline as sender;
// the client reads the clicked colour from selectedColor().
class ColorPicker : public QObject
{
    Q_OBJECT

public:
    explicit ColorPicker(TGTargetAction targetAction, QObject *parent = nullptr);
    ~ColorPicker() override;

    // The whole chooser, for the client to place; the client's layout takes ownership.
    QWidget *colorControlView() const { return m_colorControlView.data(); }
    QComboBox *colorListPopUp() const { return m_colorListPopUp; }
    QTreeView *colorOutline() const { return m_colorOutline; }
    ColorTreeDataSource *colorTreeDataSource() const { return m_colorTreeDataSource.get(); }

    void displayColorList(QObject *sender);
    void setColorListForName(const QString &listName);
    // The colour of the outline's current row; invalid when no row is selected.
    QColor selectedColor() const;

private:
    TGTargetAction m_targetAction;
    QPointer<QWidget> m_colorControlView;
    QComboBox *m_colorListPopUp = nullptr;
    QTreeView *m_colorOutline = nullptr;
    std::unique_ptr<ColorTreeDataSource> m_colorTreeDataSource;
};
