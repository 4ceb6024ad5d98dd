// Toolbars assembled from data sources, the register of toolbar controllers, pop-up buttons and
// the tags and targets of menu items.
#include "Widgetry/TGMenuDescription.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"
#include "Widgetry/TGToolbarController.h"
#include "Widgetry/TGToolbarItem.h"
#include "Widgetry/TGToolbarManager.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Receives actions and records the senders' tags.
class Receiver : public QObject
{
public:
    // Recording tags instead of pointers lets tests compare plain lists, and leaves no pointer to
    // a sender that may be gone later.
    void act(QObject *sender) { tags.append(Widgetry::tag(sender)); }
    QList<int> tags;
};

// A data source of items "<prefix>1", "<prefix>2" (tags 1 and 2) around a separator.
class LetteredTools : public TGToolbarDataSource
{
public:
    explicit LetteredTools(const QString &prefix)
        : m_prefix(prefix)
    {
    }

    QStringList toolbarItemIdentifiers() const override
    {
        // The last identifier begins with "unknown-", not with the prefix, so the lookup below
        // finds nothing for it. The list thus includes a name that the toolbar has to skip.
        return { m_prefix + QStringLiteral("1"), TGToolbarSeparatorItemIdentifier, m_prefix + QStringLiteral("2"),
            QStringLiteral("unknown-") + m_prefix };
    }
    TGToolbarItem *toolbarItemForItemIdentifier(const QString &identifier) override
    {
        if (!identifier.startsWith(m_prefix))
            return nullptr;
        // Items are created on first request and kept, so asking again for an identifier gives the
        // same object. m_owner owns them, and they die with the data source; the hash holds plain
        // pointers.
        if (!m_items.contains(identifier)) {
            auto *item = new TGToolbarItem(identifier, &m_owner);
            // The tag is what follows the prefix: "a2" gives 2.
            item->setTag(identifier.mid(m_prefix.size()).toInt());
            m_items.insert(identifier, item);
        }
        return m_items.value(identifier);
    }
    void performToolbarItemAction(QObject *sender) override { performed.append(Widgetry::tag(sender)); }

    QList<int> performed;

private:
    QString m_prefix;
    QObject m_owner;
    QHash<QString, TGToolbarItem *> m_items;
};

// Adds no behaviour. It exists as a distinct subclass so that filtering by class has something to
// tell apart.
class OtherTools : public LetteredTools
{
public:
    using LetteredTools::LetteredTools;
};

class ToolbarManagerTest : public testing::Test
{
protected:
    // The manager is shared by the whole process, so controllers left behind would show up in the
    // next test's lists. Clearing here also runs when an assertion ends a test early.
    void TearDown() override { TGToolbarManager::sharedInstance().removeAllToolbarControllers(); }
    TGToolbarManager &manager() { return TGToolbarManager::sharedInstance(); }
};

// Builds a menu with one entry per tag, in order. A negative number gives a separator carrying
// that number as its tag, so {7, -1, 0} makes three entries with the separator at index 1.
std::unique_ptr<QMenu> menuWithTags(const QList<int> &tags)
{
    auto menu = std::make_unique<QMenu>();
    for (const int tag : tags)
        Widgetry::setTag(tag < 0 ? menu->addSeparator() : menu->addAction(QString::number(tag)), tag);
    return menu;
}

} // namespace

TEST_F(ToolbarManagerTest, DataSourcesOfAKindAreListedAcrossControllersInTheOrderAdded)
{
    TGToolbarController *first = manager().createAndAddToolbarControllerWithIdentifier(QStringLiteral("first"));
    TGToolbarController *second = manager().createAndAddToolbarControllerWithIdentifier(QStringLiteral("second"));
    auto a = std::make_unique<LetteredTools>(QStringLiteral("a"));
    auto b = std::make_unique<OtherTools>(QStringLiteral("b"));
    auto c = std::make_unique<LetteredTools>(QStringLiteral("c"));
    // The plain pointers are taken first, because a successful add moves ownership out of the
    // unique_ptr.
    LetteredTools *addedA = a.get();
    LetteredTools *addedC = c.get();
    OtherTools *addedB = b.get();
    ASSERT_TRUE(second->addToolbarDataSource(c)); // added first, in the second controller
    ASSERT_TRUE(first->addToolbarDataSource(a));
    ASSERT_TRUE(first->addToolbarDataSource(b));

    // OtherTools is a kind of LetteredTools.
    EXPECT_EQ(manager().toolbarDataSourcesFilteredByKindOfClass<LetteredTools>(),
        (QList<LetteredTools *> { addedC, addedA, addedB }));
    // Filtering by the subclass leaves out plain LetteredTools, while filtering by the base class
    // includes both kinds. The order follows the adding, c, a, b, and not the order in which the
    // controllers were created.
    EXPECT_EQ(manager().toolbarDataSourcesFilteredByKindOfClass<OtherTools>(), QList<OtherTools *> { addedB });
    EXPECT_EQ(first->toolbarDataSourcesFilteredByKindOfClass<LetteredTools>().size(), 2);

    manager().removeToolbarControllersWithIdentifier(QStringLiteral("first"));
    // Removing a controller takes its data sources out of the shared list as well, so only the one
    // in the second controller remains.
    EXPECT_EQ(manager().toolbarDataSourcesFilteredByKindOfClass<LetteredTools>(), QList<LetteredTools *> { addedC });
    EXPECT_EQ(manager().toolbarControllers(), QList<TGToolbarController *> { second });
}

