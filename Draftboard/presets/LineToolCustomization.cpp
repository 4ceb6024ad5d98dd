/*
 * Offers line presets with a cap at each end, each sample drawn by a TGLine of its own. Pop-up
 * choices change the selected sample, while selecting a sample fills the pop-ups, and addItem
 * reads them for a new line. All lines, whether built-in, added or restored, are made by one
 * creation method that neither arranges the grid nor posts the menu; its callers do both once
 * their lines are in. A separate pair of static methods draws the menu of dash styles.
 */
#include "Draftboard/presets/LineToolCustomization.h"

#include "Draftboard/presets/PresetControls.h"
#include "Draftboard/presets/ToolPresets.h"
#include "Draftboard/tools/EditingTools.h"
#include "Platform/TGUserDefaults.h"
#include "Widgetry/TGGridCellView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QVariantMap>

namespace {

const QString kAnchorKey = QStringLiteral("Anchor");
const QString kEndCapKey = QStringLiteral("EndCap");

TGLine::LineCapStyle capStyleForPopUp(const QComboBox *popUp)
{
    // The item data holds the style as a number; without a pop-up the cap is flat.
    return popUp ? TGLine::LineCapStyle(popUp->currentData().toInt()) : TGLine::FlatLineCapStyle;
}

} // namespace

// The TGLine starts with stand-by values: the creation method sets caps, width and colour, and
// setSize places the end points.
SampleLine::SampleLine(int tag)
    : BezierPathCell(tag)
    , m_line(std::make_unique<TGLine>(QColor(), 1.0f, QPointF()))
{
}

SampleLine::~SampleLine() = default;

void SampleLine::setSize(const QSizeF &size)
{
    // The base call comes first because the end points are worked out from the frame read after
    // it.
    BezierPathCell::setSize(size);
    const QRectF frame = this->frame();
    // A 240 by 96 cell at (0, 0) gets its line at y = 48, from x = 10 to x = 220.
    const qreal middle = frame.y() + frame.height() / 2;
    m_line->setStartPointAndEndPoint(QPointF(frame.x() + 10, middle), QPointF(frame.x() + frame.width() - 20, middle));
}

QImage SampleLine::image() const
{
    const QSize size = this->size().toSize();
    // Before the grid has given a size there is nothing to paint on, so the picture is null.
    if (size.isEmpty())
        return QImage();
    // A copy is moved into the picture's coordinates, which start at (0, 0). The line itself lies
    // at the cell's place in the grid, so lower rows would fall outside the picture, and moving it
    // would displace the sample on screen.
    std::unique_ptr<TGScreenObject> copy = m_line->copy();
    auto *line = dynamic_cast<TGLine *>(copy.get());
    if (!line)
        return QImage();
    line->setStartPointAndEndPoint(QPointF(10, size.height() / 2.0), QPointF(size.width() - 10, size.height() / 2.0));
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    line->drawWithControlKnobs(&painter, false);
    return picture;
}

void SampleLine::draw(QPainter *painter) const
{
    if (!painter)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    m_line->drawWithControlKnobs(painter, false);
    painter->restore();
}

void SampleLine::setColor(const QColor &color)
{
    // Only the TGLine is coloured; the colour field of the base cell is not touched.
    m_line->setColor(color.isValid() ? color : QColor(Qt::black));
}

void SampleLine::setLineDashStyle(TGDrawingObject::LineDashStyle lineDashStyle)
{
    // The style is kept twice: the base copy is what gets stored and shown in the pop-up, the
    // TGLine's copy is what gets drawn. Setting just one would make them disagree.
    BezierPathCell::setLineDashStyle(lineDashStyle);
    m_line->setLineDashStyle(lineDashStyle);
}

TGBezierPath SampleLine::linePathFromToDashPatternPhase(
    const QPointF &from, const QPointF &to, const QList<qreal> &dashPattern, qreal phase)
{
    // The width is left to the caller.
    TGBezierPath path;
    path.setLineDash(dashPattern, phase);
    path.moveToPoint(from);
    path.lineToPoint(to);
    return path;
}

