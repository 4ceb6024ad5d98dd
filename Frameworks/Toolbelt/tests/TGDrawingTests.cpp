/*
 * Checks dashed pens and image layouts, first through the values Qt reports and then by painting
 * on a white canvas and reading single pixels back. The probes sit away from colour edges, so
 * antialiasing or smooth scaling does not decide a result. Drawing must stay inside the given
 * bounds and leave the painter without clipping.
 */
#include "Toolbelt/TGDrawingExtensions.h"
#include "Toolbelt/TGImageExtensions.h"

#include "TGToolbeltTestPrinters.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Toolbelt;

TEST(TGDrawing, DashedPensMeasureDashesInPoints)
{
    const struct
    {
        qreal lineSegment;
        qreal gapSegment;
        qreal lineWidth;
        QList<qreal> pattern; // in line widths, as Qt counts them
    } cases[] = {
        { 12, 8, 3, { 4, 8.0 / 3 } }, { 50, 40, 15, { 50.0 / 15, 40.0 / 15 } }, { 5, 4, 2, { 2.5, 2 } },
        { 2, 2, 0, { 2, 2 } }, // a hairline counts as one point wide
    };
    for (const auto &testCase : cases) {
        const QPen pen = penWithLineSegmentGapSegment(testCase.lineSegment, testCase.gapSegment, testCase.lineWidth);
        // The hairline case keeps its width of 0 on the pen, although its dash lengths are divided
        // by 1.
        EXPECT_EQ(pen.widthF(), testCase.lineWidth);
        EXPECT_EQ(pen.style(), Qt::CustomDashLine);
        // A square or round cap would add half the pen width to both ends of a dash: at width 3, a
        // dash of 12 would cover 15 and leave only 5 of the gap of 8.
        EXPECT_EQ(pen.capStyle(), Qt::FlatCap);
        ASSERT_EQ(pen.dashPattern().size(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_DOUBLE_EQ(pen.dashPattern().at(i), testCase.pattern.at(i)) << testCase.lineWidth << " " << i;
    }

    // Stroked, the dashes and gaps come out at their lengths in points.
    QImage canvas(100, 9, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setPen(penWithLineSegmentGapSegment(12, 8, 3));
    // The line is 3 wide around y = 4.5, so it covers y 3 to 6 and row 4 lies wholly inside. The
    // pattern repeats every 20: black from 0 to 12, 20 to 32 and 40 to 52, white in between.
    painter.drawLine(QPointF(0, 4.5), QPointF(100, 4.5));
    painter.end();
    for (const int x : { 1, 10, 21, 30, 41 })
        EXPECT_EQ(canvas.pixelColor(x, 4), QColor(Qt::black)) << x;
    for (const int x : { 13, 18, 33, 38 })
        EXPECT_EQ(canvas.pixelColor(x, 4), QColor(Qt::white)) << x;
}

TEST(TGDrawing, ImagesDrawWithinTheirBoundsByLayout)
{
    // A 10 x 10 tile: yellow left half, blue right half.
    QImage tile(10, 10, QImage::Format_ARGB32);
    tile.fill(Qt::blue);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x)
            tile.setPixelColor(x, y, Qt::yellow);
    // The bounds span x 20 to 60 and y 10 to 40. Centred, the tile covers x 35 to 45 and y 20 to
    // 30, with its colours meeting at x = 40. Tiled, copies start at x 20, 30, 40 and 50, so x =
    // 52 is 2 into a tile (yellow) and x = 57 is 7 into it (blue).
    const QRectF bounds(20, 10, 40, 30);

    const struct
    {
        const char *name;
        int layout;
        QList<std::pair<QPoint, QColor>> probes;
    } cases[] = {
        { "centred", ImageLayoutCentered,
            { { { 37, 25 }, Qt::yellow }, { { 42, 25 }, Qt::blue }, { { 25, 15 }, Qt::white },
                { { 37, 18 }, Qt::white } } },
        { "unknown values centre too", 7, { { { 37, 25 }, Qt::yellow }, { { 25, 15 }, Qt::white } } },
        { "stretched", ImageLayoutStretched,
            { { { 22, 12 }, Qt::yellow }, { { 30, 38 }, Qt::yellow }, { { 50, 12 }, Qt::blue },
                { { 58, 38 }, Qt::blue } } },
        { "tiled from the top left", ImageLayoutTiled,
            { { { 22, 12 }, Qt::yellow }, { { 27, 12 }, Qt::blue }, { { 52, 32 }, Qt::yellow },
                { { 57, 38 }, Qt::blue } } },
    };
    for (const auto &testCase : cases) {
        QImage canvas(80, 50, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        drawWithinBoundsUsingLayout(&painter, tile, bounds, testCase.layout);
        EXPECT_FALSE(painter.hasClipping()) << testCase.name; // the painter is left as it was
        painter.end();
        for (const auto &[point, color] : testCase.probes)
            EXPECT_EQ(canvas.pixelColor(point), color) << testCase.name << " at " << point.x() << ", " << point.y();
        // Nothing outside the bounds.
        for (const QPoint outside : { QPoint(19, 25), QPoint(60, 25), QPoint(40, 9), QPoint(40, 40) })
            EXPECT_EQ(canvas.pixelColor(outside), QColor(Qt::white)) << testCase.name;
    }

    QImage canvas(10, 10, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // A null image, empty bounds and a null painter must each be ignored without a crash, leaving
    // the canvas white.
    drawWithinBoundsUsingLayout(&painter, QImage(), QRectF(0, 0, 10, 10), ImageLayoutStretched);
    drawWithinBoundsUsingLayout(&painter, tile, QRectF(), ImageLayoutStretched);
    drawWithinBoundsUsingLayout(nullptr, tile, QRectF(0, 0, 10, 10), ImageLayoutStretched);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
}
