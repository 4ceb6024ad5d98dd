/*
 * Checks a picture symbol, the library folder it takes its pictures from and the grid that offers
 * them for choice. The fixture writes a small library of PNG files into a temporary folder and
 * points TANAGER_SUPPORT_DIR at it, so the static calls of TGSymbolManager find known files. The
 * tests follow a symbol from name lookup through tinting, drawing, writing to XML, reading back
 * and copying, and then drive the picker with mouse clicks. Pixel positions and sizes are chosen
 * so that a wrong scale, colour or shape gives a different result. That ties the expected numbers
 * to the pictures made in SetUp.
 */
#include "Slidework/objects/TGSymbol.h"

#include "Slidework/inspectors/TGSymbolPicker.h"
#include "Slidework/objects/TGSymbolManager.h"
#include "Slidework/slide/TGSlide.h"
#include "Testkit/TGScopedEnvironment.h"
#include "Toolbelt/TGShadow.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGGridCellView.h"

#include "TGDrawnTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using drawn::isColor;

namespace {

// A library of its own for each test: Star.png (10 x 10, black with a white centre),
// Arrow.PNG (6 x 12, black left half, clear right half), beta.png (4 x 4 green) and a text file.
class TGSymbolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here leaves SetUp and keeps the test body from running, so no test works
        // on a half-made library.
        ASSERT_TRUE(m_support.isValid());
        // The variable has to be set before a test first asks TGSymbolManager for anything,
        // because the library is looked up under this folder.
        m_supportDirectory.emplace("TANAGER_SUPPORT_DIR", QFile::encodeName(m_support.path()));
        m_symbols = m_support.filePath(QStringLiteral("Symbols"));
        ASSERT_TRUE(QDir().mkpath(m_symbols));

