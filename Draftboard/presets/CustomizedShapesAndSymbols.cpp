/*
 * Builds the joint menu of the shapes tool from the shape and symbol tabs that ToolPresets holds,
 * and posts it; nothing is kept here, so each menu shows the presets as they stand at the call.
 */
#include "Draftboard/presets/CustomizedShapesAndSymbols.h"

#include "Draftboard/presets/ShapeToolCustomization.h"
#include "Draftboard/presets/SymbolToolCustomization.h"
#include "Draftboard/presets/ToolPresets.h"
#include "Draftboard/tools/EditingTools.h"
#include "Platform/TGNotificationCenter.h"

#include <QVariantMap>

CustomizedShapesAndSymbols &CustomizedShapesAndSymbols::sharedInstance()
{
    return ToolPresets::sharedInstance().customizedShapesAndSymbols();
}

TGMenuDescription CustomizedShapesAndSymbols::createAndAddCustomizedToolMenu() const
{
    ToolPresets &presets = ToolPresets::sharedInstance();
    TGMenuDescription menu = presets.shapeToolCustomization().customizedToolMenu();
    menu.items << presets.symbolToolCustomization().customizedToolMenu().items;
    return menu;
}

void CustomizedShapesAndSymbols::notifyOfMenuUpdate() const
{
    ToolPresets &presets = ToolPresets::sharedInstance();
    // Building the menu reads both tabs, so this test comes first: a tab that fills itself before
    // the other exists posts nothing.
    if (!presets.hasShapesAndSymbols())
        return;
    TGNotificationCenter::defaultCenter().postNotificationName(TGCustomizedShapesAndSymbolsMenuUpdatedNotification,
        this, QVariantMap { { TGCustomizedMenuKey, QVariant::fromValue(createAndAddCustomizedToolMenu()) } });
}
