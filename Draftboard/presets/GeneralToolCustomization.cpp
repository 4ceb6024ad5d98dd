/*
 * Runs the panel tab around a grid of preset cells: it builds the widgets, tracks the selection
 * and opacity, and turns the cells into a menu. Picking a cell loads its opacity; later colour or
 * opacity edits pass through setColor, which writes to the cell, redraws the grid and has the tab
 * post its menu. The selection flag and the stored opacity are shared by nearly all of these
 * paths. After construction, awakeFromNib has to be called to fill the grid, from the user
 * defaults or with the built-in presets.
 */
#include "Draftboard/presets/GeneralToolCustomization.h"

#include "Draftboard/presets/ToolCustomization.h"
#include "Draftboard/presets/ToolPresets.h"
#include "Draftboard/tools/EditingTools.h"
#include "Platform/TGNotificationCenter.h"
#include "Platform/TGUserDefaults.h"
#include "Widgetry/TGGridCellView.h"
#include "Widgetry/TGMenuItemExtensions.h"

#include <QBoxLayout>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVariantMap>
#include <QWidget>

#include <algorithm>

namespace {

// The width of a sample in the one-column grid.
constexpr qreal kSampleWidth = 240;
constexpr qreal kSampleHeight = 48;

} // namespace

// The widgets are built here so that a derived constructor can already add its own controls.
// Presets can't be read yet: restoreWithUserDefaults is pure virtual at this level and works only
// once the derived tab is complete.
GeneralToolCustomization::GeneralToolCustomization(PanelType panelType, int firstToolItemTag)
    : m_panelType(panelType)
    , m_nextToolItemTag(firstToolItemTag)
{
    buildToolView();
    // Presets edited but not yet written when the panel was never closed are kept at quit.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &GeneralToolCustomization::updateUserDefaults);
}

GeneralToolCustomization::~GeneralToolCustomization() = default;

