/*
 * Holds what inspector panes for framed objects share: frame fields, an opacity control and a
 * shadow button. A subclass builds its form from the add... methods or takes the ready-made
 * setFrameAndOpacityView. After that, the show... methods fill the controls from an object, edits
 * raise an update request, and applyFrameAndOpacityTo writes the values out.
 */
#include "Slidework/inspectors/TGFramedObjectProperties.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

// Takes a fraction, not percent, and builds no controls; that is left to the subclass.
TGFramedObjectProperties::TGFramedObjectProperties(float opacityLevel)
    : m_opacityLevel(opacityLevel)
{
}

TGFramedObjectProperties::~TGFramedObjectProperties() = default;

void TGFramedObjectProperties::addFrameFields(QFormLayout *form)
{
    m_frameFields.addTo(form);
    for (QLineEdit *field : { m_frameFields.x, m_frameFields.y, m_frameFields.width, m_frameFields.height })
        connect(field, &QLineEdit::editingFinished, this, [this, field] { textDidEndEditing(field); });
}

void TGFramedObjectProperties::addOpacityControl(QFormLayout *form)
{
    // The qualified name is needed because this method has the same name and would hide the
    // helper.
    m_opacityControl
        = TGPropertiesSupport::addOpacityControl(form, [this](float percent) { setOpacityLevel(percent); });
}

void TGFramedObjectProperties::addShadowButton(QFormLayout *form)
{
    auto *shadowButton = new QPushButton(tr("Shadow..."));
    form->addRow(shadowButton);
    connect(shadowButton, &QPushButton::clicked, this, &TGFramedObjectProperties::showShadowPanel);
}

void TGFramedObjectProperties::showFrameAndOpacity(const TGScreenObject *object)
{
    // Needs an object; showFrameAndOpacityOrClear is the variant that takes null. The frame goes
    // first, since setting the opacity already requests an update.
    m_frameFields.showIntFrame(object->frame());
    setOpacityLevel(float(object->opacityLevel() * 100.0));
}

void TGFramedObjectProperties::setFrameAndOpacityView()
{
    auto view = std::make_unique<QWidget>();
    auto *form = new QFormLayout(view.get());
    addFrameFields(form);
    addOpacityControl(form);
    addShadowButton(form);
    // Passed on last, once the form is complete, and the view's ownership goes with it.
    setPropertiesView(std::move(view));
}

void TGFramedObjectProperties::showFrameAndOpacityOrClear(const TGScreenObject *object)
{
    if (object)
        showFrameAndOpacity(object);
    else
        m_frameFields.showIntFrame(QRectF());
}

void TGFramedObjectProperties::applyFrameAndOpacityTo(TGScreenObject *object) const
{
    if (!object)
        return;
    m_frameFields.applyFrameTo(object);
    // Written as the stored fraction, without the conversion to percent that the control needs.
    object->setOpacityLevel(m_opacityLevel);
}

void TGFramedObjectProperties::textDidEndEditing(QObject *field)
{
    if (m_frameFields.contains(field))
        requestToUpdateObjectWithDelegate();
}

void TGFramedObjectProperties::setOpacityLevel(float opacityLevel)
{
    // Percent comes in and a fraction is stored; the control is then set from the stored value, so
    // it shows what was kept rather than what was typed.
    m_opacityLevel = TGPropertiesSupport::clampedOpacityFraction(opacityLevel);
    TGPropertiesSupport::showOpacity(m_opacityControl, m_opacityLevel * 100.0f);
    requestToUpdateObjectWithDelegate();
}
