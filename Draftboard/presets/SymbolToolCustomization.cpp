/*
 * Keeps the symbol presets, which are pictures found by name and tinted with an optional colour. A
 * symbol chosen in the picker decides whether adding is allowed, and addItem then makes a preset
 * of it. The name serves as the cell's title, as the stored value and as the test for duplicates.
 * Menu updates go to CustomizedShapesAndSymbols, which joins these presets with the shapes.
 */
#include "Draftboard/presets/SymbolToolCustomization.h"

#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/presets/CustomizedShapesAndSymbols.h"
#include "Draftboard/presets/ToolPresets.h"
#include "Platform/TGUserDefaults.h"
#include "Slidework/objects/TGSymbolManager.h"
#include "Toolbelt/TGColorExtensions.h"
#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGUtilities.h"
#include "Widgetry/TGGridCellView.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantMap>

namespace {

const QString kTitleKey = QStringLiteral("Title");
const QString kColorKey = QStringLiteral("Color");
// Used for both the picker and the presets' pictures, so both ask for the same size.
const QSizeF kSymbolSize(64, 64);

} // namespace

SampleSymbol::SampleSymbol(int tag)
    : TGGridCell(tag)
{
}

// An invalid colour becomes transparent, which image() takes as no tint.
void SampleSymbol::setColor(const QColor &color)
{
    m_color = color.isValid() ? color : QColor(Qt::transparent);
}

// The tint is worked out at each call and the stored picture stays untouched, so a colour can be
// changed or removed later.
QImage SampleSymbol::image() const
{
    const QImage picture = TGGridCell::image();
    return m_color.alpha() > 0 ? Toolbelt::imageWithBlendedColor(picture, m_color) : picture;
}

// Centres the picture without scaling it: one of 64 by 64 in a frame of 240 by 72 at 0,0 is drawn
// at 88,4.
void SampleSymbol::draw(QPainter *painter) const
{
    const QImage picture = image();
    if (!painter || picture.isNull())
        return;
    const QPointF origin = TGUtilities::originOfRectCenteredInRect(QSizeF(picture.size()), frame());
    painter->save();
    // Multiplied so that an opacity already set on the painter still counts: 0.5 on both gives
    // 0.25.
    painter->setOpacity(painter->opacity() * opacityLevel());
    painter->drawImage(origin, picture);
    painter->restore();
}

// Tags start at FirstSymbolPresetTag, above those of the shapes, so that a tag in the joint menu
// names one preset only.
SymbolToolCustomization::SymbolToolCustomization()
    : GeneralToolCustomization(PanelType::Symbols, ToolPresets::FirstSymbolPresetTag)
{
    auto *controls = new QWidget;
    auto *layout = new QVBoxLayout(controls);
    layout->setContentsMargins(0, 0, 0, 0);
    m_symbolPicker = new TGSymbolPicker(kSymbolSize, controls);
    m_symbolPicker->setDelegate(this);
    m_symbolPicker->setMinimumSize(240, 200);
    layout->addWidget(m_symbolPicker);
    setControlsView(controls);
    toolGridView()->setCellSize(QSizeF(240, 72));
}

SymbolToolCustomization::~SymbolToolCustomization()
{
    if (m_symbolPicker) {
        // The delegate is cleared first, so that the picker cannot call back into a tab that is
        // being destroyed.
        m_symbolPicker->setDelegate(nullptr);
        m_symbolPicker->releaseTopLevelNibObjects();
    }
}

SymbolToolCustomization &SymbolToolCustomization::sharedInstance()
{
    return ToolPresets::sharedInstance().symbolToolCustomization();
}

qreal SymbolToolCustomization::opacityLevel()
{
    return giveSelectedCellStoredOpacity();
}

TGMenuDescription SymbolToolCustomization::customizedToolMenu() const
{
    TGMenuDescription menu;
    addGridCellItemsToMenu(menu);
    return menu;
}

// Answers null for a name without a picture. The picture is looked up before a tag is taken, so a
// failed name uses up no tag.
std::shared_ptr<SampleSymbol> SymbolToolCustomization::createAndAddSymbolNamed(const QString &name)
{
    const QImage picture = TGSymbolManager::imageForSymbolNameOfDesiredSize(name, kSymbolSize);
    if (picture.isNull()) {
        qCWarning(lcDraftboard).noquote()
            << QStringLiteral("Symbol named \"%1\" was not found in the Symbols directory.").arg(name);
        return nullptr;
    }
    auto symbol = std::make_shared<SampleSymbol>(takeNextToolItemTag());
    symbol->setTitle(name);
    symbol->setImage(picture);
    addPresetCell(symbol);
    return symbol;
}