void GeneralToolCustomization::buildToolView()
{
    // This widget owns the whole tree below it through Qt's parent links. The members are
    // QPointers, which turn null when their widget is deleted; hence the null tests in the methods
    // below.
    m_toolView = std::make_unique<QWidget>();
    auto *columns = new QHBoxLayout(m_toolView.get());

    auto *scroll = new QScrollArea;
    // The grid keeps its own size and scrolls instead of being squeezed into the view; the minimum
    // width is 240 + 40 = 280.
    scroll->setWidgetResizable(false);
    scroll->setMinimumWidth(int(kSampleWidth) + 40);
    m_toolGridView = new TGGridCellView;
    m_toolGridView->setColumns(1);
    m_toolGridView->setColumnSpacing(8);
    m_toolGridView->setCellSize(QSizeF(kSampleWidth, kSampleHeight));
    m_toolGridView->setCellSelectionHandler(
        [this](TGGridCellView *, const std::shared_ptr<TGGridCell> &cell) { gridViewSelectedCell(cell); });
    m_toolGridView->setColorDropHandler([this](TGGridCellView *, const QColor &color, const QPointF &point) {
        return gridViewDroppedColorAtPoint(color, point);
    });
    scroll->setWidget(m_toolGridView);
    columns->addWidget(scroll, 1);

    auto *controls = new QVBoxLayout;
    auto *colorButton = new QPushButton(QStringLiteral("Color…"));
    connect(colorButton, &QPushButton::clicked, this, &GeneralToolCustomization::showColorPanel);
    controls->addWidget(colorButton);
    auto *opacityRow = new QHBoxLayout;
    opacityRow->addWidget(new QLabel(QStringLiteral("Opacity:")));
    m_opacityControl = new QSpinBox;
    m_opacityControl->setRange(0, 100);
    m_opacityControl->setSuffix(QStringLiteral(" %"));
    // Set before the signal is connected, so the initial value does not run the handler.
    m_opacityControl->setValue(100);
    connect(m_opacityControl, &QSpinBox::valueChanged, this, [this](int percent) {
        setOpacityLevel(percent);
        // Called for its effect: it applies the level just stored to the selected preset, and the
        // result is dropped.
        opacityLevel();
    });
    opacityRow->addWidget(m_opacityControl);
    controls->addLayout(opacityRow);

    // Stays empty until setControlsView; being above the stretch, the tab's own controls end up
    // right below the opacity row.
    m_placeholderBox = new QVBoxLayout;
    controls->addLayout(m_placeholderBox);
    controls->addStretch(1);

    auto *buttons = new QHBoxLayout;
    m_addButton = new QPushButton(QStringLiteral("Add"));
    auto *removeButton = new QPushButton(QStringLiteral("Remove"));
    auto *resetButton = new QPushButton(QStringLiteral("Reset"));
    connect(m_addButton, &QPushButton::clicked, this, [this] { addItem(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { removeItem(); });
    connect(resetButton, &QPushButton::clicked, this, [this] { resetToDefaults(); });
    buttons->addWidget(m_addButton);
    buttons->addWidget(removeButton);
    buttons->addWidget(resetButton);
    controls->addLayout(buttons);
    columns->addLayout(controls);
}

void GeneralToolCustomization::showColorPanel()
{
    // A colour panel beside the tool panel, not a modal question: every colour picked in it
    // recolours the selected preset.
    if (!m_colorPanel) {
        m_colorPanel = new QColorDialog(m_toolView.get());
        m_colorPanel->setOption(QColorDialog::NoButtons);
        connect(
            m_colorPanel, &QColorDialog::currentColorChanged, this, [this](const QColor &color) { setColor(color); });
    }
    m_colorPanel->show();
    m_colorPanel->raise();
}

void GeneralToolCustomization::awakeFromNib()
{
    m_toolGridView->setColumns(1);
    restoreWithUserDefaults();
}

void GeneralToolCustomization::setControlsView(QWidget *controls)
{
    if (m_placeholderBox && controls)
        m_placeholderBox->addWidget(controls);
}

QFormLayout *GeneralToolCustomization::addControlsForm()
{
    auto *controls = new QWidget;
    auto *form = new QFormLayout(controls);
    setControlsView(controls);
    return form;
}

// A stored empty list is still a valid QVariant, so a tab whose presets were all removed comes
// back empty and not with the built-in ones.
std::optional<QVariantList> GeneralToolCustomization::storedPresetsOrBuiltIns(const QString &key)
{
    const QVariant stored = TGUserDefaults::standardUserDefaults().objectForKey(key);
    if (!stored.isValid()) {
        // The virtual call reaches the tab's override, which adds the built-in presets.
        resetToDefaults();
        return std::nullopt;
    }
    // The qualified call skips the override, so the grid is only emptied and the caller can add
    // the stored presets without built-in ones among them.
    GeneralToolCustomization::resetToDefaults();
    return stored.toList();
}

qreal GeneralToolCustomization::giveSelectedCellStoredOpacity()
{
    if (const std::shared_ptr<TGGridCell> cell = selectedCell()) {
        cell->setOpacityLevel(m_opacityLevel);
        redrawGrid();
        notifyOfMenuUpdate();
    }
    return m_opacityLevel * 100;
}

void GeneralToolCustomization::setOpacityControlEnabled(bool enabled)
{
    if (m_opacityControl)
        m_opacityControl->setEnabled(enabled);
}

std::shared_ptr<TGGridCell> GeneralToolCustomization::gridCellWithTag(int tag) const
{
    return m_toolGridView ? m_toolGridView->cellWithTag(tag) : nullptr;
}

std::shared_ptr<TGGridCell> GeneralToolCustomization::selectedCell() const
{
    // The flag counts as well as the grid's own selection: removeItem and resetToDefaults clear
    // only the flag, and from then on edits find no cell until one is picked.
    return m_gridCellIsSelected && m_toolGridView ? m_toolGridView->selectedCell() : nullptr;
}

int GeneralToolCustomization::numberOfPresets() const
{
    return m_toolGridView ? int(m_toolGridView->cells().size()) : 0;
}

// Stores the level and shows it, without touching a preset. For example 130 is clamped to 1.0, and
// 37.4 is stored as 0.374 while the spin box shows 37.
void GeneralToolCustomization::setOpacityLevel(qreal percent)
{
    m_opacityLevel = std::clamp(percent, 0.0, 100.0) / 100.0;
    if (m_opacityControl && m_opacityControl->value() != qRound(m_opacityLevel * 100)) {
        // Without the blocker, setValue would run the spin box's handler, which would replace
        // 0.374 by the rounded 0.37 and recolour the selected preset.
        const QSignalBlocker blocker(m_opacityControl);
        m_opacityControl->setValue(qRound(m_opacityLevel * 100));
    }
}

qreal GeneralToolCustomization::opacityLevel()
{
    // The invalid colour stands for the preset's own, so only the alpha changes; this also redraws
    // and posts the menu, which makes the method more than a getter.
    setColor(QColor());
    return m_opacityLevel * 100;
}

void GeneralToolCustomization::setToolMenuTargetMenuItemSelectionAction(const TGTargetAction &targetAction)
{
    m_toolMenuTargetAction = targetAction;
}

TGMenuDescription GeneralToolCustomization::customizedToolMenu() const
{
    TGMenuDescription menu;
    TGMenuDescription::Item customize;
    customize.title = QStringLiteral("Customize...");
    customize.tag = CustomizeItemTag;
    // The const_cast is needed because building a menu is const while opening the panel is not.
    customize.targetAction = TGTargetAction(
        const_cast<GeneralToolCustomization *>(this), &GeneralToolCustomization::showCustomizationPanel);
    menu.items << customize;
    addGridCellItemsToMenu(menu);
    return menu;
}

void GeneralToolCustomization::addGridCellItemsToMenu(TGMenuDescription &menu) const
{
    const QList<std::shared_ptr<TGGridCell>> cells
        = m_toolGridView ? m_toolGridView->cells() : QList<std::shared_ptr<TGGridCell>>();
    // Leaving here keeps a separator from ending a menu that has no presets.
    if (cells.isEmpty())
        return;
    menu.items << TGMenuDescription::separatorItem(SeparatorItemTag);
    for (const auto &cell : cells) {
        TGMenuDescription::Item item;
        // The tag is the link back from a chosen item to its preset, through gridCellWithTag.
        item.tag = cell->tag();
        item.image = QIcon(QPixmap::fromImage(cell->image()));
        // Items take the action set at the time of building, so a new action shows from the next
        // menu on.
        item.targetAction = m_toolMenuTargetAction;
        menu.items << item;
    }
}

void GeneralToolCustomization::postMenu(const QString &notificationName, const TGMenuDescription &menu)
{
    TGNotificationCenter::defaultCenter().postNotificationName(
        notificationName, this, QVariantMap { { TGCustomizedMenuKey, QVariant::fromValue(menu) } });
}

void GeneralToolCustomization::addPresetCell(const std::shared_ptr<TGGridCell> &cell)
{
    if (m_toolGridView)
        m_toolGridView->addCell(cell);
}

// Adding a cell does not lay the grid out, so call this after the last of a batch.
void GeneralToolCustomization::arrangeCells()
{
    if (m_toolGridView)
        m_toolGridView->arrangeCells();
}

void GeneralToolCustomization::redrawGrid()
{
    if (m_toolGridView)
        m_toolGridView->update();
}

// With tags 0 to 3 handed out the counter stands at 4: removing tag 3 sets it back to 3, while
// removing tag 1 leaves it at 4.
void GeneralToolCustomization::removeItem()
{
    // This shared pointer keeps the cell alive after the grid lets go of it, as its tag is still
    // read below.
    const std::shared_ptr<TGGridCell> cell = selectedCell();
    if (!cell)
        return;
    m_toolGridView->removeCell(cell.get());
    // Only the newest tag is handed out again, so two presets never share a tag.
    if (cell->tag() == m_nextToolItemTag - 1)
        m_nextToolItemTag = cell->tag();
    m_gridCellIsSelected = false;
    notifyOfMenuUpdate();
}

void GeneralToolCustomization::setColor(const QColor &color)
{
    const std::shared_ptr<TGGridCell> cell = selectedCell();
    if (!cell)
        return;
    QColor chosen = color.isValid() ? color : cellColor(*cell);
    if (!chosen.isValid())
        return;
    // The stored opacity replaces any alpha that came with the colour: at 40 % a picked opaque red
    // is set with alpha 0.4.
    chosen.setAlphaF(float(m_opacityLevel));
    setCellColor(*cell, chosen);
    redrawGrid();
    notifyOfMenuUpdate();
}

void GeneralToolCustomization::resetToDefaults()
{
    if (m_toolGridView)
        m_toolGridView->setCells({});
    m_gridCellIsSelected = false;
    setOpacityLevel(100);
}

// Recolours the preset under the point, selected or not, and leaves the selection as it is. The
// dropped colour takes the panel's current opacity, not the alpha it came with.
bool GeneralToolCustomization::gridViewDroppedColorAtPoint(const QColor &color, const QPointF &point)
{
    const std::shared_ptr<TGGridCell> cell = m_toolGridView ? m_toolGridView->cellAtPoint(point) : nullptr;
    if (!cell || !color.isValid())
        return false;
    QColor dropped = color;
    dropped.setAlphaF(float(m_opacityLevel));
    setCellColor(*cell, dropped);
    redrawGrid();
    notifyOfMenuUpdate();
    return true;
}

void GeneralToolCustomization::gridViewSelectedCell(const std::shared_ptr<TGGridCell> &cell)
{
    if (!cell)
        return;
    m_gridCellIsSelected = true;
    // Taking over the cell's opacity keeps the next colour edit from giving it the level of the
    // preset picked before. The cell itself is not recoloured by this.
    setOpacityLevel(cell->opacityLevel() * 100);
}

void GeneralToolCustomization::showCustomizationPanel(QObject *)
{
    ToolPresets::sharedInstance().toolCustomization().showCustomizationPanelForType(m_panelType);
}

void GeneralToolCustomization::setAddGridCellAllowed(bool allowed)
{
    // Only the button follows the flag here; a direct call of addItem is not stopped.
    m_addGridCellAllowed = allowed;
    if (m_addButton)
        m_addButton->setEnabled(allowed);
}
