/*
 * Shows a line's end points, dash style, caps, colour and opacity, and writes all but the colour
 * back to it. The coordinates, cap tags and opacity live in members that the controls mirror,
 * while the dash style has no member and is read from its pop-up. User edits bring the members up
 * to date and then ask for an update, which ends in applyPropertiesToObject. Filling the pane goes
 * through some of the same setters, so it asks for updates too, and the order of its steps
 * matters.
 */
#include "Slidework/inspectors/TGLineProperties.h"

#include "Slidework/objects/TGLine.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QWidget>

using namespace TGPropertiesSupport;

namespace {

// Cap styles as lines number them.
QComboBox *newCapStylePopUp(const QString &objectName)
{
    auto *popUp = new QComboBox();
    popUp->setObjectName(objectName);
    // The position in this list is the tag stored with the item and later cast to a cap style, so
    // Round, fourth in the list, has tag 3. Reordering the names would change which style each one
    // sets.
    const QStringList names = { QObject::tr("Flat"), QObject::tr("Square"), QObject::tr("Square Anchor"),
        QObject::tr("Round"), QObject::tr("Round Anchor"), QObject::tr("Arrow") };
    for (int tag = 0; tag < names.size(); ++tag)
        popUp->addItem(names[tag], tag);
    return popUp;
}

// A tag that no item carries makes findData return -1, which leaves the pop-up with nothing
// selected.
void selectItemWithTag(QComboBox *popUp, int tag)
{
    const QSignalBlocker blocker(popUp);
    popUp->setCurrentIndex(popUp->findData(tag));
}

TGLine::LineCapStyle capStyleOfItem(const QComboBox *popUp, int index)
{
    return static_cast<TGLine::LineCapStyle>(popUp->itemData(index).toInt());
}

} // namespace

TGLineProperties::TGLineProperties()
{
    auto view = std::make_unique<QWidget>();
    auto *form = new QFormLayout(view.get());
    m_anchorXField = addField(form, tr("Start X:"), QStringLiteral("anchorXField"));
    m_anchorYField = addField(form, tr("Start Y:"), QStringLiteral("anchorYField"));
    m_endXField = addField(form, tr("End X:"), QStringLiteral("endXField"));
    m_endYField = addField(form, tr("End Y:"), QStringLiteral("endYField"));
    m_dashStylePopUp = new QComboBox();
    m_dashStylePopUp->setObjectName(QStringLiteral("dashStylePopUp"));
    form->addRow(tr("Dash:"), m_dashStylePopUp);
    m_anchorCapPopUp = newCapStylePopUp(QStringLiteral("anchorCapPopUp"));
    m_endCapPopUp = newCapStylePopUp(QStringLiteral("endCapPopUp"));
    form->addRow(tr("Start cap:"), m_anchorCapPopUp);
    form->addRow(tr("End cap:"), m_endCapPopUp);
    m_colorWell = addColorWell(form);
    setColorWellColor(m_colorWell, Qt::black);
    m_opacityControl = addOpacityControl(form, [this](float percent) { setOpacityLevel(percent); });
    auto *lineWidthButton = new QPushButton(tr("Line Width..."));
    auto *shadowButton = new QPushButton(tr("Shadow..."));
    form->addRow(lineWidthButton);
    form->addRow(shadowButton);

    // activated fires only on a user's choice, so selecting items from code doesn't come back
    // through these slots.
    connect(m_dashStylePopUp, &QComboBox::activated, this, &TGLineProperties::setDashStyle);
    connect(m_anchorCapPopUp, &QComboBox::activated, this,
        [this](int index) { setSelectedAnchorTag(capStyleOfItem(m_anchorCapPopUp, index)); });
    connect(m_endCapPopUp, &QComboBox::activated, this,
        [this](int index) { setSelectedEndCapTag(capStyleOfItem(m_endCapPopUp, index)); });
    connect(m_colorWell, &QPushButton::clicked, this, &TGLineProperties::showColorPanel);
    connect(lineWidthButton, &QPushButton::clicked, this, &TGLineProperties::showLineWidthPanel);
    connect(shadowButton, &QPushButton::clicked, this, &TGLineProperties::showShadowPanel);
    for (QLineEdit *field : { m_anchorXField, m_anchorYField, m_endXField, m_endYField })
        connect(field, &QLineEdit::editingFinished, this, [this, field] { textDidEndEditing(field); });
    setPropertiesView(std::move(view));
}

TGLineProperties::~TGLineProperties() = default;

void TGLineProperties::setDelegate(TGInspectorPropertiesDelegate *delegate)
{
    TGInspectorProperties::setDelegate(delegate);
    // The dash-style interface derives virtually from the base, so only dynamic_cast can go down
    // to it. A delegate without that interface gives null, and filling from a line then leaves the
    // dash pop-up as it is.
    m_dashStyleDelegate = dynamic_cast<TGLinePropertiesDashStyleDelegate *>(delegate);
}

void TGLineProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    applyPropertiesForLineObject(dynamic_cast<TGLine *>(screenObjectFromVariant(object)));
}

