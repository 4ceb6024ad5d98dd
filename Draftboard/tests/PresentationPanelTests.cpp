// The navigation panel, its controls, the full-screen controls and the utility and canvas menus.
#include "PresentationFixture.h"

#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/panels/QuestionSetup.h"
#include "Draftboard/presentation/CanvasToolManager.h"
#include "Draftboard/presentation/FullScreenControls.h"
#include "Draftboard/presentation/NavigationPanelGeometry.h"
#include "Draftboard/presentation/PickedStyleSource.h"
#include "Draftboard/presentation/SlideNavigationControls.h"
#include "Draftboard/presentation/UtilityControlManager.h"
#include "Draftboard/tools/SlideTools.h"
#include "Platform/TGUndoManager.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Slidework/styles/TGStyle.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

using namespace NavigationPanelGeometry;
using PanelTest = PresentationTest;

// Separators become "-", so a comparison covers their places as well as the items' texts.
QStringList titles(const QMenu *menu)
{
    QStringList list;
    for (const QAction *item : menu->actions())
        list << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return list;
}

// Separators are included with the tags they carry, so the list has one entry for every action in
// the menu.
QList<int> tags(const QMenu *menu)
{
    QList<int> list;
    for (const QAction *item : menu->actions())
        list << Widgetry::tag(item);
    return list;
}

QAction *itemTagged(UtilityControl *control, int tag)
{
    return Widgetry::itemWithTag(control->menu(), tag);
}

// Quick styles a test names.
class ListedStyles : public PickedStyleSource
{
public:
    // Kept apart from the library so that a test can pick an identifier no style has;
    // styleForIdentifier() then returns null.
    QStringList identifiers;
    QList<std::shared_ptr<TGStyle>> library;
    QStringList pickedStyleIdentifiers() override { return identifiers; }
    std::shared_ptr<TGStyle> styleForIdentifier(const QString &identifier) override
    {
        for (const auto &style : library) {
            if (style->identifier() == identifier)
                return style;
        }
        return nullptr;
    }
};

} // namespace

