#pragma once

#include "Quizbase/TGActivityNode.h"
#include "Widgetry/TGInspectorProperties.h"

#include <QVariant>

// Stands in for the library behind an inspector pane: answers the shown node and applies the
// pane on request, counting the requests.
class NodePaneDelegate : public TGInspectorPropertiesObjectDelegate, public TGInspectorPropertiesUpdateDelegate
{
public:
    TGActivityNode *node = nullptr;
    int updates = 0;
    QVariant objectToUpdateInspectorProperties(TGInspectorProperties *) override { return QVariant::fromValue(node); }
    void requestToUpdateObjectFromInspectorProperties(TGInspectorProperties *properties) override
    {
        ++updates;
        properties->applyPropertiesToObject(objectToUpdateInspectorProperties(properties));
    }
};
