/*
 * Lays shared cells out in rows, paints them over their selection highlight, and turns clicks and
 * colour drops into handler calls. Changes to the columns, gaps, cell list or cell size end in
 * arrangeCells, which writes an origin and a size into the cells and then sizes the widget to fit.
 * Painting and hit testing read the frames held by the cells, so a cell whose size changes by
 * itself needs another arrangeCells first. The selection is also kept in the cells, not in the
 * grid.
 */
#include "Widgetry/TGGridCellView.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

TGGridCellView::TGGridCellView(QWidget *parent)
    : QWidget(parent)
{
}

TGGridCellView::~TGGridCellView() = default;

void TGGridCellView::setColumns(int columns)
{
    // At least 1, because arrangeCells steps its row loop by this number and a step of 0 would
    // never end.
    m_columns = std::max(1, columns);
    arrangeCells();
}

void TGGridCellView::setColumnSpacing(qreal columnSpacing)
{
    m_columnSpacing = std::max<qreal>(0, columnSpacing);
    arrangeCells();
}

void TGGridCellView::setRowSpacing(qreal rowSpacing)
{
    // Clamped to 0, since a negative value is the mark for "follow the column spacing"; after this
    // call the row gap stands on its own.
    m_rowSpacing = std::max<qreal>(0, rowSpacing);
    arrangeCells();
}

void TGGridCellView::setCells(const QList<std::shared_ptr<TGGridCell>> &cells, const QSizeF &cellSize)
{
    // Null entries are dropped here and in addCell, as the loops over m_cells dereference without
    // a check.
    m_cells.clear();
    for (const auto &cell : cells) {
        if (cell)
            m_cells.append(cell);
    }
    // An empty size keeps the one already set. Pictures are searched only while no usable size is
    // known, and the first cell that has a picture decides.
    if (!cellSize.isEmpty())
        m_cellSize = cellSize;
    if (m_cellSize.isEmpty()) {
        for (const auto &cell : m_cells) {
            if (!cell->image().isNull()) {
                m_cellSize = cell->image().size();
                break;
            }
        }
    }
    arrangeCells();
}

void TGGridCellView::setCellSize(const QSizeF &cellSize)
{
    m_cellSize = cellSize;
    arrangeCells();
}

void TGGridCellView::addCell(const std::shared_ptr<TGGridCell> &cell)
{
    if (!cell)
        return;
    m_cells.append(cell);
    arrangeCells();
}

bool TGGridCellView::removeCell(const TGGridCell *cell)
{
    // Matches by address. A cell added twice loses only its first entry.
    const auto found = std::find_if(
        m_cells.begin(), m_cells.end(), [cell](const std::shared_ptr<TGGridCell> &each) { return each.get() == cell; });
    if (found == m_cells.end())
        return false;
    m_cells.erase(found);
    arrangeCells();
    return true;
}

QSizeF TGGridCellView::sizeOfCell(const TGGridCell &cell) const
{
    // A cell that sizes itself answers its own size whatever it was given.
    return cell.size();
}

void TGGridCellView::arrangeCells()
{
    // With 3 cells of 40 x 30, 2 columns and gaps of 5, the first row is at y 5 with x 5 and 50
    // and ends at 95; the second is at y 40, and the content becomes 95 x 75.
    qreal y = rowSpacing();
    qreal widest = 0;
    for (int first = 0; first < m_cells.size(); first += m_columns) {
        qreal rowHeight = m_cellSize.height();
        qreal x = m_columnSpacing;
        for (int i = first; i < std::min<int>(first + m_columns, m_cells.size()); ++i) {
            TGGridCell &cell = *m_cells[i];
            cell.setOrigin(QPointF(x, y));
            cell.setSize(m_cellSize);
            // Read back after setSize, since a cell may answer another size. A wider one pushes
            // only the cells after it in its row: 60 wide in a grid of 40 with gaps of 5 moves the
            // next x from 50 to 70.
            const QSizeF size = sizeOfCell(cell);
            rowHeight = std::max(rowHeight, size.height());
            x += std::max(m_cellSize.width(), size.width()) + m_columnSpacing;
        }
        widest = std::max(widest, x);
        y += rowHeight + rowSpacing();
    }
    // An empty grid keeps the width of one cell and its gaps, while its height is just one row
    // gap.
    if (m_cells.isEmpty())
        widest = m_columnSpacing * 2 + m_cellSize.width();
    m_contentSize = QSizeF(widest, y);
    const QSize hint = sizeHint();
    setMinimumSize(hint);
    resize(hint);
    update();
}