// Checks the geometry as plain functions, without a panel or a session. In panel space y grows
// upwards and a frame's y is its lower edge, so the test panel at y 500 with height 34 has its top
// at 534.
TEST(NavigationPanelGeometry, AnchorsFramesAndTheMenuBar)
{
    const QRectF panel(100, 500, 318, 34);
    const qreal screen = 800;
    struct AnchorRow
    {
        const char *name;
        // Empty when no panel has been shown yet, so that there is no old corner to anchor to.
        std::optional<QRectF> frame;
        Layout from;
        Layout to;
        bool posingWithBox;
        QPointF anchor;
    };
    const AnchorRow anchors[] = {
        { "no panel: the screen's top-left corner", std::nullopt, Layout::Minimum, Layout::Maximum, false,
            QPointF(0, 800) },
        { "maximum to minimum: the old top-left corner", panel, Layout::Maximum, Layout::Minimum, false,
            QPointF(100, 534) },
        { "posing with the box: the old top-left corner", panel, Layout::Maximum, Layout::Maximum, true,
            QPointF(100, 534) },
        { "minimum to maximum: the old bottom-left corner", panel, Layout::Minimum, Layout::Maximum, false,
            QPointF(100, 500) },
        { "minimum again: the old bottom-left corner", panel, Layout::Minimum, Layout::Minimum, false,
            QPointF(100, 500) },
    };
    for (const auto &row : anchors)
        EXPECT_EQ(anchorForPanel(row.frame, screen, row.from, row.to, row.posingWithBox), row.anchor) << row.name;

    // The maximum layout's bottom edge on the anchor, the box under the controls; the minimum
    // layout rebuilt as minimum stays where it was.
    EXPECT_EQ(maximumPanelFrame(QPointF(100, 500), QSizeF(690, 34), 34), QRectF(100, 500, 690, 68));
    // QRectF::topLeft() is the point (x, y), which in this upward space is the bottom-left corner,
    // here (100, 500).
    EXPECT_EQ(minimumPanelFrame(panel.topLeft(), panel.size()), panel);
    // The first argument wins over everything and gives 0. Otherwise a known height is kept, here
    // 40. Without one, the third argument chooses between the default of 34 and no box at all.
    EXPECT_EQ(boxHeight(true, 40, true, 34), 0);
    EXPECT_EQ(boxHeight(false, 40, true, 34), 40);
    EXPECT_EQ(boxHeight(false, std::nullopt, true, 34), 34);
    EXPECT_EQ(boxHeight(false, std::nullopt, false, 34), 0);

    // Menu bar 24 high on an 800-point screen: its lower edge is at 776.
    const QRectF screenFrame(0, 0, 1280, 800);
    const struct
    {
        const char *name;
        qreal top;
        bool visible;
        // Empty when the frame is to stay where it is, for which frameAdjustedForMenuBar() returns
        // nothing rather than the same frame.
        std::optional<qreal> newTop;
    } menuBar[] = {
        { "hidden: 10 below the menu bar snaps to the top", 766, false, 800 },
        { "hidden: 10.5 below stays", 765.5, false, std::nullopt },
        { "hidden: under the menu bar snaps too", 790, false, 800 },
        { "visible: reaching into the menu bar moves below it", 790, true, 776 },
        { "visible: exactly at its lower edge stays", 776, true, std::nullopt },
        { "visible: lower down stays", 600, true, std::nullopt },
    };
    for (const auto &row : menuBar) {
        // The rows give the top edge, but a frame is placed by its lower one: a top of 766 makes y
        // 732. Snapped to the top of the screen, the same panel has y 800 - 34 = 766.
        const QRectF frame(50, row.top - 34, 318, 34);
        const std::optional<QRectF> moved = frameAdjustedForMenuBar(frame, screenFrame, 24, row.visible);
        // Has to stop the test on a mismatch, because the row's new top is read below whenever a
        // frame came back.
        ASSERT_EQ(moved.has_value(), row.newTop.has_value()) << row.name;
        if (moved)
            EXPECT_EQ(*moved, QRectF(50, *row.newTop - 34, 318, 34)) << row.name;
    }

    // Off every screen: back to x = 0 at the same height; on one, left alone.
    EXPECT_EQ(frameKeptOnScreen(QRectF(3000, 100, 318, 34), { screenFrame }), QRectF(0, 100, 318, 34));
    // This frame reaches to x 1518 on a screen 1280 wide. Lying partly on the screen is enough to
    // be left alone.
    EXPECT_EQ(frameKeptOnScreen(QRectF(1200, 100, 318, 34), { screenFrame }), QRectF(1200, 100, 318, 34));
    // The one conversion: y flips over the screen's height, and back.
    EXPECT_EQ(toScreenSpace(QRectF(10, 700, 100, 50), 800), QRectF(10, 50, 100, 50));
    // The flip is 800 - y - height: 800 - 700 - 50 = 50, and back again 800 - 50 - 50 = 700. It is
    // its own inverse as long as both calls use the same screen height.
    EXPECT_EQ(toPanelSpace(toScreenSpace(QRectF(10, 700, 100, 50), 800), 800), QRectF(10, 700, 100, 50));
}

