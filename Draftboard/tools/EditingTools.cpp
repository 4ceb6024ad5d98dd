/*
 * Builds the editing tools' toolbar items on request and keeps the preset menus of four of their
 * pop-ups current. The constructor registers the notification handlers and makes the five pop-ups;
 * toolbarItemForItemIdentifier later wraps them, or plain images, in items and caches these by
 * identifier. A posted preset menu goes through one of the update methods into installPresetMenu,
 * which replaces the menu of the matching pop-up. Clicks on a pop-up's image part pass through
 * performToolbarItemAction to the client's action, while the media menu's items are given that
 * action directly.
 */
#include "Draftboard/tools/EditingTools.h"

#include "Draftboard/tools/ToolbarItems.h"
#include "Widgetry/TGMenuDescription.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"
#include "Widgetry/TGToolbarItem.h"

#include <QAction>
#include <QMenu>

namespace {

// The first item of a preset menu that a preset's target and action are copied to: index 0 is
// "Customize..." and index 1 its separator.
constexpr int kFirstPresetIndex = 2;
// The preset whose target and action every preset takes.
constexpr int kFirstPresetTag = 0;

} // namespace

EditingTools::EditingTools(const TGTargetAction &clientTargetAction)
    : m_clientTargetAction(clientTargetAction)
{
    // The text, pen, line and shape pop-ups start without a menu and get one when the matching
    // notification arrives. The media menu never changes that way, so it is filled here and has no
    // observer.
    observe(TGCustomizedTextMenuUpdatedNotification, &EditingTools::updateTextPopUpMenu);
    observe(TGCustomizedPensMenuUpdatedNotification, &EditingTools::updatePenPopUpMenu);
    observe(TGCustomizedLinesMenuUpdatedNotification, &EditingTools::updateLinePopUpMenu);
    observe(TGCustomizedShapesAndSymbolsMenuUpdatedNotification, &EditingTools::updateShapesAndSymbolsPopUpMenu);

    m_textStylesPopUp = adoptToolPopUp(QPoint(32, 1), QStringLiteral("text24"), TextToolTag);
    m_pensPopUp = adoptToolPopUp(QPoint(74, 1), QStringLiteral("pen24"), PenToolTag);
    m_linesPopUp = adoptToolPopUp(QPoint(116, 1), QStringLiteral("lines24"), LineToolTag);
    m_shapesAndSymbolsPopUp = adoptToolPopUp(QPoint(157, 1), QStringLiteral("shapes24"), ShapesAndSymbolsToolTag);
    m_mediaPopUp = adoptToolPopUp(QPoint(199, 1), QStringLiteral("image24"), MediaToolTag);
    addMediaPopUpItems();
}

EditingTools::~EditingTools()
{
    // The observers go first: their callbacks capture this and would otherwise call into a
    // destroyed object at the next post.
    for (const auto token : m_observerTokens)
        TGNotificationCenter::defaultCenter().removeObserver(token);
    // A pop-up that a toolbar item or another view has taken as a child is left to its parent; one
    // without a parent is deleted here, since nothing else would free it.
    ToolbarItems::releasePopUpUnlessHeld(m_shapesAndSymbolsPopUp);
    ToolbarItems::releasePopUpUnlessHeld(m_linesPopUp);
    ToolbarItems::releasePopUpUnlessHeld(m_pensPopUp);
    ToolbarItems::releasePopUpUnlessHeld(m_textStylesPopUp);
    ToolbarItems::releasePopUpUnlessHeld(m_mediaPopUp);
}

void EditingTools::observe(const QString &name, void (EditingTools::*handler)(const TGNotification &))
{
    // The token is kept because the destructor needs it to unregister. The callback holds a bare
    // this, so it must not outlive these tools.
    m_observerTokens << TGNotificationCenter::defaultCenter().addObserver(
        name, nullptr, [this, handler](const TGNotification &notification) { (this->*handler)(notification); });
}

// Gives up the unique_ptr and returns a raw pointer, which the caller stores in a QPointer. A
// QPointer does not own its object, so the destructor has to release the pop-up; in return it
// reads as null once a parent has destroyed the widget.
TGPopUpButton *EditingTools::adoptToolPopUp(const QPoint &origin, const QString &imageName, int tag)
{
    std::unique_ptr<TGPopUpButton> popUp = ToolbarItems::newToolPopUp(origin, imageName, tag);
    popUp->setButtonTargetAction(TGTargetAction(this, &EditingTools::performToolbarItemAction));
    return popUp.release();
}

void EditingTools::addMediaPopUpItems()
{
    if (!m_mediaPopUp)
        return;
    auto menu = std::make_unique<QMenu>();
    QAction *addMedia = menu->addAction(QStringLiteral("Add Media…"));
    Widgetry::setTag(addMedia, AddMediaItemTag);
    QAction *addDynamicObject = menu->addAction(QStringLiteral("Add Tanager Dynamic Object (.TDO)…"));
    Widgetry::setTag(addDynamicObject, AddDynamicObjectItemTag);
    // The menu is installed before the action is set, because the next call works on the items of
    // the pop-up's current menu. Their tags, 0 and 1, lie outside the tool numbers 100 to 111, so
    // the client can tell a media item from a tool.
    m_mediaPopUp->setMenu(std::move(menu));
    m_mediaPopUp->setAllMenuItemsTargetMenuItemsAction(m_clientTargetAction);
}

