#include "Slidework/inspectors/TGEquationProperties.h"

#include "Slidework/objects/TGEquation.h"

#include <QFormLayout>
#include <QWidget>

using namespace TGPropertiesSupport;

TGEquationProperties::TGEquationProperties()
    : TGFramedObjectProperties(1.0f)
{
    auto view = std::make_unique<QWidget>();
    auto *form = new QFormLayout(view.get());
    addFrameFields(form);
    addOpacityControl(form);
    addShadowButton(form);
    setPropertiesView(std::move(view));
}

TGEquationProperties::~TGEquationProperties() = default;

void TGEquationProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    applyPropertiesForEquationObject(dynamic_cast<TGEquation *>(screenObjectFromVariant(object)));
}

void TGEquationProperties::applyPropertiesForEquationObject(TGEquation *object)
{
    if (!object) {
        m_frameFields.showIntFrame(QRectF());
        return;
    }
    showFrameAndOpacity(object);
}

void TGEquationProperties::applyPropertiesToObject(const QVariant &object)
{
    applyPropertiesToObject(screenObjectFromVariant(object));
}

void TGEquationProperties::applyPropertiesToObject(TGScreenObject *object)
{
    if (!object)
        return;
    m_frameFields.applyFrameTo(object);
    object->setOpacityLevel(m_opacityLevel);
}