std::shared_ptr<TGGridCell> TGGridCellView::cellWithTag(int tag) const
{
    for (const auto &cell : m_cells) {
        if (cell->tag() == tag)
            return cell;
    }
    return nullptr;
}

std::shared_ptr<TGGridCell> TGGridCellView::cellAtPoint(const QPointF &point) const
{
    // The first match in list order wins where frames overlap; a point in a gap finds nothing.
    for (const auto &cell : m_cells) {
        if (cell->frame().contains(point))
            return cell;
    }
    return nullptr;
}

void TGGridCellView::setCellSelectedByTitle(const QString &title)
{
    // Cells sharing the title are all selected, and the handler is not called.
    for (const auto &cell : m_cells)
        cell->setSelected(cell->title() == title);
    update();
}

void TGGridCellView::deselectAllCells()
{
    for (const auto &cell : m_cells)
        cell->setSelected(false);
    update();
}

std::shared_ptr<TGGridCell> TGGridCellView::selectedCell() const
{
    for (const auto &cell : m_cells) {
        if (cell->isSelected())
            return cell;
    }
    return nullptr;
}

void TGGridCellView::selectCell(const std::shared_ptr<TGGridCell> &cell)
{
    // A click in a gap arrives here as null and leaves the selection alone.
    if (!cell)
        return;
    for (const auto &other : m_cells)
        other->setSelected(other == cell);
    update();
    // Called last, so the handler already finds the new selection in the cells. Choosing the
    // selected cell again reports it again.
    if (m_cellSelectionHandler)
        m_cellSelectionHandler(this, cell);
}

void TGGridCellView::setColorDropHandler(const ColorDropHandler &handler)
{
    m_colorDropHandler = handler;
    // An empty handler turns drops off again.
    setAcceptDrops(static_cast<bool>(handler));
}

bool TGGridCellView::dropColorAtPoint(const QColor &color, const QPointF &point)
{
    // The handler comes last in the chain, so it is never asked about an invalid colour.
    if (!m_colorDropHandler || !color.isValid() || !m_colorDropHandler(this, color, point))
        return false;
    update();
    return true;
}

QSize TGGridCellView::sizeHint() const
{
    // Rounded up so that a fractional edge is not cut off: 94.5 gives 95.
    return QSize(int(std::ceil(m_contentSize.width())), int(std::ceil(m_contentSize.height())));
}

void TGGridCellView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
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

void TGGridCellView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    selectCell(cellAtPoint(event->position()));
}

void TGGridCellView::dragEnterEvent(QDragEnterEvent *event)
{
    // The position is not tested yet; Qt sends move events only after the enter is accepted, and
    // those do the test.
    if (m_colorDropHandler && event->mimeData()->hasColor())
        event->acceptProposedAction();
}

void TGGridCellView::dragMoveEvent(QDragMoveEvent *event)
{
    // Refusing over a gap is not final, as the next move is judged afresh.
    if (m_colorDropHandler && event->mimeData()->hasColor() && cellAtPoint(event->position()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TGGridCellView::dropEvent(QDropEvent *event)
{
    // Without colour data this yields an invalid colour, which dropColorAtPoint turns down.
    const QColor color = qvariant_cast<QColor>(event->mimeData()->colorData());
    if (dropColorAtPoint(color, event->position()))
        event->acceptProposedAction();
    else
        event->ignore();
}
