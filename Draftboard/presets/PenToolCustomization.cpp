#include "Draftboard/presets/PenToolCustomization.h"

#include "Draftboard/presets/PresetControls.h"
#include "Draftboard/presets/ToolPresets.h"
#include "Draftboard/tools/EditingTools.h"
#include "Platform/TGUserDefaults.h"
#include "Toolbelt/TGColorExtensions.h"
#include "Widgetry/TGGridCellView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPainterPath>
#include <QVariantMap>

namespace {

const QString kColorKey = QStringLiteral("Color");
const QString kDashStyleKey = QStringLiteral("DashStyle");
const QString kLineWidthKey = QStringLiteral("LineWidth");

} // namespace

SamplePen::SamplePen(int tag)
    : BezierPathCell(tag)
{
}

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
    : StrokedToolCustomization(PanelType::Pens, 0, 4.0f)
{
    auto *controls = new QWidget;
    auto *form = new QFormLayout(controls);
    addLineWidthRow(form, controls);
    m_dashStylePopUp = PresetControls::newDashStylePopUp(controls, 120);
    connect(m_dashStylePopUp, &QComboBox::activated, this,
        [this](int index) { setDashStyle(TGDrawingObject::LineDashStyle(m_dashStylePopUp->itemData(index).toInt())); });
    form->addRow(QStringLiteral("Dash:"), m_dashStylePopUp);
    setControlsView(controls);
    toolGridView()->setCellSize(QSizeF(240, 48));
}

PenToolCustomization::~PenToolCustomization() = default;

PenToolCustomization &PenToolCustomization::sharedInstance()
{
    return ToolPresets::sharedInstance().penToolCustomization();
}

void PenToolCustomization::awakeFromNib()
{
    toolGridView()->setColumns(1);
    restoreWithUserDefaults();
}

std::shared_ptr<SamplePen> PenToolCustomization::addNewPenWithColorLineWidth(const QColor &color, float lineWidth)
{
    auto pen = std::make_shared<SamplePen>(takeNextToolItemTag());
    pen->setLineWidth(lineWidth);
    pen->setColor(color);
    addPresetCell(pen);
    return pen;
}

void PenToolCustomization::setDashStyle(TGDrawingObject::LineDashStyle dashStyle)
{
    if (const auto pen = std::dynamic_pointer_cast<SamplePen>(selectedCell()))
        setDashStyleForPenCell(dashStyle, *pen);
    notifyOfMenuUpdate();
}

void PenToolCustomization::setDashStyleForPenCell(TGDrawingObject::LineDashStyle dashStyle, SamplePen &pen)
{
    pen.setLineDashStyle(dashStyle);
    redrawGrid();
}

std::shared_ptr<SamplePen> PenToolCustomization::penWithTag(int tag) const
{
    return std::dynamic_pointer_cast<SamplePen>(gridCellWithTag(tag));
}

void PenToolCustomization::addItem()
{
    addNewPenWithColorLineWidth(Qt::black, 2);
    arrangeCells();
    notifyOfMenuUpdate();
}

void PenToolCustomization::resetToDefaults()
{
    GeneralToolCustomization::resetToDefaults();
    setLineWidth(4);
    addNewPenWithColorLineWidth(QColor::fromRgbF(0, 0, 0), 2);
    addNewPenWithColorLineWidth(QColor::fromRgbF(0, 1, 0), 4);
    addNewPenWithColorLineWidth(QColor::fromRgbF(1, 0, 0), 6);
    arrangeCells();
    notifyOfMenuUpdate();
}

void PenToolCustomization::gridViewSelectedCell(const std::shared_ptr<TGGridCell> &cell)
{
    const auto pen = std::dynamic_pointer_cast<SamplePen>(cell);
    if (!pen)
        return;
    setLineWidth(pen->lineWidth());
    PresetControls::selectItemWithData(m_dashStylePopUp, pen->lineDashStyle());
    GeneralToolCustomization::gridViewSelectedCell(cell);
}

void PenToolCustomization::notifyOfMenuUpdate()
{
    postMenu(TGCustomizedPensMenuUpdatedNotification, customizedToolMenu());
}

void PenToolCustomization::updateUserDefaults()
{
    QVariantList pens;
    for (const auto &cell : toolGridView()->cells()) {
        const auto pen = std::dynamic_pointer_cast<SamplePen>(cell);
        if (!pen)
            continue;
        pens << QVariantMap { { kColorKey, Toolbelt::ARGBHexString(pen->color()) },
            { kDashStyleKey, int(pen->lineDashStyle()) }, { kLineWidthKey, double(pen->lineWidth()) } };
    }
    TGUserDefaults::standardUserDefaults().setObjectForKey(pens, DefaultsKey);
}

void PenToolCustomization::restoreWithUserDefaults()
{
    const QVariant stored = TGUserDefaults::standardUserDefaults().objectForKey(DefaultsKey);
    if (!stored.isValid()) {
        resetToDefaults();
        return;
    }
    GeneralToolCustomization::resetToDefaults();
    setLineWidth(4);
    for (const QVariant &entry : stored.toList()) {
        const QVariantMap pen = entry.toMap();
        const auto made = addNewPenWithColorLineWidth(
            Toolbelt::colorForARGBHexString(pen.value(kColorKey).toString()), pen.value(kLineWidthKey).toFloat());
        setDashStyleForPenCell(PresetControls::dashStyleFromStored(pen.value(kDashStyleKey).toInt()), *made);
    }
    arrangeCells();
    notifyOfMenuUpdate();
}

QColor PenToolCustomization::cellColor(const TGGridCell &cell) const
{
    const auto *pen = dynamic_cast<const SamplePen *>(&cell);
    return pen ? pen->color() : QColor();
}

void PenToolCustomization::setCellColor(TGGridCell &cell, const QColor &color)
{
    if (auto *pen = dynamic_cast<SamplePen *>(&cell))
        pen->setColor(color);
}
