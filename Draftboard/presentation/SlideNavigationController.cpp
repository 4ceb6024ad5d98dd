#include "Draftboard/presentation/SlideNavigationController.h"

#include "Draftboard/StandInJournal.h"

#include <QString>

SlideNavigationController &SlideNavigationController::sharedInstance()
{
    static SlideNavigationController controller;
    return controller;
}

void SlideNavigationController::adjustNavigationPanelForMenuBarVisible()
{
    StandInJournal::record(QStringLiteral("SlideNavigationController::adjustNavigationPanelForMenuBarVisible"));
}

void SlideNavigationController::adjustNavigationPanelForMenuBar()
{
    StandInJournal::record(QStringLiteral("SlideNavigationController::adjustNavigationPanelForMenuBar"));
}

void SlideNavigationController::showWithMaximumControlsOffsetForMenuBar(Controls controls, MenuBarOffset offset)
{
    StandInJournal::record(QStringLiteral("SlideNavigationController::showWithMaximumControlsOffsetForMenuBar %1 %2")
                               .arg(int(controls == Controls::Maximum))
                               .arg(int(offset == MenuBarOffset::BelowMenuBar)));
}

void SlideNavigationController::showNavigationPanel()
{
    StandInJournal::record(QStringLiteral("SlideNavigationController::showNavigationPanel"));
}

void SlideNavigationController::close()
{
    StandInJournal::record(QStringLiteral("SlideNavigationController::close"));
}

void SlideNavigationController::updateControlsForPresentation()
{
    StandInJournal::record(QStringLiteral("SlideNavigationController::updateControlsForPresentation"));
}