LineToolCustomization::LineToolCustomization()
    : DashedToolCustomization(PanelType::Lines, 1.0f)
{
    QFormLayout *form = addControlsForm();
    QWidget *controls = form->parentWidget();
    addLineWidthAndDashStyleRows(form);
    m_anchorPopUp = PresetControls::newCapStylePopUp(controls);
    connect(m_anchorPopUp, &QComboBox::activated, this, [this] { setAnchor(capStyleForPopUp(m_anchorPopUp)); });
    form->addRow(QStringLiteral("Start:"), m_anchorPopUp);
    m_endCapPopUp = PresetControls::newCapStylePopUp(controls);
    connect(m_endCapPopUp, &QComboBox::activated, this, [this] { setEndCap(capStyleForPopUp(m_endCapPopUp)); });
    form->addRow(QStringLiteral("End:"), m_endCapPopUp);
    // Replaces the base's height of 48; the width stays at 240, so the scroll area's minimum width
    // still fits.
    toolGridView()->setCellSize(QSizeF(240, 96));
}

LineToolCustomization::~LineToolCustomization() = default;

LineToolCustomization &LineToolCustomization::sharedInstance()
{
    return ToolPresets::sharedInstance().lineToolCustomization();
}

// Each call uses up a tag. The dash style is no parameter, so a caller that needs one sets it on
// the returned line.
std::shared_ptr<SampleLine> LineToolCustomization::createAndAddLineWithColorLineWidthAnchorStyleEndCapStyle(
    const QColor &color, float lineWidth, TGLine::LineCapStyle anchorStyle, TGLine::LineCapStyle endCapStyle)
{
    auto line = std::make_shared<SampleLine>(takeNextToolItemTag());
    line->line().setAnchorStyleEndCapStyle(anchorStyle, endCapStyle);
    line->setLineWidth(lineWidth);
    line->setColor(color);
    addPresetCell(line);
    return line;
}

// With no line selected, the choice just stays in the pop-up, where addItem picks it up for the
// next line. The same holds for setEndCap.
void LineToolCustomization::setAnchor(TGLine::LineCapStyle anchorStyle)
{
    if (const auto line = std::dynamic_pointer_cast<SampleLine>(selectedCell())) {
        line->line().setAnchorStyle(anchorStyle);
        redrawGrid();
        notifyOfMenuUpdate();
    }
}

void LineToolCustomization::setEndCap(TGLine::LineCapStyle endCapStyle)
{
    if (const auto line = std::dynamic_pointer_cast<SampleLine>(selectedCell())) {
        line->line().setEndCapStyle(endCapStyle);
        redrawGrid();
        notifyOfMenuUpdate();
    }
}

std::shared_ptr<SampleLine> LineToolCustomization::lineWithTag(int tag) const
{
    return std::dynamic_pointer_cast<SampleLine>(gridCellWithTag(tag));
}

TGMenuDescription LineToolCustomization::lineDashStylesMenuForContainerSize(const QSizeF &containerSize)
{
    TGMenuDescription menu;
    // The loop relies on the styles being numbered without gaps from solid to dash-dot-dot.
    for (int style = TGDrawingObject::SolidLineDashStyle; style <= TGDrawingObject::DashDotDotLineDashStyle; ++style) {
        TGMenuDescription::Item item = dashStyleMenuItemWithDashPatternPhaseContainerSize(
            TGDrawingObject::dashPatternForLineDashStyle(TGDrawingObject::LineDashStyle(style)), 0, containerSize);
        // The tag is the style's number, so a chosen item can be turned back into its style.
        item.tag = style;
        menu.items << item;
    }
    return menu;
}

TGMenuDescription::Item LineToolCustomization::dashStyleMenuItemWithDashPatternPhaseContainerSize(
    const QList<qreal> &dashPattern, qreal phase, const QSizeF &containerSize)
{
    // At y = 5 with a width of 6, the stroke covers y = 2 to 8 of the 10 high picture; a container
    // 200 wide gives a line from x = 20 to 180.
    TGBezierPath path = SampleLine::linePathFromToDashPatternPhase(
        QPointF(20, 5), QPointF(containerSize.width() - 20, 5), dashPattern, phase);
    path.setLineWidth(6);
    // At least one pixel wide, since a QImage of zero width is null and can't be painted on.
    const QSize size(std::max(1, int(containerSize.width())), 10);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    path.stroke(&painter, Qt::black);
    painter.end();
    TGMenuDescription::Item item;
    item.image = QIcon(QPixmap::fromImage(picture));
    return item;
}

