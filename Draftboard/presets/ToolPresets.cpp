/*
 * Holds the single set of preset tabs, makes them on demand and turns a menu tag into the values a
 * tool draws with. A lookup goes from the tag to the tab's cell, then to the tab's first cell,
 * then to fixed values, so a caller always gets a usable preset. The results are copies, so
 * editing a preset later does not alter one already handed out. Tabs call back into the shared
 * instance, which is why each is stored before it is woken and why teardown follows a set order.
 */
#include "Draftboard/presets/ToolPresets.h"

#include "Draftboard/presets/CustomizedShapesAndSymbols.h"
#include "Draftboard/presets/LineToolCustomization.h"
#include "Draftboard/presets/PenToolCustomization.h"
#include "Draftboard/presets/ShapeToolCustomization.h"
#include "Draftboard/presets/SymbolToolCustomization.h"
#include "Draftboard/presets/TextToolCustomization.h"
#include "Draftboard/presets/ToolCustomization.h"
#include "Draftboard/tools/EditingToolsManager.h"

#include <QBrush>

namespace {

// Lives until the process ends: its widgets must not outlive the application object, which is
// gone by the time static objects are destroyed.
ToolPresets *&sharedPresets()
{
    // Returned by reference so that discardSharedInstance can set it back to null, after which the
    // next sharedInstance call starts afresh.
    static ToolPresets *presets = nullptr;
    return presets;
}

} // namespace

ToolPresets &ToolPresets::sharedInstance()
{
    ToolPresets *&presets = sharedPresets();
    if (!presets)
        presets = new ToolPresets();
    return *presets;
}

void ToolPresets::discardSharedInstance()
{
    // The tabs reach the shared instance while they go: let them go while it still exists.
    ToolPresets *&presets = sharedPresets();
    if (!presets)
        return;
    // The panel goes first, because its destructor detaches the tab views, which must still exist
    // then. The instance itself is deleted last.
    presets->m_panel.reset();
    presets->m_text.reset();
    presets->m_pens.reset();
    presets->m_lines.reset();
    presets->m_symbols.reset();
    presets->m_shapes.reset();
    delete presets;
    presets = nullptr;
}

ToolPresets::ToolPresets()
    : m_shapesAndSymbols(std::make_unique<CustomizedShapesAndSymbols>())
{
}

// Defined here because the header only declares the tab classes, and unique_ptr needs the full
// types to delete them.
ToolPresets::~ToolPresets() = default;

TextToolCustomization &ToolPresets::textToolCustomization()
{
    if (!m_text) {
        // The tab is stored before awakeFromNib runs, so a call for it through the shared instance
        // during that step finds it instead of making a second one. The pen and line tabs below
        // follow the same order.
        m_text = std::make_unique<TextToolCustomization>();
        m_text->awakeFromNib();
    }
    return *m_text;
}

PenToolCustomization &ToolPresets::penToolCustomization()
{
    if (!m_pens) {
        m_pens = std::make_unique<PenToolCustomization>();
        m_pens->awakeFromNib();
    }
    return *m_pens;
}

LineToolCustomization &ToolPresets::lineToolCustomization()
{
    if (!m_lines) {
        m_lines = std::make_unique<LineToolCustomization>();
        m_lines->awakeFromNib();
    }
    return *m_lines;
}

void ToolPresets::makeShapesAndSymbols()
{
    // The two tabs post one joint menu, so both are made before either reads its presets.
    if (m_shapes || m_symbols)
        return;
    // Both pointers are set before the first awakeFromNib, so hasShapesAndSymbols is already true
    // when the shapes are woken.
    m_shapes = std::make_unique<ShapeToolCustomization>();
    m_symbols = std::make_unique<SymbolToolCustomization>();
    m_shapes->awakeFromNib();
    m_symbols->awakeFromNib();
}

ShapeToolCustomization &ToolPresets::shapeToolCustomization()
{
    // Asking for either tab makes both, so the pointer is set whichever of the two is asked for
    // first.
    makeShapesAndSymbols();
    return *m_shapes;
}

SymbolToolCustomization &ToolPresets::symbolToolCustomization()
{
    makeShapesAndSymbols();
    return *m_symbols;
}

CustomizedShapesAndSymbols &ToolPresets::customizedShapesAndSymbols()
{
    return *m_shapesAndSymbols;
}

ToolCustomization &ToolPresets::toolCustomization()
{
    // The panel's constructor asks this object for every tab, so the first call here also makes
    // the tabs that do not exist yet.
    if (!m_panel)
        m_panel = std::make_unique<ToolCustomization>();
    return *m_panel;
}

GeneralToolCustomization &ToolPresets::toolCustomizationForType(GeneralToolCustomization::PanelType panelType)
{
    switch (panelType) {
    case GeneralToolCustomization::PanelType::Text:
        return textToolCustomization();
    case GeneralToolCustomization::PanelType::Pens:
        return penToolCustomization();
    case GeneralToolCustomization::PanelType::Lines:
        return lineToolCustomization();
    case GeneralToolCustomization::PanelType::Shapes:
        return shapeToolCustomization();
    // Symbols leaves the switch for the final return, which also gives the function a result for a
    // value outside the enum.
    case GeneralToolCustomization::PanelType::Symbols:
        break;
    }
    return symbolToolCustomization();
}

void ToolPresets::notifyOfToolCustomizationMenuUpdate()
{
    textToolCustomization().notifyOfMenuUpdate();
    penToolCustomization().notifyOfMenuUpdate();
    lineToolCustomization().notifyOfMenuUpdate();
    shapeToolCustomization().notifyOfMenuUpdate();
    symbolToolCustomization().notifyOfMenuUpdate();
}