        // A new QImage has undefined pixels, so each picture is filled before single pixels are
        // set.
        QImage star(10, 10, QImage::Format_ARGB32);
        star.fill(Qt::black);
        // Rows and columns 3 to 6 turn white, a 4 x 4 square with a black border of 3 on each
        // side. Pixel (0, 0) is therefore black and (4, 4) white, which the tint test relies on.
        for (int y = 3; y < 7; ++y) {
            for (int x = 3; x < 7; ++x)
                star.setPixelColor(x, y, Qt::white);
        }
        ASSERT_TRUE(star.save(symbolPath("Star.png"), "PNG"));
        QImage arrow(6, 12, QImage::Format_ARGB32);
        arrow.fill(Qt::transparent);
        for (int y = 0; y < 12; ++y) {
            // Columns 0 to 2 are black and 3 to 5 stay clear, so a test can tell the shape from
            // its empty part by x alone.
            for (int x = 0; x < 3; ++x)
                arrow.setPixelColor(x, y, Qt::black);
        }
        // The upper-case extension is deliberate: it shows that the library accepts PNG files
        // whatever the case of the suffix.
        ASSERT_TRUE(arrow.save(symbolPath("Arrow.PNG"), "PNG"));
        QImage beta(4, 4, QImage::Format_ARGB32);
        beta.fill(QColor(0, 255, 0));
        ASSERT_TRUE(beta.save(symbolPath("beta.png"), "PNG"));
        QFile notes(symbolPath("notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("not a symbol");
    }

    // Only builds the path, whether or not the file exists. It needs m_symbols, so SetUp must have
    // assigned that first.
    QString symbolPath(const char *fileName) const { return QDir(m_symbols).filePath(QLatin1String(fileName)); }

    // Members are destroyed in reverse order, so the environment object declared below goes before
    // this one removes the folder. Keep the two in this order.
    QTemporaryDir m_support;
    std::optional<TGScopedEnvironment> m_supportDirectory; // set while the folder exists
    QString m_symbols;
};

TEST_F(TGSymbolTest, LibraryListsItsPNGFilesByName)
{
    EXPECT_EQ(TGSymbolManager::symbolsDirectory(), m_symbols);
    // The order ignores case: comparing plain character codes would put "Star" before "beta".
    EXPECT_EQ(TGSymbolManager::symbolNames(), (QStringList { "Arrow", "beta", "Star" }));
    EXPECT_EQ(
        TGSymbolManager::symbolFileNamesWithFullPaths(false), (QStringList { "Arrow.PNG", "beta.png", "Star.png" }));
    EXPECT_EQ(TGSymbolManager::symbolFileNamesWithFullPaths(true).last(), symbolPath("Star.png"));
    EXPECT_EQ(TGSymbolManager::indexOfSymbolForName(QStringLiteral("Star")), 2);
    // Lookup does respect case, unlike the sorting, so "star" does not find "Star".
    EXPECT_EQ(TGSymbolManager::indexOfSymbolForName(QStringLiteral("star")), TGSymbolManager::NotFound);
    EXPECT_EQ(TGSymbolManager::indexOfSymbolForName(QStringLiteral("notes")), TGSymbolManager::NotFound);
    EXPECT_EQ(TGSymbolManager::indexOfSymbolForName(QString()), TGSymbolManager::NotFound);
    EXPECT_EQ(TGSymbolManager::symbolNameWithinNamesListAtIndex(1), QStringLiteral("beta"));
    // With three symbols the valid indexes are 0 to 2. One past the end and a negative index both
    // give a null string.
    EXPECT_TRUE(TGSymbolManager::symbolNameWithinNamesListAtIndex(3).isNull());
    EXPECT_TRUE(TGSymbolManager::symbolNameWithinNamesListAtIndex(-1).isNull());

    // Pictures: natural size, or stretched to the size asked for. A name from the library is
    // found whatever the case of its file's extension.
    EXPECT_EQ(
        TGSymbolManager::imageForSymbolNameOfDesiredSize(QStringLiteral("Arrow"), QSizeF(0, 0)).size(), QSize(6, 12));
    // The 6 x 12 picture grows by 4 across and by 2 down, so its proportions are not kept. The
    // black half then covers x 0 to 11, which puts x = 4 inside it and x = 20 in the clear half.
    const QImage stretched = TGSymbolManager::imageForSymbolNameOfDesiredSize(QStringLiteral("Arrow"), QSizeF(24, 24));
    EXPECT_EQ(stretched.size(), QSize(24, 24));
    EXPECT_TRUE(isColor(stretched, 4, 12, Qt::black));
    EXPECT_EQ(stretched.pixelColor(20, 12).alpha(), 0);
    EXPECT_TRUE(TGSymbolManager::imageForSymbolNameOfDesiredSize(QStringLiteral("notes"), QSizeF()).isNull());
    // The path leads back to the real Star.png, yet no picture is expected: the argument has to be
    // a name from the library, not a path.
    EXPECT_TRUE(TGSymbolManager::imageForSymbolNameOfDesiredSize(QStringLiteral("../Symbols/Star"), QSizeF()).isNull());
    EXPECT_TRUE(TGSymbolManager::imageForSymbolNameOfDesiredSize(QString(), QSizeF()).isNull());

    // A size of zero asks for natural sizes here too, and the pictures come in the order of the
    // names: Arrow, beta, Star.
    const QList<QImage> images = TGSymbolManager::symbolImagesOfDesiredSize(QSizeF(0, 0));
    ASSERT_EQ(images.size(), 3);
    EXPECT_EQ(images.at(0).size(), QSize(6, 12));
    EXPECT_EQ(images.at(1).size(), QSize(4, 4));
    for (const QImage &image : TGSymbolManager::symbolImagesOfDesiredSize(QSizeF(16, 16)))
        EXPECT_EQ(image.size(), QSize(16, 16));

    // Without the folder the library is empty.
    ASSERT_TRUE(QDir(m_symbols).removeRecursively());
    // The names were already read earlier in this test, so an empty list now shows that the folder
    // is read again and no old listing is kept.
    EXPECT_TRUE(TGSymbolManager::symbolNames().isEmpty());
    EXPECT_TRUE(TGSymbolManager::symbolImagesOfDesiredSize(QSizeF()).isEmpty());
    EXPECT_TRUE(TGSymbolManager::imageForSymbolNameOfDesiredSize(QStringLiteral("Star"), QSizeF()).isNull());
}

TEST_F(TGSymbolTest, TintFollowsTheColourAndTheShape)
{
    const QColor red(255, 0, 0);
    // The name is given with its extension, and the title is expected without it. The point
    // becomes the top left corner and the picture's natural 10 x 10 gives the size.
    TGSymbol symbol(QStringLiteral("Star.png"), QPointF(5, 6));
    EXPECT_EQ(symbol.title(), QStringLiteral("Star"));
    EXPECT_EQ(symbol.frame(), QRectF(5, 6, 10, 10));
    // A colour with alpha 0 means untinted, and then there is no altered picture at all.
    EXPECT_EQ(symbol.color().alpha(), 0);
    EXPECT_TRUE(symbol.alteredImage().isNull());
    EXPECT_EQ(symbol.inspectorPropertiesClassName(), QStringLiteral("TGSymbolProperties"));

    symbol.setColor(red);
    ASSERT_FALSE(symbol.alteredImage().isNull());
    EXPECT_TRUE(isColor(symbol.alteredImage(), 0, 0, red, 2)); // black takes the colour
    EXPECT_TRUE(isColor(symbol.alteredImage(), 4, 4, Qt::white, 2)); // white stays white

    // Another symbol shows its own shape in the same red, in the frame it had.
    symbol.setSymbolForNameUseNaturalSymbolSize(QStringLiteral("Arrow"), false);
    EXPECT_EQ(symbol.frame(), QRectF(5, 6, 10, 10));
    // The tinted picture has the natural size of the new shape, although the frame stays 10 x 10.
    // Stretching happens only when drawing.
    EXPECT_EQ(symbol.alteredImage().size(), QSize(6, 12));
    EXPECT_TRUE(isColor(symbol.alteredImage(), 1, 6, red, 2));
    // Column 5 lies in Arrow's clear half. Tinting must leave it clear and not fill the whole
    // rectangle with red.
    EXPECT_EQ(symbol.alteredImage().pixelColor(5, 6).alpha(), 0);

    // Drawn stretched into the frame, tinted.
    symbol.setFrame(QRectF(0, 0, 40, 40));
    // Arrow's three black columns of six cover x 0 to 19 of the 40 wide frame. So (8, 20) is
    // tinted, and (32, 20) shows the white ground through the clear half.
    QImage image = drawn::rendered(symbol, QSize(40, 40));
    EXPECT_TRUE(isColor(image, 8, 20, red));
    EXPECT_TRUE(isColor(image, 32, 20, Qt::white));

    // A clear colour shows the picture's own colours.
    symbol.setColor(Qt::transparent);
    EXPECT_TRUE(symbol.alteredImage().isNull());
    image = drawn::rendered(symbol, QSize(40, 40));
    EXPECT_TRUE(isColor(image, 8, 20, Qt::black));
}

TEST_F(TGSymbolTest, OpacityIsClampedAndLeavesTheColours)
{
    const struct
    {
        // The level handed to the setter, and below it the level expected back. The row with 0.0
        // shows that zero is kept as a real value and not taken for unset.
        qreal level;
        qreal stored;
    } rows[] = { { 1.7, 1.0 }, { -0.2, 0.0 }, { 0.5, 0.5 }, { 0.0, 0.0 } };
    for (const auto &row : rows) {
        TGSymbol symbol(QStringLiteral("beta"), QPointF(0, 0));
        // Both colours are partly clear on purpose. If opacity were multiplied into them, a level
        // of 0.5 would turn 200 into 100, and the alpha checks below would notice.
        symbol.setColor(QColor(255, 0, 0, 200));
        symbol.setFillColor(QColor(0, 0, 255, 100));
        symbol.setOpacityLevel(row.level);
        EXPECT_DOUBLE_EQ(symbol.opacityLevel(), row.stored) << row.level;
        EXPECT_EQ(symbol.color().alpha(), 200);
        EXPECT_EQ(symbol.fillColor().alpha(), 100);
    }

    TGSymbol symbol(QStringLiteral("beta"), QPointF(0, 0));
    symbol.setOpacityLevel(0.5);
    // On a transparent ground the alpha of the result comes from the symbol alone: 0.5 x 255 is
    // 127.5, so about 128. Pixel (2, 2) lies within the 4 x 4 picture.
    const QImage image = drawn::rendered(symbol, QSize(8, 8), Qt::transparent);
    EXPECT_NEAR(image.pixelColor(2, 2).alpha(), 128, 2);
}

TEST_F(TGSymbolTest, SymbolElementInOrderAndBack)
{
    TGSymbol symbol(QStringLiteral("Star"), QPointF(30.6, 40.2));
    // Position and size have fractions to show how they are written. They are cut off and not
    // rounded: 64.9 is stored as 64, and 30.6 comes back as 30.
    symbol.setSize(QSizeF(64.9, 32.1));
    symbol.setColor(QColor(0, 0, 255));
    symbol.setShadow(TGShadow(QSizeF(2, -2), 3, QColor(0, 0, 0, 90)));

    const std::unique_ptr<TGXMLElement> element = symbol.screenObjectXMLElement();
    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("Symbol"));
    // The order of the children is part of the check, so adding or moving an element in the writer
    // needs a change here.
    EXPECT_EQ(
        drawn::childNames(*element), (QStringList { "Rotation", "Position", "Size", "ShapeName", "Color", "Shadow" }));
    EXPECT_EQ(drawn::childText(*element, "ShapeName"), QStringLiteral("Star"));
    EXPECT_EQ(drawn::attributeOf(*element, "Size", "Width"), QStringLiteral("64"));
    // Eight hex digits with alpha first, then red, green and blue: opaque blue is FF, 00, 00, FF.
    EXPECT_EQ(drawn::childText(*element, "Color"), QStringLiteral("FF0000FF"));