TEST_F(PanelTest, ThePanelsLayoutsAndItsBox)
{
    open({ QStringLiteral("YesNo"), QStringLiteral("YesNo") });
    // The maximum layout has its extra box only with a slide in focus, so the focus is set before
    // the panel is shown.
    manager().setFocusToFirstQuestion();
    SlideNavigationController &navigation = SlideNavigationController::sharedInstance();

    m_host.fullScreen = false;
    navigation.showWithMaximumControlsOffsetForMenuBar(
        SlideNavigationController::Controls::Maximum, SlideNavigationController::MenuBarOffset::None);
    EXPECT_FALSE(navigation.isVisible()) << "only in full screen";

    m_host.fullScreen = true;
    navigation.showWithMaximumControlsOffsetForMenuBar(
        SlideNavigationController::Controls::Maximum, SlideNavigationController::MenuBarOffset::None);
    ASSERT_TRUE(navigation.isVisible());
    EXPECT_EQ(navigation.navigationPanelState(), Layout::Maximum);
    ASSERT_TRUE(navigation.additionalControlsBox()) << "a slide is in focus";
    // 34 for the row of controls plus 34 for the box below it.
    EXPECT_EQ(navigation.navigationPanel()->frame().size(), QSizeF(690, 68));
    // The first panel starts at the top of the screen.
    EXPECT_EQ(navigation.navigationPanel()->frame().y(), 0);
    EXPECT_EQ(navigation.questionSetupQuestion(), question(0));
    const auto *setup = navigation.additionalControlsBox()->findChild<QuestionSetup *>();
    ASSERT_TRUE(setup) << "the box shows the question's set-up";
    EXPECT_EQ(setup->question(), question(0));
    const QList<TGPopUpButton *> tools = navigation.toolPopUps();
    ASSERT_EQ(tools.size(), 4);
    QList<int> toolX;
    for (const TGPopUpButton *tool : tools)
        toolX << tool->x();
    // The list is not in order from left to right: the first pop-up is the rightmost one at 646,
    // and the other three follow at steps of 42 from 519.
    EXPECT_EQ(toolX, (QList<int> { 646, 519, 561, 603 }));

    // The minimum layout: no box; the other layout again brings the box back.
    navigation.toggleNavigationControls();
    EXPECT_EQ(navigation.navigationPanelState(), Layout::Minimum);
    EXPECT_FALSE(navigation.additionalControlsBox());
    // The minimum layout is a single row of controls, so its height is 34 and the width falls from
    // 690 to 318.
    EXPECT_EQ(navigation.navigationPanel()->frame().size(), QSizeF(318, 34));
    navigation.showNavigationPanel();
    EXPECT_EQ(navigation.navigationPanelState(), Layout::Minimum) << "the last layout";

    // While posing the maximum layout has no box.
    startSession();
    // Without this the missing box below would prove nothing, since posing is the reason for it.
    ASSERT_TRUE(session().isPosing());
    navigation.showWithMaximumControlsOffsetForMenuBar(
        SlideNavigationController::Controls::Maximum, SlideNavigationController::MenuBarOffset::None);
    EXPECT_FALSE(navigation.additionalControlsBox());
    // The box is expected once the panel has been shown again after posing stops. That call names
    // no layout, so it takes the last one, which is the maximum layout once more.
    session().stopPosing();
    navigation.showNavigationPanel();
    EXPECT_TRUE(navigation.additionalControlsBox());

    navigation.close();
    EXPECT_FALSE(navigation.isVisible());
    // Closing also lets go of the question in the set-up box, so the panel does not keep pointing
    // at one.
    EXPECT_FALSE(navigation.questionSetupQuestion());
}

TEST_F(PanelTest, ThePoseButtonsAndTheirLooks)
{
    open({ QStringLiteral("YesNo"), QStringLiteral("None") });
    SlideNavigationController &navigation = SlideNavigationController::sharedInstance();
    const struct
    {
        const char *name;
        bool notUsingRemotes;
        // Index of the question to focus. With -1, questionAtIndex() supplies the value for no
        // question in focus.
        int focus;
        bool enabled;
    } rows[] = {
        { "a question with remotes", false, 0, true },
        { "an information slide", false, 1, false },
        { "no question in focus", false, -1, false },
        { "remotes not used", true, 0, false },
    };
    for (const auto &row : rows) {
        // Written in every row, because the defaults keep what the row before stored.
        setDefaults(
            [&row](TGPresentationSettings &settings) { settings.setNotUsingTanagerRemotes(row.notUsingRemotes); });
        manager().setFocusForQuestion(manager().questionAtIndex(row.focus));
        navigation.updatePoseButtonEnabledState();
        // The two layouts have a button each, and both must agree whichever layout is showing.
        EXPECT_EQ(navigation.minPresentButton()->isEnabled(), row.enabled) << row.name;
        EXPECT_EQ(navigation.maxPresentButton()->isEnabled(), row.enabled) << row.name;
    }

    // The last row turned the remotes off, which disables the pose buttons.
    setDefaults([](TGPresentationSettings &settings) { settings.setNotUsingTanagerRemotes(false); });
    startSession();
    navigation.updateControlsForPresentation();
    EXPECT_EQ(navigation.maxPresentButton()->toolTip(), QStringLiteral("Suspend presentation."));
    // The same call has two meanings: during a presentation it switches posing on or off, and
    // without one it asks the host for the presentation set-up, as checked at the end.
    navigation.present();
    EXPECT_FALSE(session().isPosing()) << "the button toggles posing during a presentation";
    EXPECT_EQ(navigation.minPresentButton()->toolTip(), QStringLiteral("Resume presentation."));
    session().endPresentation();
    // Ending the presentation makes host calls of its own, and the comparison below is with the
    // complete log.
    m_host.calls.clear();
    navigation.present();
    EXPECT_EQ(m_host.calls, QStringList { QStringLiteral("showPresentationSetup") });
}

