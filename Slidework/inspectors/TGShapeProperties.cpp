/*
 * Builds the shape pane and moves values between its controls and a shape. Display narrows the
 * inspected variant to a shape, while writing back passes a plain screen object to the inherited
 * frame and opacity code, so the colour well is never read here.
 */
#include "Slidework/inspectors/TGShapeProperties.h"

#include "Slidework/objects/TGShape.h"

#include <QFormLayout>
#include <QPushButton>
#include <QWidget>

using namespace TGPropertiesSupport;

TGShapeProperties::TGShapeProperties()
    : TGFramedObjectProperties(0.0f)
{
    auto view = std::make_unique<QWidget>();
    auto *form = new QFormLayout(view.get());
    addFrameFields(form);
    m_colorWell = addColorWell(form);
    setColorWellColor(m_colorWell, Qt::black);
    addOpacityControl(form);
    auto *lineWidthButton = new QPushButton(tr("Line Width..."));
    form->addRow(lineWidthButton);
    addShadowButton(form);
    connect(m_colorWell, &QPushButton::clicked, this, &TGShapeProperties::showColorPanel);
    connect(lineWidthButton, &QPushButton::clicked, this, &TGShapeProperties::showLineWidthPanel);
    setPropertiesView(std::move(view));
}

TGShapeProperties::~TGShapeProperties() = default;

void TGShapeProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    applyPropertiesForShapeObject(dynamic_cast<TGShape *>(screenObjectFromVariant(object)));
}

// The frame fields show whole numbers cut toward zero, so an x of 12.7 reads 12. The object keeps
// its opacity as a fraction and the pane works in percent: 0.4 becomes 40. The cleared state is a
// zero frame, black and 100 percent.
void TGShapeProperties::applyPropertiesForShapeObject(TGShape *object)
{
    if (!object) {
        m_frameFields.showIntFrame(QRectF());
        setColorWellColor(m_colorWell, Qt::black);
        setOpacityLevel(100.0f);
        return;
    }
    m_frameFields.showIntFrame(object->frame());
    setColorWellColor(m_colorWell, object->color());
    setOpacityLevel(float(object->opacityLevel() * 100.0));
}

void TGShapeProperties::applyPropertiesToObject(const QVariant &object)
{
    applyPropertiesToObject(screenObjectFromVariant(object));
}

void TGShapeProperties::applyPropertiesToObject(TGScreenObject *object)
{
    applyFrameAndOpacityTo(object);
}
