/*
 * Builds the canvas pop-ups and keeps the menus of the live ones up to date. Each new control is
 * remembered by a QPointer, and the update methods walk that list, so a control its owner has
 * deleted simply drops out. Menu items are told apart by tags: 0 to 3 for the fixed ones, 4 and up
 * for the quick styles, which updateStylesInCanvasMenu replaces as a group. A style item stores an
 * identifier, not the style, and pickedStyleSource resolves it on demand.
 */
#include "Draftboard/presentation/CanvasToolManager.h"

#include "Draftboard/presentation/PickedStyleSource.h"
#include "Draftboard/presentation/PresentationHost.h"
#include "Draftboard/styles/StyleController.h"
#include "Draftboard/styles/StyleLayoutController.h"
#include "Draftboard/tools/DraftboardImages.h"
#include "Platform/TGUserDefaults.h"
#include "Slidework/styles/TGStyle.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QRect>

namespace {

constexpr int kCanvasButtonSize = 24;
// Images of the screen, glass and wipe items are centred in an area this wide.
constexpr int kItemImageAreaWidth = 160;
constexpr int kItemImageHeight = 48;
const char *const kStyleIdentifierProperty = "styleIdentifier";
const QString kGlassToolTip = QStringLiteral("Capture your desktop with the ability to annotate over it.");

// Returned by reference so that the setter and the lookup share one pointer; null means the style
// library.
PickedStyleSource *&installedSource()
{
    static PickedStyleSource *source = nullptr;
    return source;
}

QIcon imageCenteredInArea(const QIcon &image)
{
    QPixmap area(kItemImageAreaWidth, kItemImageHeight);
    // A new pixmap's content is undefined until filled. The 48 x 48 image then lands at x = (160 -
    // 48) / 2 = 56.
    area.fill(Qt::transparent);
    QPainter painter(&area);
    image.paint(&painter, QRect((kItemImageAreaWidth - kItemImageHeight) / 2, 0, kItemImageHeight, kItemImageHeight));
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(area);
}

QAction *addImageItem(QMenu &menu, const QString &imageName, int tag, const QString &toolTip)
{
    QAction *item = menu.addAction(imageCenteredInArea(DraftboardImages::imageNamed(imageName)), QString());
    Widgetry::setTag(item, tag);
    item->setToolTip(toolTip);
    return item;
}

} // namespace

QStringList LibraryPickedStyleSource::pickedStyleIdentifiers()
{
    QStringList identifiers;
    for (const QVariant &value : TGUserDefaults::standardUserDefaults().arrayForKey(QStringLiteral("SampleStyles")))
        identifiers << value.toString();
    return identifiers;
}

std::shared_ptr<TGStyle> LibraryPickedStyleSource::styleForIdentifier(const QString &identifier)
{
    return StyleController::sharedInstance().layoutController().styleForIdentifier(identifier);
}

CanvasToolManager &CanvasToolManager::sharedInstance()
{
    static CanvasToolManager manager;
    return manager;
}

PickedStyleSource &CanvasToolManager::pickedStyleSource()
{
    if (PickedStyleSource *source = installedSource())
        return *source;
    static LibraryPickedStyleSource library;
    return library;
}

void CanvasToolManager::setPickedStyleSourceForTesting(PickedStyleSource *source)
{
    // Menus already built keep their style items until updateStylesInCanvasMenu runs.
    installedSource() = source;
}

TGPopUpButton *CanvasToolManager::createAndAddCanvasControlForScreenState(int screenState)
{
    // Set before the menu is built, since newCanvasMenu reads it. State 0 gives the picture and
    // tool tip for entering full screen, other states those for leaving it.
    m_canvasScreenState = screenState;
    auto *control = new TGPopUpButton(QRect(0, 0, 38, 29), kCanvasButtonSize);
    control->setImage(DraftboardImages::imageNamed(
        screenState != 0 ? QStringLiteral("integrated view24") : QStringLiteral("full screen24")));
    control->setMenu(newCanvasMenu());
    m_canvasControls.append(control);
    return control;
}

void CanvasToolManager::removeCanvasControl(TGPopUpButton *canvasControl)
{
    m_canvasControls.removeAll(QPointer<TGPopUpButton>(canvasControl));
    // Also drops entries whose control has been deleted, which now hold null.
    m_canvasControls.removeAll(QPointer<TGPopUpButton>());
}

QList<TGPopUpButton *> CanvasToolManager::canvasControls() const
{
    QList<TGPopUpButton *> controls;
    for (const QPointer<TGPopUpButton> &control : m_canvasControls) {
        if (control)
            controls.append(control);
    }
    return controls;
}

void CanvasToolManager::setScreenState(int screenState)
{
    m_canvasScreenState = screenState;
    // Menus already built get only their style items rebuilt; the new state counts for menus made
    // later.
    updateStylesInCanvasMenu();
}

std::unique_ptr<QMenu> CanvasToolManager::newCanvasMenu() const
{
    auto menu = std::make_unique<QMenu>();
    // QMenu shows no tool tips unless told to.
    menu->setToolTipsVisible(true);
    // Fixed items must keep tags from 0 to 3: updateStylesInCanvasMenu deletes whatever has a
    // higher one.
    Widgetry::setTag(menu->addAction(QStringLiteral("Customize Style List...")), 1);
    Widgetry::setTag(menu->addSeparator(), 0);
    const bool fullScreen = m_canvasScreenState != 0;
    addImageItem(*menu, fullScreen ? QStringLiteral("integrated view64") : QStringLiteral("full screen128"), 0,
        fullScreen ? QStringLiteral("Exit full screen.") : QStringLiteral("Enter full screen."));
    addImageItem(*menu, QStringLiteral("glass view128"), 2, kGlassToolTip);
    addImageItem(*menu, QStringLiteral("wipe128"), 3,
        QStringLiteral("Remove the background screen capture, while retaining screen objects and annotations."));
    const QList<std::shared_ptr<TGStyle>> styles = pickedStyles();
    if (!styles.isEmpty()) {
        Widgetry::setTag(menu->addSeparator(), StyleSeparatorTag);
        addItemsToMenuForStylesStartingWithTag(menu.get(), styles, FirstStyleItemTag);
    }
    return menu;
}

