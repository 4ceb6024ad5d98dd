/*
 * Builds the plug-in's entry object by passing its parent on to AcuityScoreslipControls.
 */
#include "AcuityLink/AcuityLinkPlugIn.h"

AcuityLinkPlugIn::AcuityLinkPlugIn(QObject *parent)
    : AcuityScoreslipControls(parent)
{
}
