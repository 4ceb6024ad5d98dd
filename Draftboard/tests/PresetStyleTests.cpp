// What each kind of preset holds and keeps: text completion and styles, widths and dashes of pens
// and lines, fills of shapes, symbols and their library, what the canvas is given, and the
// panel's five tabs as pictures.
#include "Draftboard/tests/PresetFixture.h"

#include "Draftboard/presets/ToolCustomization.h"
#include "Slidework/objects/TGDrawingObject.h"
#include "Testkit/TGTestSupport.h"
#include "Widgetry/TGGridCellView.h"

#include <QComboBox>
#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QTabWidget>
#include <QVariantMap>

namespace {

// Goes by tag rather than by position, so a test uses the same number here as in the preset
// lookups.
void selectPresetWithTag(GeneralToolCustomization &tab, int tag)
{
    tab.toolGridView()->selectCell(tab.gridCellWithTag(tag));
}

} // namespace

TEST_F(PresetTest, TypedFamilyNamesCompleteByCaseInsensitivePrefix)
{
    // The order matters, because the first family that begins with the typed text wins: "cou"
    // becomes "Courier 10 Pitch" although "Cou" further on matches in full.
    const QStringList families { QStringLiteral("Arial"), QStringLiteral("Courier 10 Pitch"),
        QStringLiteral("courier new"), QStringLiteral("Cou") };
    // A match takes over the family's own spelling, as "COURIER N" shows. Text that is longer than
    // the family it begins with, or that matches none, comes back unchanged. So does empty text,
    // although it is a prefix of every family.
    const struct
    {
        const char *typed;
        const char *completed;
    } rows[] = {
        { "cour", "Courier 10 Pitch" },
        { "COURIER N", "courier new" },
        { "cou", "Courier 10 Pitch" },
        { "Courier 10 Pitch and more", "Courier 10 Pitch and more" },
        { "xyz", "xyz" },
        { "", "" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(TextToolCustomization::completedStringInFamilies(QString::fromLatin1(row.typed), families),
            QString::fromLatin1(row.completed));
    }
}

TEST_F(PresetTest, AMissingFontFamilyKeepsThePresetsColourAndSize)
{
    // No such family is installed; the face is substituted, the look stays.
    TextToolCustomization &texts = presets().textToolCustomization();
    const auto comic = texts.textNodeWithTag(5);
    // The name is the one asked for, not that of a substituted face, so the preset can still name
    // its family.
    EXPECT_EQ(comic->fontName(), QStringLiteral("Comic Sans MS"));
    EXPECT_EQ(comic->color(), QColor::fromRgbF(0, 1, 0));
    EXPECT_DOUBLE_EQ(comic->fontSize(), 72);
    const auto missing = texts.addSampleTextWithFontFamilyFontSizeTextColor(
        QStringLiteral("No Such Family Anywhere"), 30, QColor::fromRgbF(0.6f, 0.4f, 0.2f));
    // Both sides build the colour from the same float literals and round alike, so an exact
    // comparison holds.
    EXPECT_EQ(missing->color(), QColor::fromRgbF(0.6f, 0.4f, 0.2f));
    // The canvas reads the colour from the text format's foreground, so it has to arrive there as
    // well as on the cell.
    EXPECT_EQ(presets().textPresetWithTag(missing->tag()).attributes.foreground().color(),
        QColor::fromRgbF(0.6f, 0.4f, 0.2f));
}

TEST_F(PresetTest, TextStylesAreStoredAndUnknownUnderlineStylesKept)
{
    // Written before the first call of presets(), because the tabs read the defaults when they are
    // made.
    TGUserDefaults::standardUserDefaults().setObjectForKey(
        QVariantList { QVariantMap { { "Color", "FF0000FF" }, { "FontFace", "DejaVu Sans" }, { "FontSize", 40 },
            { "Underlines", 2 }, { "Bold", true }, { "Italic", false } } },
        TextToolCustomization::DefaultsKey);
    TextToolCustomization &texts = presets().textToolCustomization();
    const auto node = texts.textNodeWithTag(0);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->underlines(), 2);
    EXPECT_TRUE(node->isBold());
    // Stored colours put alpha first: FF0000FF is alpha FF, red 00, green 00 and blue FF, an
    // opaque blue.
    EXPECT_EQ(node->color(), QColor(Qt::blue));
    EXPECT_EQ(tagsOf(lastMenu(TGCustomizedTextMenuUpdatedNotification)), (QList<int> { -2, -1, 0 }));

    selectPresetWithTag(texts, 0);
    // Selecting a preset loads its values into the panel's controls, so a later change there
    // starts from what the preset has.
    EXPECT_EQ(texts.fontSizeComboBox()->currentText(), QStringLiteral("40"));
    // Two steps: the cell is switched on first, then setFontStyle() applies the styles to the
    // selected text.
    texts.setFontStyleCellOn(TextToolCustomization::ItalicCell, true);
    texts.setFontStyle();
    restart();
    const QVariantMap stored
        = TGUserDefaults::standardUserDefaults().arrayForKey(TextToolCustomization::DefaultsKey).first().toMap();
    // Loading alone left the underline value at 2, as checked above. Applying the styles from the
    // panel turns it into 1, while bold and the size come through unchanged.
    EXPECT_EQ(stored.value("Underlines").toInt(), 1);
    EXPECT_TRUE(stored.value("Italic").toBool());
    EXPECT_TRUE(stored.value("Bold").toBool());
    EXPECT_EQ(stored.value("FontSize").toInt(), 40);
}