TEST_F(PanelTest, SessionKeyItemsInTheUtilityMenu)
{
    SlideNavigationController &navigation = SlideNavigationController::sharedInstance();
    // Taken before any key is set and used as the base for the expected menus, so the test does
    // not depend on which items the menu holds otherwise.
    const QStringList plain = titles(navigation.utilityControl()->menu());
    const struct
    {
        const char *name;
        QString key;
        // An ID of 0 means no host session, just as an empty key means no session key.
        qulonglong id;
        QStringList added;
    } rows[] = {
        { "neither", QString(), 0, {} },
        { "a key", QStringLiteral("AB12"), 0, { QStringLiteral("TVR Session Key: AB12"), QStringLiteral("-") } },
        { "a host session", QString(), 77, { QStringLiteral("Host Session 77"), QStringLiteral("-") } },
        { "both", QStringLiteral("AB12"), 77,
            { QStringLiteral("Host Session 77"), QStringLiteral("TVR Session Key: AB12"), QStringLiteral("-") } },
    };
    for (const auto &row : rows) {
        // From whatever the row before left.
        navigation.updateTVRSessionKey(row.key, row.id);
        QStringList expected = plain;
        // The new items go in after the menu's first one. With both set, the host session is at 1,
        // the key at 2 and the separator at 3, and the item that was at 1 moves to 4.
        for (int i = 0; i < row.added.size(); ++i)
            expected.insert(1 + i, row.added.at(i));
        EXPECT_EQ(titles(navigation.utilityControl()->menu()), expected) << row.name;
    }
    // Goes from the fullest menu straight to none, so the two items and their separator must all
    // be removed again.
    navigation.updateTVRSessionKey(QString(), 0);
    EXPECT_EQ(titles(navigation.utilityControl()->menu()), plain);
}

