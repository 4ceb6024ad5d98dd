/*
 * Checks a slide shape through its type names, the pixels it paints, its path and hit area under
 * rotation, the style it takes from a look, its XML form and its copy. The pixel checks render the
 * shape into a small image with the drawn helpers and probe single points with isColor. Reading
 * and copying both return a general screen object, which the tests cast back to TGShape before
 * looking at it. Where a rotation is used it is set before the frame, and the path is expected to
 * reflect both.
 */
#include "Slidework/objects/TGShape.h"

#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGXMLElement.h"

#include "TGDrawnTestSupport.h"

#include <gtest/gtest.h>

using drawn::isColor;

namespace {

TEST(TGShapeTest, ShapeTypeNames)
{
    EXPECT_EQ(TGShape::stringForShapeType(TGShape::RectangleShapeType), QStringLiteral("Rectangle"));
    EXPECT_EQ(TGShape::stringForShapeType(TGShape::EllipseShapeType), QStringLiteral("Ellipse"));
    // A number without a name of its own, here 7, falls back to Rectangle.
    EXPECT_EQ(TGShape::stringForShapeType(TGShape::ShapeType(7)), QStringLiteral("Rectangle"));
    // Reading a name ignores case, and unknown or null names give 0, the rectangle, so a bad name
    // still yields a usable type.
    EXPECT_EQ(TGShape::shapeTypeForString(QStringLiteral("eLLipse")), 1);
    EXPECT_EQ(TGShape::shapeTypeForString(QStringLiteral("Rectangle")), 0);
    EXPECT_EQ(TGShape::shapeTypeForString(QStringLiteral("Triangle")), 0);
    EXPECT_EQ(TGShape::shapeTypeForString(QString()), 0);

    TGShape ellipse(TGShape::EllipseShapeType, QPointF(1, 2), 3.0f, Qt::red, QColor());
    // No title was passed in; it comes from the type's name.
    EXPECT_EQ(ellipse.title(), QStringLiteral("Ellipse"));
    EXPECT_EQ(ellipse.shapeTypeString(), QStringLiteral("Ellipse"));
    EXPECT_EQ(ellipse.origin(), QPointF(1, 2));
    // A default QColor is invalid yet reports alpha 255, so the zero shows that the shape turned
    // it into a clear colour and did not store it as it came.
    EXPECT_EQ(ellipse.fillColor().alpha(), 0); // no fill given: clear
    EXPECT_EQ(ellipse.inspectorPropertiesClassName(), QStringLiteral("TGShapeProperties"));
}

TEST(TGShapeTest, FillAndOutlineAsDrawn)
{
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    // The rectangle covers x 20 to 120 and y 20 to 80. Half of the 6 wide outline lies outside the
    // edge, so the left side is blue from x 17 to 23 and the top from y 17 to 23; the probes below
    // sit either side of these limits.
    TGShape rectangle(TGShape::RectangleShapeType, QPointF(20, 20), 6.0f, blue, red);
    rectangle.setSize(QSizeF(100, 60));
    QImage image = drawn::rendered(rectangle, QSize(160, 120));
    EXPECT_TRUE(isColor(image, 70, 50, red));
    EXPECT_TRUE(isColor(image, 70, 21, blue)) << drawn::describe(image, 70, 21); // outline centred on the edge
    EXPECT_TRUE(isColor(image, 18, 50, blue));
    EXPECT_TRUE(isColor(image, 21, 21, blue)); // the corner, inside its round join
    EXPECT_TRUE(isColor(image, 70, 15, Qt::white));

    // One shadow under fill and outline together, 10 to the right and 10 down (documents count y up).
    rectangle.setShadow(TGShadow(QSizeF(10, -10), 0, QColor(0, 0, 0)));
    image = drawn::rendered(rectangle, QSize(160, 120));
    // Moved by 10, the shadow with its outline reaches to (133, 93), while the shape itself ends
    // at (123, 83), so (128, 88) lies in shadow alone. With no blur the colour there is plain
    // black.
    EXPECT_TRUE(isColor(image, 128, 88, Qt::black)) << drawn::describe(image, 128, 88);
    EXPECT_TRUE(isColor(image, 70, 50, red));
    EXPECT_TRUE(isColor(image, 12, 88, Qt::white));

    TGShape ellipse(TGShape::EllipseShapeType, QPointF(20, 20), 2.0f, blue, red);
    ellipse.setSize(QSizeF(100, 60));
    image = drawn::rendered(ellipse, QSize(160, 120));
    EXPECT_TRUE(isColor(image, 70, 50, red));
    // Measured from the centre (70, 50) with radii 50 and 30, this point gives 0.81 + 0.69 = 1.5,
    // which is more than 1 and so outside, though it lies well within the frame.
    EXPECT_TRUE(isColor(image, 25, 25, Qt::white)); // outside the inscribed oval
    EXPECT_TRUE(isColor(image, 70, 20, blue)) << drawn::describe(image, 70, 20);
}

TEST(TGShapeTest, RotationTurnsTheDrawingButNotTheHitArea)
{
    const QColor red(255, 0, 0);
    TGShape shape(TGShape::RectangleShapeType, QPointF(0, 0), 2.0f, red, red);
    // The angle is set before the shape is given a size, so setFrame has to take it into account
    // when the path is built.
    shape.setAngleOfRotation(90);
    shape.setFrame(QRectF(100, 100, 200, 100));

    // Drawn as 100 x 200 about the centre (200, 150): x from 150 to 250, y from 50 to 250.
    const QRectF drawnBounds = shape.path()->bounds();
    // A small tolerance, because turning the points may leave rounding errors in the last digits.
    EXPECT_NEAR(drawnBounds.left(), 150, 1e-6);
    EXPECT_NEAR(drawnBounds.top(), 50, 1e-6);
    EXPECT_NEAR(drawnBounds.width(), 100, 1e-6);
    EXPECT_NEAR(drawnBounds.height(), 200, 1e-6);
    const QImage image = drawn::rendered(shape, QSize(400, 300));
    EXPECT_TRUE(isColor(image, 200, 150, red));
    EXPECT_TRUE(isColor(image, 200, 60, red)); // above the unrotated frame
    EXPECT_TRUE(isColor(image, 120, 150, Qt::white)); // inside the unrotated frame

    // The hit area stays the unrotated 200 x 100 frame.
    EXPECT_EQ(shape.frame(), QRectF(100, 100, 200, 100));
    // These are the same two points as in the drawing above with the answers swapped: the first is
    // blank but hit, the second is painted but missed.
    EXPECT_TRUE(shape.containsPoint(QPointF(120, 150)));
    EXPECT_FALSE(shape.containsPoint(QPointF(200, 60)));

    // Moving and resizing rebuild the path with the rotation.
    shape.moveTo(QPointF(0, 0));
    // The frame is now (0, 0, 200, 100) with its centre at (100, 50), so the turned drawing spans
    // x 50 to 150 and y -50 to 150.
    EXPECT_NEAR(shape.path()->bounds().left(), 50, 1e-6);
    EXPECT_NEAR(shape.path()->bounds().top(), -50, 1e-6);
}

// The shape's own fill decides first: if it is clear it stays clear. A visible fill is replaced by
// the look's foreground colour, unless the look has a visible fill, in which case the shape keeps
// the fill it had.
TEST(TGShapeTest, StyleFillRule)
{
    const QColor red(255, 0, 0);
    const QColor green(0, 255, 0);
    const QColor blue(0, 0, 255);
    // White with alpha 0 is a valid colour that can't be seen, unlike QColor(), which is invalid.
    // The rows use both, since either has to count as no fill in the look.
    const QColor clear(255, 255, 255, 0);
    const struct
    {
        const char *name;
        QColor shapeFill;
        QColor lookFill;
        QColor expectedFill;
    } rows[] = {
        { "visible fill, clear look fill: takes the look's foreground", red, clear, blue },
        { "visible fill, no look fill", red, QColor(), blue },
        { "clear fill stays clear", clear, clear, clear },
        { "clear fill and a visible look fill stay clear", clear, green, clear },
        { "a visible look fill is never handed on", red, green, red },
    };
    for (const auto &row : rows) {
        TGSlideLayersDataSource look;
        look.setForegroundColor(blue);
        look.setFillColor(row.lookFill);
        look.setLineWidth(9.0f);
        look.setShadow(TGShadow(QSizeF(2, -2), 1, QColor(0, 0, 0, 80)));
        // The shadow is turned on for the shape type, because the checks below expect the shape to
        // take it over.
        look.applyShadowForObjectTypeWithIndex(true, TGSlideLayersDataSource::ShapeObjectTypeIndex);

        TGShape shape(TGShape::RectangleShapeType, QPointF(0, 0), 1.0f, Qt::black, row.shapeFill);
        // A new shape counts as styled by hand, as the end of this test shows, so the mark must be
        // cleared or the look would be passed over.
        shape.setStyleCompatibleAttributesHaveBeenModified(false);
        shape.applyStyleAttributesUsingDataSource(&look);
        EXPECT_EQ(shape.fillColor().alpha(), row.expectedFill.alpha()) << row.name;
        // For a clear fill the red, green and blue parts can't be seen, so alpha alone is
        // compared.
        if (row.expectedFill.alpha() > 0) {
            EXPECT_EQ(shape.fillColor(), row.expectedFill) << row.name;
        }
        EXPECT_EQ(shape.color(), blue) << row.name;
        EXPECT_FLOAT_EQ(shape.lineWidth(), 9.0f) << row.name;
        EXPECT_EQ(shape.shadow(), look.shadow()) << row.name;
        // Applying a look sets the mark again, so a further look has no effect until the mark is
        // cleared once more.
        EXPECT_TRUE(shape.styleCompatibleAttributesHaveBeenModified()) << row.name;
    }

    // A shape whose look was set by hand, or no look, changes nothing.
    TGSlideLayersDataSource look;
    look.setForegroundColor(blue);
    TGShape shape(TGShape::RectangleShapeType, QPointF(0, 0), 1.0f, Qt::black, red);
    shape.applyStyleAttributesUsingDataSource(&look);
    EXPECT_EQ(shape.color(), QColor(Qt::black));
    shape.setStyleCompatibleAttributesHaveBeenModified(false);
    shape.applyStyleAttributesUsingDataSource(nullptr);
    EXPECT_EQ(shape.color(), QColor(Qt::black));
    // With no look the mark stays cleared too, so the shape remains open to a look applied later.
    EXPECT_FALSE(shape.styleCompatibleAttributesHaveBeenModified());
}

TEST(TGShapeTest, ShapeElementInOrderAndBack)
{
    // The fractions in this fixture show that numbers are cut and not rounded on writing: a width
    // of 2.9 becomes 2, an angle of 45.9 becomes 45 and an x of 10.8 becomes 10.
    TGShape shape(TGShape::EllipseShapeType, QPointF(0, 0), 2.9f, QColor(0, 0, 255), QColor(255, 0, 0, 51));
    shape.setAngleOfRotation(45.9);
    shape.setFrame(QRectF(10.8, 20.2, 200.6, 100.4));
    shape.setShadow(TGShadow(QSizeF(5, -7), 4, QColor(0, 0, 0, 120)));

    const std::unique_ptr<TGXMLElement> element = shape.screenObjectXMLElement();
    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("Shape"));
    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Subtype")), QStringLiteral("Ellipse"));
    // The order of the children is part of the check. A solid line adds no dash element, and the
    // style mark is not written either.
    EXPECT_EQ(drawn::childNames(*element),
        (QStringList { "Rotation", "Position", "Size", "LineWidth", "Color", "FillColor", "Shadow" }));
    EXPECT_EQ(drawn::childText(*element, "Rotation"), QStringLiteral("45"));
    EXPECT_EQ(drawn::attributeOf(*element, "Position", "X"), QStringLiteral("10"));
    EXPECT_EQ(drawn::attributeOf(*element, "Position", "Y"), QStringLiteral("20"));
    EXPECT_EQ(drawn::attributeOf(*element, "Size", "Width"), QStringLiteral("200"));
    EXPECT_EQ(drawn::attributeOf(*element, "Size", "Height"), QStringLiteral("100"));
    EXPECT_EQ(drawn::childText(*element, "LineWidth"), QStringLiteral("2"));
    // Colours are written with alpha first, as AARRGGBB. The fill's alpha of 51 is 33 in
    // hexadecimal, hence 33FF0000 below.
    EXPECT_EQ(drawn::childText(*element, "Color"), QStringLiteral("FF0000FF"));
    EXPECT_EQ(drawn::childText(*element, "FillColor"), QStringLiteral("33FF0000"));

