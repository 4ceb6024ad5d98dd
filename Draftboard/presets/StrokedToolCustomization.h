#pragma once

#include "Draftboard/presets/GeneralToolCustomization.h"

#include <QDoubleSpinBox>
#include <QPointer>

class QFormLayout;
class QWidget;

// A tab whose presets are stroked (pens, lines and shapes): the width field they share and the
// width the next preset or the selected one takes.
class StrokedToolCustomization : public GeneralToolCustomization
{
    Q_OBJECT

public:
    // Clamped to 1-40 and shown in the field.
    void setLineWidth(float lineWidth);
    // The selected preset takes the width; answers it.
    float lineWidth();

protected:
    StrokedToolCustomization(PanelType panelType, int firstToolItemTag, float lineWidth);
    // The "Width:" row, whose edits set the width of the selected preset.
    void addLineWidthRow(QFormLayout *form, QWidget *controls);
    // Whether the tool menu shows widths, so that setting one posts it again.
    virtual bool toolMenuShowsLineWidth() const { return true; }

    float m_lineWidth;

private:
    QPointer<QDoubleSpinBox> m_lineWidthControl;
};
