#pragma once

#include "Slidework/inspectors/TGFramedObjectProperties.h"

class TGScreenObject;
class TGPen;

// The inspector pane of pen strokes: frame and opacity.
class TGPenProperties : public TGFramedObjectProperties
{
    Q_OBJECT

public:
    TGPenProperties();
    ~TGPenProperties() override;

    void applyPropertiesForPenObject(TGPen *object); // nullptr clears the controls
    void applyPropertiesToObject(const QVariant &object) override;
    void applyPropertiesToObject(TGScreenObject *object);

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override;
};
