#include "Archivist/inspectors/ActivityFolderProperties.h"
#include "Archivist/inspectors/ActivityProperties.h"
#include "Archivist/library/ActivityManager.h"
#include "Quizbase/TGActivityNode.h"

void ActivityManager::showInspector()
{
    TGInspector *inspector = TGInspector::showInspector();
    inspector->setDelegate(this);
    inspector->refreshInspector();
}

void ActivityManager::updateInspector(TGInspector *inspector)
{
    if (!inspector)
        return;
    // The pane going away may still end an edit as its fields lose focus; by now the selection
    // has moved on, so it must no longer reach this delegate.
    if (TGInspectorProperties *old = inspector->inspectorProperties())
        old->setDelegate(nullptr);
    TGActivityNode *node = selectedNode();
    if (!node) {
        inspector->setInspectorPropertiesTitle(nullptr, QString());
        return;
    }
    std::unique_ptr<TGInspectorProperties> pane;
    if (node->isTopic())
        pane = std::make_unique<ActivityFolderProperties>();
    else
        pane = std::make_unique<ActivityProperties>();
    pane->setDelegate(this);
    inspector->setInspectorPropertiesTitle(std::move(pane), node->title());
}

QVariant ActivityManager::objectToUpdateInspectorProperties(TGInspectorProperties *)
{
    return QVariant::fromValue(selectedNode());
}

void ActivityManager::requestToUpdateObjectFromInspectorProperties(TGInspectorProperties *properties)
{
    TGActivityNode *node = selectedNode();
    if (!properties || !node)
        return;
    const QString title = node->title();
    properties->applyPropertiesToObject(QVariant::fromValue(node));
    updateFileForActivityNode(node);
    // The library lists every entry under its title: a renamed item must not come back under
    // its old name next time the library is read.
    if (!node->isTopic() && node->title() != title)
        saveActivityDirectoryDocumentForActivityTreeRoot();
    reloadTrees(); // a new title shows in the panes
}

void ActivityManager::detachFromInspector()
{
    TGInspector *inspector = TGInspector::inspectorRef();
    if (!inspector || inspector->delegate() != this)
        return;
    if (TGInspectorProperties *pane = inspector->inspectorProperties())
        pane->setDelegate(nullptr);
    inspector->setInspectorPropertiesTitle(nullptr, QString());
    inspector->setDelegate(nullptr);
}
