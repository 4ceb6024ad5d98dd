/*
 * Checks how the grid view places its cells, finds them by tag or point, and passes selections and
 * colour drops to handlers. Expected positions are absolute, so they depend on the spacings and
 * cell size set before the cells are handed over. Cells are shared pointers, which lets a test
 * keep one and read the frame the grid gave it.
 */
#include "Widgetry/TGGridCellView.h"

#include <gtest/gtest.h>

namespace {

// A cell as big as its content, whatever the grid gives it.
class SizedCell : public TGGridCell
{
public:
    SizedCell(int tag, const QSizeF &content)
        : TGGridCell(tag)
        , m_content(content)
    {
    }
    // Overriding the getter makes the content size win over the 100 by 50 cell size of the grid,
    // so the large cell's frame still reports 300 by 90.
    QSizeF size() const override { return m_content; }

private:
    QSizeF m_content;
};

} // namespace

TEST(TGGridCellViewTests, OneColumnStacksCellsWithTheRowSpacingAndGrowsRowsForLargeCells)
{
    TGGridCellView grid;
    grid.setColumns(1);
    grid.setColumnSpacing(8);
    grid.setRowSpacing(40);
    grid.setCellSize(QSizeF(100, 50));
    auto first = std::make_shared<TGGridCell>(0);
    auto large = std::make_shared<SizedCell>(1, QSizeF(300, 90));
    auto last = std::make_shared<TGGridCell>(2);
    grid.setCells({ first, large, last });

    // Each row starts one row spacing below the previous one: 40, then 40 + 50 + 40 = 130, then
    // 130 + 90 + 40 = 260. The hint adds a closing gap on both axes: 8 + 300 + 8 = 316 wide and
    // 260 + 50 + 40 = 350 high.
    EXPECT_EQ(first->frame(), QRectF(8, 40, 100, 50));
    EXPECT_EQ(large->frame(), QRectF(8, 130, 300, 90));
    EXPECT_EQ(last->frame(), QRectF(8, 260, 100, 50));
    EXPECT_EQ(grid.sizeHint(), QSize(316, 350));

    EXPECT_EQ(grid.cellWithTag(2), last);
    EXPECT_EQ(grid.cellWithTag(7), nullptr);
    EXPECT_EQ(grid.cellAtPoint(QPointF(50, 150)), large);
    // The first cell ends at 90 and the next begins at 130, so 100 hits neither.
    EXPECT_EQ(grid.cellAtPoint(QPointF(50, 100)), nullptr); // in the gap

    EXPECT_TRUE(grid.removeCell(large.get()));
    EXPECT_FALSE(grid.removeCell(large.get()));
    // Removal lays the rest out again, and the last cell moves up into the freed row.
    EXPECT_EQ(last->frame().topLeft(), QPointF(8, 130));
}

TEST(TGGridCellViewTests, SelectionIsReportedAndDropsNeedSomeoneToTakeThem)
{
    TGGridCellView grid;
    grid.setCellSize(QSizeF(20, 20));
    auto cell = std::make_shared<TGGridCell>(4);
    grid.setCells({ cell });
    std::shared_ptr<TGGridCell> reported;
    grid.setCellSelectionHandler([&reported](TGGridCellView *, const std::shared_ptr<TGGridCell> &c) { reported = c; });
    grid.selectCell(cell);
    EXPECT_EQ(reported, cell);
    EXPECT_EQ(grid.selectedCell(), cell);

    EXPECT_FALSE(grid.acceptDrops());
    // With no handler the drop is refused even over a cell.
    EXPECT_FALSE(grid.dropColorAtPoint(Qt::red, cell->frame().center()));
    QColor dropped;
    grid.setColorDropHandler([&dropped](TGGridCellView *view, const QColor &color, const QPointF &point) {
        // The handler's result becomes the result of the drop, so a point far from any cell is
        // reported as not taken.
        if (!view->cellAtPoint(point))
            return false;
        dropped = color;
        return true;
    });
    EXPECT_TRUE(grid.acceptDrops());
    EXPECT_FALSE(grid.dropColorAtPoint(Qt::red, QPointF(500, 500)));
    EXPECT_TRUE(grid.dropColorAtPoint(Qt::red, cell->frame().center()));
    EXPECT_EQ(dropped, QColor(Qt::red));
}
