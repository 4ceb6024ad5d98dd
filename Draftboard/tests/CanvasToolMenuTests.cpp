// Around the canvas: which edit commands are enabled when, the context menu for what lies under
// the right click, tool tips and cursor rectangles of locked links, and the inspector bound to
// the selection, whose changes are one undoable edit.
#include "CanvasToolFixture.h"

#include "Draftboard/canvas/CanvasMenus.h"
#include "Draftboard/canvas/InspectorRegistry.h"
#include "Draftboard/window/EditorMenus.h"
#include "Slidework/inspectors/TGShapeProperties.h"
#include "Slidework/objects/TGImage.h"
#include "Widgetry/TGInspector.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

namespace {

using CanvasMenus::EditingState;
using CanvasMenus::MenuCommand;

// Checks which commands the canvas offers and what its context menu, edit menu, cursor rectangles,
// tool tips and inspector make of the current selection. The enabling rules are tested as a plain
// function of a state. The other tests ask the live editor, and since asking for a context menu
// can itself change the selection, they check the selection after the menu. The clipboard and the
// inspector outlive a single test, so the fixture clears the one before a test and deletes the
// other after it.
class CanvasToolMenuTest : public CanvasToolFixture
{
protected:
    void SetUp() override
    {
        CanvasToolFixture::SetUp();
        openSlideWithThreeObjects();
        // The clipboard belongs to the whole application. Objects left on it by an earlier test
        // would enable Paste, and the titles expected with "(off)" would no longer match.
        QApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        // The panel outlives a test's editor: the next test makes its own.
        delete TGInspector::inspectorRef();
        CanvasToolFixture::TearDown();
    }
    // Asks the editor for the menu without an event and without opening it, so no popup has to be
    // closed. The point stays in slide space, unlike the mouse events of the fixture, which are
    // mapped to the view first.
    QMenu *contextMenuAt(const QPointF &point)
    {
        return editor().contextMenuForEventAtPointInView(nullptr, point, view());
    }
    // The titles, "-" for a separator, and "(off)" after a disabled item.
    static QStringList titles(const QMenu *menu)
    {
        QStringList list;
        for (const QAction *item : menu->actions())
            list << (item->isSeparator() ? QStringLiteral("-")
                                         : item->text() + (item->isEnabled() ? QString() : QStringLiteral(" (off)")));
        return list;
    }
};

} // namespace

// Needs no editor or window, because the answer depends on the command and the state alone.
TEST(CanvasMenuEnabling, EachCommandFollowsTheSlideTheSelectionTheTextEditorAndThePasteboard)
{
    // The four flags are, in order: a slide is open, a text is being edited, something is
    // selected, and the pasteboard holds screen objects.
    const EditingState none {};
    const EditingState slide { true, false, false, false };
    const EditingState selection { true, false, true, false };
    const EditingState editing { true, true, false, false };
    const EditingState pasteable { true, false, true, true };
    const EditingState pasteableWithoutSlide { false, false, false, true };
    // An edited text is enough for Cut and Paste even with the selection and pasteboard flags
    // false, while Paste of objects needs both a slide and the pasteboard flag. A command outside
    // these rules, such as CreateLink, stays enabled even in the empty state.
    const struct
    {
        const char *name;
        MenuCommand command;
        EditingState state;
        bool enabled;
    } rows[] = {
        { "cut without a slide", MenuCommand::Cut, none, false },
        { "cut without a selection", MenuCommand::Cut, slide, false },
        { "cut of a selection", MenuCommand::Cut, selection, true },
        { "cut while a text is edited", MenuCommand::Cut, editing, true },
        { "copy without a selection", MenuCommand::Copy, slide, false },
        { "delete of a selection", MenuCommand::Delete, selection, true },
        { "z-order without a selection", MenuCommand::SetZOrder, slide, false },
        { "mirroring while a text is edited", MenuCommand::MirrorSelectedObjects, editing, true },
        { "paste without screen objects, even with a selection", MenuCommand::Paste, selection, false },
        { "paste of screen objects", MenuCommand::Paste, pasteable, true },
        { "paste without a slide", MenuCommand::Paste, pasteableWithoutSlide, false },
        { "paste while a text is edited", MenuCommand::Paste, editing, true },
        { "any other item", MenuCommand::CreateLink, none, true },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CanvasMenus::isMenuCommandEnabled(row.command, row.state), row.enabled);
    }
}

