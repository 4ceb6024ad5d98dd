/*
 * Builds the sprocket pop-up menus of the floating panels and carries out the commands chosen in
 * them. A choice travels from the menu's triggered signal to the shared manager, which reads the
 * item's tag, calls the remote session, the host or a panel, and then flips the check mark where
 * the tag asks for it. The manager owns the controls it makes and hands out plain pointers, while
 * a panel may take over the pop-up widget itself. Code that ends a panel gives its control back
 * through releaseUtilityControl.
 */
#include "Draftboard/presentation/UtilityControlManager.h"

#include "Draftboard/presentation/FullScreenControls.h"
#include "Draftboard/presentation/PresentationHost.h"
#include "Draftboard/presentation/PresentationImages.h"
#include "Draftboard/presentation/PresentationManager.h"
#include "Draftboard/presentation/RemoteSessionController.h"
#include "Draftboard/presentation/SlideNavigationController.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"

#include <QAction>
#include <QMenu>

namespace {

std::unique_ptr<UtilityControlManager> &sharedManager()
{
    // Built on first use. The reference lets callers both fill and reset the one pointer, and null
    // means no manager exists.
    static std::unique_ptr<UtilityControlManager> manager;
    return manager;
}

// The menu owns the new item, so the pointer returned is good only as long as the menu. The tag
// set here is what menuItemWasSelected later switches on.
QAction *addItem(QMenu &menu, const QString &title, int tag, bool checkable = false)
{
    QAction *item = menu.addAction(title);
    Widgetry::setTag(item, tag);
    item->setCheckable(checkable);
    return item;
}

} // namespace

UtilityControl::UtilityControl()
    : m_utilityPopUp(new TGPopUpButton(QRect(0, 0, 38, 29), 24))
{
    m_utilityPopUp->setImage(PresentationImages::imageNamed(QStringLiteral("sprocket")));
    auto menu = std::make_unique<QMenu>();
    // The pop-up's face; the session-key items go in after it.
    QAction *face = addItem(*menu, QString(), 0);
    face->setIcon(PresentationImages::imageNamed(QStringLiteral("sprocket")));
    // The face carries tag 0, which is also PresentTag, so it has to stay hidden: choosing it
    // would run the Present command.
    face->setVisible(false);
    addItem(*menu, QStringLiteral("Present..."), UtilityControl::PresentTag);
    addItem(*menu, QStringLiteral("Exit Full Screen"), UtilityControl::ExitFullScreenTag);
    m_viewNavigationControllerMenuItem
        = addItem(*menu, QStringLiteral("Navigation Tools"), UtilityControl::NavigationPanelTag, true);
    m_movieControllerMenuItem = addItem(*menu, QStringLiteral("Movie List"), UtilityControl::MovieListTag, true);
    addItem(*menu, QStringLiteral("Response Grid"), UtilityControl::ResponseGridTag);
    Widgetry::setTag(menu->addSeparator(), UtilityControl::NothingTag);
    addItem(*menu, QStringLiteral("Quit Draftboard"), UtilityControl::QuitTag);
    // Taken before the move below, which leaves the unique pointer empty; the connections still
    // need the address.
    QMenu *shown = menu.get();
    m_utilityPopUp->setMenu(std::move(menu));
    // A menu of commands keeps no chosen item: each item's check mark is its own state.
    QObject::disconnect(shown, &QMenu::triggered, m_utilityPopUp->popUpButton(), nullptr);
    // The pop-up is the context object, so the connection ends with it. The manager is looked up
    // at the time of the choice, not captured here.
    QObject::connect(shown, &QMenu::triggered, m_utilityPopUp.data(),
        [shown](QAction *item) { UtilityControlManager::sharedInstance().menuItemWasSelected(shown, item); });
}

UtilityControl::~UtilityControl()
{
    // A pop-up taken into a panel's layout goes with that panel.
    if (m_utilityPopUp && !m_utilityPopUp->parentWidget())
        delete m_utilityPopUp.data();
}

// Null once a panel has destroyed the pop-up along with its layout.
QMenu *UtilityControl::menu() const
{
    return m_utilityPopUp ? m_utilityPopUp->menu() : nullptr;
}

// Setting the check mark from code does not emit triggered, so this never runs the menu command.
void UtilityControl::setMovieControllerMenuState(bool on)
{
    if (m_movieControllerMenuItem)
        m_movieControllerMenuItem->setChecked(on);
}

void UtilityControl::setViewNavigationControllerMenuState(bool on)
{
    if (m_viewNavigationControllerMenuItem)
        m_viewNavigationControllerMenuItem->setChecked(on);
}

// Nothing is deleted, as the items belong to the menu. Afterwards the two state setters do
// nothing.
void UtilityControl::releaseTopLevelNibObjects()
{
    m_movieControllerMenuItem = nullptr;
    m_viewNavigationControllerMenuItem = nullptr;
}

// After releaseSharedInstance the next call makes a new manager with an empty list of controls.
UtilityControlManager &UtilityControlManager::sharedInstance()
{
    if (!sharedManager())
        sharedManager().reset(new UtilityControlManager);
    return *sharedManager();
}

// Lets a caller ask without creating the manager, which sharedInstance would do.
bool UtilityControlManager::hasSharedInstance()
{
    return sharedManager() != nullptr;
}

