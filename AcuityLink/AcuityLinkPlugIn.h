#pragma once

#include "AcuityLink/AcuityScoreslipControls.h"
#include "AcuityLink/TGScoreslipPlugInProtocol.h"

#include <QObject>

// The loadable module's entry object: what QPluginLoader::instance() makes when Scoreslip loads
// the plug-in. It is the plug-in's AcuityScoreslipControls.
class AcuityLinkPlugIn : public AcuityScoreslipControls
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TGScoreslipPlugInProtocol_iid)

public:
    explicit AcuityLinkPlugIn(QObject *parent = nullptr);
};
