/*
 * Fills the controls from an inspected image and gets the title, frame and opacity back to it when
 * an edit ends. The fill casts the QVariant to an image, sets the name, type and reference fields,
 * then the inherited frame and opacity controls. The way back starts in textDidEndEditing, which
 * asks for an update and leaves the writing to applyPropertiesToObject.
 */
#include "Slidework/inspectors/TGImageProperties.h"

#include "Slidework/objects/TGImage.h"

#include <QFormLayout>
#include <QWidget>

using namespace TGPropertiesSupport;

TGImageProperties::TGImageProperties()
    : TGFramedObjectProperties(0.0f)
{
    auto view = std::make_unique<QWidget>();
    auto *form = new QFormLayout(view.get());
    m_nameField = addField(form, tr("Name:"), QStringLiteral("nameField"));
    m_imageTypeField = addField(form, tr("Type:"), QStringLiteral("imageTypeField"));
    m_MD5Field = addField(form, tr("Reference:"), QStringLiteral("MD5Field"));
    m_imageTypeField->setReadOnly(true);
    m_MD5Field->setReadOnly(true);
    addFrameFields(form);
    addOpacityControl(form);
    addShadowButton(form);
    // Only the pane's own fields are connected here, since addFrameFields already routes the frame
    // fields to textDidEndEditing.
    for (QLineEdit *field : { m_nameField, m_imageTypeField, m_MD5Field })
        connect(field, &QLineEdit::editingFinished, this, [this, field] { textDidEndEditing(field); });
    setPropertiesView(std::move(view));
}

TGImageProperties::~TGImageProperties() = default;

void TGImageProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    applyPropertiesForImageObject(dynamic_cast<TGImage *>(screenObjectFromVariant(object)));
}

void TGImageProperties::applyPropertiesForImageObject(TGImage *object)
{
    if (!object) {
        m_nameField->setText(QString());
        m_imageTypeField->setText(QString());
        m_MD5Field->setText(QString());
        m_frameFields.showIntFrame(QRectF());
        setOpacityLevel(100.0f);
        return;
    }
    // The name goes in before showFrameAndOpacity, whose opacity step asks for an update: a name
    // filled later would let the previous title reach this object.
    m_nameField->setText(object->title());
    m_imageTypeField->setText(object->pathExtension());
    m_MD5Field->setText(object->fileReference());
    showFrameAndOpacity(object);
}

void TGImageProperties::applyPropertiesToObject(const QVariant &object)
{
    applyPropertiesToObject(screenObjectFromVariant(object));
}

void TGImageProperties::applyPropertiesToObject(TGScreenObject *object)
{
    if (!object)
        return;
    // The type and reference are not written back.
    object->setTitle(m_nameField->text());
    applyFrameAndOpacityTo(object);
}

void TGImageProperties::textDidEndEditing(QObject *field)
{
    if (m_frameFields.contains(field)
        || (field && (field == m_nameField || field == m_imageTypeField || field == m_MD5Field)))
        updateObjectsWithDelegate();
}

void TGImageProperties::updateObjectsWithDelegate()
{
    requestToUpdateObjectWithDelegate();
}
