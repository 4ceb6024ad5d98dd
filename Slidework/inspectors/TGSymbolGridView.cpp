/*
 * Lays out, paints and hit-tests a grid of shared cells. Changing the cells, columns or spacing
 * recomputes every cell's frame, and painting and mouse hits both read those stored frames, so the
 * two always agree. The selection lives in the cells themselves, not in the view. A left click
 * goes through the same selection path as a call from code, which ends in the handler.
 */
#include "Slidework/inspectors/TGSymbolGridView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

TGSymbolGridView::TGSymbolGridView(QWidget *parent)
    : QWidget(parent)
{
}

TGSymbolGridView::~TGSymbolGridView() = default;

void TGSymbolGridView::setColumns(int columns)
{
    // At least one column is kept because the layout and the size hint divide by this number.
    m_columns = std::max(1, columns);
    layoutCells();
}

void TGSymbolGridView::setColumnSpacing(qreal columnSpacing)
{
    m_columnSpacing = std::max<qreal>(0, columnSpacing);
    layoutCells();
}

void TGSymbolGridView::setCells(const QList<std::shared_ptr<TGGridCell>> &cells, const QSizeF &cellSize)
{
    m_cells = cells;
    m_cellSize = cellSize;
    // An empty size is replaced by that of the first cell with a picture; cells without one are
    // passed over. If none has a picture, the size stays as given.
    if (m_cellSize.isEmpty()) {
        for (const auto &cell : m_cells) {
            if (!cell->image().isNull()) {
                m_cellSize = cell->image().size();
                break;
            }
        }
    }
    layoutCells();
}

void TGSymbolGridView::layoutCells()
{
    // Cells fill row by row. With 3 columns, spacing 3 and cells of 64 by 64, index 4 falls in row
    // 1, column 1, and its origin is 3 + 1 * 67 = 70 both ways.
    for (int i = 0; i < m_cells.size(); ++i) {
        const int row = i / m_columns;
        const int column = i % m_columns;
        const QPointF origin(m_columnSpacing + column * (m_cellSize.width() + m_columnSpacing),
            m_columnSpacing + row * (m_cellSize.height() + m_columnSpacing));
        m_cells[i]->setFrame(QRectF(origin, m_cellSize));
    }
    const QSize hint = sizeHint();
    setMinimumSize(hint);
    resize(hint);
    update();
}

void TGSymbolGridView::setCellSelectedByTitle(const QString &title)
{
    // Every cell with this title is selected and the rest are deselected, so an unknown title
    // clears the selection. The handler is not called, unlike in selectCell().
    for (const auto &cell : m_cells)
        cell->setSelected(cell->title() == title);
    update();
}

void TGSymbolGridView::deselectAllCells()
{
    for (const auto &cell : m_cells)
        cell->setSelected(false);
    update();
}

std::shared_ptr<TGGridCell> TGSymbolGridView::selectedCell() const
{
    for (const auto &cell : m_cells) {
        if (cell->isSelected())
            return cell;
    }
    return nullptr;
}

std::shared_ptr<TGGridCell> TGSymbolGridView::cellAtPoint(const QPointF &point) const
{
    for (const auto &cell : m_cells) {
        if (cell->frame().contains(point))
            return cell;
    }
    return nullptr;
}

void TGSymbolGridView::selectCell(const std::shared_ptr<TGGridCell> &cell)
{
    // A click in the gaps between cells arrives here as nullptr and leaves the selection as it
    // was.
    if (!cell)
        return;
    for (const auto &other : m_cells)
        other->setSelected(other == cell);
    update();
    if (m_cellSelectionHandler)
        m_cellSelectionHandler(this, cell);
}

QSize TGSymbolGridView::sizeHint() const
{
    // Rounds up so that a partly filled last row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3
    // rows. An empty grid has no rows but keeps the width of one column.
    const int rows = static_cast<int>((m_cells.size() + m_columns - 1) / m_columns);
    const int columns = std::min<int>(m_columns, static_cast<int>(m_cells.size()));
    const qreal width = m_columnSpacing + std::max(columns, 1) * (m_cellSize.width() + m_columnSpacing);
    const qreal height = m_columnSpacing + rows * (m_cellSize.height() + m_columnSpacing);
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void TGSymbolGridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor highlight = palette().color(QPalette::Highlight);
    for (const auto &cell : m_cells) {
        if (!cell->frame().intersects(event->rect()))
            continue;
        if (cell->isSelected()) {
            QColor fill = highlight;
            fill.setAlphaF(0.35f);
            painter.fillRect(cell->frame(), fill);
        }
        cell->draw(&painter);
    }
}

void TGSymbolGridView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    selectCell(cellAtPoint(event->position()));
}
