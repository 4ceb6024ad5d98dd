#pragma once

#include "Slidework/inspectors/TGFramedObjectProperties.h"

class QPushButton;
class TGScreenObject;
class TGLinkImage;

// The inspector pane of link images: the link's target (shown only), frame and opacity.
class TGLinkProperties : public TGFramedObjectProperties
{
    Q_OBJECT

public:
    TGLinkProperties();
    ~TGLinkProperties() override;

    void applyPropertiesForLinkImage(TGLinkImage *object); // nullptr clears the controls
    void applyPropertiesToObject(const QVariant &object) override;
    void applyPropertiesToObject(TGScreenObject *object);
    void textDidEndEditing(QObject *field) override;

    QLineEdit *linkField() const { return m_linkField; }

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override;

private:
    QLineEdit *m_linkField = nullptr;
};
