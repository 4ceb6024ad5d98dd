/*
 * Connects the frame, opacity and shadow controls of the inspector to a pen. Selecting a pen fills
 * the controls, while finishing an edit in a frame field or changing the opacity asks for an
 * update. The values reach an object only when applyPropertiesToObject is called with it.
 */
#include "Slidework/TGPenProperties.h"

#include "Slidework/TGPen.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

using namespace TGPropertiesSupport;

TGPenProperties::TGPenProperties()
{
    auto view = std::make_unique<QWidget>();
    auto *form = new QFormLayout(view.get());
    m_frameFields.addTo(form);
    m_opacityControl = addOpacityControl(form, [this](float percent) { setOpacityLevel(percent); });
    auto *shadowButton = new QPushButton(tr("Shadow..."));
    form->addRow(shadowButton);
    connect(shadowButton, &QPushButton::clicked, this, &TGPenProperties::showShadowPanel);
    // Runs after addTo, which puts the fields into the form. Each connection captures its own
    // field, so the handler knows which one was edited.
    for (QLineEdit *field : { m_frameFields.x, m_frameFields.y, m_frameFields.width, m_frameFields.height })
        connect(field, &QLineEdit::editingFinished, this, [this, field] { textDidEndEditing(field); });
    // Hands over the widget with all its controls; the members keep plain pointers into it.
    setPropertiesView(std::move(view));
}

TGPenProperties::~TGPenProperties() = default;

void TGPenProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    applyPropertiesForPenObject(dynamic_cast<TGPen *>(screenObjectFromVariant(object)));
}

void TGPenProperties::applyPropertiesForPenObject(TGPen *object)
{
    if (!object) {
        m_frameFields.showIntFrame(QRectF());
        return;
    }
    m_frameFields.showIntFrame(object->frame());
    // The pen holds a fraction and the setter takes percent, so 0.5 is passed as 50.
    setOpacityLevel(float(object->opacityLevel() * 100.0));
}

void TGPenProperties::applyPropertiesToObject(const QVariant &object)
{
    applyPropertiesToObject(screenObjectFromVariant(object));
}

void TGPenProperties::applyPropertiesToObject(TGScreenObject *object)
{
    if (!object)
        return;
    object->setOpacityLevel(m_opacityLevel);
    m_frameFields.applyFrameTo(object);
}

void TGPenProperties::textDidEndEditing(QObject *field)
{
    // Only the four frame fields lead to a request; a call with another object does nothing.
    if (m_frameFields.contains(field))
        requestToUpdateObjectWithDelegate();
}

void TGPenProperties::setOpacityLevel(float opacityLevel)
{
    m_opacityLevel = clampedOpacityFraction(opacityLevel);
    showOpacity(m_opacityControl, m_opacityLevel * 100.0f);
    requestToUpdateObjectWithDelegate();
}
