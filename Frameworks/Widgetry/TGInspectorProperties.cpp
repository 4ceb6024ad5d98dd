/*
 * Links a pane to its delegate. setDelegate works out once which callback interfaces the delegate
 * has; later requests go through those pointers and do nothing where one is null. Filling pulls
 * the object from the delegate, while an update only asks the delegate to act.
 */
#include "Widgetry/TGInspectorProperties.h"

#include <QWidget>

TGInspectorProperties::TGInspectorProperties() = default;

TGInspectorProperties::~TGInspectorProperties() = default;

void TGInspectorProperties::setDelegate(TGInspectorPropertiesDelegate *delegate)
{
    m_delegate = delegate;
    // A null delegate casts to null, which switches the callbacks off. The pointers are not owned,
    // so clear them before the delegate is deleted.
    m_objectDelegate = dynamic_cast<TGInspectorPropertiesObjectDelegate *>(delegate);
    m_updateDelegate = dynamic_cast<TGInspectorPropertiesUpdateDelegate *>(delegate);
    m_dialogDelegate = dynamic_cast<TGInspectorPropertiesDialogDelegate *>(delegate);
}

void TGInspectorProperties::updatePropertiesWithDelegate()
{
    // Without an object delegate the pane gets a null variant, its signal to clear the controls.
    const QVariant object = m_objectDelegate ? m_objectDelegate->objectToUpdateInspectorProperties(this) : QVariant();
    applyPropertiesForInspectedObject(object);
}

void TGInspectorProperties::requestToUpdateObjectWithDelegate()
{
    if (m_updateDelegate)
        m_updateDelegate->requestToUpdateObjectFromInspectorProperties(this);
}

void TGInspectorProperties::showColorPanel()
{
    requestOpenDialogNamed(QStringLiteral("color"));
}

void TGInspectorProperties::showShadowPanel()
{
    requestOpenDialogNamed(QStringLiteral("shadow"));
}

void TGInspectorProperties::showLineWidthPanel()
{
    requestOpenDialogNamed(QStringLiteral("line width"));
}

void TGInspectorProperties::setPropertiesView(std::unique_ptr<QWidget> view)
{
    // A view set earlier is deleted here.
    m_propertiesView = std::move(view);
}

void TGInspectorProperties::requestOpenDialogNamed(const QString &name)
{
    if (m_dialogDelegate)
        m_dialogDelegate->inspectorPropertiesRequestsOpenDialogNamed(this, name);
}
