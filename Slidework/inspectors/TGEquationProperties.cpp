/*
 * Ties the shared frame and opacity pane to equations: the base class builds the controls and
 * moves the values, and this class narrows the inspected object to an equation.
 */
#include "Slidework/inspectors/TGEquationProperties.h"

#include "Slidework/objects/TGEquation.h"

using namespace TGPropertiesSupport;

TGEquationProperties::TGEquationProperties()
    : TGFramedObjectProperties(1.0f)
{
    setFrameAndOpacityView();
}

TGEquationProperties::~TGEquationProperties() = default;

void TGEquationProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    // An object of another kind becomes null here, which clears the frame fields.
    applyPropertiesForEquationObject(dynamic_cast<TGEquation *>(screenObjectFromVariant(object)));
}

void TGEquationProperties::applyPropertiesForEquationObject(TGEquation *object)
{
    showFrameAndOpacityOrClear(object);
}

void TGEquationProperties::applyPropertiesToObject(const QVariant &object)
{
    applyPropertiesToObject(screenObjectFromVariant(object));
}

void TGEquationProperties::applyPropertiesToObject(TGScreenObject *object)
{
    applyFrameAndOpacityTo(object);
}