TEST_F(PresetTest, WidthsAreClampedAndGoToTheSelectedPreset)
{
    // Widths run from 1 to 40 with both ends included: 0.5 is raised to 1, 55 is lowered to 40,
    // and 1, 12 and 40 stay as typed.
    const struct
    {
        float typed;
        float stored;
    } rows[] = { { 0.5f, 1 }, { 55, 40 }, { 12, 12 }, { 1, 1 }, { 40, 40 } };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.typed);
        // No preset is selected in these three tabs, so the width is kept by the tab and read back
        // from there.
        presets().penToolCustomization().setLineWidth(row.typed);
        EXPECT_FLOAT_EQ(presets().penToolCustomization().lineWidth(), row.stored);
        presets().lineToolCustomization().setLineWidth(row.typed);
        EXPECT_FLOAT_EQ(presets().lineToolCustomization().lineWidth(), row.stored);
        presets().shapeToolCustomization().setLineWidth(row.typed);
        EXPECT_FLOAT_EQ(presets().shapeToolCustomization().lineWidth(), row.stored);
    }
    PenToolCustomization &pens = presets().penToolCustomization();
    selectPresetWithTag(pens, 0);
    const int posts = postsOf(TGCustomizedPensMenuUpdatedNotification);
    pens.setLineWidth(55);
    pens.lineWidth();
    // With a pen selected the width goes on to that pen, and it arrives already clamped, 55 as 40.
    EXPECT_FLOAT_EQ(pens.penWithTag(0)->lineWidth(), 40);
    EXPECT_GT(postsOf(TGCustomizedPensMenuUpdatedNotification), posts);
}

TEST_F(PresetTest, AStoredDashStyleIsRestoredOnThePathAndShownWhenSelected)
{
    // Tags follow the stored order: the record with dash style 3 becomes pen 0 and the one with 9
    // becomes pen 1.
    TGUserDefaults::standardUserDefaults().setObjectForKey(
        QVariantList { QVariantMap { { "Color", "FFFF0000" }, { "DashStyle", 3 }, { "LineWidth", 5.0 } },
            QVariantMap { { "Color", "FF000000" }, { "DashStyle", 9 }, { "LineWidth", 2.0 } } },
        PenToolCustomization::DefaultsKey);
    PenToolCustomization &pens = presets().penToolCustomization();
    const auto pen = pens.penWithTag(0);
    ASSERT_TRUE(pen);
    EXPECT_EQ(pen->lineDashStyle(), TGDrawingObject::DashDotLineDashStyle);
    // The path carries a dash pattern of its own, so restoring the style number alone would leave
    // the pen with the wrong strokes.
    EXPECT_EQ(
        pen->path().lineDash(), TGDrawingObject::dashPatternForLineDashStyle(TGDrawingObject::DashDotLineDashStyle));
    EXPECT_FLOAT_EQ(pen->lineWidth(), 5);
    // A number that is no dash style reads as solid.
    EXPECT_EQ(pens.penWithTag(1)->lineDashStyle(), TGDrawingObject::SolidLineDashStyle);
    selectPresetWithTag(pens, 0);
    // The pop-up lists the styles by number, so style 3 is also index 3.
    EXPECT_EQ(pens.dashStylePopUp()->currentIndex(), 3);
    EXPECT_FLOAT_EQ(pens.lineWidth(), 5);
}

