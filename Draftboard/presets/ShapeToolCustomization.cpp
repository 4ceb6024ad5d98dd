/*
 * Keeps the shape presets: rectangles and ovals with a line colour, an optional fill and a width.
 * The two pop-ups set which type is made or given to the selected preset, and which of its two
 * colours a colour change reaches. All new shapes go through
 * createAndAddShapeOfTypeColorFillColorLineWidth, which can fail when the tags run out, so its
 * result may be null. Menu updates are handed to CustomizedShapesAndSymbols, because shapes and
 * symbols share one menu.
 */
#include "Draftboard/presets/ShapeToolCustomization.h"

#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/presets/CustomizedShapesAndSymbols.h"
#include "Draftboard/presets/PresetControls.h"
#include "Draftboard/presets/ToolPresets.h"
#include "Platform/TGUserDefaults.h"
#include "Toolbelt/TGColorExtensions.h"
#include "Toolbelt/TGUtilities.h"
#include "Widgetry/TGGridCellView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVariantMap>

#include <algorithm>

namespace {

// Keys of a stored preset. Saving and restoring must use the same ones, and renaming one makes
// presets already stored lose that value.
const QString kTypeKey = QStringLiteral("Type");
const QString kColorKey = QStringLiteral("Color");
const QString kFillColorKey = QStringLiteral("FillColor");
const QString kLineWidthKey = QStringLiteral("LineWidth");

} // namespace

// The bounds are empty at first, so the sample has no outline to show until setSize has run.
SampleShape::SampleShape(int tag, TGShape::ShapeType shapeType)
    : BezierPathCell(tag)
    , m_shapeType(shapeType)
{
}

// Redraws the outline inside the current bounds. The old points go first, or the new outline would
// be added to the old one.
void SampleShape::setShapeType(TGShape::ShapeType shapeType)
{
    m_shapeType = shapeType;
    mutablePath().removeAllPoints();
    if (shapeType == TGShape::EllipseShapeType)
        mutablePath().appendOvalInRect(m_shapeBounds);
    else
        mutablePath().appendRect(m_shapeBounds);
}

// Fits the largest centred square into the frame: a frame of 240 by 64 at 0,0 gives a square of
// side 64 at 88,0. The bounds must be set before setShapeType, which draws into them.
void SampleShape::setSize(const QSizeF &size)
{
    BezierPathCell::setSize(size);
    const qreal side = std::min(size.width(), size.height());
    const QSizeF square(side, side);
    m_shapeBounds = QRectF(TGUtilities::originOfRectCenteredInRect(square, frame()), square);
    setShapeType(m_shapeType);
}

ShapeToolCustomization::ShapeToolCustomization()
    : StrokedToolCustomization(PanelType::Shapes, 0, 1.0f)
{
    QFormLayout *form = addControlsForm();
    QWidget *controls = form->parentWidget();
    m_shapeStylePopUp = new QComboBox(controls);
    // A combo box shows its first item from the start, so the first item here and in the next
    // pop-up must match the initial values of m_shapeStyleTag and m_shapeColoringTag.
    m_shapeStylePopUp->addItem(QStringLiteral("Rectangle"), int(TGShape::RectangleShapeType));
    m_shapeStylePopUp->addItem(QStringLiteral("Oval"), int(TGShape::EllipseShapeType));
    // The activated signal comes only from the user's choice. The setter's own call to
    // selectItemWithData therefore does not lead back here.
    connect(m_shapeStylePopUp, &QComboBox::activated, this,
        [this](int index) { setShapeStyleTag(TGShape::ShapeType(m_shapeStylePopUp->itemData(index).toInt())); });
    form->addRow(QStringLiteral("Shape:"), m_shapeStylePopUp);
    m_shapeColoringPopUp = new QComboBox(controls);
    m_shapeColoringPopUp->addItem(QStringLiteral("Line color"), int(ShapeColoring::LineColor));
    m_shapeColoringPopUp->addItem(QStringLiteral("Fill color"), int(ShapeColoring::FillColor));
    connect(m_shapeColoringPopUp, &QComboBox::activated, this,
        [this](int index) { setShapeColoringTag(ShapeColoring(m_shapeColoringPopUp->itemData(index).toInt())); });
    form->addRow(QStringLiteral("Color sets:"), m_shapeColoringPopUp);
    addLineWidthRow(form, controls);
    toolGridView()->setCellSize(QSizeF(240, 64));
}