TEST_F(PanelTest, NavigationControlsInAndOutOfAPresentation)
{
    open({ QStringLiteral("YesNo"), QStringLiteral("TrueFalse"), QStringLiteral("YesNo") });
    SlideNavigationControls *controls = SlideNavigationController::sharedInstance().navigationControls();
    manager().setFocusForQuestionAtIndex(2);
    controls->updateNavigationControls();
    // The field shows the index plus one, so index 2 reads "3".
    EXPECT_EQ(controls->questionNumberField()->text(), QStringLiteral("3"));
    EXPECT_TRUE(controls->previousQuestionButton()->isEnabled());
    EXPECT_FALSE(controls->nextQuestionButton()->isEnabled()) << "the last question";
    manager().setFocusForQuestionAtIndex(1);
    controls->updateNavigationControls();
    // The question in focus is the TrueFalse one with two slides. The cells are tagged from 0, and
    // selectSlide() turns the tag of the chosen cell into the index of the slide in focus.
    ASSERT_EQ(controls->slideCells().size(), 2);
    EXPECT_EQ(Widgetry::tag(controls->slideCells().at(1)), 1);
    controls->selectSlide(controls->slideCells().at(1));
    EXPECT_EQ(question(1)->indexOfSlideElementInFocus(), 1);

    // During a presentation the presentation decides what "next" does at the end.
    startSession();
    manager().setFocusForQuestionAtIndex(2);
    // Says that the client is at its first question although the focus is on index 2. Outside a
    // presentation the buttons would be the other way round here, with previous enabled and next
    // disabled.
    remoteService().firstQuestion = true;
    controls->updateNavigationControls();
    EXPECT_TRUE(controls->nextQuestionButton()->isEnabled());
    EXPECT_FALSE(controls->previousQuestionButton()->isEnabled());
    session().endPresentation();

    // In glass mode "next" on the last question first adds one of the same type.
    m_host.glassMode = true;
    manager().setFocusForQuestionAtIndex(2);
    m_host.calls.clear();
    controls->nextQuestion();
    // The new question takes its type from the last question, a YesNo, which is also the one in
    // focus.
    EXPECT_EQ(m_host.callsNamed(QStringLiteral("addNewQuestionOfType")),
        QStringList { QStringLiteral("addNewQuestionOfType %1").arg(TGQuestionTypeDefines::YesNo) });
    m_host.calls.clear();
    manager().setFocusForQuestionAtIndex(0);
    // There is a question after index 0, so even in glass mode nothing is added and the focus
    // simply moves on.
    controls->nextQuestion();
    EXPECT_TRUE(m_host.callsNamed(QStringLiteral("addNewQuestionOfType")).isEmpty());
    EXPECT_EQ(manager().indexOfQuestionInFocus(), 1);

    // No question: no number and nothing to press; no slides, no icons.
    manager().setFocusForQuestion(nullptr);
    controls->updateNavigationControls();
    EXPECT_EQ(controls->questionNumberField()->text(), QString());
    EXPECT_FALSE(controls->nextQuestionButton()->isEnabled());
    EXPECT_TRUE(controls->slideCells().isEmpty());
}

TEST_F(PanelTest, NewQuestionsTakeTheChosenType)
{
    open({ QStringLiteral("YesNo") });
    SlideNavigationController &navigation = SlideNavigationController::sharedInstance();
    // Stands in for a menu item: newQuestion() reads the type from the tag of the action it is
    // given.
    QAction chosen;
    Widgetry::setTag(&chosen, TGQuestionTypeDefines::MultipleMark);
    manager().setFocusToFirstQuestion();
    navigation.newQuestion(&chosen);
    EXPECT_EQ(m_host.callsNamed(QStringLiteral("createNewQuestionOfType")),
        QStringList { QStringLiteral("createNewQuestionOfType %1").arg(TGQuestionTypeDefines::MultipleMark) });
    m_host.calls.clear();
    manager().setFocusForQuestion(nullptr);
    // Without a question in focus the chosen type is not used, and the host is asked for its
    // general new-question action instead.
    navigation.newQuestion(&chosen);
    EXPECT_EQ(m_host.calls, QStringList { QStringLiteral("performNewQuestionAction") });

    // One method serves both buttons and tells them apart by their tags, so bare buttons are
    // enough here.
    QToolButton undo;
    Widgetry::setTag(&undo, SlideNavigationController::UndoTag);
    QToolButton redo;
    Widgetry::setTag(&redo, SlideNavigationController::RedoTag);
    m_host.calls.clear();
    navigation.performUndoOrRedo(&undo);
    navigation.performUndoOrRedo(&redo);
    EXPECT_EQ(m_host.calls, (QStringList { QStringLiteral("undo"), QStringLiteral("redo") }));
}