TEST_F(PresetTest, TheDashStyleMenuDrawsItsSamplesAcrossThePopUp)
{
    const TGMenuDescription menu = LineToolCustomization::lineDashStylesMenuForContainerSize(QSizeF(120, 20));
    ASSERT_EQ(tagsOf(menu), (QList<int> { 0, 1, 2, 3, 4 }));
    const QImage solid = menu.items.first().image.pixmap(QSize(120, 10)).toImage();
    // Asserted so that the pixel reads below, up to x 110, stay inside the picture.
    ASSERT_EQ(solid.width(), 120);
    // The sample begins between x 10 and 21 and ends between x 99 and 110, at mid-height, with
    // clear margins and a clear top row. A limit of 200 instead of 255 leaves room for smoothed
    // edges.
    EXPECT_GT(qAlpha(solid.pixel(21, 5)), 200);
    EXPECT_GT(qAlpha(solid.pixel(99, 5)), 200);
    EXPECT_EQ(qAlpha(solid.pixel(10, 5)), 0);
    EXPECT_EQ(qAlpha(solid.pixel(110, 5)), 0);
    EXPECT_EQ(qAlpha(solid.pixel(60, 0)), 0);
}

TEST_F(PresetTest, ANewLineTakesTheChosenCapsAndTheTabsWidth)
{
    LineToolCustomization &lines = presets().lineToolCustomization();
    // The caps are looked up by the data of the entries, so the test does not depend on their
    // order. A style missing from the pop-up would give index -1 and leave nothing chosen.
    lines.anchorPopUp()->setCurrentIndex(lines.anchorPopUp()->findData(int(TGLine::RoundAnchorLineCapStyle)));
    lines.endCapPopUp()->setCurrentIndex(lines.endCapPopUp()->findData(int(TGLine::ArrowAnchorLineCapStyle)));
    lines.setLineWidth(7);
    lines.addItem();
    // The built-in lines hold tags 0 to 3, so the new one gets 4.
    const auto line = lines.lineWithTag(4);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->line().anchorCapStyle(), TGLine::RoundAnchorLineCapStyle);
    EXPECT_EQ(line->line().endCapStyle(), TGLine::ArrowAnchorLineCapStyle);
    EXPECT_FLOAT_EQ(line->lineWidth(), 7);
    // Colour and dashes were not touched here, so the line shows what the tab starts with.
    EXPECT_EQ(line->color(), QColor(Qt::black));
    EXPECT_EQ(line->lineDashStyle(), TGDrawingObject::SolidLineDashStyle);

    restart();
    // The five stored lines are numbered from 0 again, which gives the added one the same tag 4 as
    // before.
    const LinePreset restored = presets().linePresetWithTag(4);
    EXPECT_EQ(restored.anchorStyle, TGLine::RoundAnchorLineCapStyle);
    EXPECT_EQ(restored.endCapStyle, TGLine::ArrowAnchorLineCapStyle);
    EXPECT_FLOAT_EQ(restored.lineWidth, 7);
}

