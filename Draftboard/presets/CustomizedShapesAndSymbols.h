#pragma once

#include "Widgetry/TGMenuDescription.h"

// Joins the shape and symbol presets into the one menu of the shapes tool: "Customize...", the
// shape presets (tags below 100) after a separator, then the symbol presets (tags from 100) after
// another. Both tabs post their changes through it.
class CustomizedShapesAndSymbols
{
public:
    static CustomizedShapesAndSymbols &sharedInstance();

    TGMenuDescription createAndAddCustomizedToolMenu() const;
    // Posts the joint menu once both tabs exist.
    void notifyOfMenuUpdate() const;
};