std::shared_ptr<SampleSymbol> SymbolToolCustomization::symbolWithTag(int tag) const
{
    return std::dynamic_pointer_cast<SampleSymbol>(gridCellWithTag(tag));
}

// Titles are compared exactly, including upper and lower case.
bool SymbolToolCustomization::hasPresetTitled(const QString &title) const
{
    const QList<std::shared_ptr<TGGridCell>> cells = toolGridView()->cells();
    return std::any_of(cells.begin(), cells.end(), [&title](const auto &cell) { return cell->title() == title; });
}

// Does nothing without a picked symbol or when it is a preset already, so this way a symbol is
// added only once.
void SymbolToolCustomization::addItem()
{
    const TGGridCell *picked = m_symbolPicker ? m_symbolPicker->selectedSymbolCell() : nullptr;
    if (!picked || hasPresetTitled(picked->title()))
        return;
    createAndAddSymbolNamed(picked->title());
    // The picked symbol now has its preset, so adding stays off until another one is picked.
    setAddGridCellAllowed(false);
    arrangeCells();
    notifyOfMenuUpdate();
}

void SymbolToolCustomization::resetToDefaults()
{
    GeneralToolCustomization::resetToDefaults();
    // A name without a picture is skipped with a warning, and the others are still added.
    for (const QString &name : { QStringLiteral("Circle1"), QStringLiteral("heart3"), QStringLiteral("Triangle6") })
        createAndAddSymbolNamed(name);
    setAddGridCellAllowed(false);
    if (m_symbolPicker)
        m_symbolPicker->deselectAllSymbols();
    arrangeCells();
    notifyOfMenuUpdate();
}

void SymbolToolCustomization::notifyOfMenuUpdate()
{
    CustomizedShapesAndSymbols::sharedInstance().notifyOfMenuUpdate();
}

// Only the name and the tint are stored, not the picture, which restoring looks up again by name.
void SymbolToolCustomization::updateUserDefaults()
{
    QVariantList symbols;
    for (const auto &cell : toolGridView()->cells()) {
        const auto symbol = std::dynamic_pointer_cast<SampleSymbol>(cell);
        if (symbol)
            symbols << QVariantMap { { kTitleKey, symbol->title() },
                { kColorKey, Toolbelt::ARGBHexString(symbol->color()) } };
    }
    TGUserDefaults::standardUserDefaults().setObjectForKey(symbols, DefaultsKey);
}

void SymbolToolCustomization::restoreWithUserDefaults()
{
    const std::optional<QVariantList> stored = storedPresetsOrBuiltIns(DefaultsKey);
    if (!stored)
        return;
    for (const QVariant &entry : *stored) {
        const QVariantMap symbol = entry.toMap();
        // A symbol whose picture is no longer found is left out, hence the test. A colour that
        // cannot be read leaves the symbol untinted.
        if (const auto made = createAndAddSymbolNamed(symbol.value(kTitleKey).toString()))
            made->setColor(Toolbelt::colorForARGBHexString(symbol.value(kColorKey).toString()));
    }
    // Nothing is picked after restoring, so there is nothing to add yet.
    setAddGridCellAllowed(false);
    if (m_symbolPicker)
        m_symbolPicker->deselectAllSymbols();
    arrangeCells();
    notifyOfMenuUpdate();
}

// Adding is allowed only for a picked symbol that has no preset; null, meaning no choice, turns it
// off.
void SymbolToolCustomization::symbolPickerSelectedSymbol(TGSymbolPicker *, TGGridCell *selectedSymbol)
{
    setAddGridCellAllowed(selectedSymbol && !hasPresetTitled(selectedSymbol->title()));
}

QColor SymbolToolCustomization::cellColor(const TGGridCell &cell) const
{
    const auto *symbol = dynamic_cast<const SampleSymbol *>(&cell);
    return symbol ? symbol->color() : QColor();
}

// An invalid colour takes the tint away, as setColor makes it transparent. Cells of other kinds
// are left alone.
void SymbolToolCustomization::setCellColor(TGGridCell &cell, const QColor &color)
{
    if (auto *symbol = dynamic_cast<SampleSymbol *>(&cell))
        symbol->setColor(color);
}
