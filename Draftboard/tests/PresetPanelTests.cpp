// The tool customisation panel and what its tabs share: the menus they post, numbering by tag,
// opacity, writing the presets, and the editing tools showing the menus.
#include "Draftboard/tests/PresetFixture.h"

#include "Draftboard/presets/CustomizedShapesAndSymbols.h"
#include "Draftboard/presets/ToolCustomization.h"
#include "Widgetry/TGGridCellView.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSet>
#include <QTabWidget>

namespace {

// Tags in the order of the grid's cells, so comparing the list checks the position of the presets
// as well as their numbers.
QList<int> tagsOfCells(const GeneralToolCustomization &tab)
{
    QList<int> tags;
    for (const auto &cell : tab.toolGridView()->cells())
        tags << cell->tag();
    return tags;
}

// Selects by position, not by tag: the two differ once a preset was removed or the tab was reset.
// The index must lie within the grid's cells.
void selectPresetAt(GeneralToolCustomization &tab, int index)
{
    tab.toolGridView()->selectCell(tab.toolGridView()->cells().at(index));
}

} // namespace

TEST_F(PresetTest, FirstStartMenusHoldCustomizeASeparatorAndTheBuiltInPresets)
{
    presets().notifyOfToolCustomizationMenuUpdate();
    // Tag -2 is the Customize item and -1 a separator; the presets of a tab count up from 0.
    EXPECT_EQ(tagsOf(lastMenu(TGCustomizedPensMenuUpdatedNotification)), (QList<int> { -2, -1, 0, 1, 2 }));
    EXPECT_EQ(tagsOf(lastMenu(TGCustomizedLinesMenuUpdatedNotification)), (QList<int> { -2, -1, 0, 1, 2, 3 }));
    // Shapes and symbols share one menu. The four shapes count from 0 and the symbols from 100,
    // with a second separator between them, so a tag alone tells which tab a preset belongs to.
    EXPECT_EQ(tagsOf(lastMenu(TGCustomizedShapesAndSymbolsMenuUpdatedNotification)),
        (QList<int> { -2, -1, 0, 1, 2, 3, -1, 100, 101, 102 }));

    const TGMenuDescription text = lastMenu(TGCustomizedTextMenuUpdatedNotification);
    // Asserted because the indexed reads below would run past the end of a shorter menu. Ten is
    // Customize, the separator and eight presets.
    ASSERT_EQ(text.items.size(), 10);
    EXPECT_EQ(text.items.at(0).title, QStringLiteral("Customize..."));
    EXPECT_TRUE(text.items.at(1).isSeparator);
    const QStringList titles { QStringLiteral("Arial 72"), QStringLiteral("Arial 72"), QStringLiteral("Arial 72"),
        QStringLiteral("Times New Roman 48"), QStringLiteral("Times New Roman 72"), QStringLiteral("Comic Sans MS 72"),
        QStringLiteral("Courier New 72"), QStringLiteral("Verdana 72") };
    // The preset with tag i stands at index i + 2, after Customize and the separator.
    for (int i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text.items.at(i + 2).title, titles.at(i));
        EXPECT_EQ(text.items.at(i + 2).tag, i);
        // Shown at half the preset's size.
        ASSERT_TRUE(text.items.at(i + 2).font.has_value());
        // Preset 3 is the one of 48 points and shows at 24; the others have 72 and show at 36.
        EXPECT_DOUBLE_EQ(text.items.at(i + 2).font->pointSizeF(), i == 3 ? 24.0 : 36.0);
    }
    QStringList symbolTitles;
    for (const auto &cell : presets().symbolToolCustomization().toolGridView()->cells())
        symbolTitles << cell->title();
    // Star2 is in the library too, but is not one of the built-in presets.
    EXPECT_EQ(symbolTitles,
        (QStringList { QStringLiteral("Circle1"), QStringLiteral("heart3"), QStringLiteral("Triangle6") }));
}

TEST_F(PresetTest, ATabWithoutPresetsPostsOnlyCustomizeAndTheSymbolsNothing)
{
    PenToolCustomization &pens = presets().penToolCustomization();
    // The grid closes up after a removal, so cell 0 exists for as long as presets remain. The loop
    // ends only because each removeItem() takes the selected one away.
    while (pens.numberOfPresets() > 0) {
        selectPresetAt(pens, 0);
        pens.removeItem();
    }
    // The separator goes together with the last pen.
    EXPECT_EQ(tagsOf(lastMenu(TGCustomizedPensMenuUpdatedNotification)), (QList<int> { -2 }));

    SymbolToolCustomization &symbols = presets().symbolToolCustomization();
    while (symbols.numberOfPresets() > 0) {
        selectPresetAt(symbols, 0);
        symbols.removeItem();
    }
    // The symbols bring no Customize item of their own, as the one of the shapes serves the joint
    // menu. Without symbols that menu also loses its second separator.
    EXPECT_TRUE(symbols.customizedToolMenu().items.isEmpty());
    EXPECT_EQ(
        tagsOf(lastMenu(TGCustomizedShapesAndSymbolsMenuUpdatedNotification)), (QList<int> { -2, -1, 0, 1, 2, 3 }));
}

