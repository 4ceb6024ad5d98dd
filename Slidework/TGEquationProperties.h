/*
 * Declares an inspector pane that shows an equation's frame and opacity and writes them back to a
 * screen object. The applyPropertiesFor... methods go from object to controls, the
 * applyPropertiesToObject overloads from controls to object.
 */
#pragma once

#include "Slidework/TGPropertiesSupport.h"
#include "Widgetry/TGInspectorProperties.h"

class QPushButton;
class QSpinBox;
class TGScreenObject;
class TGEquation;

// The inspector pane of equations: frame and opacity.
class TGEquationProperties : public TGInspectorProperties
{
    Q_OBJECT

public:
    TGEquationProperties();
    ~TGEquationProperties() override;

    void applyPropertiesForEquationObject(TGEquation *object); // nullptr clears the controls
    void applyPropertiesToObject(const QVariant &object) override;
    void applyPropertiesToObject(TGScreenObject *object);
    void textDidEndEditing(QObject *field);

    // The inverse of the setter's conversion: a stored 0.25 reads as 25.
    float opacityLevel() const { return m_opacityLevel * 100.0f; } // percent
    void setOpacityLevel(float opacityLevel);

    QLineEdit *xField() const { return m_frameFields.x; }
    QLineEdit *yField() const { return m_frameFields.y; }
    QLineEdit *widthField() const { return m_frameFields.width; }
    QLineEdit *heightField() const { return m_frameFields.height; }
    QSpinBox *opacityControl() const { return m_opacityControl; }

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override;

private:
    TGPropertiesSupport::FrameFields m_frameFields;
    QSpinBox *m_opacityControl = nullptr;
    // A fraction, not a percentage; the pane starts out opaque.
    float m_opacityLevel = 1.0f;
};
