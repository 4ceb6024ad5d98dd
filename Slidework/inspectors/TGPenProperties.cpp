#include "Slidework/inspectors/TGPenProperties.h"

#include "Slidework/objects/TGPen.h"

#include <QFormLayout>
#include <QWidget>

using namespace TGPropertiesSupport;

TGPenProperties::TGPenProperties()
    : TGFramedObjectProperties(0.0f)
{
    auto view = std::make_unique<QWidget>();
    auto *form = new QFormLayout(view.get());
    addFrameFields(form);
    addOpacityControl(form);
    addShadowButton(form);
    setPropertiesView(std::move(view));
}

TGPenProperties::~TGPenProperties() = default;

void TGPenProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    applyPropertiesForPenObject(dynamic_cast<TGPen *>(screenObjectFromVariant(object)));
}

void TGPenProperties::applyPropertiesForPenObject(TGPen *object)
{
    if (!object) {
        m_frameFields.showIntFrame(QRectF());
        return;
    }
    showFrameAndOpacity(object);
}

void TGPenProperties::applyPropertiesToObject(const QVariant &object)
{
    applyPropertiesToObject(screenObjectFromVariant(object));
}

void TGPenProperties::applyPropertiesToObject(TGScreenObject *object)
{
    if (!object)
        return;
    object->setOpacityLevel(m_opacityLevel);
    m_frameFields.applyFrameTo(object);
}
