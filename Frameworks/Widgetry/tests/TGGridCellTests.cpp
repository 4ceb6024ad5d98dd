/*
 * Exercises a single grid cell on its own, without a view. The first two tests check the geometry
 * and opacity accessors. The last two paint into an in-memory image and read pixels back, so they
 * depend on a frame being set before drawing and on the painter having ended before the canvas is
 * examined.
 */
#include "Widgetry/TGGridCell.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage filledImage(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

} // namespace

TEST(TGGridCellTests, FrameFollowsOriginAndSize)
{
    TGGridCell cell(7);
    EXPECT_EQ(cell.tag(), 7);
    EXPECT_TRUE(cell.title().isNull());
    EXPECT_EQ(cell.frame(), QRectF());

    // Origin and size set separately must give the same state as one setFrame call. Bounds keep
    // the size but start at zero.
    cell.setOrigin(QPointF(10, 20));
    cell.setSize(QSizeF(30, 40));
    EXPECT_EQ(cell.frame(), QRectF(10, 20, 30, 40));
    EXPECT_EQ(cell.bounds(), QRectF(0, 0, 30, 40));

    cell.setFrame(QRectF(1, 2, 3, 4));
    EXPECT_EQ(cell.origin(), QPointF(1, 2));
    EXPECT_EQ(cell.size(), QSizeF(3, 4));
}

TEST(TGGridCellTests, OpacityStaysWithinZeroAndOne)
{
    TGGridCell cell;
    EXPECT_DOUBLE_EQ(cell.opacityLevel(), 1.0);
    // Values outside the range are clamped rather than refused: 1.5 becomes 1.0 and -0.5 becomes
    // 0.0.
    cell.setOpacityLevel(1.5);
    EXPECT_DOUBLE_EQ(cell.opacityLevel(), 1.0);
    cell.setOpacityLevel(-0.5);
    EXPECT_DOUBLE_EQ(cell.opacityLevel(), 0.0);
    cell.setOpacityLevel(0.25);
    EXPECT_DOUBLE_EQ(cell.opacityLevel(), 0.25);
}

TEST(TGGridCellTests, DrawsItsPictureIntoItsFrameAtItsOpacity)
{
    TGGridCell cell;
    cell.setImage(filledImage(QSize(4, 4), Qt::black));
    cell.setFrame(QRectF(10, 10, 20, 20));
    cell.setOpacityLevel(0.5);

    QImage canvas = filledImage(QSize(40, 40), Qt::white);
    QPainter painter(&canvas);
    cell.draw(&painter);
    painter.end();

    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white)); // outside the frame
    EXPECT_EQ(canvas.pixelColor(35, 35), QColor(Qt::white));
    const QColor inside = canvas.pixelColor(20, 20);
    // Half of white's 255 is 127.5, so the tolerance of 2 absorbs rounding in the blend.
    EXPECT_NEAR(inside.red(), 128, 2); // black at half opacity over white
    EXPECT_EQ(inside.red(), inside.blue());
}

TEST(TGGridCellTests, CellWithoutPictureDrawsNothing)
{
    TGGridCell cell;
    cell.setFrame(QRectF(0, 0, 10, 10));
    QImage canvas = filledImage(QSize(10, 10), Qt::white);
    QPainter painter(&canvas);
    cell.draw(&painter);
    // A null painter must be tolerated too, even while another painter is active on the canvas.
    cell.draw(nullptr);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
}
