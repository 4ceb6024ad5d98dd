/*
 * Builds one pane that shows the shared slide tree as a column of framed images with three split
 * buttons below. The view reads its rows from the data source and a delegate paints them; asking
 * for a row's image is also what makes the data source request a missing one. User actions leave
 * the pane as signals that carry the pane itself, so one receiver can serve several panes.
 * Selections made by code pass through selectThumbnail, which can mute the selection signal. The
 * data source is held by plain pointer and must outlive the pane.
 */
#include "Draftboard/tree/SlideTreeController.h"

#include "Draftboard/tools/DraftboardImages.h"
#include "Draftboard/tree/SlideTreeDataSource.h"
#include "Quizbase/TGActivityThumbnail.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int kThumbnailInset = 4;

// Draws a row: the thumbnail, framed, at the left and centred in the row's height; a slide whose
// thumbnail has not arrived yet shows as an empty frame of the same size.
class SlideTreeItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // The style is left with the background and the selection; the thumbnail is drawn further
        // down, and with the icon still set it would appear twice.
        background.text.clear();
        background.icon = QIcon();
        background.features &= ~QStyleOptionViewItem::HasDecoration;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        const QImage image = index.data(Qt::DecorationRole).value<QImage>();
        // The empty frame is 160 + 2 by 120 + 2, so 162 x 122; in a row 130 high it would start
        // (130 - 122) / 2 = 4 pixels down.
        const QSize size = image.isNull() ? SlideThumbnailLoader::thumbnailSize() + QSize(2, 2) : image.size();
        const QRect frame(QPoint(option.rect.left() + kThumbnailInset,
                              option.rect.top() + (option.rect.height() - size.height()) / 2),
            size);
        painter->save();
        if (image.isNull()) {
            painter->setPen(QColor(170, 170, 170));
            painter->setBrush(QColor(245, 245, 245));
            // A one pixel pen makes drawRect cover one pixel more than the rectangle's size each
            // way, so 161 x 121 fills 162 x 122.
            painter->drawRect(frame.adjusted(0, 0, -1, -1));
        } else {
            painter->drawImage(frame.topLeft(), image);
        }
        painter->restore();
    }

    // Gives the same size for every row, 160 + 2 + 2 * 4 = 170 wide, without looking at the index.
    // The view's uniform row heights depend on this.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(
            SlideThumbnailLoader::thumbnailSize().width() + 2 + 2 * kThumbnailInset, SlideTreeDataSource::RowHeight);
    }
};

QToolButton *newSplitButton(QWidget *parent, const QString &imageName, const QString &toolTip)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(DraftboardImages::imageNamed(imageName));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

SlideTreeController::SlideTreeController(SlideTreeDataSource *dataSource, QWidget *parent)
    : QWidget(parent)
    , m_dataSource(dataSource)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_treeView = new QTreeView(this);
    m_treeView->setModel(dataSource);
    // The view does not take ownership of a delegate, so it is made the delegate's parent.
    m_treeView->setItemDelegate(new SlideTreeItemDelegate(m_treeView));
    m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_treeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_treeView->setUniformRowHeights(true);
    m_treeView->setIndentation(SlideTreeDataSource::IndentationPerLevel);
    m_treeView->setDragEnabled(true);
    m_treeView->setAcceptDrops(true);
    m_treeView->setDropIndicatorShown(true);
    m_treeView->setDragDropMode(QAbstractItemView::DragDrop);
    // The data source refuses drops that are not moves.
    m_treeView->setDefaultDropAction(Qt::MoveAction);
    m_treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_treeView->header()->setStretchLastSection(true);
    layout->addWidget(m_treeView);

    m_splitControlBox = new QWidget(this);
    auto *box = new QHBoxLayout(m_splitControlBox);
    box->setContentsMargins(2, 1, 2, 1);
    box->setSpacing(2);
    // The tags are the button IDs, so idClicked delivers them unchanged to splitRequested.
    m_splitControlMatrix = new QButtonGroup(this);
    m_splitControlMatrix->addButton(newSplitButton(m_splitControlBox, QStringLiteral("split horizontally"),
                                        QStringLiteral("Split the slide list top and bottom.")),
        SplitHorizontallyTag);
    m_splitControlMatrix->addButton(newSplitButton(m_splitControlBox, QStringLiteral("split vertically"),
                                        QStringLiteral("Split the slide list side by side.")),
        SplitVerticallyTag);
    m_splitControlMatrix->addButton(
        newSplitButton(m_splitControlBox, QStringLiteral("close split"), QStringLiteral("Close this slide list.")),
        CloseSplitTag);
    for (QAbstractButton *button : m_splitControlMatrix->buttons())
        box->addWidget(button);
    box->addStretch();
    layout->addWidget(m_splitControlBox);

    connect(
        m_splitControlMatrix, &QButtonGroup::idClicked, this, [this](int tag) { Q_EMIT splitRequested(this, tag); });
    // Connected after setModel, which gives the view a new selection model.
    connect(m_treeView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_selectingSilently)
            Q_EMIT thumbnailSelectionDidChange(this);
    });
    // Also comes for a click on the row already selected, which changes no selection and so sends
    // no thumbnailSelectionDidChange.
    connect(m_treeView, &QTreeView::clicked, this, [this] { Q_EMIT thumbnailWasSelectedInTree(this); });
    connect(m_treeView, &QWidget::customContextMenuRequested, this, &SlideTreeController::showContextMenu);
}

SlideTreeController::~SlideTreeController() = default;

TGActivityThumbnail *SlideTreeController::selectedThumbnail() const
{
    const QModelIndexList rows = m_treeView->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : m_dataSource->thumbnailForIndex(rows.first());
}

void SlideTreeController::selectThumbnail(TGActivityThumbnail *thumbnail, SelectionReport report)
{
    // Put back at the end rather than set to false, so a nested call leaves the setting of the
    // outer one as it was.
    const bool wasSilent = m_selectingSilently;
    m_selectingSilently = report == SelectionReport::Silent;
    const QModelIndex index = m_dataSource->indexForThumbnail(thumbnail);
    QItemSelectionModel *selection = m_treeView->selectionModel();
    if (!index.isValid()) {
        // Also reached for a node that is not in the tree. The view's current index stays; just
        // the selection goes.
        selection->clearSelection();
    } else {
        // Only the parent opens, never the node's own children.
        if (index.parent().isValid())
            m_treeView->expand(index.parent());
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_treeView->scrollTo(index);
    }
    m_selectingSilently = wasSilent;
}

void SlideTreeController::showContextMenu(const QPoint &viewportPosition)
{
    TGActivityThumbnail *item = m_dataSource->thumbnailForIndex(m_treeView->indexAt(viewportPosition));
    if (!item)
        return;
    // exec returns when the menu has closed, so the menu lives long enough as a local. Without a
    // provider there is no menu and nothing opens.
    if (const std::unique_ptr<QMenu> menu = m_dataSource->menuForItemInTree(item, this))
        menu->exec(m_treeView->viewport()->mapToGlobal(viewportPosition));
}