QStringList EditingTools::toolbarItemIdentifiers() const
{
    // The order is the one asked for in the toolbar. The separator has no branch in
    // toolbarItemForItemIdentifier, which returns null for it.
    return { toolbarPointerToolIdentifier, toolbarTextToolIdentifier, toolbarPensToolIdentifier,
        toolbarLinesToolIdentifier, toolbarShapesAndSymbolsToolIdentifier, toolbarEquationToolIdentifier,
        toolbarMediaIdentifier, toolbarColorPaletteIdentifier, TGToolbarSeparatorItemIdentifier,
        toolbarDeleteToolIdentifier };
}

// Makes an item at the first request and returns the same one afterwards. This matters for the
// pop-up items: each wraps the single widget made in the constructor, which cannot sit in two
// items at once.
TGToolbarItem *EditingTools::toolbarItemForItemIdentifier(const QString &itemIdentifier)
{
    if (TGToolbarItem *made = m_items.value(itemIdentifier))
        return made;
    TGToolbarItem *item = nullptr;
    if (itemIdentifier == toolbarPointerToolIdentifier)
        item = ToolbarItems::imageItem(
            this, itemIdentifier, SelectToolTag, QStringLiteral("pointer24"), QStringLiteral("Select Tool"));
    else if (itemIdentifier == toolbarTextToolIdentifier)
        item = ToolbarItems::popUpItem(
            this, itemIdentifier, TextToolTag, m_textStylesPopUp, QStringLiteral("Text Tool"));
    else if (itemIdentifier == toolbarPensToolIdentifier)
        item = ToolbarItems::popUpItem(this, itemIdentifier, PenToolTag, m_pensPopUp, QStringLiteral("Pen Tool"));
    else if (itemIdentifier == toolbarLinesToolIdentifier)
        item = ToolbarItems::popUpItem(this, itemIdentifier, LineToolTag, m_linesPopUp, QStringLiteral("Line Tool"));
    else if (itemIdentifier == toolbarShapesAndSymbolsToolIdentifier)
        item = ToolbarItems::popUpItem(
            this, itemIdentifier, ShapesAndSymbolsToolTag, m_shapesAndSymbolsPopUp, QStringLiteral("Shapes Tool"));
    else if (itemIdentifier == toolbarEquationToolIdentifier)
        item = ToolbarItems::imageItem(
            this, itemIdentifier, EquationToolTag, QStringLiteral("equation24"), QStringLiteral("Equation Tool"));
    else if (itemIdentifier == toolbarMediaIdentifier)
        item = ToolbarItems::popUpItem(this, itemIdentifier, MediaToolTag, m_mediaPopUp, QStringLiteral("Add Media"));
    else if (itemIdentifier == toolbarColorPaletteIdentifier)
        item = ToolbarItems::imageItem(this, itemIdentifier, ColorPaletteToolTag, QStringLiteral("color palette24"),
            QStringLiteral("Color Palette"));
    else if (itemIdentifier == toolbarDeleteToolIdentifier)
        item = ToolbarItems::imageItem(this, itemIdentifier, DeleteToolTag, QStringLiteral("delete object24"),
            QStringLiteral("Delete Selected Item"));
    // An unknown identifier gives null and is not cached, so the hash holds only real items and a
    // null lookup above means "not made yet".
    if (item)
        m_items.insert(itemIdentifier, item);
    return item;
}

// The pop-ups' button action, set in adoptToolPopUp, lands here. The sender is passed on unchanged
// because the client reads the tag from it.
void EditingTools::performToolbarItemAction(QObject *sender)
{
    m_clientTargetAction.perform(sender);
}

void EditingTools::updateTextPopUpMenu(const TGNotification &notification)
{
    installPresetMenu(m_textStylesPopUp, notification);
}

void EditingTools::updatePenPopUpMenu(const TGNotification &notification)
{
    installPresetMenu(m_pensPopUp, notification);
}

void EditingTools::updateLinePopUpMenu(const TGNotification &notification)
{
    installPresetMenu(m_linesPopUp, notification);
}

void EditingTools::updateShapesAndSymbolsPopUpMenu(const TGNotification &notification)
{
    installPresetMenu(m_shapesAndSymbolsPopUp, notification);
}

void EditingTools::installPresetMenu(TGPopUpButton *popUp, const TGNotification &notification)
{
    // A pop-up that is already destroyed, or a post without a menu description under the key,
    // leaves everything as it was; the old menu stays in place.
    const QVariant posted = notification.userInfo.value(TGCustomizedMenuKey);
    if (!popUp || !posted.canConvert<TGMenuDescription>())
        return;
    std::unique_ptr<QMenu> menu = posted.value<TGMenuDescription>().newMenu();
    // The presets all do what the first one does; a menu without a preset tagged 0 (the presets
    // were reset and numbered anew) keeps the targets it came with.
    const QAction *firstPreset = Widgetry::itemWithTag(menu.get(), kFirstPresetTag);
    // The target and action are copied out while the menu is still owned here. After the move
    // below, firstPreset is only tested for null and no longer read through.
    const TGTargetAction presetTargetAction = firstPreset ? Widgetry::targetAction(firstPreset) : TGTargetAction();
    popUp->setMenu(std::move(menu));
    // With "Customize...", a separator and three presets, items 2, 3 and 4 take the first preset's
    // action, while items 0 and 1 keep their own.
    if (firstPreset)
        popUp->setAllMenuItemsFromIndexToItemTargetItemAction(kFirstPresetIndex, presetTargetAction);
}