void LineToolCustomization::addItem()
{
    // Width and caps come from the controls, but the colour is black whatever preset is selected.
    createAndAddLineWithColorLineWidthAnchorStyleEndCapStyle(
        Qt::black, m_lineWidth, capStyleForPopUp(m_anchorPopUp), capStyleForPopUp(m_endCapPopUp));
    arrangeCells();
    notifyOfMenuUpdate();
}

void LineToolCustomization::resetToDefaults()
{
    // The base call must come first: it empties the grid, and would take the new lines away again
    // if it ran after them.
    GeneralToolCustomization::resetToDefaults();
    const QColor black = QColor::fromRgbF(0, 0, 0);
    createAndAddLineWithColorLineWidthAnchorStyleEndCapStyle(
        black, 4, TGLine::FlatLineCapStyle, TGLine::FlatLineCapStyle);
    createAndAddLineWithColorLineWidthAnchorStyleEndCapStyle(
        black, 4, TGLine::RoundAnchorLineCapStyle, TGLine::ArrowAnchorLineCapStyle);
    createAndAddLineWithColorLineWidthAnchorStyleEndCapStyle(
        black, 4, TGLine::ArrowAnchorLineCapStyle, TGLine::SquareAnchorLineCapStyle);
    createAndAddLineWithColorLineWidthAnchorStyleEndCapStyle(
        black, 4, TGLine::ArrowAnchorLineCapStyle, TGLine::ArrowAnchorLineCapStyle);
    arrangeCells();
    notifyOfMenuUpdate();
}

void LineToolCustomization::gridViewSelectedCell(const std::shared_ptr<TGGridCell> &cell)
{
    const auto line = std::dynamic_pointer_cast<SampleLine>(cell);
    // Another kind of cell, or none, is dropped before the base call, so the selection flag and
    // opacity stay as they were.
    if (!line)
        return;
    PresetControls::selectItemWithData(m_anchorPopUp, line->line().anchorCapStyle());
    PresetControls::selectItemWithData(m_endCapPopUp, line->line().endCapStyle());
    showStrokeOfCell(*line);
    GeneralToolCustomization::gridViewSelectedCell(cell);
}

void LineToolCustomization::notifyOfMenuUpdate()
{
    postMenu(TGCustomizedLinesMenuUpdatedNotification, customizedToolMenu());
}

void LineToolCustomization::updateUserDefaults()
{
    // The list follows the grid's order, and restoring adds the lines in that order again. With no
    // lines an empty list is written, which later counts as stored presets.
    QVariantList lines;
    for (const auto &cell : toolGridView()->cells()) {
        const auto line = std::dynamic_pointer_cast<SampleLine>(cell);
        if (!line)
            continue;
        QVariantMap stored = storedStrokeOfCell(*line);
        stored.insert(kAnchorKey, int(line->line().anchorCapStyle()));
        stored.insert(kEndCapKey, int(line->line().endCapStyle()));
        lines << stored;
    }
    TGUserDefaults::standardUserDefaults().setObjectForKey(lines, DefaultsKey);
}

void LineToolCustomization::restoreWithUserDefaults()
{
    const std::optional<QVariantList> stored = storedPresetsOrBuiltIns(DefaultsKey);
    // In this case resetToDefaults has already added, arranged and posted the built-in lines.
    if (!stored)
        return;
    for (const QVariant &entry : *stored) {
        const QVariantMap line = entry.toMap();
        // The caps were stored as plain numbers, so they pass through capStyleFromStored and are
        // not cast directly.
        const auto made = createAndAddLineWithColorLineWidthAnchorStyleEndCapStyle(storedColor(line),
            storedLineWidth(line), PresetControls::capStyleFromStored(line.value(kAnchorKey).toInt()),
            PresetControls::capStyleFromStored(line.value(kEndCapKey).toInt()));
        setDashStyleForLineCell(storedDashStyle(line), *made);
    }
    arrangeCells();
    // Posted once after the loop, so listeners get the full menu and not one for each restored
    // line.
    notifyOfMenuUpdate();
}
