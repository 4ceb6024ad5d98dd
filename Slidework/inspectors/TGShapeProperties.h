#pragma once

#include "Slidework/inspectors/TGFramedObjectProperties.h"

class QPushButton;
class TGScreenObject;
class TGShape;

// The inspector pane of shapes: frame, colour (shown; changed through the colour panel) and
// opacity.
class TGShapeProperties : public TGFramedObjectProperties
{
    Q_OBJECT

public:
    TGShapeProperties();
    ~TGShapeProperties() override;

    void applyPropertiesForShapeObject(TGShape *object); // nullptr clears the controls
    void applyPropertiesToObject(const QVariant &object) override;
    void applyPropertiesToObject(TGScreenObject *object);

    QPushButton *colorWell() const { return m_colorWell; }

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override;

private:
    QPushButton *m_colorWell = nullptr;
};
