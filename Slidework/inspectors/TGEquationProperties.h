#pragma once

#include "Slidework/inspectors/TGFramedObjectProperties.h"

class TGScreenObject;
class TGEquation;

// The inspector pane of equations: frame and opacity.
class TGEquationProperties : public TGFramedObjectProperties
{
    Q_OBJECT

public:
    TGEquationProperties();
    ~TGEquationProperties() override;

    void applyPropertiesForEquationObject(TGEquation *object); // nullptr clears the controls
    void applyPropertiesToObject(const QVariant &object) override;
    void applyPropertiesToObject(TGScreenObject *object);

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override;
};
