/*
 * Handles the width shared by the stroked tabs in two steps: setLineWidth clamps and shows it, and
 * lineWidth gives it to the selected preset. Keeping them apart lets a tab show a width without
 * changing a preset.
 */
#include "Draftboard/presets/StrokedToolCustomization.h"

#include "Draftboard/presets/BezierPathCell.h"
#include "Draftboard/presets/PresetControls.h"

#include <QFormLayout>
#include <QSignalBlocker>

StrokedToolCustomization::StrokedToolCustomization(PanelType panelType, int firstToolItemTag, float lineWidth)
    : GeneralToolCustomization(panelType, firstToolItemTag)
    , m_lineWidth(lineWidth)
{
}

void StrokedToolCustomization::addLineWidthRow(QFormLayout *form, QWidget *controls)
{
    m_lineWidthControl = PresetControls::newLineWidthControl(controls);
    m_lineWidthControl->setValue(m_lineWidth);
    // Clamping must come before applying: typing 55 shows 40 in the field, and the selected preset
    // gets 40 too.
    connect(m_lineWidthControl, &QDoubleSpinBox::editingFinished, this, [this] {
        setLineWidth(float(m_lineWidthControl->value()));
        lineWidth();
    });
    form->addRow(QStringLiteral("Width:"), m_lineWidthControl);
}

void StrokedToolCustomization::setLineWidth(float lineWidth)
{
    m_lineWidth = PresetControls::clampedLineWidth(lineWidth);
    // The field is null until addLineWidthRow has run. Blocking its signals keeps this change from
    // being reported as an edit.
    if (m_lineWidthControl) {
        const QSignalBlocker blocker(m_lineWidthControl);
        m_lineWidthControl->setValue(m_lineWidth);
    }
    if (toolMenuShowsLineWidth())
        notifyOfMenuUpdate();
}

// More than a getter: each call writes the width to the selected preset, redraws the grid and
// posts the menu. With nothing stroked selected it only answers the width.
float StrokedToolCustomization::lineWidth()
{
    if (const auto sample = std::dynamic_pointer_cast<BezierPathCell>(selectedCell())) {
        sample->setLineWidth(m_lineWidth);
        redrawGrid();
        notifyOfMenuUpdate();
    }
    return m_lineWidth;
}
