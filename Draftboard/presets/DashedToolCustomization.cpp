/*
 * Adds the dash style to what a stroked tab edits and stores. A choice in the pop-up goes through
 * setDashStyle to the selected cell, and showStrokeOfCell brings a cell's width and dash style
 * back to the controls. For the user defaults a cell becomes a map, which the stored… readers take
 * apart again.
 */
#include "Draftboard/presets/DashedToolCustomization.h"

#include "Draftboard/presets/PresetControls.h"
#include "Toolbelt/TGColorExtensions.h"

#include <QFormLayout>

namespace {

// Writer and readers share these keys; renaming one makes the presets already kept read as if that
// value were missing.
const QString kColorKey = QStringLiteral("Color");
const QString kDashStyleKey = QStringLiteral("DashStyle");
const QString kLineWidthKey = QStringLiteral("LineWidth");

} // namespace

DashedToolCustomization::DashedToolCustomization(PanelType panelType, float lineWidth)
    : StrokedToolCustomization(panelType, 0, lineWidth)
{
}

void DashedToolCustomization::addLineWidthAndDashStyleRows(QFormLayout *form)
{
    // The form must already be installed on a widget, as addControlsForm does.
    QWidget *controls = form->parentWidget();
    addLineWidthRow(form, controls);
    m_dashStylePopUp = PresetControls::newDashStylePopUp(controls, 120);
    // QComboBox emits activated for the user's choices only, so showing a cell's style in the
    // pop-up does not come back as an edit.
    connect(m_dashStylePopUp, &QComboBox::activated, this,
        [this](int index) { setDashStyle(TGDrawingObject::LineDashStyle(m_dashStylePopUp->itemData(index).toInt())); });
    form->addRow(QStringLiteral("Dash:"), m_dashStylePopUp);
}

void DashedToolCustomization::setDashStyle(TGDrawingObject::LineDashStyle dashStyle)
{
    if (const auto cell = std::dynamic_pointer_cast<BezierPathCell>(selectedCell()))
        setDashStyleForCell(dashStyle, *cell);
    notifyOfMenuUpdate();
}

void DashedToolCustomization::setDashStyleForCell(TGDrawingObject::LineDashStyle dashStyle, BezierPathCell &cell)
{
    cell.setLineDashStyle(dashStyle);
    redrawGrid();
}

void DashedToolCustomization::showStrokeOfCell(const BezierPathCell &cell)
{
    setLineWidth(cell.lineWidth());
    PresetControls::selectItemWithData(m_dashStylePopUp, cell.lineDashStyle());
}

QVariantMap DashedToolCustomization::storedStrokeOfCell(const BezierPathCell &cell)
{
    // The ARGB text carries the alpha too, so a preset's opacity needs no entry of its own.
    return QVariantMap { { kColorKey, Toolbelt::ARGBHexString(cell.color()) },
        { kDashStyleKey, int(cell.lineDashStyle()) }, { kLineWidthKey, double(cell.lineWidth()) } };
}

QColor DashedToolCustomization::storedColor(const QVariantMap &entry)
{
    return Toolbelt::colorForARGBHexString(entry.value(kColorKey).toString());
}

float DashedToolCustomization::storedLineWidth(const QVariantMap &entry)
{
    // An entry without a width gives 0.
    return entry.value(kLineWidthKey).toFloat();
}

TGDrawingObject::LineDashStyle DashedToolCustomization::storedDashStyle(const QVariantMap &entry)
{
    return PresetControls::dashStyleFromStored(entry.value(kDashStyleKey).toInt());
}

QColor DashedToolCustomization::cellColor(const TGGridCell &cell) const
{
    const auto *sample = dynamic_cast<const BezierPathCell *>(&cell);
    // The invalid colour for another kind of cell makes setColor leave that cell alone.
    return sample ? sample->color() : QColor();
}

void DashedToolCustomization::setCellColor(TGGridCell &cell, const QColor &color)
{
    if (auto *sample = dynamic_cast<BezierPathCell *>(&cell))
        sample->setColor(color);
}
