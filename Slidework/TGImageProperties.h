/*
 * Declares an inspector pane for images, with text fields for name, type and media reference
 * beside the frame and opacity controls. Values go from an image to the controls through
 * applyPropertiesForImageObject and back to a screen object through applyPropertiesToObject.
 */
#pragma once

#include "Slidework/TGPropertiesSupport.h"
#include "Widgetry/TGInspectorProperties.h"

class QPushButton;
class QSpinBox;
class TGScreenObject;
class TGImage;

// The inspector pane of images: title (editable), type and media reference (shown only), frame
// and opacity.
class TGImageProperties : public TGInspectorProperties
{
    Q_OBJECT

public:
    TGImageProperties();
    ~TGImageProperties() override;

    void applyPropertiesForImageObject(TGImage *object); // nullptr clears the controls
    void applyPropertiesToObject(const QVariant &object) override;
    void applyPropertiesToObject(TGScreenObject *object);
    void textDidEndEditing(QObject *field);
    void updateObjectsWithDelegate();

    // Converts the stored fraction, so 0.4 is reported as 40.
    float opacityLevel() const { return m_opacityLevel * 100.0f; } // percent
    void setOpacityLevel(float opacityLevel);

    // These getters hand out the pane's own controls; the caller must not delete them.
    QLineEdit *xField() const { return m_frameFields.x; }
    QLineEdit *yField() const { return m_frameFields.y; }
    QLineEdit *widthField() const { return m_frameFields.width; }
    QLineEdit *heightField() const { return m_frameFields.height; }
    QLineEdit *nameField() const { return m_nameField; }
    QLineEdit *imageTypeField() const { return m_imageTypeField; }
    QLineEdit *MD5Field() const { return m_MD5Field; }
    QSpinBox *opacityControl() const { return m_opacityControl; }

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override;

private:
    QLineEdit *m_imageTypeField = nullptr;
    QLineEdit *m_MD5Field = nullptr;
    QLineEdit *m_nameField = nullptr;
    TGPropertiesSupport::FrameFields m_frameFields;
    QSpinBox *m_opacityControl = nullptr;
    // A fraction that starts at 0, so opacityLevel() reports 0 percent until a level is set.
    float m_opacityLevel = 0.0f;
};