TEST_F(PresetTest, AColourForTheFillLeavesTheLineAndAMissingFillColorGivesNoFill)
{
    ShapeToolCustomization &shapes = presets().shapeToolCustomization();
    selectPresetWithTag(shapes, 0); // an unfilled ellipse
    // Comes first because it decides whether the opacity and the colour set below go to the fill
    // or to the line.
    shapes.setShapeColoringTag(ShapeToolCustomization::ShapeColoring::FillColor);
    shapes.setOpacityLevel(50);
    // Qt::red is opaque, yet the fill ends up at 0.5: the opacity set before is put onto a colour
    // chosen later.
    shapes.setColor(Qt::red);
    const auto shape = shapes.shapeWithTag(0);
    EXPECT_EQ(shape->fillColor().red(), 255);
    EXPECT_NEAR(shape->fillColor().alphaF(), 0.5, 0.01);
    EXPECT_EQ(shape->color(), QColor::fromRgbF(0, 0, 0));
    const ShapePreset preset = presets().shapePresetWithTag(0);
    EXPECT_EQ(preset.shapeType, TGShape::EllipseShapeType);
    EXPECT_EQ(preset.fillColor.red(), 255);

    // The present tabs still hold their presets in memory, so they are dropped to make the next
    // access read the new defaults. The shapes reference above is dead from here on.
    ToolPresets::discardSharedInstance();
    TGUserDefaults::standardUserDefaults().setObjectForKey(
        QVariantList { QVariantMap { { "Type", 1 }, { "Color", "FF00FF00" }, { "LineWidth", 3.0 } },
            QVariantMap { { "Type", 0 }, { "Color", "FF000000" }, { "FillColor", "800000FF" }, { "LineWidth", 1.0 } } },
        ShapeToolCustomization::DefaultsKey);
    // A missing fill reads as an invalid colour, which differs from a valid colour that is fully
    // transparent.
    EXPECT_FALSE(presets().shapePresetWithTag(0).fillColor.isValid());
    // Alpha comes first in 800000FF: hexadecimal 80 is 128, followed by no red, no green and a
    // blue of 255.
    EXPECT_EQ(presets().shapePresetWithTag(1).fillColor, QColor(0, 0, 255, 128));
    EXPECT_EQ(presets().shapePresetWithTag(1).shapeType, TGShape::RectangleShapeType);
    restart();
    const QVariantList stored = TGUserDefaults::standardUserDefaults().arrayForKey(ShapeToolCustomization::DefaultsKey);
    // A shape without a fill is stored by leaving the key out, so that it loads without a fill
    // again.
    EXPECT_FALSE(stored.at(0).toMap().contains("FillColor"));
    EXPECT_EQ(stored.at(1).toMap().value("FillColor").toString(), QStringLiteral("800000FF"));
}

TEST_F(PresetTest, SymbolsComeFromTheLibraryOncePerName)
{
    TGUserDefaults::standardUserDefaults().setObjectForKey(
        QVariantList { QVariantMap { { "Title", "Gone7" }, { "Color", "FF00FF00" } },
            QVariantMap { { "Title", "Star2" }, { "Color", "6600FF00" } } },
        SymbolToolCustomization::DefaultsKey);
    // Capturing must begin before the tabs are made, because the missing symbol is logged while
    // the presets are read.
    TGLogCapture log;
    SymbolToolCustomization &symbols = presets().symbolToolCustomization();
    EXPECT_TRUE(log.contains(QStringLiteral("Symbol named \"Gone7\" was not found in the Symbols directory.")));
    // The record without a picture is dropped and uses up no number, so Star2, second in the
    // store, gets tag 100.
    ASSERT_EQ(symbols.numberOfPresets(), 1);
    const auto star = symbols.symbolWithTag(100);
    EXPECT_EQ(star->title(), QStringLiteral("Star2"));
    // Alpha 0x66, which is 102 of 255 or 0.4, stays in the colour and does not become the symbol's
    // opacity, which remains at 1.
    EXPECT_EQ(star->color().alpha(), 0x66);
    EXPECT_DOUBLE_EQ(star->opacityLevel(), 1.0);
    // Nothing is chosen in the picker yet, so there is nothing to add.
    EXPECT_FALSE(symbols.addGridCellAllowed());

    const auto pickerCellTitled = [&symbols](const QString &title) {
        for (const auto &cell : symbols.symbolPicker()->symbolPickerView()->cells())
            if (cell->title() == title)
                return cell;
        // Without a match the result is an empty pointer. Its type must equal that of the cells
        // returned above, or the lambda's return type could not be deduced.
        return std::shared_ptr<TGGridCell>();
    };
    symbols.symbolPicker()->symbolPickerView()->selectCell(pickerCellTitled(QStringLiteral("Star2")));
    // Star2 is in the grid already and a name may appear there only once; heart3 is still free.
    EXPECT_FALSE(symbols.addGridCellAllowed());
    symbols.symbolPicker()->symbolPickerView()->selectCell(pickerCellTitled(QStringLiteral("heart3")));
    EXPECT_TRUE(symbols.addGridCellAllowed());
    symbols.addItem();
    EXPECT_EQ(symbols.symbolWithTag(101)->title(), QStringLiteral("heart3"));

    const SymbolPreset preset = presets().symbolPresetWithTag(101);
    EXPECT_EQ(preset.symbolName, QStringLiteral("heart3"));
    // A symbol that was given no colour carries one with alpha 0.
    EXPECT_EQ(preset.color.alpha(), 0);
}