    // This entry is expected to have no effect: the shape that is read still counts as modified,
    // so a look applied later leaves it alone.
    element->createAndAddChildNamedWithStringValue(QStringLiteral("StyleModified"), QStringLiteral("False"));
    const std::unique_ptr<TGScreenObject> object = TGSlide::screenObjectForElement(*element);
    auto *read = dynamic_cast<TGShape *>(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->shapeType(), TGShape::EllipseShapeType);
    // Reading gives back the cut numbers, so fractions are lost for good after one round of
    // writing and reading.
    EXPECT_EQ(read->frame(), QRectF(10, 20, 200, 100));
    // The angle must also reach the path. An unturned oval would be 100 high, while one turned by
    // 45 degrees is about 158 high, which the last check of this test tells apart.
    EXPECT_EQ(read->angleOfRotation(), 45);
    EXPECT_FLOAT_EQ(read->lineWidth(), 2.0f);
    EXPECT_EQ(read->color(), QColor(0, 0, 255));
    EXPECT_EQ(read->fillColor(), QColor(255, 0, 0, 51));
    EXPECT_EQ(read->shadow(), shape.shadow());
    EXPECT_TRUE(read->styleCompatibleAttributesHaveBeenModified());
    // The path was built from the read frame and turned by the read angle.
    EXPECT_GT(read->path()->bounds().height(), 100.5);
}