TEST_F(PresetTest, RemovingAPresetNeverMakesTwoShareATag)
{
    PenToolCustomization &pens = presets().penToolCustomization();
    selectPresetAt(pens, 1); // tag 1 of 0, 1, 2
    pens.removeItem();
    pens.addItem();
    // The new pen is numbered after the highest tag left, not into the gap: with 0 and 2 remaining
    // it gets 3.
    EXPECT_EQ(tagsOfCells(pens), (QList<int> { 0, 2, 3 }));
    // The newest one removed: its tag is free again.
    selectPresetAt(pens, 2);
    // Cell 2 holds tag 3, so 0 and 2 remain once more and the next pen gets 3 again.
    pens.removeItem();
    pens.addItem();
    EXPECT_EQ(tagsOfCells(pens), (QList<int> { 0, 2, 3 }));

    // The text tab removes the last preset when none is selected.
    TextToolCustomization &texts = presets().textToolCustomization();
    // Tag 7 goes and the new text receives it again. Had the first text been removed instead, the
    // list below would begin at 1.
    texts.removeItem();
    texts.addItem();
    EXPECT_EQ(tagsOfCells(texts), (QList<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));
}

TEST_F(PresetTest, AfterAResetNumberingGoesOnAndAfterARestartStartsAgain)
{
    presets().penToolCustomization().resetToDefaults();
    // The built-in pens come back under the numbers that follow the old ones, 0 to 2 becoming 3 to
    // 5, so a tag remembered from before the reset matches none of them.
    EXPECT_EQ(tagsOfCells(presets().penToolCustomization()), (QList<int> { 3, 4, 5 }));
    presets().symbolToolCustomization().resetToDefaults();
    EXPECT_EQ(tagsOfCells(presets().symbolToolCustomization()), (QList<int> { 103, 104, 105 }));

    restart();
    // Presets read back from the store are numbered by position, from 0 for pens and from 100 for
    // symbols.
    EXPECT_EQ(tagsOfCells(presets().penToolCustomization()), (QList<int> { 0, 1, 2 }));
    EXPECT_EQ(tagsOfCells(presets().symbolToolCustomization()), (QList<int> { 100, 101, 102 }));
}

TEST_F(PresetTest, ShapeTagsStayBelowTheSymbols)
{
    ShapeToolCustomization &shapes = presets().shapeToolCustomization();
    // Thirty resets of four shapes need 120 numbers, more than the 100 that lie below the first
    // symbol tag, so the numbering has to return to low tags on the way.
    for (int reset = 0; reset < 30; ++reset)
        shapes.resetToDefaults();
    const QList<int> tags = tagsOfCells(shapes);
    ASSERT_EQ(tags.size(), 4);
    for (const int tag : tags)
        EXPECT_LT(tag, ToolPresets::FirstSymbolPresetTag);
    // A set drops duplicates, so its size is 4 only if the tags all differ.
    EXPECT_EQ(QSet<int>(tags.begin(), tags.end()).size(), 4);
    // Compares the objects themselves: the lookup by tag must lead to the very cell that stands in
    // the grid.
    EXPECT_EQ(shapes.shapeWithTag(tags.first()).get(), shapes.toolGridView()->cells().first().get());
}

TEST_F(PresetTest, ClosingThePanelWritesAllFiveKeys)
{
    ToolCustomization &panel = presets().toolCustomization();
    presets().penToolCustomization().addItem();
    panel.show();
    panel.close();
    TGUserDefaults &defaults = TGUserDefaults::standardUserDefaults();
    // The key is printed on failure, since the five checks share one source line.
    for (const QString &key : kKeys)
        EXPECT_TRUE(defaults.objectForKey(key).isValid()) << key.toStdString();
    // Only the pens were changed, three built-in ones and one added; the eight texts are written
    // although nobody touched them.
    EXPECT_EQ(defaults.arrayForKey(PenToolCustomization::DefaultsKey).size(), 4);
    EXPECT_EQ(defaults.arrayForKey(TextToolCustomization::DefaultsKey).size(), 8);
}

TEST_F(PresetTest, PresetsAreWrittenAtQuitToo)
{
    presets().lineToolCustomization().addItem();
    // What the application does when it quits.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    // The signal was raised synchronously, so the four built-in lines and the added one must be
    // stored by now.
    EXPECT_EQ(TGUserDefaults::standardUserDefaults().arrayForKey(LineToolCustomization::DefaultsKey).size(), 5);
}

