/*
 * Applies a menu choice to the matching pop-up of every listed set of editing tools and reads one
 * back. Both directions ask the shared toolbar manager for the sets at each call and map the menu
 * type to a pop-up through one switch, so no list of tools has to be kept in step here.
 */
#include "Draftboard/tools/EditingToolsManager.h"

#include "Draftboard/tools/EditingTools.h"
#include "Widgetry/TGPopUpButton.h"
#include "Widgetry/TGToolbarManager.h"

EditingToolsManager &EditingToolsManager::sharedInstance()
{
    static EditingToolsManager manager;
    return manager;
}

TGToolbarController *EditingToolsManager::createAndAddEditingToolsToolbarController()
{
    return TGToolbarManager::sharedInstance().createAndAddToolbarControllerWithIdentifier(
        QStringLiteral("editing tools"));
}

void EditingToolsManager::selectMenuItemWithTagForMenuOfType(int tag, int menuType)
{
    // Only sets listed at the time of the call are reached; one added later does not receive the
    // earlier choice.
    for (const EditingTools *editingTools :
        TGToolbarManager::sharedInstance().toolbarDataSourcesFilteredByKindOfClass<EditingTools>()) {
        if (TGPopUpButton *popUp = popUpButtonForMenuOfTypeForEditingToolsInstance(menuType, editingTools))
            popUp->popUpButton()->selectItemWithTag(tag);
    }
}

int EditingToolsManager::selectedTagForMenuOfType(int menuType) const
{
    const QList<EditingTools *> listed
        = TGToolbarManager::sharedInstance().toolbarDataSourcesFilteredByKindOfClass<EditingTools>();
    if (listed.isEmpty())
        return -1;
    // The first set speaks for all. A valid menu type also gives 0 when its pop-up has been
    // destroyed, because the QPointer then reads as null.
    const TGPopUpButton *popUp = popUpButtonForMenuOfTypeForEditingToolsInstance(menuType, listed.first());
    return popUp ? popUp->selectedTag() : 0;
}

TGPopUpButton *EditingToolsManager::popUpButtonForMenuOfTypeForEditingToolsInstance(
    int menuType, const EditingTools *editingTools)
{
    if (!editingTools)
        return nullptr;
    switch (menuType) {
    case TextStylesMenu:
        return editingTools->textStylesPopUp();
    case PensMenu:
        return editingTools->pensPopUp();
    case LinesMenu:
        return editingTools->linesPopUp();
    case ShapesAndSymbolsMenu:
        return editingTools->shapesAndSymbolsPopUp();
    default:
        return nullptr;
    }
}
