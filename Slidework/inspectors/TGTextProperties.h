#pragma once

#include "Slidework/inspectors/TGPropertiesSupport.h"
#include "Slidework/text/TGBulletType.h"
#include "Slidework/text/TGTextType.h"
#include "Widgetry/TGInspectorProperties.h"

#include <QtGlobal>

class QComboBox;
class QGroupBox;
class TGScreenObject;
class TGText;
class TGTextProperties;

// Told that the user chose another text type; it converts the selected text to that type.
class TGTextPropertiesTextTypeDelegate : public virtual TGInspectorPropertiesDelegate
{
public:
    virtual void textPropertiesTextTypeDidChange(TGTextProperties *properties, TGTextTypes::TextType textType) = 0;
};

// Told the bullet type to give the selected bulleted text.
class TGTextPropertiesBulletTypeDelegate : public virtual TGInspectorPropertiesDelegate
{
public:
    virtual void textPropertiesBulletTypeDidChange(TGTextProperties *properties, TGBulletTypes::BulletType bulletType)
        = 0;
};

// Answers the bullet type to show.
class TGTextPropertiesBulletTypeSource : public virtual TGInspectorPropertiesDelegate
{
public:
    virtual TGBulletTypes::BulletType bulletTypeForTextProperties(TGTextProperties *properties) = 0;
};

// The inspector pane of texts and bulleted texts: the text type, the frame (only its size and
// position are written back) and, for bulleted texts, the bullet type.
class TGTextProperties : public TGInspectorProperties
{
    Q_OBJECT

public:
    TGTextProperties();
    ~TGTextProperties() override;

    void setDelegate(TGInspectorPropertiesDelegate *delegate) override;
    bool delegateRespondsToTextTypeDidChange() const { return m_textTypeDelegate != nullptr; }
    bool delegateRespondsToBulletTypeDidChange() const { return m_bulletTypeDelegate != nullptr; }
    bool delegateRespondsToBulletTypeForController() const { return m_bulletTypeSource != nullptr; }

    void applyPropertiesForTextObject(TGText *object); // nullptr clears the controls
    void applyPropertiesToObject(const QVariant &object) override;
    void applyPropertiesToObject(TGScreenObject *object);
    void textDidEndEditing(QObject *field);

    void setTextType(); // the text-type pop-up's action
    void setBulletType(TGBulletTypes::BulletType bulletType);
    TGBulletTypes::BulletType bulletType() const;

    QComboBox *textTypePopUp() const { return m_textTypePopUp; }
    QLineEdit *xField() const { return m_frameFields.x; }
    QLineEdit *yField() const { return m_frameFields.y; }
    QLineEdit *widthField() const { return m_frameFields.width; }
    QLineEdit *heightField() const { return m_frameFields.height; }
    QGroupBox *bulletBox() const { return m_bulletBox; }
    QComboBox *bulletTypePopUp() const { return m_bulletTypePopUp; }

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override;

private:
    QComboBox *m_textTypePopUp = nullptr;
    TGPropertiesSupport::FrameFields m_frameFields;
    QGroupBox *m_bulletBox = nullptr;
    TGTextPropertiesTextTypeDelegate *m_textTypeDelegate = nullptr;
    TGTextPropertiesBulletTypeDelegate *m_bulletTypeDelegate = nullptr;
    TGTextPropertiesBulletTypeSource *m_bulletTypeSource = nullptr;
    QComboBox *m_bulletTypePopUp = nullptr;
};