// A tab not used so far is made and woken first, then written like the others.
void ToolPresets::updateUserDefaults()
{
    textToolCustomization().updateUserDefaults();
    penToolCustomization().updateUserDefaults();
    lineToolCustomization().updateUserDefaults();
    shapeToolCustomization().updateUserDefaults();
    symbolToolCustomization().updateUserDefaults();
}

TextPreset ToolPresets::textPresetWithTag(int tag)
{
    TextToolCustomization &tab = textToolCustomization();
    std::shared_ptr<TGTextNode> node = tab.textNodeWithTag(tag);
    // Reached for a tag such as -1, when nothing is chosen: the first cell of the grid stands in.
    if (!node && !tab.toolGridView()->cells().isEmpty())
        node = std::dynamic_pointer_cast<TGTextNode>(tab.toolGridView()->cells().first());
    if (node)
        return { node->attributes() };
    // Used when the grid gives no text preset: black Arial at 72 points, the first row of the text
    // tab's built-in table.
    QTextCharFormat attributes;
    attributes.setFontFamilies({ QStringLiteral("Arial") });
    attributes.setFontPointSize(72);
    attributes.setForeground(QBrush(QColor::fromRgbF(0, 0, 0)));
    return { attributes };
}

PenPreset ToolPresets::penPresetWithTag(int tag)
{
    PenToolCustomization &tab = penToolCustomization();
    std::shared_ptr<SamplePen> pen = tab.penWithTag(tag);
    if (!pen && !tab.toolGridView()->cells().isEmpty())
        pen = std::dynamic_pointer_cast<SamplePen>(tab.toolGridView()->cells().first());
    // With no pen to offer, the tool draws a solid black line of width 2.
    if (!pen)
        return { QColor::fromRgbF(0, 0, 0), 2, TGDrawingObject::SolidLineDashStyle };
    return { pen->color(), pen->lineWidth(), pen->lineDashStyle() };
}

LinePreset ToolPresets::linePresetWithTag(int tag)
{
    LineToolCustomization &tab = lineToolCustomization();
    std::shared_ptr<SampleLine> line = tab.lineWithTag(tag);
    if (!line && !tab.toolGridView()->cells().isEmpty())
        line = std::dynamic_pointer_cast<SampleLine>(tab.toolGridView()->cells().first());
    // With no line to offer, the result is a solid black line of width 4, flat at both ends.
    if (!line)
        return { QColor::fromRgbF(0, 0, 0), 4, TGLine::FlatLineCapStyle, TGLine::FlatLineCapStyle,
            TGDrawingObject::SolidLineDashStyle };
    return { line->color(), line->lineWidth(), line->line().anchorCapStyle(), line->line().endCapStyle(),
        line->lineDashStyle() };
}

ShapePreset ToolPresets::shapePresetWithTag(int tag)
{
    ShapeToolCustomization &tab = shapeToolCustomization();
    std::shared_ptr<SampleShape> shape = tab.shapeWithTag(tag);
    if (!shape && !tab.toolGridView()->cells().isEmpty())
        shape = std::dynamic_pointer_cast<SampleShape>(tab.toolGridView()->cells().first());
    // The default-constructed QColor is invalid, so this fallback is an unfilled black ellipse
    // outline of width 2.
    if (!shape)
        return { TGShape::EllipseShapeType, QColor::fromRgbF(0, 0, 0), QColor(), 2 };
    return { shape->shapeType(), shape->color(), shape->fillColor(), shape->lineWidth() };
}

// A shape's tag is not refused here: 3 names no symbol preset and so gives the first one. Callers
// settle which kind applies with isSymbolPresetTag.
SymbolPreset ToolPresets::symbolPresetWithTag(int tag)
{
    SymbolToolCustomization &tab = symbolToolCustomization();
    std::shared_ptr<SampleSymbol> symbol = tab.symbolWithTag(tag);
    if (!symbol && !tab.toolGridView()->cells().isEmpty())
        symbol = std::dynamic_pointer_cast<SampleSymbol>(tab.toolGridView()->cells().first());
    // The transparent colour means untinted, so the fallback symbol keeps its own colours at full
    // opacity.
    if (!symbol)
        return { QStringLiteral("Circle1"), QColor(Qt::transparent), 1.0 };
    return { symbol->title(), symbol->color(), symbol->opacityLevel() };
}

TextPreset ToolPresets::chosenTextPreset()
{
    // The tag is read from the pop-up at each call, so the answer follows the current choice.
    return textPresetWithTag(
        EditingToolsManager::sharedInstance().selectedTagForMenuOfType(EditingToolsManager::TextStylesMenu));
}

PenPreset ToolPresets::chosenPenPreset()
{
    return penPresetWithTag(
        EditingToolsManager::sharedInstance().selectedTagForMenuOfType(EditingToolsManager::PensMenu));
}

LinePreset ToolPresets::chosenLinePreset()
{
    return linePresetWithTag(
        EditingToolsManager::sharedInstance().selectedTagForMenuOfType(EditingToolsManager::LinesMenu));
}

// One menu serves both kinds, split at FirstSymbolPresetTag: 3 means a shape, 102 a symbol.
int ToolPresets::chosenShapesAndSymbolsTag() const
{
    return EditingToolsManager::sharedInstance().selectedTagForMenuOfType(EditingToolsManager::ShapesAndSymbolsMenu);
}

// When the chosen tag is a symbol's, the lookup falls back to the first shape, so the tag's kind
// has to be checked before this result is used.
ShapePreset ToolPresets::chosenShapePreset()
{
    return shapePresetWithTag(chosenShapesAndSymbolsTag());
}

SymbolPreset ToolPresets::chosenSymbolPreset()
{
    return symbolPresetWithTag(chosenShapesAndSymbolsTag());
}
