#pragma once

#include "Widgetry/TGGridCell.h"

#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QMouseEvent;
class QPaintEvent;

// The grid of the symbol picker: cells of one size laid out in rows of a number of columns,
// with the same spacing between them and around them. A click selects the cell under the mouse
// and reports it; the grid draws the selection itself.
class TGSymbolGridView : public QWidget
{
public:
    using CellSelectionHandler = std::function<void(TGSymbolGridView *, const std::shared_ptr<TGGridCell> &)>;

    explicit TGSymbolGridView(QWidget *parent = nullptr);
    ~TGSymbolGridView() override;

    int columns() const { return m_columns; }
    void setColumns(int columns);
    qreal columnSpacing() const { return m_columnSpacing; }
    void setColumnSpacing(qreal columnSpacing);

    // Every cell takes the size of the first one's picture unless given one.
    QList<std::shared_ptr<TGGridCell>> cells() const { return m_cells; }
    void setCells(const QList<std::shared_ptr<TGGridCell>> &cells, const QSizeF &cellSize);
    QSizeF cellSize() const { return m_cellSize; }

    void setCellSelectedByTitle(const QString &title);
    void deselectAllCells();
    std::shared_ptr<TGGridCell> selectedCell() const;
    std::shared_ptr<TGGridCell> cellAtPoint(const QPointF &point) const;
    // Selects the cell as a click on it would, and reports it.
    void selectCell(const std::shared_ptr<TGGridCell> &cell);

    void setCellSelectionHandler(const CellSelectionHandler &handler) { m_cellSelectionHandler = handler; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void layoutCells();

    QList<std::shared_ptr<TGGridCell>> m_cells;
    QSizeF m_cellSize { 0, 0 };
    int m_columns = 1;
    qreal m_columnSpacing = 0;
    CellSelectionHandler m_cellSelectionHandler;
};
