// The main window's toolbar parts: the slide tools and editing tools with their items, pop-ups,
// media menu and preset menus; the managers that show a choice in every toolbar; the images.
#include "Draftboard/presentation/CanvasToolManager.h"
#include "Draftboard/tools/DraftboardImages.h"
#include "Draftboard/tools/EditingTools.h"
#include "Draftboard/tools/EditingToolsManager.h"
#include "Draftboard/tools/SlideTools.h"
#include "Draftboard/tools/SlideToolsManager.h"
#include "Platform/TGNotificationCenter.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Widgetry/TGMenuDescription.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"
#include "Widgetry/TGToolbarItem.h"
#include "Widgetry/TGToolbarManager.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Keeps the tag of whatever calls act, in call order, so a test can compare a whole run of actions
// with one list. act is handed over as a member function pointer, so the class needs no Q_OBJECT
// and no slot.
class Client : public QObject
{
public:
    void act(QObject *sender) { tags.append(Widgetry::tag(sender)); }
    QList<int> tags;
};

// One expected toolbar item. isPopUp chooses which checks expectItems makes: a view of fixed size
// for a pop-up, an image for a plain item.
struct ItemRow
{
    QString identifier;
    int tag;
    QString toolTip; // null: none
    bool isPopUp;
};

// A preset menu as the tool customisation posts it: "Customize...", a separator, then presets
// tagged from firstTag, each calling target.
TGMenuDescription presetMenu(int firstTag, int presets, const TGTargetAction &presetAction,
    const TGTargetAction &customizeAction = TGTargetAction())
{
    // The menu ends up with two entries more than presets: presetMenu(5, 3, ...) gives five
    // actions, which is the count a test below asserts.
    TGMenuDescription menu;
    TGMenuDescription::Item customize;
    customize.title = QStringLiteral("Customize...");
    // 1000 and the separator's 1001 lie far from the preset tags used here, so a recorded tag
    // tells which kind of entry sent it.
    customize.tag = 1000;
    customize.targetAction = customizeAction;
    menu.items << customize << TGMenuDescription::separatorItem(1001);
    for (int i = 0; i < presets; ++i) {
        TGMenuDescription::Item preset;
        preset.title = QStringLiteral("Preset %1").arg(i);
        // Counts on from firstTag: 5 with three presets gives 5, 6 and 7. Whether the numbering
        // starts at 0 matters, because the tools treat the two cases differently.
        preset.tag = firstTag + i;
        // Only the first preset says what the presets do; the tools give it to all of them.
        if (i == 0)
            preset.targetAction = presetAction;
        menu.items << preset;
    }
    return menu;
}

// Sends the menu with no sender object, inside the notification's user info. The tests create
// their tools before they call this, so that the tools are there to receive it.
void post(const QString &name, const TGMenuDescription &menu)
{
    TGNotificationCenter::defaultCenter().postNotificationName(
        name, nullptr, { { TGCustomizedMenuKey, QVariant::fromValue(menu) } });
}

class ToolbarTest : public testing::Test
{
protected:
    // The toolbar manager is shared by the whole process. Toolbars left behind would still answer
    // the tools managers in the next test, where a selected tag of -1 is expected at the start.
    void TearDown() override { TGToolbarManager::sharedInstance().removeAllToolbarControllers(); }

    // A toolbar controller holding the data source; returns the data source.
    template <class Tools> Tools *addToNewToolbar(std::unique_ptr<Tools> tools)
    {
        // The plain pointer is taken before the controller gets the object. The unique_ptr ends
        // with this function, so the returned pointer stays usable just because the controller has
        // taken ownership, and it is good until TearDown removes the controllers.
        Tools *added = tools.get();
        TGToolbarController *controller
            = TGToolbarManager::sharedInstance().createAndAddToolbarControllerWithIdentifier(QStringLiteral("test"));
        EXPECT_TRUE(controller->addToolbarDataSource(tools));
        return added;
    }