TEST_F(PanelTest, UtilityCommandsByTag)
{
    open({ QStringLiteral("YesNo") });
    manager().setFocusToFirstQuestion();
    // The response grid is a request to the client, and the last part of the test needs a running
    // presentation to end.
    startSession();
    UtilityControl *control = SlideNavigationController::sharedInstance().utilityControl();
    const struct
    {
        const char *name;
        int tag;
        QStringList hostCalls;
        QStringList clientCalls;
        // Whether the item is checked after it was triggered. Only the movie list stays checked
        // while it is open.
        bool checkedAfter;
    } rows[] = {
        { "the movie list opens", UtilityControl::MovieListTag, { QStringLiteral("showMovieController") }, {}, true },
        { "and closes", UtilityControl::MovieListTag, { QStringLiteral("hideMovieController") }, {}, false },
        { "the response grid", UtilityControl::ResponseGridTag, {}, { QStringLiteral("showAnswerResponseGrid") },
            false },
        { "quit", UtilityControl::QuitTag, { QStringLiteral("terminate") }, {}, false },
        { "leave full screen", UtilityControl::ExitFullScreenTag, { QStringLiteral("setLayersToIngratedView 1") }, {},
            false },
    };
    for (const auto &row : rows) {
        clearCalls();
        // Looked up by tag again for every row, so the test does not rely on an item's place in
        // the menu.
        QAction *item = itemTagged(control, row.tag);
        ASSERT_TRUE(item) << row.name;
        item->trigger();
        EXPECT_EQ(m_host.calls, row.hostCalls) << row.name;
        EXPECT_EQ(remoteService().calls, row.clientCalls) << row.name;
        EXPECT_EQ(item->isChecked(), row.checkedAfter) << row.name;
    }
    // Present: the running presentation ends and the set-up opens as the user's.
    clearCalls();
    itemTagged(control, UtilityControl::PresentTag)->trigger();
    EXPECT_FALSE(presentation());
    EXPECT_TRUE(session().userShowedPresentationSetup());
    EXPECT_EQ(remoteService().callsNamed(QStringLiteral("showPresentationSetup")),
        QStringList { QStringLiteral("showPresentationSetup 0 0 32 7001") });
    // Opening the set-up leaves no mark on the item, although triggering it ended one presentation
    // and prepared another.
    EXPECT_FALSE(itemTagged(control, UtilityControl::PresentTag)->isChecked());
}

TEST_F(PanelTest, TheNavigationItemSwitchesBetweenThePanels)
{
    open({ QStringLiteral("YesNo") });
    manager().setFocusToFirstQuestion();
    SlideNavigationController &navigation = SlideNavigationController::sharedInstance();
    // Each panel has a utility control of its own, so the item to trigger is looked up in the menu
    // of the panel that is showing.
    FullScreenControls &fullScreen = FullScreenControls::sharedInstance();
    navigation.showWithMaximumControlsOffsetForMenuBar(
        SlideNavigationController::Controls::Maximum, SlideNavigationController::MenuBarOffset::None);
    ASSERT_TRUE(navigation.isVisible());

    // From the navigation panel in full screen: the full-screen controls come back.
    itemTagged(navigation.utilityControl(), UtilityControl::NavigationPanelTag)->trigger();
    EXPECT_FALSE(navigation.isVisible());
    ASSERT_TRUE(fullScreen.controlPanel());
    EXPECT_TRUE(fullScreen.controlPanel()->isVisible());
    EXPECT_FALSE(fullScreen.utilityControl()->viewNavigationControllerMenuItem()->isChecked())
        << "the visible panel's item shows the panel hidden";

    // From the full-screen controls: they close and the navigation panel's minimum layout shows.
    itemTagged(fullScreen.utilityControl(), UtilityControl::NavigationPanelTag)->trigger();
    // Closing destroys the panel or at least lets go of it: the pointer is null. This differs from
    // the pointer leaving it, which keeps the panel.
    EXPECT_FALSE(fullScreen.controlPanel());
    EXPECT_TRUE(navigation.isVisible());
    // The panel was last shown in its maximum layout, so coming from the full-screen controls does
    // not bring back the last layout.
    EXPECT_EQ(navigation.navigationPanelState(), Layout::Minimum);
    EXPECT_TRUE(navigation.utilityControl()->viewNavigationControllerMenuItem()->isChecked());

    // Outside full screen hiding the panel shows nothing else.
    m_host.fullScreen = false;
    itemTagged(navigation.utilityControl(), UtilityControl::NavigationPanelTag)->trigger();
    EXPECT_FALSE(navigation.isVisible());
    // The step before had closed the controls, and outside full screen they are not brought back
    // in the panel's place.
    EXPECT_FALSE(fullScreen.controlPanel());

    // The full-screen controls show only while the pointer is over them.
    fullScreen.show();
    fullScreen.mouseExited();
    // Only the opacity changes. The panel stays shown, so the pointer can still enter it and bring
    // it back to 1.0.
    EXPECT_EQ(fullScreen.controlPanel()->alphaValue(), 0.0);
    EXPECT_TRUE(fullScreen.controlPanel()->isVisible());
    fullScreen.mouseEntered();
    EXPECT_EQ(fullScreen.controlPanel()->alphaValue(), 1.0);

    // The movie items follow the movie list.
    m_host.movieControllerVisible = true;
    // The flag was set on the host directly, so the menus have to be told to read it. The check
    // covers all registered utility controls, not just those of the visible panel.
    UtilityControlManager::sharedInstance().updateMenuStates();
    for (UtilityControl *control : UtilityControlManager::sharedInstance().utilityControls())
        EXPECT_TRUE(control->movieControllerMenuItem()->isChecked());
}