    // Read through the dispatcher: the stored size stays, not the picture's natural one.
    const std::unique_ptr<TGScreenObject> object = TGSlide::screenObjectForElement(*element);
    // The cast shows that the dispatcher chose the class from the Type attribute. The pointer only
    // borrows; object keeps ownership.
    auto *read = dynamic_cast<TGSymbol *>(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->title(), QStringLiteral("Star"));
    EXPECT_EQ(read->frame(), QRectF(30, 40, 64, 32));
    EXPECT_EQ(read->color(), QColor(0, 0, 255));
    // The tinted picture is made again while reading, with no further call to setColor.
    EXPECT_FALSE(read->alteredImage().isNull());
    EXPECT_EQ(read->shadow(), symbol.shadow());
}

TEST_F(TGSymbolTest, ReadingNamesAndColours)
{
    const struct
    {
        // XML put in place of %1 in the element below, after Rotation and Size.
        const char *children;
        const char *title;
        // Alpha expected after reading: 0 stands for untinted, 255 for an opaque tint. Unreadable
        // colour text also ends as untinted, while a missing picture does not lose its colour.
        int colorAlpha;
    } rows[] = {
        { "<Name>Arrow</Name><ShapeName>Star</ShapeName>", "Arrow", 0 }, // Name wins
        { "<ShapeName>Star</ShapeName><Color>FF000000</Color>", "Star", 0 }, // opaque black: untinted
        { "<ShapeName>Star</ShapeName><Color>ff000000</Color>", "Star", 0 },
        { "<ShapeName>Star</ShapeName><Color>FFFF0000</Color>", "Star", 255 },
        { "<ShapeName>Star</ShapeName><Color>garbage</Color>", "Star", 0 },
        { "<ShapeName>Missing</ShapeName><Color>FFFF0000</Color>", "Missing", 255 },
    };
    for (const auto &row : rows) {
        auto element = drawn::parsed(
            QStringLiteral("<ScreenObject Type=\"Symbol\"><Rotation>0</Rotation><Size Width=\"20\" Height=\"30\"/>%1"
                           "</ScreenObject>")
                .arg(QLatin1String(row.children)));
        const std::unique_ptr<TGSymbol> symbol = TGSymbol::instanceForXMLElement(*element);
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->title(), QLatin1String(row.title)) << row.children;
        EXPECT_EQ(symbol->color().alpha(), row.colorAlpha) << row.children;
        // The stored 20 x 30 holds in every row, even for "Missing", which has no picture to take
        // a size from.
        EXPECT_EQ(symbol->size(), QSizeF(20, 30)) << row.children;
    }

    // A name the library lacks: no picture, nothing drawn, still written by its name.
    auto element
        = drawn::parsed(QStringLiteral("<ScreenObject Type=\"Symbol\"><ShapeName>Missing</ShapeName></ScreenObject>"));
    const std::unique_ptr<TGSymbol> missing = TGSymbol::instanceForXMLElement(*element);
    ASSERT_NE(missing, nullptr);
    // An unknown name still gives an object. Only the picture and its data are empty, and the name
    // survives, so saving a slide does not lose the reference.
    EXPECT_TRUE(missing->symbolImage().isNull());
    EXPECT_FALSE(missing->objectData().isValid());
    EXPECT_EQ(drawn::childText(*missing->screenObjectXMLElement(), "ShapeName"), QStringLiteral("Missing"));
}