void TGLineProperties::applyPropertiesForLineObject(TGLine *object)
{
    if (!object) {
        setAnchorX(0);
        setAnchorY(0);
        setEndX(0);
        setEndY(0);
        // An empty pop-up has no valid current data, so applyPropertiesToObject would leave a
        // line's dash style alone.
        m_dashStylePopUp->clear();
        setSelectedAnchorTag(TGLine::FlatLineCapStyle);
        setSelectedEndCapTag(TGLine::FlatLineCapStyle);
        setColorWellColor(m_colorWell, Qt::black);
        setOpacityLevel(100.0f);
        return;
    }
    // Everything is read first: each tag setter below already asks for an update, which writes
    // the whole pane to the object.
    const QPointF origin = object->origin();
    const QPointF endPoint = object->endPoint();
    const TGLine::LineCapStyle anchorTag = object->anchorCapStyle();
    const TGLine::LineCapStyle endTag = object->endCapStyle();
    const float opacityPercent = float(object->opacityLevel() * 100.0);
    // The opacity must be in its member before the first tag setter asks for an update, or the
    // previous line's opacity would be written to this one. An opacity of 0.4 is read as 40
    // percent and kept as 0.4 again.
    m_opacityLevel = clampedOpacityFraction(opacityPercent);
    if (m_dashStyleDelegate) {
        const QSignalBlocker blocker(m_dashStylePopUp);
        m_dashStyleDelegate->linePropertiesApplyDashStyleMenuToPopupButton(this, m_dashStylePopUp);
        // A style missing from the menu gives index -1 and so invalid current data, which keeps
        // the line's own style during the updates that follow.
        m_dashStylePopUp->setCurrentIndex(m_dashStylePopUp->findData(object->lineDashStyle()));
    }
    setAnchorX(float(origin.x()));
    setAnchorY(float(origin.y()));
    setEndX(float(endPoint.x()));
    setEndY(float(endPoint.y()));
    // The update asked for here still carries the former end cap, which is why endTag was read
    // beforehand: the next setter puts the line's own cap back.
    setSelectedAnchorTag(anchorTag);
    setSelectedEndCapTag(endTag);
    setOpacityLevel(opacityPercent);
    setColorWellColor(m_colorWell, object->color());
}

void TGLineProperties::applyPropertiesToObject(const QVariant &object)
{
    applyPropertiesToObject(screenObjectFromVariant(object));
}

void TGLineProperties::applyPropertiesToObject(TGScreenObject *object)
{
    auto *line = dynamic_cast<TGLine *>(object);
    if (!line)
        return;
    // Without a dash-style menu there is no choice to write: the line keeps its style.
    const QVariant dashStyle = m_dashStylePopUp->currentData();
    if (dashStyle.isValid())
        line->setLineDashStyle(static_cast<TGDrawingObject::LineDashStyle>(dashStyle.toInt()));
    line->setAnchorStyle(m_selectedAnchorTag);
    line->setEndCapStyle(m_selectedEndCapTag);
    line->moveStartPointToEndPointTo(QPointF(m_anchorX, m_anchorY), QPointF(m_endX, m_endY));
    line->setOpacityLevel(m_opacityLevel);
}

void TGLineProperties::textDidEndEditing(QObject *field)
{
    if (!field || (field != m_anchorXField && field != m_anchorYField && field != m_endXField && field != m_endYField))
        return;
    // All four fields are read whichever one changed, because the update writes the members, not
    // the field texts.
    m_anchorX = floatValue(m_anchorXField);
    m_anchorY = floatValue(m_anchorYField);
    m_endX = floatValue(m_endXField);
    m_endY = floatValue(m_endYField);
    requestToUpdateObjectWithDelegate();
}

// Sets the member and its field without asking for an update, as do the other three coordinate
// setters; a caller that wants the line changed must ask for one.
void TGLineProperties::setAnchorX(float anchorX)
{
    m_anchorX = anchorX;
    setFloatValue(m_anchorXField, anchorX);
}

void TGLineProperties::setAnchorY(float anchorY)
{
    m_anchorY = anchorY;
    setFloatValue(m_anchorYField, anchorY);
}

void TGLineProperties::setEndX(float endX)
{
    m_endX = endX;
    setFloatValue(m_endXField, endX);
}

void TGLineProperties::setEndY(float endY)
{
    m_endY = endY;
    setFloatValue(m_endYField, endY);
}

void TGLineProperties::setSelectedAnchorTag(TGLine::LineCapStyle selectedAnchorTag)
{
    m_selectedAnchorTag = selectedAnchorTag;
    selectItemWithTag(m_anchorCapPopUp, selectedAnchorTag);
    requestToUpdateObjectWithDelegate();
}

void TGLineProperties::setSelectedEndCapTag(TGLine::LineCapStyle selectedEndCapTag)
{
    m_selectedEndCapTag = selectedEndCapTag;
    selectItemWithTag(m_endCapPopUp, selectedEndCapTag);
    requestToUpdateObjectWithDelegate();
}

void TGLineProperties::setDashStyle()
{
    // Nothing is stored here, since applyPropertiesToObject takes the style from the pop-up's
    // current item.
    requestToUpdateObjectWithDelegate();
}

void TGLineProperties::setOpacityLevel(float opacityLevel)
{
    // Takes percent and stores a fraction: 35 becomes 0.35. The control is set from the stored
    // value, so both agree after clamping.
    m_opacityLevel = clampedOpacityFraction(opacityLevel);
    showOpacity(m_opacityControl, m_opacityLevel * 100.0f);
    requestToUpdateObjectWithDelegate();
}