void CanvasToolManager::addItemsToMenuForStylesStartingWithTag(
    QMenu *menu, const QList<std::shared_ptr<TGStyle>> &styles, int tag) const
{
    for (const std::shared_ptr<TGStyle> &style : styles) {
        QAction *item = menu->addAction(QIcon(QPixmap::fromImage(style->thumbnailImage())), style->title());
        // Counting from 4, the second style gets 5, the same tag as the separator;
        // pickedStyleForTag therefore skips separators.
        Widgetry::setTag(item, tag++);
        item->setProperty(kStyleIdentifierProperty, style->identifier());
    }
}

void CanvasToolManager::updateCanvasButton()
{
    PresentationHost &host = PresentationHost::shared();
    const bool glass = host.isInGlassMode();
    const bool fullScreen = host.isFullScreen();
    for (TGPopUpButton *control : canvasControls()) {
        // Glass mode is checked first and wins over full screen. The default item follows the
        // picture: glass view (tag 2) or the screen switch (tag 0).
        if (glass) {
            control->setImage(DraftboardImages::imageNamed(QStringLiteral("glass view24")));
            control->setDefaultItemTag(2);
        } else {
            control->setImage(DraftboardImages::imageNamed(
                fullScreen ? QStringLiteral("integrated view24") : QStringLiteral("full screen24")));
            control->setDefaultItemTag(0);
        }
    }
}

void CanvasToolManager::updateGlassViewItemsInCanvasMenu()
{
    for (TGPopUpButton *control : canvasControls()) {
        QMenu *menu = control->menu();
        QAction *glass = menu ? Widgetry::itemWithTag(menu, 2) : nullptr;
        if (!glass)
            continue;
        glass->setEnabled(true);
        glass->setToolTip(kGlassToolTip);
        // Wipe takes over the glass item's enabled state, so the two are available together.
        if (QAction *wipe = Widgetry::itemWithTag(menu, 3))
            wipe->setEnabled(glass->isEnabled());
    }
    updateCanvasButton();
}

void CanvasToolManager::updateStylesInCanvasMenu()
{
    const QList<std::shared_ptr<TGStyle>> styles = pickedStyles();
    for (TGPopUpButton *control : canvasControls()) {
        QMenu *menu = control->menu();
        if (!menu)
            continue;
        // actions() returns its own list, so removing items does not upset the loop. removeAction
        // only takes an item out of the menu; the delete frees it.
        for (QAction *item : menu->actions()) {
            if (Widgetry::tag(item) > 3) {
                menu->removeAction(item);
                delete item;
            }
        }
        if (!styles.isEmpty()) {
            Widgetry::setTag(menu->addSeparator(), StyleSeparatorTag);
            addItemsToMenuForStylesStartingWithTag(menu, styles, FirstStyleItemTag);
        }
        // The new items take the pop-up's target and action, as the others have.
        const QList<QAction *> items = menu->actions();
        // The first item is the customize one (tag 1), which outlives the refresh and so still has
        // its target and action.
        if (!items.isEmpty())
            control->setAllMenuItemsTargetMenuItemsAction(Widgetry::targetAction(items.first()));
    }
}

void CanvasToolManager::setEnabled(bool enabled)
{
    for (TGPopUpButton *control : canvasControls())
        control->setEnabled(enabled);
}

QList<std::shared_ptr<TGStyle>> CanvasToolManager::pickedStyles()
{
    PickedStyleSource &source = pickedStyleSource();
    QList<std::shared_ptr<TGStyle>> styles;
    // Read anew on each call, so a changed list shows up at the next refresh; an identifier listed
    // twice gives two items.
    for (const QString &identifier : source.pickedStyleIdentifiers()) {
        if (std::shared_ptr<TGStyle> style = source.styleForIdentifier(identifier))
            styles << style;
    }
    return styles;
}

std::shared_ptr<TGStyle> CanvasToolManager::pickedStyleForItem(const QAction *item)
{
    // Fixed items and separators lack the property and give an empty identifier, hence no style.
    const QString identifier = item ? item->property(kStyleIdentifierProperty).toString() : QString();
    return identifier.isEmpty() ? nullptr : pickedStyleSource().styleForIdentifier(identifier);
}

std::shared_ptr<TGStyle> CanvasToolManager::pickedStyleForTag(int tag)
{
    if (tag < FirstStyleItemTag)
        return nullptr;
    // Searches the menus rather than the current style list, so a tag means the item the user sees
    // even if the list has changed since. With two styles, tag 5 finds the second one; the first
    // menu with a match decides.
    for (TGPopUpButton *control : sharedInstance().canvasControls()) {
        if (!control->menu())
            continue;
        for (const QAction *item : control->menu()->actions()) {
            if (!item->isSeparator() && Widgetry::tag(item) == tag)
                return pickedStyleForItem(item);
        }
    }
    return nullptr;
}