TEST_F(TGSymbolTest, CopyKeepsFrameTintAndOpacity)
{
    TGSymbol symbol(QStringLiteral("Arrow"), QPointF(10, 20));
    // Unlike Arrow's natural 6 x 12, so a copy that fell back to the natural size would fail the
    // frame check.
    symbol.setSize(QSizeF(60, 40));
    symbol.setColor(QColor(0, 128, 0));
    symbol.setOpacityLevel(0.25);
    symbol.setShadow(TGShadow(QSizeF(1, 1), 1, QColor(0, 0, 0, 40)));

    const std::unique_ptr<TGScreenObject> object = symbol.copy();
    auto *copy = dynamic_cast<TGSymbol *>(object.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->title(), QStringLiteral("Arrow"));
    EXPECT_EQ(copy->frame(), QRectF(10, 20, 60, 40));
    EXPECT_EQ(copy->color(), QColor(0, 128, 0));
    // QImage compares size and pixels here, so the copy must carry an equal tinted picture and not
    // just the same colour.
    EXPECT_EQ(copy->alteredImage(), symbol.alteredImage());
    EXPECT_DOUBLE_EQ(copy->opacityLevel(), 0.25);
    EXPECT_EQ(copy->shadow(), symbol.shadow());
}

// Records each report so that a test can count them and see who sent them. A null cell is stored
// as a null string, so such a call would still be counted.
class PickingDelegate : public TGSymbolPickerSelectionDelegate
{
public:
    void symbolPickerSelectedSymbol(TGSymbolPicker *symbolPicker, TGGridCell *selectedSymbol) override
    {
        picker = symbolPicker;
        picked.append(selectedSymbol ? selectedSymbol->title() : QString());
    }
    TGSymbolPicker *picker = nullptr;
    QStringList picked;
};