TEST_F(PanelTest, CanvasMenusWithTheQuickStyles)
{
    ListedStyles styles;
    // The identifier is the title in upper case, "OCEAN" for "Ocean", so a mix-up of the two would
    // show in the checks.
    for (const QString &name : { QStringLiteral("Ocean"), QStringLiteral("Chalk"), QStringLiteral("Paper") }) {
        auto style = std::make_shared<TGStyle>(name.toUpper());
        style->setTitle(name);
        styles.library << style;
    }
    // The manager is given a pointer to a local object, so the source is taken away again at the
    // end of the test, before the object goes.
    CanvasToolManager::setPickedStyleSourceForTesting(&styles);
    CanvasToolManager &canvas = CanvasToolManager::sharedInstance();
    // The tags of the five entries that are there without any quick style. A tag of 0 occurs
    // twice, so these tags do not identify an entry by themselves.
    const QList<int> fixed { 1, 0, 0, 2, 3 };
    const struct
    {
        const char *name;
        QStringList picked;
        // Picked styles are tagged from 4 in the order they were picked, after a separator that
        // carries tag 5. In the last row "GONE" uses up no number: Paper gets 4 and Ocean gets 5,
        // the same tag as the separator.
        QList<int> tags;
        QStringList styleTitles;
    } rows[] = {
        { "no quick styles: the menu ends with the wipe item", {}, fixed, {} },
        { "one", { QStringLiteral("CHALK") }, fixed + QList<int> { 5, 4 }, { QStringLiteral("Chalk") } },
        { "two; an unknown identifier is left out",
            { QStringLiteral("PAPER"), QStringLiteral("GONE"), QStringLiteral("OCEAN") },
            fixed + QList<int> { 5, 4, 5 }, { QStringLiteral("Paper"), QStringLiteral("Ocean") } },
    };
    // Made once, before any style is picked, so its menu has to be kept up to date through all the
    // rows. The test owns the pop-up, while the manager knows of it until it is removed below.
    std::unique_ptr<TGPopUpButton> popUp(canvas.createAndAddCanvasControlForScreenState(1));
    for (const auto &row : rows) {
        styles.identifiers = row.picked;
        // Both a menu made now and one kept up to date.
        std::unique_ptr<QMenu> fresh = canvas.newCanvasMenu();
        canvas.updateStylesInCanvasMenu();
        EXPECT_EQ(tags(fresh.get()), row.tags) << row.name;
        EXPECT_EQ(tags(popUp->menu()), row.tags) << row.name;
        // Skips the five fixed entries and, when there are styles, the separator after them. With
        // two styles the titles start at position 6; with none, the list from position 5 on must
        // be empty.
        EXPECT_EQ(titles(popUp->menu()).mid(fixed.size() + (row.picked.isEmpty() ? 0 : 1)), row.styleTitles)
            << row.name;
    }
    // Styles are found by the identifier their item keeps, never by place; other tags find none.
    const std::shared_ptr<TGStyle> second = CanvasToolManager::pickedStyleForTag(5);
    ASSERT_TRUE(second);
    // The picks are still those of the last row. The separator has tag 5 too, but the lookup leads
    // to the style, not to the separator.
    EXPECT_EQ(second->identifier(), QStringLiteral("OCEAN"));
    EXPECT_EQ(CanvasToolManager::pickedStyleForTag(4)->identifier(), QStringLiteral("PAPER"));
    // With two styles the tags end at 5, so 6 is past the last one, and 3 belongs to a fixed
    // entry.
    EXPECT_FALSE(CanvasToolManager::pickedStyleForTag(6));
    EXPECT_FALSE(CanvasToolManager::pickedStyleForTag(3));
    const QList<QAction *> items = popUp->menu()->actions();
    EXPECT_EQ(CanvasToolManager::pickedStyleForItem(items.last())->identifier(), QStringLiteral("OCEAN"));

    // Glass mode shows on every canvas button.
    m_host.glassMode = true;
    canvas.updateGlassViewItemsInCanvasMenu();
    // In glass mode the button's default item becomes the one with tag 2, and the item with tag 3
    // can be chosen.
    EXPECT_EQ(popUp->defaultItemTag(), 2);
    EXPECT_TRUE(Widgetry::itemWithTag(popUp->menu(), 3)->isEnabled());
    // The manager must let go of the pop-up before the unique_ptr destroys it, or a later update
    // would reach a button that no longer exists.
    canvas.removeCanvasControl(popUp.get());
    CanvasToolManager::setPickedStyleSourceForTesting(nullptr);
}