    // Checks the items against the rows. A failed ASSERT in here leaves this helper but not the
    // test that called it, so the calling test goes on with its later checks.
    void expectItems(TGToolbarDataSource &tools, const QList<ItemRow> &rows)
    {
        for (const ItemRow &row : rows) {
            const TGToolbarItem *item = tools.toolbarItemForItemIdentifier(row.identifier);
            // An ASSERT, since the lines below dereference the item.
            ASSERT_TRUE(item) << row.identifier.toStdString();
            EXPECT_EQ(item->tag(), row.tag) << row.identifier.toStdString();
            EXPECT_EQ(item->toolTip(), row.toolTip) << row.identifier.toStdString();
            EXPECT_TRUE(item->text().isEmpty()) << row.identifier.toStdString();
            if (row.isPopUp) {
                ASSERT_TRUE(item->view()) << row.identifier.toStdString();
                // The smallest and largest size are equal, which keeps the toolbar from stretching
                // or squeezing the pop-up.
                EXPECT_EQ(item->minSize(), QSize(38, 29)) << row.identifier.toStdString();
                EXPECT_EQ(item->maxSize(), QSize(38, 29)) << row.identifier.toStdString();
            } else {
                EXPECT_FALSE(item->image().isNull()) << row.identifier.toStdString();
            }
            // Compares pointers, so tools that built a new item for each request would fail here.
            EXPECT_EQ(tools.toolbarItemForItemIdentifier(row.identifier), item) << "the same item each time";
        }
        EXPECT_EQ(tools.toolbarItemForItemIdentifier(QStringLiteral("toolbarUnknownIdentifier")), nullptr);
    }
};

} // namespace

TEST_F(ToolbarTest, TheSlideToolsOfferTheirItemsInOrderWithTagsAndToolTips)
{
    Client client;
    SlideTools tools(TGTargetAction(&client, &Client::act));
    // Compares order as well as content. The separator identifier stands in the list three times,
    // so an identifier is not unique within a toolbar.
    EXPECT_EQ(tools.toolbarItemIdentifiers(),
        (QStringList { toolbarNewQuestionIdentifier, toolbarNewSlideIdentifier, toolbarDuplicateSlideIdentifier,
            toolbarDeleteSlideIdentifier, TGToolbarSeparatorItemIdentifier, toolbarPresentActivityIdentifier,
            TGToolbarSeparatorItemIdentifier, toolbarInspectorIdentifier, TGToolbarSeparatorItemIdentifier,
            toolbarCanvasIdentifier }));
    // The tags jump from 2 to 6, so a tag cannot be used as a position in the toolbar.
    expectItems(tools,
        {
            { toolbarNewQuestionIdentifier, 0, QStringLiteral("Add a new question."), true },
            { toolbarNewSlideIdentifier, 1, QStringLiteral("Add a new slide to a question."), false },
            { toolbarDuplicateSlideIdentifier, 2, QStringLiteral("Duplicate a question or slide."), false },
            { toolbarDeleteSlideIdentifier, 6, QStringLiteral("Delete a question or slide."), false },
            { toolbarPresentActivityIdentifier, 7, QStringLiteral("Present activity."), false },
            { toolbarInspectorIdentifier, 8, QStringLiteral("Open the inspector panel."), false },
            { toolbarCanvasIdentifier, 9, QString(), true },
        });

    // The canvas item shows the canvas pop-up, whose button performs the screen switch.
    const TGToolbarItem *canvas = tools.toolbarItemForItemIdentifier(toolbarCanvasIdentifier);
    EXPECT_EQ(canvas->view(), tools.canvasPopUp());
    // Compared as an optional: an unset default fails just as a wrong tag would.
    EXPECT_EQ(tools.canvasPopUp()->defaultItemTag(), std::optional<int>(0));
    EXPECT_TRUE(CanvasToolManager::sharedInstance().canvasControls().contains(tools.canvasPopUp()));
    // Tag and position differ in this menu: the item tagged 2 is at index 3. Code that wants an
    // item has to look it up by tag.
    EXPECT_EQ(Widgetry::indexOfItemWithTag(tools.canvasPopUp()->menu(), 2), 3);

    // The new-question pop-up lists the question types by their codes.
    const QMenu *types = tools.addQuestionPopUp()->menu();
    // One action for each question type and nothing besides, so the last action must carry the
    // last type's code.
    ASSERT_EQ(types->actions().size(), TGQuestionTypeDefines::questionTypes().size());
    EXPECT_EQ(Widgetry::tag(types->actions().last()), TGQuestionTypeDefines::questionTypes().last());
    EXPECT_EQ(types->actions().first()->text(), TGQuestionTypeDefines::titleForQuestionType(0));

    // Triggered first on purpose. Had it reached the client, the tag 6 would be recorded twice;
    // the expected list has one 6, from performToolbarItemAction, and then 0 from the click on the
    // new-question button.
    tools.toolbarItemForItemIdentifier(toolbarDeleteSlideIdentifier)->trigger(); // not in a toolbar: no route
    tools.performToolbarItemAction(tools.toolbarItemForItemIdentifier(toolbarDeleteSlideIdentifier));
    tools.addQuestionPopUp()->button()->click();
    EXPECT_EQ(client.tags, (QList<int> { 6, 0 }));
}