TEST_F(PresetTest, TheCanvasGetsTheChosenPresetOrTheFirst)
{
    PenToolCustomization &pens = presets().penToolCustomization();
    // The built-in pens differ in width, 2 for the first and 6 for the third, so the width shows
    // which one was delivered.
    EXPECT_FLOAT_EQ(presets().penPresetWithTag(2).lineWidth, 6);
    EXPECT_EQ(presets().penPresetWithTag(2).color, QColor::fromRgbF(1, 0, 0));
    // Nothing chosen, or "Customize..." last chosen: the first preset.
    EXPECT_FLOAT_EQ(presets().penPresetWithTag(-1).lineWidth, 2);
    EXPECT_FLOAT_EQ(presets().penPresetWithTag(-2).lineWidth, 2);
    while (pens.numberOfPresets() > 0) {
        pens.toolGridView()->selectCell(pens.toolGridView()->cells().first());
        pens.removeItem();
    }
    // No presets left: the first built-in one.
    EXPECT_FLOAT_EQ(presets().penPresetWithTag(0).lineWidth, 2);
    EXPECT_EQ(presets().penPresetWithTag(0).color, QColor::fromRgbF(0, 0, 0));
    // The other tabs are untouched by the emptied pens: text 3 is still the built-in one of 48
    // points.
    EXPECT_EQ(presets().textPresetWithTag(3).attributes.fontPointSize(), 48);
    EXPECT_TRUE(ToolPresets::isSymbolPresetTag(100));
    // Checks both sides of the border: 99 can still be a shape, 100 is the first symbol.
    EXPECT_FALSE(ToolPresets::isSymbolPresetTag(99));
}

TEST_F(PresetTest, ThePanelsFiveTabsArePictured)
{
    ToolCustomization &panel = presets().toolCustomization();
    panel.resize(760, 560);
    // The environment variable wins; the folder compiled into the tests is used when it is not
    // set.
    const QString output = qEnvironmentVariable("TG_TEST_OUTPUT_DIR", QStringLiteral(TG_DRAFTBOARD_TEST_OUTPUT));
    ASSERT_TRUE(QDir().mkpath(output));
    // A pen is selected so that the picture of its tab shows the controls with a preset's values.
    presets().penToolCustomization().toolGridView()->selectCell(presets().penToolCustomization().gridCellWithTag(1));
    const QStringList names { QStringLiteral("text"), QStringLiteral("pens"), QStringLiteral("lines"),
        QStringLiteral("shapes"), QStringLiteral("symbols") };
    // The index is cast to the panel type, so these names must stay in the order of the tabs, or a
    // picture would be saved under the name of another tab.
    for (int index = 0; index < names.size(); ++index) {
        panel.showCustomizationPanelForType(GeneralToolCustomization::PanelType(index));
        const QImage picture = panel.grab().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(
            picture.save(QDir(output).filePath(QStringLiteral("ToolCustomization-%1.png").arg(names.at(index)))));
    }
    panel.hide();
}