TEST(TGShapeTest, ReadingUnknownSubtypesAndMissingParts)
{
    auto element = drawn::parsed(QStringLiteral("<ScreenObject Type=\"Shape\" Subtype=\"Star\"/>"));
    // An element with no children must still give a shape, with an empty frame, black outline,
    // clear fill and no shadow.
    const std::unique_ptr<TGScreenObject> object = TGSlide::screenObjectForElement(*element);
    auto *shape = dynamic_cast<TGShape *>(object.get());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->shapeType(), TGShape::RectangleShapeType);
    EXPECT_EQ(shape->frame(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(shape->color(), QColor(Qt::black));
    EXPECT_EQ(shape->fillColor().alpha(), 0);
    EXPECT_FALSE(shape->shadow().has_value());
    EXPECT_EQ(shape->lineDashStyle(), 0);
    const std::unique_ptr<TGXMLElement> written = shape->screenObjectXMLElement();
    // The unknown subtype is not kept: after reading and writing, Star has become Rectangle.
    EXPECT_EQ(written->stringValueOfAttributeForName(QStringLiteral("Subtype")), QStringLiteral("Rectangle"));
    // Dash style 0 is left out when writing, which matches reading a missing entry as 0.
    EXPECT_EQ(written->firstChildElementNamedRecursiveSearch(QStringLiteral("DashStyle"), false), nullptr);
}

TEST(TGShapeTest, CopyKeepsRotationAndShadow)
{
    TGShape shape(TGShape::RectangleShapeType, QPointF(0, 0), 4.0f, Qt::blue, Qt::yellow);
    shape.setAngleOfRotation(30);
    shape.setFrame(QRectF(40, 50, 120, 80));
    shape.setShadow(TGShadow(QSizeF(3, 3), 2, QColor(0, 0, 0, 70)));

    const std::unique_ptr<TGScreenObject> object = shape.copy();
    auto *copy = dynamic_cast<TGShape *>(object.get());
    // Stops the test here if the cast failed, because the lines below use the pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->frame(), shape.frame());
    EXPECT_EQ(copy->angleOfRotation(), 30);
    // The frame is kept unrotated, so equal frames would not reveal a lost rotation. Comparing the
    // paths point by point does.
    EXPECT_EQ(copy->path()->painterPath(), shape.path()->painterPath());
    EXPECT_FLOAT_EQ(copy->lineWidth(), 4.0f);
    EXPECT_EQ(copy->color(), QColor(Qt::blue));
    EXPECT_EQ(copy->fillColor(), QColor(Qt::yellow));
    EXPECT_EQ(copy->shadow(), shape.shadow());
}

} // namespace