void UtilityControlManager::releaseSharedInstance()
{
    sharedManager().reset();
}

UtilityControlManager::~UtilityControlManager() = default;

// The vector holds pointers, so the address returned stays valid while the list grows, until the
// control is released.
UtilityControl *UtilityControlManager::utilityControlInstance()
{
    m_utilityControls.push_back(std::make_unique<UtilityControl>());
    return m_utilityControls.back().get();
}

// A null or unknown control matches no entry and changes nothing. The loop must end right after
// the erase, which invalidates its iterator.
void UtilityControlManager::releaseUtilityControl(UtilityControl *control)
{
    for (auto it = m_utilityControls.begin(); it != m_utilityControls.end(); ++it) {
        if (it->get() == control) {
            control->releaseTopLevelNibObjects();
            m_utilityControls.erase(it);
            return;
        }
    }
}

void UtilityControlManager::releaseAllUtilityControls()
{
    for (const auto &control : m_utilityControls)
        control->releaseTopLevelNibObjects();
    m_utilityControls.clear();
}

// A snapshot in order of creation; the pointers are still owned by the manager.
QList<UtilityControl *> UtilityControlManager::utilityControls() const
{
    QList<UtilityControl *> controls;
    for (const auto &control : m_utilityControls)
        controls << control.get();
    return controls;
}

// One-shot commands return false. A tag not listed here counts as a toggle, so a new plain command
// has to be added to the list.
bool UtilityControlManager::commandFlipsState(int tag)
{
    switch (tag) {
    case UtilityControl::PresentTag:
    case UtilityControl::ExitFullScreenTag:
    case UtilityControl::NothingTag:
    case UtilityControl::QuitTag:
    case UtilityControl::ResponseGridTag:
        return false;
    default:
        return true;
    }
}

void UtilityControlManager::menuItemWasSelected(QMenu *menu, QAction *item)
{
    // A menu whose parent is a control's menu is accepted too, so choices made in a submenu count
    // as ours.
    bool ours = false;
    for (const auto &control : m_utilityControls)
        ours = ours || (control->menu() && (control->menu() == menu || control->menu() == menu->parent()));
    if (!ours || !item)
        return;
    // Qt has flipped a checkable item already; the command sees the state it had when chosen.
    if (item->isCheckable())
        item->setChecked(!item->isChecked());
    // Read before the command runs, as the command may change the mark. With the movie list
    // hidden, the item is off, Qt turns it on, the lines above turn it off again, wasOn is false
    // and the list is shown; the flip at the end leaves the item on.
    const bool wasOn = item->isChecked();
    RemoteSessionController &remoteSession = RemoteSessionController::sharedInstance();
    PresentationHost &host = PresentationHost::shared();
    const int tag = Widgetry::tag(item);
    switch (tag) {
    case UtilityControl::PresentTag:
        // A running presentation is ended before the set-up for the next one appears.
        remoteSession.endPresentation();
        remoteSession.showPresentationSetupIsUserAction(RemoteSessionController::PresentationWithSetupKind, true);
        break;
    case UtilityControl::ExitFullScreenTag:
        FullScreenControls::sharedInstance().exitFullScreen();
        break;
    case UtilityControl::NavigationPanelTag:
        toggleNavigationPanel();
        break;
    case UtilityControl::QuitTag:
        host.terminate();
        break;
    case UtilityControl::MovieListTag:
        if (wasOn)
            host.hideMovieController();
        else
            host.showMovieController();
        break;
    case UtilityControl::ResponseGridTag:
        // Without a presentation there is no grid to show, and the choice has no effect.
        if (PresentationManager *presentation = remoteSession.presentation())
            presentation->showAnswerResponseGrid();
        break;
    default:
        break;
    }
    if (commandFlipsState(tag)) {
        // Only a checkable action can be checked, so this comes before the flip.
        item->setCheckable(true);
        item->setChecked(!item->isChecked());
    }
}

// The full-screen controls and the navigation panel take turns: opening the panel closes the
// controls first, and closing it brings them back only if the host is still in full screen.
void UtilityControlManager::toggleNavigationPanel()
{
    SlideNavigationController &navigation = SlideNavigationController::sharedInstance();
    if (navigation.isVisible()) {
        navigation.close();
        if (PresentationHost::shared().isFullScreen())
            FullScreenControls::sharedInstance().show();
        updateViewNavigationControlMenuStates(false);
        return;
    }
    FullScreenControls::sharedInstance().close();
    navigation.showWithMaximumControlsOffsetForMenuBar(
        SlideNavigationController::Controls::Minimum, SlideNavigationController::MenuBarOffset::None);
    updateViewNavigationControlMenuStates(true);
}

// Asks the host once and gives each control the same answer, whichever menu the movie list was
// switched from.
void UtilityControlManager::updateMenuStates()
{
    const bool visible = PresentationHost::shared().isMovieControllerVisible();
    for (const auto &control : m_utilityControls)
        control->setMovieControllerMenuState(visible);
}

void UtilityControlManager::updateViewNavigationControlMenuStates(bool on)
{
    for (const auto &control : m_utilityControls)
        control->setViewNavigationControllerMenuState(on);
}
