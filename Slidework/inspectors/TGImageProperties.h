#pragma once

#include "Slidework/inspectors/TGFramedObjectProperties.h"

class QPushButton;
class TGScreenObject;
class TGImage;

// The inspector pane of images: title (editable), type and media reference (shown only), frame
// and opacity.
class TGImageProperties : public TGFramedObjectProperties
{
    Q_OBJECT

public:
    TGImageProperties();
    ~TGImageProperties() override;

    void applyPropertiesForImageObject(TGImage *object); // nullptr clears the controls
    void applyPropertiesToObject(const QVariant &object) override;
    void applyPropertiesToObject(TGScreenObject *object);
    void textDidEndEditing(QObject *field) override;
    void updateObjectsWithDelegate();

    QLineEdit *nameField() const { return m_nameField; }
    QLineEdit *imageTypeField() const { return m_imageTypeField; }
    QLineEdit *MD5Field() const { return m_MD5Field; }

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override;

private:
    QLineEdit *m_imageTypeField = nullptr;
    QLineEdit *m_MD5Field = nullptr;
    QLineEdit *m_nameField = nullptr;
};