TEST_F(CanvasToolMenuTest, TheContextMenuOffersWhatLiesUnderTheClick)
{
    // Everything is selected first, so the empty selection found afterwards shows that a right
    // click on bare canvas deselects.
    editor().selectAll();
    EXPECT_EQ(titles(contextMenuAt({ 1400, 1100 })),
        (QStringList { QStringLiteral("Paste (off)"), QStringLiteral("-"), QStringLiteral("Create Link...") }));
    EXPECT_TRUE(slide().selectedObjects().isEmpty());

    // On an unselected object: it alone is selected and the arrangement items follow.
    slide().objectAtIndex(1)->select();
    const QStringList onObject { QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste (off)"),
        QStringLiteral("Delete"), QStringLiteral("-"), QStringLiteral("Bring To Front"), QStringLiteral("Send To Back"),
        QStringLiteral("Bring Forward"), QStringLiteral("Send Backward"), QStringLiteral("-"),
        QStringLiteral("Properties"), QStringLiteral("-"), QStringLiteral("Create Link...") };
    EXPECT_EQ(titles(contextMenuAt({ 300, 250 })), onObject);
    // Object 1 was selected before the click, so finding the ID of object 0 alone shows that the
    // selection was replaced and not extended. The point is the middle of object 0: 100 + 400 / 2
    // = 300 and 100 + 300 / 2 = 250.
    EXPECT_EQ(selectedIDs(), QList<quint64> { idAt(slide(), 0) });

    // On one object of a selection: the selection stays.
    editor().selectAll();
    contextMenuAt({ 300, 250 });
    EXPECT_EQ(slide().selectedObjects().size(), 3);

    // A locked object is not selected by it.
    editor().deselectAll();
    slide().objectAtIndex(0)->setLocked(true);
    // The menu is the same as over bare canvas, although the point lies on the locked object.
    EXPECT_EQ(titles(contextMenuAt({ 300, 250 })),
        (QStringList { QStringLiteral("Paste (off)"), QStringLiteral("-"), QStringLiteral("Create Link...") }));
}

TEST_F(CanvasToolMenuTest, TheContextMenuOffersTemplatesAndLinkRemovalForPicturesOnly)
{
    QImage pixels(40, 40, QImage::Format_ARGB32);
    pixels.fill(Qt::blue);
    auto image = std::make_unique<TGImage>(pixels, QPointF(1200, 900));
    image->setLink(TGLink(QUrl(QStringLiteral("https://example.org"))));
    addDirectly(slide(), std::move(image));

    // The picture covers 1200 to 1240 by 900 to 940, so this point is its middle.
    const QStringList menu = titles(contextMenuAt({ 1220, 920 }));
    EXPECT_TRUE(menu.contains(QStringLiteral("Convert To Template")));
    EXPECT_EQ(menu.last(), QStringLiteral("Remove Link..."));
    EXPECT_FALSE(titles(contextMenuAt({ 300, 250 })).contains(QStringLiteral("Convert To Template")));
}

TEST_F(CanvasToolMenuTest, AContextMenuItemRunsItsEditAndPasteFollowsTheClipboard)
{
    QMenu *menu = contextMenuAt({ 300, 250 });
    // The item is found by its title. Were it missing, nothing would be triggered and the frame
    // check below would fail.
    for (QAction *item : menu->actions()) {
        if (item->text() == QStringLiteral("Bring To Front"))
            item->trigger();
    }
    // Index 2 is the front of the three objects. The frame is the one object 0 had, so it has
    // moved there from the back.
    EXPECT_EQ(slide().objectAtIndex(2)->frame(), QRectF(100, 100, 400, 300));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Z-Order"));

    // Copies the object that the right click above selected. The next menu is asked for over bare
    // canvas, which drops that selection, and this is why Cut is off further down while Paste is
    // on.
    editor().copy();
    EXPECT_FALSE(titles(contextMenuAt({ 1400, 1100 })).contains(QStringLiteral("Paste (off)")));

    // The edit menu's items follow the same rules when it opens.
    QMenu *edit = slideController().editorMenu()->menuTitled(QStringLiteral("Edit"));
    ASSERT_TRUE(edit);
    // The items are brought up to date when the menu is about to show, so the signal is emitted by
    // hand here and again after the selection changes.
    Q_EMIT edit->aboutToShow();
    EXPECT_FALSE(slideController().editorMenu()->itemForEditCommand(MenuCommand::Cut)->isEnabled());
    EXPECT_TRUE(slideController().editorMenu()->itemForEditCommand(MenuCommand::Paste)->isEnabled());
    editor().selectAll();
    Q_EMIT edit->aboutToShow();
    EXPECT_TRUE(slideController().editorMenu()->itemForEditCommand(MenuCommand::Delete)->isEnabled());
}