TEST_F(ToolbarTest, TheEditingToolsOfferTheirItemsAndTheMediaMenu)
{
    Client client;
    EditingTools tools(TGTargetAction(&client, &Client::act));
    EXPECT_EQ(tools.toolbarItemIdentifiers(),
        (QStringList { toolbarPointerToolIdentifier, toolbarTextToolIdentifier, toolbarPensToolIdentifier,
            toolbarLinesToolIdentifier, toolbarShapesAndSymbolsToolIdentifier, toolbarEquationToolIdentifier,
            toolbarMediaIdentifier, toolbarColorPaletteIdentifier, TGToolbarSeparatorItemIdentifier,
            toolbarDeleteToolIdentifier }));
    // The tags do not follow the order on screen: the colour palette is 111 and comes before the
    // delete tool with 109.
    expectItems(tools,
        {
            { toolbarPointerToolIdentifier, 100, QStringLiteral("Select Tool"), false },
            { toolbarTextToolIdentifier, 101, QStringLiteral("Text Tool"), true },
            { toolbarPensToolIdentifier, 102, QStringLiteral("Pen Tool"), true },
            { toolbarLinesToolIdentifier, 103, QStringLiteral("Line Tool"), true },
            { toolbarShapesAndSymbolsToolIdentifier, 104, QStringLiteral("Shapes Tool"), true },
            { toolbarEquationToolIdentifier, 105, QStringLiteral("Equation Tool"), false },
            { toolbarMediaIdentifier, 106, QStringLiteral("Add Media"), true },
            { toolbarColorPaletteIdentifier, 111, QStringLiteral("Color Palette"), false },
            { toolbarDeleteToolIdentifier, 109, QStringLiteral("Delete Selected Item"), false },
        });
    // These tools are in no toolbar, so no toolbar layout has moved the pop-up: this is the place
    // the tools gave it.
    EXPECT_EQ(tools.pensPopUp()->geometry().topLeft(), QPoint(74, 1));
    EXPECT_EQ(tools.pensPopUp()->menu(), nullptr); // until the presets are posted

    const QMenu *media = tools.mediaPopUp()->menu();
    // Guards the two at() calls below, which need both actions to exist.
    ASSERT_EQ(media->actions().size(), 2);
    EXPECT_EQ(media->actions().at(0)->text(), QStringLiteral("Add Media…"));
    EXPECT_EQ(media->actions().at(1)->text(), QStringLiteral("Add Tanager Dynamic Object (.TDO)…"));
    for (QAction *item : media->actions()) {
        EXPECT_TRUE(item->shortcut().isEmpty());
        item->trigger();
    }
    // The button sends its tool's tag even while the pop-up has no menu. With the media items'
    // tags 0 and 1 from the loop before, the client holds 0, 1, 102.
    tools.pensPopUp()->button()->click();
    EXPECT_EQ(client.tags, (QList<int> { 0, 1, 102 }));
}