ShapeToolCustomization::~ShapeToolCustomization() = default;

ShapeToolCustomization &ShapeToolCustomization::sharedInstance()
{
    return ToolPresets::sharedInstance().shapeToolCustomization();
}

void ShapeToolCustomization::awakeFromNib()
{
    toolGridView()->setRowSpacing(40);
    GeneralToolCustomization::awakeFromNib();
}

// Changes no preset; it only decides which colour cellColor reads and setCellColor replaces from
// now on.
void ShapeToolCustomization::setShapeColoringTag(ShapeColoring shapeColoring)
{
    m_shapeColoringTag = shapeColoring;
    PresetControls::selectItemWithData(m_shapeColoringPopUp, int(shapeColoring));
}

// The type is kept for the next addItem, and a selected shape takes it at once. With no shape
// selected, nothing is redrawn and no menu is posted.
void ShapeToolCustomization::setShapeStyleTag(TGShape::ShapeType shapeType)
{
    m_shapeStyleTag = shapeType;
    PresetControls::selectItemWithData(m_shapeStylePopUp, int(shapeType));
    if (const auto shape = std::dynamic_pointer_cast<SampleShape>(selectedCell())) {
        shape->setShapeType(shapeType);
        redrawGrid();
        notifyOfMenuUpdate();
    }
}

qreal ShapeToolCustomization::opacityLevel()
{
    return giveSelectedCellStoredOpacity();
}

// Answers -1 when the tags are used up. With the counter at 100 and 12 shapes in the grid, they
// become 0 to 11 and the new one gets 12. Renumbering means that a tag kept from before may
// afterwards name another shape.
int ShapeToolCustomization::takeNextToolItemTag()
{
    // Tags from 100 on name symbols in the joint menu: number the shapes anew from 0 first.
    if (nextToolItemTag() >= ToolPresets::FirstSymbolPresetTag) {
        const QList<std::shared_ptr<TGGridCell>> cells = toolGridView()->cells();
        for (int index = 0; index < cells.size(); ++index)
            cells.at(index)->setTag(index);
        setNextToolItemTag(int(cells.size()));
    }
    // Still true when the grid itself holds 100 shapes or more, as renumbering then frees nothing.
    if (nextToolItemTag() >= ToolPresets::FirstSymbolPresetTag)
        return -1;
    return GeneralToolCustomization::takeNextToolItemTag();
}

// The tag is taken first, so that a failure leaves the grid without a half-made cell. An invalid
// fill colour means no fill.
std::shared_ptr<SampleShape> ShapeToolCustomization::createAndAddShapeOfTypeColorFillColorLineWidth(
    TGShape::ShapeType shapeType, const QColor &color, const QColor &fillColor, float lineWidth)
{
    const int tag = takeNextToolItemTag();
    if (tag < 0) {
        qCWarning(lcDraftboard) << "No more shape presets can be added.";
        return nullptr;
    }
    auto shape = std::make_shared<SampleShape>(tag, shapeType);
    shape->setColor(color);
    shape->setFillColor(fillColor);
    shape->setLineWidth(lineWidth);
    addPresetCell(shape);
    return shape;
}

std::shared_ptr<SampleShape> ShapeToolCustomization::shapeWithTag(int tag) const
{
    return std::dynamic_pointer_cast<SampleShape>(gridCellWithTag(tag));
}

// Takes the type and width that the controls hold, with a black line and no fill. When no tag is
// left nothing is added, and the rest does no harm.
void ShapeToolCustomization::addItem()
{
    createAndAddShapeOfTypeColorFillColorLineWidth(m_shapeStyleTag, Qt::black, QColor(), m_lineWidth);
    arrangeCells();
    notifyOfMenuUpdate();
}

void ShapeToolCustomization::resetToDefaults()
{
    GeneralToolCustomization::resetToDefaults();
    // Only the tab's width and field change here. As this tab's menu shows no widths, setting it
    // posts no menu.
    setLineWidth(4);
    const QColor black = QColor::fromRgbF(0, 0, 0);
    createAndAddShapeOfTypeColorFillColorLineWidth(TGShape::EllipseShapeType, black, QColor(), 2);
    createAndAddShapeOfTypeColorFillColorLineWidth(TGShape::EllipseShapeType, black, black, 1);
    createAndAddShapeOfTypeColorFillColorLineWidth(TGShape::RectangleShapeType, black, QColor(), 2);
    createAndAddShapeOfTypeColorFillColorLineWidth(TGShape::RectangleShapeType, black, black, 1);
    arrangeCells();
    notifyOfMenuUpdate();
}