TEST_F(ToolbarManagerTest, AToolbarHoldsTheItemsInOrderAndReportsTheirUseToTheirDataSource)
{
    TGToolbarController *controller = manager().createAndAddToolbarControllerWithIdentifier(QStringLiteral("bar"));
    controller->setDisplayMode(TGToolbarController::DisplayMode::IconOnly);
    controller->setSizeMode(TGToolbarController::SizeMode::Small);
    auto a = std::make_unique<LetteredTools>(QStringLiteral("a"));
    auto b = std::make_unique<LetteredTools>(QStringLiteral("b"));
    LetteredTools *addedB = b.get();
    ASSERT_TRUE(controller->addToolbarDataSource(a));
    // This is the bar between a2 and b1 in the expected list; the other two come from the data
    // sources' own identifiers.
    controller->appendSeparatorItem();
    ASSERT_TRUE(controller->addToolbarDataSource(b));

    QStringList shown;
    for (const QAction *action : controller->toolbar()->actions())
        shown << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    // The unknown identifier gives no item.
    EXPECT_EQ(shown, (QStringList { "a1", "|", "a2", "|", "b1", "|", "b2" }));
    EXPECT_EQ(controller->toolbar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(controller->toolbar()->iconSize(), QSize(24, 24));

    ASSERT_EQ(controller->itemsWithTag(2).size(), 2);
    // Both sources have an item tagged 2. Matches come in toolbar order, so the last is b2, and
    // its use must be reported to b alone.
    controller->itemsWithTag(2).last()->trigger();
    EXPECT_EQ(addedB->performed, QList<int> { 2 });
    // The single-item lookup returns the first match, a2.
    EXPECT_EQ(controller->itemWithTag(2)->itemIdentifier(), QStringLiteral("a2"));
}

TEST_F(ToolbarManagerTest, ADataSourceWithAnIdentifierAlreadyInTheToolbarIsRefusedAndStaysWithTheCaller)
{
    TGToolbarController *controller = manager().createAndAddToolbarControllerWithIdentifier(QStringLiteral("bar"));
    auto first = std::make_unique<LetteredTools>(QStringLiteral("a"));
    auto again = std::make_unique<LetteredTools>(QStringLiteral("a"));
    std::unique_ptr<LetteredTools> none;
    ASSERT_TRUE(controller->addToolbarDataSource(first));
    EXPECT_FALSE(controller->addToolbarDataSource(again));
    // An empty pointer is refused in the same way as a duplicate.
    EXPECT_FALSE(controller->addToolbarDataSource(none));
    // A refused source must not have been moved from: the caller still owns it and could add it
    // elsewhere.
    ASSERT_TRUE(again);
    EXPECT_EQ(controller->toolbarDataSources().size(), 1);
    // Only a1 and a2 count. The separator isn't among the items, and the refused source has left
    // nothing behind.
    EXPECT_EQ(controller->items().size(), 2);
}

TEST(TGPopUpButtonTests, ThePopUpKeepsTheChosenItemAndAMissingTagChangesNothing)
{
    TGPopUpButton popUp(QRect(3, 4, 38, 29), 24);
    EXPECT_EQ(popUp.geometry(), QRect(3, 4, 38, 29));
    EXPECT_EQ(popUp.button()->iconSize(), QSize(24, 24));
    // -1 means that nothing is selected. The separator in the menu below has the same tag, so the
    // value alone doesn't name an entry.
    EXPECT_EQ(popUp.selectedTag(), -1);
    popUp.setMenu(menuWithTags({ 7, -1, 0, 1, 2 }));

    EXPECT_TRUE(popUp.popUpButton()->selectItemWithTag(1));
    EXPECT_EQ(popUp.selectedTag(), 1);
    EXPECT_FALSE(popUp.popUpButton()->selectItemWithTag(5));
    EXPECT_EQ(popUp.selectedTag(), 1);
    // The index counts separators: 7 is at 0, the separator at 1, tag 0 at 2 and tag 1 at 3.
    EXPECT_EQ(popUp.popUpButton()->indexOfSelectedItem(), 3);
    // The user's choice from the menu.
    QAction *chosen = Widgetry::itemWithTag(popUp.menu(), 2);
    // Emitting the menu's signal stands in for a click in an open menu. The pop-up has to follow
    // it, moving both the selected tag and the check mark from 1 to 2.
    Q_EMIT popUp.menu()->triggered(chosen);
    EXPECT_EQ(popUp.selectedTag(), 2);
    EXPECT_TRUE(chosen->isChecked());
    EXPECT_FALSE(Widgetry::itemWithTag(popUp.menu(), 1)->isChecked());

    // A new menu starts without a selection.
    popUp.setMenu(menuWithTags({ 0 }));
    // Tag 0 is a valid choice, so an unselected menu must report -1 and not fall back to its first
    // entry.
    EXPECT_EQ(popUp.selectedTag(), -1);
}

TEST(TGPopUpButtonTests, TheImagePartSendsItsActionElseItPerformsTheDefaultItem)
{
    Receiver receiver;
    TGPopUpButton popUp(QRect(0, 0, 38, 29), 24);
    // The tag is set on the pop-up itself, not on its inner button, so receiving 101 later shows
    // that the pop-up is passed as the sender.
    Widgetry::setTag(&popUp, 101);
    popUp.setMenu(menuWithTags({ 0, 1, -1, 2 }));
    popUp.setAllMenuItemsTargetMenuItemsAction(TGTargetAction(&receiver, &Receiver::act));

    popUp.setDefaultItemTag(2);
    popUp.button()->click();
    // With no action on the button, the click triggers the default item, whose own target receives
    // tag 2.
    EXPECT_EQ(receiver.tags, QList<int> { 2 });

    popUp.setButtonTargetAction(TGTargetAction(&receiver, &Receiver::act));
    popUp.button()->click();
    // Once the button has its own action, a click sends only that: 101 is added and there is no
    // second 2.
    EXPECT_EQ(receiver.tags, (QList<int> { 2, 101 }));
}

TEST(TGMenuItemTests, TargetsReachEveryItemBelowButNotSeparatorsAndDeadTargetsAreNotCalled)
{
    auto receiver = std::make_unique<Receiver>();
    QMenu menu;
    Widgetry::setTag(menu.addAction(QStringLiteral("top")), 1);
    QAction *separator = menu.addSeparator();
    QMenu *sub = menu.addMenu(QStringLiteral("sub"));
    Widgetry::setTag(sub->addAction(QStringLiteral("inner")), 2);
    Widgetry::setAllMenuItemsTargetAction(&menu, TGTargetAction(receiver.get(), &Receiver::act));
    // Separators are passed over when the target is spread through the menu, while the entry in
    // the submenu is reached.
    EXPECT_FALSE(Widgetry::targetAction(separator).isValid());

    Widgetry::itemWithTag(&menu, 1)->trigger();
    Widgetry::itemWithTag(sub, 2)->trigger();
    EXPECT_EQ(receiver->tags, (QList<int> { 1, 2 }));

    // Copied before the receiver goes away, to show that a copy notices the destruction just as
    // the one stored on the item does.
    const TGTargetAction kept = Widgetry::targetAction(Widgetry::itemWithTag(sub, 2));
    EXPECT_EQ(kept.target(), receiver.get());
    receiver.reset();
    EXPECT_FALSE(kept.isValid());
    Widgetry::itemWithTag(sub, 2)->trigger(); // must not reach the destroyed receiver
}

TEST(TGMenuItemTests, ADescribedMenuGivesEachReceiverAMenuOfItsOwn)
{
    Receiver receiver;
    TGMenuDescription description;
    TGMenuDescription::Item customize;
    customize.title = QStringLiteral("Customize...");
    // This entry has a tag but no target, so a description can hold items whose action is attached
    // later or not at all.
    customize.tag = 99;
    description.items << customize << TGMenuDescription::separatorItem();
    TGMenuDescription::Item preset;
    preset.title = QStringLiteral("Big");
    preset.tag = 0;
    preset.toolTip = QStringLiteral("A big text.");
    preset.targetAction = TGTargetAction(&receiver, &Receiver::act);
    description.items << preset;

    const std::unique_ptr<QMenu> one = description.newMenu();
    const std::unique_ptr<QMenu> two = description.newMenu();
    ASSERT_EQ(one->actions().size(), 3);
    // Every call builds new actions, and the caller owns the menu. Were the actions shared, a
    // change made in one menu would appear in the other.
    EXPECT_NE(one->actions().at(2), two->actions().at(2));
    EXPECT_TRUE(one->actions().at(1)->isSeparator());
    // Tag 0 has to be found at the preset and not at the separator before it, so the separator
    // must not carry tag 0.
    EXPECT_EQ(Widgetry::indexOfItemWithTag(one.get(), 0), 2);
    EXPECT_EQ(one->actions().at(2)->toolTip(), QStringLiteral("A big text."));
    // The second menu's action is separate, yet it carries the same tag and target as its twin in
    // the first.
    two->actions().at(2)->trigger();
    EXPECT_EQ(receiver.tags, QList<int> { 0 });
}