TEST_F(ToolbarTest, ToolsWithoutATargetSendNothing)
{
    // Apart from the null target there is nothing to compare: the test passes if the calls return.
    // They cover the three ways an action leaves the tools, namely a toolbar item, a menu action
    // and a pop-up's button.
    SlideTools slideTools { TGTargetAction() };
    EditingTools editingTools { TGTargetAction() };
    EXPECT_EQ(slideTools.target(), nullptr);
    slideTools.performToolbarItemAction(slideTools.toolbarItemForItemIdentifier(toolbarNewSlideIdentifier));
    editingTools.performToolbarItemAction(editingTools.toolbarItemForItemIdentifier(toolbarPointerToolIdentifier));
    editingTools.mediaPopUp()->menu()->actions().first()->trigger();
    slideTools.addQuestionPopUp()->button()->click();

    // A target that has gone counts as none.
    auto client = std::make_unique<Client>();
    // The tools outlive their client here. If they kept a bare pointer to it, the call after the
    // reset would go to a deleted object.
    SlideTools stale(TGTargetAction(client.get(), &Client::act));
    client.reset();
    stale.performToolbarItemAction(stale.toolbarItemForItemIdentifier(toolbarNewSlideIdentifier));
}

TEST_F(ToolbarTest, APresetChosenAnywhereShowsAsChosenInEveryEditingToolbar)
{
    EditingToolsManager &manager = EditingToolsManager::sharedInstance();
    // -1 is the answer while no editing toolbar exists. An unknown menu type, asked for further
    // down when toolbars do exist, gives 0 instead.
    EXPECT_EQ(manager.selectedTagForMenuOfType(EditingToolsManager::PensMenu), -1);

    Client editor;
    EditingTools *first = addToNewToolbar(std::make_unique<EditingTools>(TGTargetAction(&editor, &Client::act)));
    EditingTools *second = addToNewToolbar(std::make_unique<EditingTools>(TGTargetAction(&editor, &Client::act)));
    // One posting serves both toolbars, but each pop-up gets a QMenu of its own, as the pointer
    // check below shows. A choice therefore has to be carried from one to the other by the
    // manager.
    post(TGCustomizedPensMenuUpdatedNotification, presetMenu(0, 4, TGTargetAction(&editor, &Client::act)));
    ASSERT_TRUE(first->pensPopUp()->menu());
    EXPECT_NE(first->pensPopUp()->menu(), second->pensPopUp()->menu());

    // The tag comes first and the menu type second. Both are plain integers, so swapped arguments
    // would still compile.
    manager.selectMenuItemWithTagForMenuOfType(2, EditingToolsManager::PensMenu);
    EXPECT_EQ(first->pensPopUp()->selectedTag(), 2);
    EXPECT_EQ(second->pensPopUp()->selectedTag(), 2);
    // The lines pop-up was posted no menu and has nothing selected; a choice for the pens must not
    // reach it.
    EXPECT_EQ(first->linesPopUp()->selectedTag(), -1);

    // The first one added answers.
    second->pensPopUp()->popUpButton()->selectItemWithTag(3);
    EXPECT_EQ(manager.selectedTagForMenuOfType(EditingToolsManager::PensMenu), 2);
    // No such pop-up: nothing reached, and 0.
    manager.selectMenuItemWithTagForMenuOfType(2, 7);
    EXPECT_EQ(manager.selectedTagForMenuOfType(7), 0);
    EXPECT_EQ(
        EditingToolsManager::popUpButtonForMenuOfTypeForEditingToolsInstance(3, first), first->shapesAndSymbolsPopUp());

    // The slide tools' pop-up the same way, and its items enabled by tag.
    SlideToolsManager &slides = SlideToolsManager::sharedInstance();
    // Two toolbars with editing tools exist by now, yet the answer is -1, since neither holds
    // slide tools.
    EXPECT_EQ(slides.selectedTagForMenuOfType(SlideToolsManager::AddQuestionMenu), -1);
    SlideTools *slideTools = addToNewToolbar(std::make_unique<SlideTools>(TGTargetAction()));
    slides.selectMenuItemWithTagForMenuOfType(TGQuestionTypeDefines::TrueFalse, SlideToolsManager::AddQuestionMenu);
    EXPECT_EQ(slides.selectedTagForMenuOfType(SlideToolsManager::AddQuestionMenu), TGQuestionTypeDefines::TrueFalse);
    // The last argument is the menu type, given as a plain number: 0 is the new-question menu,
    // while 1 names no pop-up and gives null below. The question type None has the tag 0, by which
    // the next line finds its item.
    slides.setMenuItemWithTagEnabledForMenuOfType(TGQuestionTypeDefines::None, false, 0);
    EXPECT_FALSE(Widgetry::itemWithTag(slideTools->addQuestionPopUp()->menu(), 0)->isEnabled());
    EXPECT_EQ(SlideToolsManager::popUpButtonForMenuOfTypeForSlideToolsInstance(1, slideTools), nullptr);
}

