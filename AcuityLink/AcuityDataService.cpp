#include "AcuityLink/AcuityDataService.h"

AcuityDataService &AcuityDataService::sharedInstance()
{
    // Made on first use and never destroyed: the host may call into the plug-in while it quits.
    static AcuityDataService *instance = new AcuityDataService;
    return *instance;
}