TEST_F(CanvasToolMenuTest, LockedLinksGetThePointingHandAndObjectsTheirToolTips)
{
    QImage pixels(40, 40, QImage::Format_ARGB32);
    pixels.fill(Qt::blue);
    auto linked = std::make_unique<TGImage>(pixels, QPointF(1200, 900));
    linked->setLink(TGLink(QUrl(QStringLiteral("https://example.org"))));
    linked->setToolTip(QStringLiteral("Our map"));
    auto unlocked = std::make_unique<TGImage>(pixels, QPointF(1300, 900));
    unlocked->setLink(TGLink(QUrl(QStringLiteral("https://example.org/other"))));
    // The lock has to be set before the pointer is moved into the slide, as it is null afterwards.
    linked->setLocked(true);
    addDirectly(slide(), std::move(linked));
    addDirectly(slide(), std::move(unlocked));

    const QList<QVariantMap> rectangles = editor().cursorsWithRectangles();
    // Both pictures carry a link and only one is locked, so a single rectangle shows that the
    // unlocked one is left out.
    ASSERT_EQ(rectangles.size(), 1);
    EXPECT_EQ(rectangles.first().value(TGViewCursorKey).value<QCursor>().shape(), Qt::PointingHandCursor);
    // The rectangle is in slide space: the picture's origin with its 40 x 40 pixels as its size.
    EXPECT_EQ(rectangles.first().value(TGViewCursorRectKey).toRectF(), QRectF(1200, 900, 40, 40));
    EXPECT_EQ(
        editor().viewStringForToolTipPointUserData(view(), 1, { 1210, 910 }, QVariant()), QStringLiteral("Our map"));
    // This point lies beyond both pictures, and the answer there is a null string, not just an
    // empty one.
    EXPECT_TRUE(editor().viewStringForToolTipPointUserData(view(), 1, { 1500, 1150 }, QVariant()).isNull());
}

TEST_F(CanvasToolMenuTest, TheInspectorShowsThePaneOfTheSelectionAndItsChangesAreOneEdit)
{
    // Registering one more class means raising this count.
    EXPECT_EQ(InspectorRegistry::sharedInstance().registeredClassNames().size(), 9);
    slide().objectAtIndex(0)->select();
    editor().showInspector();
    TGInspector *inspector = TGInspector::inspectorRef();
    ASSERT_TRUE(inspector);
    auto *pane = dynamic_cast<TGShapeProperties *>(inspector->inspectorProperties());
    ASSERT_TRUE(pane);
    // The width of object 0, whose frame is 100, 100, 400 x 300.
    EXPECT_EQ(pane->widthField()->text(), QStringLiteral("400"));
    // Filling the pane is no edit.
    EXPECT_FALSE(undo().canUndo());

    const QString before = slideXML();
    pane->widthField()->setText(QStringLiteral("640"));
    // QLineEdit does not report the end of editing when its text is set from code, so it is
    // reported by hand, and this is what applies the new width.
    pane->textDidEndEditing(pane->widthField());
    EXPECT_EQ(slide().objectAtIndex(0)->frame(), QRectF(100, 100, 640, 300));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Properties"));
    // Kept so that the redo can be compared with the exact slide the edit produced, not only with
    // the new width.
    const QString after = slideXML();
    undo().undo();
    EXPECT_EQ(slideXML().toStdString(), before.toStdString());
    undo().redo();
    EXPECT_EQ(slideXML().toStdString(), after.toStdString());

    editor().selectAll();
    // The inspector is refreshed by hand after each change of selection. Several objects and no
    // object both leave it without a pane, and only isMultipleSelection tells the two cases apart.
    inspector->refreshInspector();
    EXPECT_TRUE(inspector->isMultipleSelection());
    EXPECT_FALSE(inspector->inspectorProperties());
    editor().deselectAll();
    inspector->refreshInspector();
    EXPECT_FALSE(inspector->isMultipleSelection());
    EXPECT_FALSE(inspector->inspectorProperties());
}