TEST_F(ToolbarTest, PostedPresetMenusGiveEveryPresetTheFirstPresetsTarget)
{
    Client presets;
    Client customize;
    // The tools have no target of their own, so whatever the clients record comes from the targets
    // in the posted menu.
    EditingTools tools { TGTargetAction() };
    post(TGCustomizedTextMenuUpdatedNotification,
        presetMenu(0, 3, TGTargetAction(&presets, &Client::act), TGTargetAction(&customize, &Client::act)));
    // Runs over the separator as well. Its tag 1001 turns up in neither list, so it calls nothing.
    for (QAction *item : tools.textStylesPopUp()->menu()->actions())
        item->trigger();
    EXPECT_EQ(presets.tags, (QList<int> { 0, 1, 2 }));
    EXPECT_EQ(customize.tags, QList<int> { 1000 });

    // Presets numbered anew after a reset: the menu is installed as it came.
    presets.tags.clear();
    // The tags are 5, 6 and 7, with a target on the first alone. Here it is not passed on to the
    // others, so triggering all five actions records just 5; "Customize..." was posted without a
    // target this time.
    post(TGCustomizedShapesAndSymbolsMenuUpdatedNotification, presetMenu(5, 3, TGTargetAction(&presets, &Client::act)));
    ASSERT_EQ(tools.shapesAndSymbolsPopUp()->menu()->actions().size(), 5);
    for (QAction *item : tools.shapesAndSymbolsPopUp()->menu()->actions())
        item->trigger();
    EXPECT_EQ(presets.tags, QList<int> { 5 });
    // Other pop-ups keep what they had.
    EXPECT_EQ(tools.linesPopUp()->menu(), nullptr);
}

TEST(DraftboardImagesTests, EveryImageTheToolbarsNameIsDrawn)
{
    const QStringList names { "add question24", "new slide", "copy slide", "delete slide24", "pose question",
        "pose stop24", "inspector", "pointer24", "text24", "pen24", "lines24", "shapes24", "image24", "equation24",
        "color palette24", "delete object24", "full screen24", "integrated view24", "glass view24", "full screen128",
        "integrated view64", "glass view128", "wipe128" };
    for (const QString &name : names) {
        const QIcon icon = DraftboardImages::imageNamed(name);
        ASSERT_FALSE(icon.isNull()) << name.toStdString();
        const QImage image = icon.pixmap(QSize(48, 48)).toImage();
        int painted = 0;
        // Counts the pixels that are not fully transparent; each comparison adds 1 or 0.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 0;
        }
        // 48 * 48 / 10 is 230 in whole numbers, so at least 231 pixels must be painted. An icon
        // that exists but draws nothing, or next to nothing, fails here although it is not null.
        EXPECT_GT(painted, 48 * 48 / 10) << name.toStdString();
    }
    // An unknown name gives a null icon and not an empty drawing, which is what makes the null
    // check in the loop worth something.
    EXPECT_TRUE(DraftboardImages::imageNamed(QStringLiteral("no such image")).isNull());
    // A name ending in 128 has that nominal size, and a name without a number has 24.
    EXPECT_EQ(DraftboardImages::nominalSizeForImageNamed(QStringLiteral("glass view128")), QSize(128, 128));
    EXPECT_EQ(DraftboardImages::nominalSizeForImageNamed(QStringLiteral("inspector")), QSize(24, 24));
}
