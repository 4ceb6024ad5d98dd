/*
 * Keeps the pen presets: it makes sample cells, shows the chosen one's stroke in the controls, and
 * turns the list into stored values and back. New pens from the add button, the built-in set and
 * the stored list are all made by addNewPenWithColorLineWidth. The callers that add pens then
 * arrange the cells and post the menu once, after the last pen is in.
 */
#include "Draftboard/presets/PenToolCustomization.h"

#include "Draftboard/presets/ToolPresets.h"
#include "Draftboard/tools/EditingTools.h"
#include "Platform/TGUserDefaults.h"
#include "Widgetry/TGGridCellView.h"

#include <QPainterPath>
#include <QVariantMap>

SamplePen::SamplePen(int tag)
    : BezierPathCell(tag)
{
}

// Rebuilds the curve for the new size. With the origin at 0,0 and a size of 240 by 48, it starts
// at 0,48, is pulled towards 80,0 and then 200,48, and ends at 240,0, which gives an S shape.
void SamplePen::setSize(const QSizeF &size)
{
    BezierPathCell::setSize(size);
    const qreal x = origin().x();
    const qreal y = origin().y();
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath curve(QPointF(x, y + h));
    curve.cubicTo(QPointF(w / 3, y), QPointF(w / 2 + w / 3, y + h), QPointF(w, y));
    TGBezierPath path = this->path();
    path.setPainterPath(curve);
    setPath(path);
}

PenToolCustomization::PenToolCustomization()
    : DashedToolCustomization(PanelType::Pens, 4.0f)
{
    addLineWidthAndDashStyleRows(addControlsForm());
    toolGridView()->setCellSize(QSizeF(240, 48));
}

PenToolCustomization::~PenToolCustomization() = default;

PenToolCustomization &PenToolCustomization::sharedInstance()
{
    return ToolPresets::sharedInstance().penToolCustomization();
}

std::shared_ptr<SamplePen> PenToolCustomization::addNewPenWithColorLineWidth(const QColor &color, float lineWidth)
{
    auto pen = std::make_shared<SamplePen>(takeNextToolItemTag());
    pen->setLineWidth(lineWidth);
    pen->setColor(color);
    addPresetCell(pen);
    return pen;
}

// A cell of another kind gives null, so test the result before use.
std::shared_ptr<SamplePen> PenToolCustomization::penWithTag(int tag) const
{
    return std::dynamic_pointer_cast<SamplePen>(gridCellWithTag(tag));
}

// A new pen is black and 2 points wide whatever the width field shows.
void PenToolCustomization::addItem()
{
    addNewPenWithColorLineWidth(Qt::black, 2);
    arrangeCells();
    notifyOfMenuUpdate();
}

void PenToolCustomization::resetToDefaults()
{
    GeneralToolCustomization::resetToDefaults();
    // This sets the tab's own width and its field; the pens below carry their own widths.
    setLineWidth(4);
    addNewPenWithColorLineWidth(QColor::fromRgbF(0, 0, 0), 2);
    addNewPenWithColorLineWidth(QColor::fromRgbF(0, 1, 0), 4);
    addNewPenWithColorLineWidth(QColor::fromRgbF(1, 0, 0), 6);
    arrangeCells();
    notifyOfMenuUpdate();
}

// Null or a cell of another kind returns before the base is told, so the selection stays as it
// was.
void PenToolCustomization::gridViewSelectedCell(const std::shared_ptr<TGGridCell> &cell)
{
    const auto pen = std::dynamic_pointer_cast<SamplePen>(cell);
    if (!pen)
        return;
    showStrokeOfCell(*pen);
    GeneralToolCustomization::gridViewSelectedCell(cell);
}

void PenToolCustomization::notifyOfMenuUpdate()
{
    postMenu(TGCustomizedPensMenuUpdatedNotification, customizedToolMenu());
}

// Pens are stored in grid order, which is the order restoring adds them in. An empty grid stores
// an empty list.
void PenToolCustomization::updateUserDefaults()
{
    QVariantList pens;
    for (const auto &cell : toolGridView()->cells()) {
        const auto pen = std::dynamic_pointer_cast<SamplePen>(cell);
        if (pen)
            pens << storedStrokeOfCell(*pen);
    }
    TGUserDefaults::standardUserDefaults().setObjectForKey(pens, DefaultsKey);
}

void PenToolCustomization::restoreWithUserDefaults()
{
    const std::optional<QVariantList> stored = storedPresetsOrBuiltIns(DefaultsKey);
    if (!stored)
        return;
    setLineWidth(4);
    for (const QVariant &entry : *stored) {
        const QVariantMap pen = entry.toMap();
        const auto made = addNewPenWithColorLineWidth(storedColor(pen), storedLineWidth(pen));
        // The dash style is set separately because making a pen takes only colour and width. The
        // pen made is never null, so it needs no test.
        setDashStyleForPenCell(storedDashStyle(pen), *made);
    }
    arrangeCells();
    notifyOfMenuUpdate();
}
