/*
 * Binds the shared frame and opacity controls to pen strokes. The inspected object arrives as a
 * variant and is narrowed to a pen for display, so anything else becomes nullptr and clears the
 * controls; writing back accepts any screen object.
 */
#include "Slidework/inspectors/TGPenProperties.h"

#include "Slidework/objects/TGPen.h"

using namespace TGPropertiesSupport;

TGPenProperties::TGPenProperties()
    : TGFramedObjectProperties(0.0f)
{
    setFrameAndOpacityView();
}

TGPenProperties::~TGPenProperties() = default;

void TGPenProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    applyPropertiesForPenObject(dynamic_cast<TGPen *>(screenObjectFromVariant(object)));
}

void TGPenProperties::applyPropertiesForPenObject(TGPen *object)
{
    showFrameAndOpacityOrClear(object);
}

void TGPenProperties::applyPropertiesToObject(const QVariant &object)
{
    applyPropertiesToObject(screenObjectFromVariant(object));
}

void TGPenProperties::applyPropertiesToObject(TGScreenObject *object)
{
    applyFrameAndOpacityTo(object);
}
