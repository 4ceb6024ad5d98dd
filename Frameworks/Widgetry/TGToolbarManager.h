#pragma once

#include "Widgetry/TGToolbarController.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

class TGToolbarDataSource;

// The application's register of toolbar controllers. Whoever needs a toolbar asks it for a
// controller under an identifier; anyone can then reach every data source of a kind in any
// listed toolbar, which is how a choice made in one toolbar is shown in all of them. The manager
// owns its controllers; they go when removed, or before the application object does.
class TGToolbarManager
{
public:
    static TGToolbarManager &sharedInstance();

    TGToolbarManager(const TGToolbarManager &) = delete;
    TGToolbarManager &operator=(const TGToolbarManager &) = delete;

    // A new, empty controller, kept in the list (identifiers may repeat).
    TGToolbarController *createAndAddToolbarControllerWithIdentifier(const QString &identifier);
    QList<TGToolbarController *> toolbarControllers() const;
    QList<TGToolbarController *> toolbarControllersWithIdentifier(const QString &identifier) const;
    // Deletes the controller with its data sources and toolbar; one not in the list is ignored.
    void removeToolbarController(TGToolbarController *controller);
    void removeToolbarControllersWithIdentifier(const QString &identifier);
    void removeAllToolbarControllers();

    // Every data source of the kind in any listed controller, in the order they were added.
    template <class Kind> QList<Kind *> toolbarDataSourcesFilteredByKindOfClass() const
    {
        QList<std::pair<quint64, TGToolbarDataSource *>> numbered;
        for (const auto &controller : m_controllers)
            numbered.append(controller->numberedToolbarDataSources());
        std::sort(numbered.begin(), numbered.end(),
            [](const auto &left, const auto &right) { return left.first < right.first; });
        QList<Kind *> kinds;
        for (const auto &[number, dataSource] : numbered) {
            if (auto *kind = dynamic_cast<Kind *>(dataSource))
                kinds.append(kind);
        }
        return kinds;
    }

private:
    TGToolbarManager() = default;
    ~TGToolbarManager();

    std::vector<std::unique_ptr<TGToolbarController>> m_controllers;
};