TEST_F(PanelTest, AQuickStyleItemNamesItsStyleToTheWindow)
{
    ListedStyles styles;
    for (const QString &identifier : { QStringLiteral("OCEAN"), QStringLiteral("CHALK") })
        styles.library << std::make_shared<TGStyle>(identifier);
    styles.identifiers = { QStringLiteral("OCEAN"), QStringLiteral("CHALK") };
    // Set before the activity is opened, so the window's own canvas menu works with these two
    // styles.
    CanvasToolManager::setPickedStyleSourceForTesting(&styles);
    open({ QStringLiteral("YesNo") });
    manager().setFocusToFirstQuestion();
    ASSERT_TRUE(slideController().clientSlide());
    // This is the pop-up of the real slide tools, so triggering an item runs the whole way from
    // the menu to the slide.
    TGPopUpButton *canvas = slideController().slideTools()->canvasPopUp();
    ASSERT_TRUE(canvas);
    CanvasToolManager::sharedInstance().updateStylesInCanvasMenu();

    // The second style carries tag 5, like the separator before the styles.
    QAction *second = nullptr;
    for (QAction *item : canvas->menu()->actions()) {
        // The separator has to be skipped by kind, because its tag alone does not tell it from the
        // second style.
        if (!item->isSeparator() && Widgetry::tag(item) == 5)
            second = item;
    }
    ASSERT_TRUE(second);
    second->trigger();
    EXPECT_EQ(slideController().clientSlide()->styleID(), QStringLiteral("CHALK"));
    // Calls the window's action directly with the tag of the first style. Getting OCEAN after
    // CHALK shows that the tag chooses the style and that a second change replaces the first.
    slideController().performCanvasControlAction(4);
    EXPECT_EQ(slideController().clientSlide()->styleID(), QStringLiteral("OCEAN"));
    // A tag no quick style carries applies nothing, not even the slide's stored style.
    slideController().performCanvasControlAction(9);
    EXPECT_EQ(slideController().clientSlide()->styleID(), QStringLiteral("OCEAN"));
    // Applying a style goes through the slide editor's undo stack. The unknown tag 9 came last and
    // has not put another name on top.
    EXPECT_EQ(slideController().slideEditor()->undoManager().undoActionName(), QStringLiteral("Style"));
    CanvasToolManager::setPickedStyleSourceForTesting(nullptr);
}