// Brings the controls in line with the clicked shape. setLineWidth leaves presets alone, but
// setShapeStyleTag alters the selected one: going from an oval to a rectangle would turn the oval
// into a rectangle if it still counted as selected.
void ShapeToolCustomization::gridViewSelectedCell(const std::shared_ptr<TGGridCell> &cell)
{
    const auto shape = std::dynamic_pointer_cast<SampleShape>(cell);
    if (!shape)
        return;
    setLineWidth(shape->lineWidth());
    // The type is shown before the preset counts as selected, so that showing it changes nothing.
    setGridCellIsSelected(false);
    setShapeStyleTag(shape->shapeType());
    GeneralToolCustomization::gridViewSelectedCell(cell);
}

void ShapeToolCustomization::notifyOfMenuUpdate()
{
    CustomizedShapesAndSymbols::sharedInstance().notifyOfMenuUpdate();
}

// Stores the shapes in grid order, skipping cells of other kinds.
void ShapeToolCustomization::updateUserDefaults()
{
    QVariantList shapes;
    for (const auto &cell : toolGridView()->cells()) {
        const auto shape = std::dynamic_pointer_cast<SampleShape>(cell);
        if (!shape)
            continue;
        QVariantMap stored { { kTypeKey, int(shape->shapeType()) },
            { kColorKey, Toolbelt::ARGBHexString(shape->color()) }, { kLineWidthKey, double(shape->lineWidth()) } };
        // No fill is stored as a missing key, which restoring reads back as an invalid colour.
        if (shape->fillColor().isValid())
            stored.insert(kFillColorKey, Toolbelt::ARGBHexString(shape->fillColor()));
        shapes << stored;
    }
    TGUserDefaults::standardUserDefaults().setObjectForKey(shapes, DefaultsKey);
}

// Adds the stored shapes in their order. Once the tags run out, further entries are left out with
// a warning each.
void ShapeToolCustomization::restoreWithUserDefaults()
{
    const std::optional<QVariantList> stored = storedPresetsOrBuiltIns(DefaultsKey);
    if (!stored)
        return;
    setLineWidth(4);
    for (const QVariant &entry : *stored) {
        const QVariantMap shape = entry.toMap();
        // Any number but the ellipse's reads as a rectangle, so an unknown type never reaches the
        // sample.
        const TGShape::ShapeType type = shape.value(kTypeKey).toInt() == TGShape::EllipseShapeType
            ? TGShape::EllipseShapeType
            : TGShape::RectangleShapeType;
        // A missing or unreadable fill colour gives an invalid colour: no fill.
        createAndAddShapeOfTypeColorFillColorLineWidth(type,
            Toolbelt::colorForARGBHexString(shape.value(kColorKey).toString()),
            Toolbelt::colorForARGBHexString(shape.value(kFillColorKey).toString()),
            shape.value(kLineWidthKey).toFloat());
    }
    arrangeCells();
    notifyOfMenuUpdate();
}

// When the fill is chosen but the shape has none, the line colour is answered instead. A cell of
// another kind gives an invalid colour.
QColor ShapeToolCustomization::cellColor(const TGGridCell &cell) const
{
    const auto *shape = dynamic_cast<const SampleShape *>(&cell);
    if (!shape)
        return QColor();
    return m_shapeColoringTag == ShapeColoring::FillColor && shape->fillColor().isValid() ? shape->fillColor()
                                                                                          : shape->color();
}

// Unlike reading, writing does not fall back: with the fill chosen, a shape without one gains a
// fill and its line colour stays.
void ShapeToolCustomization::setCellColor(TGGridCell &cell, const QColor &color)
{
    auto *shape = dynamic_cast<SampleShape *>(&cell);
    if (!shape)
        return;
    if (m_shapeColoringTag == ShapeColoring::FillColor)
        shape->setFillColor(color);
    else
        shape->setColor(color);
}