// Overrides nothing and derives from the plain delegate type, not the selection one, so the picker
// has no selection method to call on it.
class DeafDelegate : public TGSymbolPickerDelegate
{
};

TEST_F(TGSymbolTest, PickerShowsTheLibraryInThreeColumnsAndReportsTheChoice)
{
    // A fourth picture is needed to start a second row. It is saved before the picker is made, so
    // that the grid includes it.
    QImage fourth(8, 8, QImage::Format_ARGB32);
    fourth.fill(Qt::blue);
    ASSERT_TRUE(fourth.save(symbolPath("zeta.png"), "PNG"));

    TGSymbolPicker picker(QSizeF(32, 32));
    TGGridCellView *grid = picker.symbolPickerView();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(picker.symbolPickerScrollView()->widget(), grid);
    EXPECT_EQ(grid->columns(), 3);
    // This list shares ownership of the cells and is kept through the clicks, so later checks see
    // the selection change on these same objects.
    const QList<std::shared_ptr<TGGridCell>> cells = grid->cells();
    ASSERT_EQ(cells.size(), 4);
    const QStringList titles { "Arrow", "beta", "Star", "zeta" };
    for (int i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells.at(i)->tag(), i);
        EXPECT_EQ(cells.at(i)->title(), titles.at(i));
        EXPECT_EQ(cells.at(i)->image().size(), QSize(32, 32));
        EXPECT_FALSE(cells.at(i)->isSelected());
    }
    // Three to a row, 3 points apart.
    EXPECT_EQ(cells.at(1)->frame(), QRectF(38, 3, 32, 32));
    // Columns and rows start at 3 and repeat every 32 + 3 = 35 points. Cell 3 is the first in the
    // second row, so its x is 3 and its y is 3 + 35 = 38.
    EXPECT_EQ(cells.at(3)->frame(), QRectF(3, 38, 32, 32));

    // A delegate that does not listen is not told; the choice is kept all the same.
    DeafDelegate deaf;
    picker.setDelegate(&deaf);
    // The middle of cell 1: 38 + 16 across and 3 + 16 down.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(54, 19));
    ASSERT_NE(picker.selectedSymbolCell(), nullptr);
    EXPECT_EQ(picker.selectedSymbolCell()->title(), QStringLiteral("beta"));
    EXPECT_TRUE(cells.at(1)->isSelected());

    PickingDelegate listener;
    picker.setDelegate(&listener);
    // The middle of cell 3, in the second row. The list below holds only "zeta", so the earlier
    // choice of "beta" is not reported to the new delegate.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(19, 54));
    EXPECT_EQ(listener.picked, QStringList { "zeta" });
    EXPECT_EQ(listener.picker, &picker);
    EXPECT_EQ(picker.selectedSymbolCell()->title(), QStringLiteral("zeta"));
    // The first cells end at 35 and the next begin at 38, so (36, 36) falls in the gap both ways.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(36, 36)); // between cells: nothing
    EXPECT_EQ(listener.picked.size(), 1);

    picker.selectSymbolByTitle(QStringLiteral("Star"));
    // Choosing by title moves the selection: "Star" gains it and "zeta", chosen by the last click,
    // loses it.
    EXPECT_TRUE(cells.at(2)->isSelected());
    EXPECT_FALSE(cells.at(3)->isSelected());
    picker.deselectAllSymbols();
    for (const auto &cell : cells)
        EXPECT_FALSE(cell->isSelected());

    picker.releaseTopLevelNibObjects();
    // After the release the picker gives a null view, so callers must not keep using the grid
    // pointer they fetched earlier.
    EXPECT_EQ(picker.symbolPickerView(), nullptr);
    picker.selectSymbolByTitle(QStringLiteral("Star")); // harmless afterwards
}

TEST_F(TGSymbolTest, PickerOfAnEmptyLibraryHasNoCells)
{
    // The folder goes before the picker is made, so the picker starts with no library at all.
    ASSERT_TRUE(QDir(m_symbols).removeRecursively());
    TGSymbolPicker picker(QSizeF(32, 32));
    // The view itself still exists, and only its list of cells is empty.
    EXPECT_TRUE(picker.symbolPickerView()->cells().isEmpty());
    EXPECT_TRUE(picker.gridCellsOfExistingSymbolsOfDesiredSize(QSizeF(16, 16)).isEmpty());
}

} // namespace
