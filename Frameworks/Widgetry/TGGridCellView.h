#pragma once

#include "Widgetry/TGGridCell.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QDragEnterEvent;
class QDropEvent;
class QMouseEvent;
class QPaintEvent;

// A grid of sample cells in rows of a number of columns (one column for preset lists), with a gap
// between and around them. Every cell of a row takes the grid's cell size; a cell that sizes itself
// from its content (a text sample) keeps its own size, and a row is as high as its highest cell.
// A click selects the cell under the mouse and reports it; a colour dropped on the grid is
// reported with the point, when someone listens for drops. The grid draws the selection itself.
class TGGridCellView : public QWidget
{
public:
    using CellSelectionHandler = std::function<void(TGGridCellView *, const std::shared_ptr<TGGridCell> &)>;
    // Answers whether the drop was taken (a point on a cell).
    using ColorDropHandler = std::function<bool(TGGridCellView *, const QColor &, const QPointF &)>;

    explicit TGGridCellView(QWidget *parent = nullptr);
    ~TGGridCellView() override;

    int columns() const { return m_columns; }
    void setColumns(int columns);
    // The horizontal gap; the vertical one follows it until a row spacing is set.
    qreal columnSpacing() const { return m_columnSpacing; }
    void setColumnSpacing(qreal columnSpacing);
    qreal rowSpacing() const { return m_rowSpacing < 0 ? m_columnSpacing : m_rowSpacing; }
    void setRowSpacing(qreal rowSpacing);

    // Every cell takes the size of the first one's picture unless given one.
    QList<std::shared_ptr<TGGridCell>> cells() const { return m_cells; }
    void setCells(const QList<std::shared_ptr<TGGridCell>> &cells, const QSizeF &cellSize = QSizeF());
    QSizeF cellSize() const { return m_cellSize; }
    void setCellSize(const QSizeF &cellSize);
    void addCell(const std::shared_ptr<TGGridCell> &cell);
    // Answers whether the cell was in the grid.
    bool removeCell(const TGGridCell *cell);
    // Places every cell again (after a cell changed its size).
    void arrangeCells();

    std::shared_ptr<TGGridCell> cellWithTag(int tag) const;
    std::shared_ptr<TGGridCell> cellAtPoint(const QPointF &point) const;
    void setCellSelectedByTitle(const QString &title);
    void deselectAllCells();
    std::shared_ptr<TGGridCell> selectedCell() const;
    // Selects the cell as a click on it would, and reports it.
    void selectCell(const std::shared_ptr<TGGridCell> &cell);

    void setCellSelectionHandler(const CellSelectionHandler &handler) { m_cellSelectionHandler = handler; }
    // Setting a handler makes the grid accept dragged colours.
    void setColorDropHandler(const ColorDropHandler &handler);
    // What a drop of the colour at the point does; false when nobody listens or nothing took it.
    bool dropColorAtPoint(const QColor &color, const QPointF &point);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QSizeF sizeOfCell(const TGGridCell &cell) const;

    QList<std::shared_ptr<TGGridCell>> m_cells;
    QSizeF m_cellSize { 0, 0 };
    QSizeF m_contentSize { 0, 0 };
    int m_columns = 1;
    qreal m_columnSpacing = 0;
    qreal m_rowSpacing = -1;
    CellSelectionHandler m_cellSelectionHandler;
    ColorDropHandler m_colorDropHandler;
};
