/*
 * Sets and reads the state of the add-question menus across all listed sets of slide tools. Each
 * call fetches the current sets from the shared toolbar manager and finds the pop-up through
 * popUpButtonForMenuOfTypeForSlideToolsInstance, so a menu type it does not know has no effect on
 * any set.
 */
#include "Draftboard/tools/SlideToolsManager.h"

#include "Draftboard/tools/SlideTools.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"
#include "Widgetry/TGToolbarManager.h"

#include <QAction>
#include <QMenu>

SlideToolsManager &SlideToolsManager::sharedInstance()
{
    static SlideToolsManager manager;
    return manager;
}

TGToolbarController *SlideToolsManager::createAndAddSlideToolbarController()
{
    return TGToolbarManager::sharedInstance().createAndAddToolbarControllerWithIdentifier(
        QStringLiteral("slide tools"));
}

void SlideToolsManager::selectMenuItemWithTagForMenuOfType(int tag, int menuType)
{
    for (const SlideTools *slideTools :
        TGToolbarManager::sharedInstance().toolbarDataSourcesFilteredByKindOfClass<SlideTools>()) {
        if (TGPopUpButton *popUp = popUpButtonForMenuOfTypeForSlideToolsInstance(menuType, slideTools))
            popUp->popUpButton()->selectItemWithTag(tag);
    }
}

void SlideToolsManager::setMenuItemWithTagEnabledForMenuOfType(int tag, bool enabled, int menuType)
{
    for (const SlideTools *slideTools :
        TGToolbarManager::sharedInstance().toolbarDataSourcesFilteredByKindOfClass<SlideTools>()) {
        // Each set has its own menu, so the item is looked up by tag in each one. A set without
        // the pop-up or without such an item is skipped, and the others are still updated.
        const TGPopUpButton *popUp = popUpButtonForMenuOfTypeForSlideToolsInstance(menuType, slideTools);
        if (QAction *item = popUp ? Widgetry::itemWithTag(popUp->menu(), tag) : nullptr)
            item->setEnabled(enabled);
    }
}

int SlideToolsManager::selectedTagForMenuOfType(int menuType) const
{
    const QList<SlideTools *> listed
        = TGToolbarManager::sharedInstance().toolbarDataSourcesFilteredByKindOfClass<SlideTools>();
    if (listed.isEmpty())
        return -1;
    // Only the first set is asked. Menu type 1, for example, finds no pop-up and gives 0, while -1
    // is kept for an empty list or no selection.
    const TGPopUpButton *popUp = popUpButtonForMenuOfTypeForSlideToolsInstance(menuType, listed.first());
    return popUp ? popUp->selectedTag() : 0;
}

TGPopUpButton *SlideToolsManager::popUpButtonForMenuOfTypeForSlideToolsInstance(
    int menuType, const SlideTools *slideTools)
{
    if (!slideTools || menuType != AddQuestionMenu)
        return nullptr;
    return slideTools->addQuestionPopUp();
}
