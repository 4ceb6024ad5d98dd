/*
 * Keeps one process-wide list that owns the toolbar controllers; lookups hand out plain pointers
 * that stay valid only until the controller is removed. Creating the first controller also
 * registers a clean-up that empties the list while the application object is being destroyed,
 * because the list sits in a static that would otherwise outlive it.
 */
#include "Widgetry/TGToolbarManager.h"

#include <QCoreApplication>

namespace {

// Toolbars are widgets: they must go while the application object still exists.
void removeControllersBeforeTheApplicationGoes()
{
    TGToolbarManager::sharedInstance().removeAllToolbarControllers();
}

} // namespace

TGToolbarManager &TGToolbarManager::sharedInstance()
{
    static TGToolbarManager manager;
    return manager;
}

TGToolbarManager::~TGToolbarManager() = default;

TGToolbarController *TGToolbarManager::createAndAddToolbarControllerWithIdentifier(const QString &identifier)
{
    // The static's initialiser runs once, so the clean-up is registered a single time however many
    // controllers are created.
    static const bool cleanUpRegistered = [] {
        qAddPostRoutine(removeControllersBeforeTheApplicationGoes);
        return true;
    }();
    Q_UNUSED(cleanUpRegistered);
    m_controllers.push_back(std::make_unique<TGToolbarController>(identifier));
    return m_controllers.back().get();
}

QList<TGToolbarController *> TGToolbarManager::toolbarControllers() const
{
    QList<TGToolbarController *> controllers;
    for (const auto &controller : m_controllers)
        controllers.append(controller.get());
    return controllers;
}

QList<TGToolbarController *> TGToolbarManager::toolbarControllersWithIdentifier(const QString &identifier) const
{
    QList<TGToolbarController *> controllers;
    for (const auto &controller : m_controllers) {
        if (controller->identifier() == identifier)
            controllers.append(controller.get());
    }
    return controllers;
}

void TGToolbarManager::removeToolbarController(TGToolbarController *controller)
{
    // Only addresses are compared, so a pointer to a controller already gone is not followed.
    const auto found = std::find_if(m_controllers.begin(), m_controllers.end(),
        [controller](const auto &each) { return each.get() == controller; });
    if (found == m_controllers.end())
        return;
    // Out of the list before it goes, so nothing its teardown reaches finds it half gone.
    std::unique_ptr<TGToolbarController> removed = std::move(*found);
    m_controllers.erase(found);
}

void TGToolbarManager::removeToolbarControllersWithIdentifier(const QString &identifier)
{
    // The loop walks a separate list of pointers, since each removal erases from m_controllers.
    for (TGToolbarController *controller : toolbarControllersWithIdentifier(identifier))
        removeToolbarController(controller);
}

void TGToolbarManager::removeAllToolbarControllers()
{
    // The swap empties the list first; the controllers are then destroyed as the local vector
    // leaves scope.
    std::vector<std::unique_ptr<TGToolbarController>> removed;
    removed.swap(m_controllers);
}
