#pragma once

#include "Slidework/objects/TGDrawingObject.h"
#include "Slidework/objects/TGLine.h"

#include <QSizeF>
#include <QString>

#include <QComboBox>
#include <QDoubleSpinBox>
class QWidget;

// The controls that several preset tabs share.
namespace PresetControls {

// Widths of pens, lines and shapes stay within these bounds.
inline constexpr float MinimumLineWidth = 1.0f;
inline constexpr float MaximumLineWidth = 40.0f;
float clampedLineWidth(float lineWidth);
// Stored numbers outside the known styles read as solid and flat.
TGDrawingObject::LineDashStyle dashStyleFromStored(int value);
TGLine::LineCapStyle capStyleFromStored(int value);

// A width field; what it is typed into is clamped by the tab, not by the field.
QDoubleSpinBox *newLineWidthControl(QWidget *parent);
// The five dash styles with their samples drawn for a pop-up of the width; item data is the style.
QComboBox *newDashStylePopUp(QWidget *parent, qreal width);
// The six cap styles of a line's ends, by name; item data is the style.
QComboBox *newCapStylePopUp(QWidget *parent);
// Selects the item whose data is the value; nothing when none has it.
void selectItemWithData(QComboBox *popUp, int value);

} // namespace PresetControls
