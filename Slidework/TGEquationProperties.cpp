/*
 * Builds the equation pane and carries values between its controls and an equation. Showing an
 * object fills the frame fields and the opacity; an edit in a control ends in an update request,
 * and applyPropertiesToObject writes the pane's values to an object. Opacity is a percentage in
 * the control but a fraction in the pane and in the object.
 */
#include "Slidework/TGEquationProperties.h"

#include "Slidework/TGEquation.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

using namespace TGPropertiesSupport;

TGEquationProperties::TGEquationProperties()
{
    auto view = std::make_unique<QWidget>();
    auto *form = new QFormLayout(view.get());
    m_frameFields.addTo(form);
    m_opacityControl = addOpacityControl(form, [this](float percent) { setOpacityLevel(percent); });
    auto *shadowButton = new QPushButton(tr("Shadow..."));
    // The button has no parent until it joins the form, whose widget then owns it.
    form->addRow(shadowButton);
    connect(shadowButton, &QPushButton::clicked, this, &TGEquationProperties::showShadowPanel);
    for (QLineEdit *field : { m_frameFields.x, m_frameFields.y, m_frameFields.width, m_frameFields.height })
        connect(field, &QLineEdit::editingFinished, this, [this, field] { textDidEndEditing(field); });
    setPropertiesView(std::move(view));
}

TGEquationProperties::~TGEquationProperties() = default;

void TGEquationProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    // Another kind of object casts to null and so takes the same path as no object at all.
    applyPropertiesForEquationObject(dynamic_cast<TGEquation *>(screenObjectFromVariant(object)));
}

void TGEquationProperties::applyPropertiesForEquationObject(TGEquation *object)
{
    if (!object) {
        m_frameFields.showIntFrame(QRectF());
        return;
    }
    m_frameFields.showIntFrame(object->frame());
    // Comes after the frame because this call ends in an update request, and by then the fields
    // already show this object's frame.
    setOpacityLevel(float(object->opacityLevel() * 100.0));
}

void TGEquationProperties::applyPropertiesToObject(const QVariant &object)
{
    applyPropertiesToObject(screenObjectFromVariant(object));
}

void TGEquationProperties::applyPropertiesToObject(TGScreenObject *object)
{
    if (!object)
        return;
    m_frameFields.applyFrameTo(object);
    object->setOpacityLevel(m_opacityLevel);
}

void TGEquationProperties::textDidEndEditing(QObject *field)
{
    if (m_frameFields.contains(field))
        requestToUpdateObjectWithDelegate();
}

void TGEquationProperties::setOpacityLevel(float opacityLevel)
{
    // Takes percent and stores a fraction: 50 is kept as 0.5 and shown as 50 again.
    m_opacityLevel = clampedOpacityFraction(opacityLevel);
    showOpacity(m_opacityControl, m_opacityLevel * 100.0f);
    requestToUpdateObjectWithDelegate();
}