TEST_F(PresetTest, CustomizeOfTheShapesMenuOpensThePanelOnTheShapesTab)
{
    const TGMenuDescription menu = CustomizedShapesAndSymbols::sharedInstance().createAndAddCustomizedToolMenu();
    // The first item is Customize; performing its action stands for the user choosing it.
    menu.items.first().targetAction.perform(nullptr);
    ToolCustomization &panel = presets().toolCustomization();
    EXPECT_TRUE(panel.isVisible());
    // Tabs count from 0, so 3 is Shapes. The joint menu leads there and not to Symbols, which is
    // 4.
    EXPECT_EQ(panel.customizationTabView()->currentIndex(), 3);
    const QStringList labels { QStringLiteral("Text"), QStringLiteral("Pens"), QStringLiteral("Lines"),
        QStringLiteral("Shapes"), QStringLiteral("Symbols") };
    for (int i = 0; i < labels.size(); ++i)
        EXPECT_EQ(panel.customizationTabView()->tabText(i), labels.at(i));
    panel.hide();
}

TEST_F(PresetTest, OpacityGoesToTheSelectedPenAndRepostsItsMenu)
{
    PenToolCustomization &pens = presets().penToolCustomization();
    // Later counts are compared with this one rather than with 0, as making the tab may already
    // have posted.
    const int posts = postsOf(TGCustomizedPensMenuUpdatedNotification);
    // Nothing is selected yet, so the level stays with the tab: no pen changes and no menu is
    // posted, not even by reading the level back.
    pens.setOpacityLevel(40);
    pens.opacityLevel();
    EXPECT_EQ(postsOf(TGCustomizedPensMenuUpdatedNotification), posts);
    EXPECT_DOUBLE_EQ(pens.penWithTag(1)->color().alphaF(), 1.0);

    selectPresetAt(pens, 1);
    EXPECT_DOUBLE_EQ(pens.opacityLevel(), 100.0); // selecting shows the preset's own
    pens.setOpacityLevel(40);
    EXPECT_NEAR(pens.opacityLevel(), 40.0, 1e-9);
    // The tolerance is wider than for the level itself because a colour holds its alpha with
    // limited precision.
    EXPECT_NEAR(pens.penWithTag(1)->color().alphaF(), 0.4, 0.01);
    EXPECT_EQ(pens.penWithTag(1)->color().green(), 255);
    EXPECT_GT(postsOf(TGCustomizedPensMenuUpdatedNotification), posts);
    // Out of range is clamped.
    pens.setOpacityLevel(250);
    // The stored level runs from 0 to 1 while the panel's runs from 0 to 100, so 250 is cut to 100
    // and stored as 1.0.
    EXPECT_DOUBLE_EQ(pens.storedOpacityLevel(), 1.0);
}

TEST_F(PresetTest, AColourDroppedOnAPresetRecoloursItAndOutsideIsRefused)
{
    PenToolCustomization &pens = presets().penToolCustomization();
    TGGridCellView *grid = pens.toolGridView();
    const auto pen = pens.penWithTag(2);
    // Aims at the middle of the pen's own frame, which keeps the test independent of how the grid
    // lays out its cells.
    EXPECT_TRUE(grid->dropColorAtPoint(Qt::blue, pen->frame().center()));
    EXPECT_EQ(pen->color(), QColor(Qt::blue));
    EXPECT_FALSE(grid->dropColorAtPoint(Qt::green, QPointF(-5, -5)));
    // Recolouring changes the pen in place: Customize, the separator and three pens remain.
    EXPECT_EQ(tagsOf(lastMenu(TGCustomizedPensMenuUpdatedNotification)).size(), 5);
}

TEST_F(PresetTest, TheEditingToolsShowThePresetMenus)
{
    // Made before the menus are announced, so that the announcement reaches its pop-ups.
    EditingTools tools { TGTargetAction() };
    // What the main window does once its toolbar is set up.
    presets().notifyOfToolCustomizationMenuUpdate();
    ASSERT_TRUE(tools.pensPopUp()->menu());
    QList<int> tags;
    for (const QAction *item : tools.shapesAndSymbolsPopUp()->menu()->actions())
        tags << Widgetry::tag(item);
    EXPECT_EQ(tags, (QList<int> { -2, -1, 0, 1, 2, 3, -1, 100, 101, 102 }));
    EXPECT_EQ(tools.textStylesPopUp()->menu()->actions().size(), 10);

    // A preset added later reaches the pop-up at once.
    presets().penToolCustomization().addItem();
    // Customize, the separator, three built-in pens and the added one.
    EXPECT_EQ(tools.pensPopUp()->menu()->actions().size(), 6);
}
