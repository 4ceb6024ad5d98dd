/*
 * Shows the colours of one named colour list as rows with swatches and hands the clicked or
 * dragged colour to the client. Choosing a list in the pop-up goes through displayColorList() to
 * setColorListForName(), which refills the model with one node per key. A node holds just the list
 * name and the key, and looks its colour up whenever it is asked. A click performs the client's
 * action, and the client then calls selectedColor(), which reads the outline's current row.
 */
#include "Draftboard/panels/ColorPicker.h"

#include "Draftboard/panels/ColorLists.h"

#include <QComboBox>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

ColorListNode::ColorListNode(const QString &colorListName)
    : m_colorListName(colorListName)
{
}

QColor ColorListNode::color() const
{
    // The title doubles as the lookup key, so setTitle() has to come before the first call.
    return ColorLists::colorForKeyInColorListNamed(m_title, m_colorListName);
}

void ColorTreeDataSource::showColorListNamed(const QString &listName)
{
    // The reset pair tells the outline to drop its old indexes. The current row goes with them, so
    // selectedColor() is invalid until a row of the new list becomes current.
    beginResetModel();
    m_nodes.clear();
    for (const QString &key : ColorLists::keysOfColorListNamed(listName)) {
        ColorListNode node(listName);
        node.setTitle(key);
        m_nodes.append(node);
    }
    endResetModel();
}

const ColorListNode *ColorTreeDataSource::nodeAtRow(int row) const
{
    // An invalid index has row -1 and so gives nullptr. The pointer points into m_nodes and holds
    // until the next showColorListNamed().
    return row >= 0 && row < m_nodes.size() ? &m_nodes.at(row) : nullptr;
}

int ColorTreeDataSource::rowCount(const QModelIndex &parent) const
{
    // Rows have no children: a tree view also asks for the count under each row, and that must be
    // 0.
    return parent.isValid() ? 0 : m_nodes.size();
}

QVariant ColorTreeDataSource::data(const QModelIndex &index, int role) const
{
    const ColorListNode *node = index.isValid() ? nodeAtRow(index.row()) : nullptr;
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->title();
    case Qt::ToolTipRole:
        return node->toolTip();
    case Qt::DecorationRole: {
        // Same size as the outline's icon size, so the swatch is drawn unscaled.
        QPixmap swatch(24, 12);
        swatch.fill(node->color());
        QPainter painter(&swatch);
        painter.setPen(QColor(Qt::lightGray));
        // A one-pixel outline reaches one pixel beyond the given size, so 23 by 11 frames the 24
        // by 12 swatch exactly.
        painter.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
        return swatch;
    }
    default:
        return {};
    }
}

Qt::ItemFlags ColorTreeDataSource::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList ColorTreeDataSource::mimeTypes() const
{
    return { QStringLiteral("application/x-color") };
}

QMimeData *ColorTreeDataSource::mimeData(const QModelIndexList &indexes) const
{
    // One drag carries one colour, that of the first index. The caller owns the returned data.
    const ColorListNode *node = indexes.isEmpty() ? nullptr : nodeAtRow(indexes.first().row());
    if (!node)
        return nullptr;
    auto *pasteboard = new QMimeData;
    pasteboard->setColorData(node->color());
    return pasteboard;
}

ColorPicker::ColorPicker(TGTargetAction targetAction, QObject *parent)
    : QObject(parent)
    , m_targetAction(std::move(targetAction))
    , m_colorControlView(new QWidget)
    , m_colorTreeDataSource(std::make_unique<ColorTreeDataSource>())
{
    m_colorControlView->setObjectName(QStringLiteral("colorControlView"));
    auto *layout = new QVBoxLayout(m_colorControlView);
    layout->setContentsMargins(0, 0, 0, 0);
    m_colorListPopUp = new QComboBox(m_colorControlView);
    layout->addWidget(m_colorListPopUp);
    m_colorOutline = new QTreeView(m_colorControlView);
    m_colorOutline->setObjectName(QStringLiteral("colors"));
    m_colorOutline->setHeaderHidden(true);
    m_colorOutline->setRootIsDecorated(false);
    m_colorOutline->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_colorOutline->setDragEnabled(true);
    m_colorOutline->setDragDropMode(QAbstractItemView::DragOnly);
    m_colorOutline->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_colorOutline->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_colorOutline->setIconSize(QSize(24, 12));
    m_colorOutline->setModel(m_colorTreeDataSource.get());
    layout->addWidget(m_colorOutline);

    // Filled before the connection is made, so the first list becoming current triggers nothing;
    // the explicit call at the end loads it instead.
    m_colorListPopUp->addItems(ColorLists::availableColorListNames());
    connect(m_colorListPopUp, &QComboBox::currentIndexChanged, this, [this] { displayColorList(m_colorListPopUp); });
    connect(m_colorOutline, &QTreeView::clicked, this, [this] { m_targetAction.perform(m_colorOutline); });
    setColorListForName(m_colorListPopUp->currentText());
}

// This body runs before the members are destroyed, so the outline is gone before the model it
// shows, which it does not own.
ColorPicker::~ColorPicker()
{
    // The view may have been placed in the client's window; it goes with the picker unless that
    // window went first.
    delete m_colorControlView.data();
}

void ColorPicker::displayColorList(QObject *sender)
{
    if (auto *popUp = qobject_cast<QComboBox *>(sender))
        setColorListForName(popUp->currentText());
}

void ColorPicker::setColorListForName(const QString &listName)
{
    m_colorTreeDataSource->showColorListNamed(listName);
}

QColor ColorPicker::selectedColor() const
{
    const ColorListNode *node = m_colorTreeDataSource->nodeAtRow(m_colorOutline->currentIndex().row());
    return node ? node->color() : QColor();
}
