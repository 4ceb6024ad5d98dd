#pragma once

#include "Slidework/inspectors/TGPropertiesSupport.h"
#include "Widgetry/TGInspectorProperties.h"

class QFormLayout;
class QLineEdit;
class QSpinBox;
class TGScreenObject;

// What the panes of framed objects share: the x, y, width and height fields and the opacity
// control, with the opacity kept as a fraction.
class TGFramedObjectProperties : public TGInspectorProperties
{
    Q_OBJECT

public:
    ~TGFramedObjectProperties() override;

    // Panes with more fields answer their edits too.
    virtual void textDidEndEditing(QObject *field);

    float opacityLevel() const { return m_opacityLevel * 100.0f; } // percent
    void setOpacityLevel(float opacityLevel);

    QLineEdit *xField() const { return m_frameFields.x; }
    QLineEdit *yField() const { return m_frameFields.y; }
    QLineEdit *widthField() const { return m_frameFields.width; }
    QLineEdit *heightField() const { return m_frameFields.height; }
    QSpinBox *opacityControl() const { return m_opacityControl; }

protected:
    explicit TGFramedObjectProperties(float opacityLevel); // a fraction

    // Adds the frame fields, whose edits end in textDidEndEditing.
    void addFrameFields(QFormLayout *form);
    void addOpacityControl(QFormLayout *form);
    void addShadowButton(QFormLayout *form);
    // The pane of objects that have nothing but a frame and an opacity: the frame fields, the
    // opacity control and the shadow button.
    void setFrameAndOpacityView();
    // Shows the object's frame, then its opacity (which asks for an update).
    void showFrameAndOpacity(const TGScreenObject *object);
    // The same; nullptr clears the frame fields.
    void showFrameAndOpacityOrClear(const TGScreenObject *object);
    // The fields' frame, then the opacity, go to the object; nullptr takes nothing.
    void applyFrameAndOpacityTo(TGScreenObject *object) const;

    TGPropertiesSupport::FrameFields m_frameFields;
    QSpinBox *m_opacityControl = nullptr;
    float m_opacityLevel = 0.0f;
};
