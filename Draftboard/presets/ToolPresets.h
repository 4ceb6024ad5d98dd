#pragma once

#include "Draftboard/presets/GeneralToolCustomization.h"
#include "Slidework/objects/TGDrawingObject.h"
#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGShape.h"

#include <QColor>
#include <QString>
#include <QTextCharFormat>

#include <memory>

class CustomizedShapesAndSymbols;
class LineToolCustomization;
class PenToolCustomization;
class ShapeToolCustomization;
class SymbolToolCustomization;
class TextToolCustomization;
class ToolCustomization;

// The look a drawing tool gives what it makes, taken from a preset.
struct TextPreset
{
    QTextCharFormat attributes; // the placeholder attributes of a new text
};
struct PenPreset
{
    QColor color;
    float lineWidth = 0;
    TGDrawingObject::LineDashStyle lineDashStyle = TGDrawingObject::SolidLineDashStyle;
};
struct LinePreset
{
    QColor color;
    float lineWidth = 0;
    TGLine::LineCapStyle anchorStyle = TGLine::FlatLineCapStyle;
    TGLine::LineCapStyle endCapStyle = TGLine::FlatLineCapStyle;
    TGDrawingObject::LineDashStyle lineDashStyle = TGDrawingObject::SolidLineDashStyle;
};
struct ShapePreset
{
    TGShape::ShapeType shapeType = TGShape::EllipseShapeType;
    QColor color;
    QColor fillColor; // invalid: not filled
    float lineWidth = 0;
};
struct SymbolPreset
{
    QString symbolName;
    QColor color; // clear: untinted
    qreal opacityLevel = 1.0;
};

// Owns the five tabs of the tool customisation and the panel that shows them, making each on
// first use; and answers the canvas editor which look a tool draws with. A preset is named by the
// tag chosen in the tool's pop-up; a tag that names no preset (nothing chosen yet is -1) gives the
// tab's first preset, and a tab without presets the first built-in one.
class ToolPresets
{
public:
    // Tags of the shapes-and-symbols menu from here on name symbol presets.
    static constexpr int FirstSymbolPresetTag = 100;

    static ToolPresets &sharedInstance();
    // Drops every tab and the panel (without writing them), as a restart of the editor would.
    static void discardSharedInstance();

    ToolPresets(const ToolPresets &) = delete;
    ToolPresets &operator=(const ToolPresets &) = delete;
    ~ToolPresets();

    TextToolCustomization &textToolCustomization();
    PenToolCustomization &penToolCustomization();
    LineToolCustomization &lineToolCustomization();
    ShapeToolCustomization &shapeToolCustomization();
    SymbolToolCustomization &symbolToolCustomization();
    CustomizedShapesAndSymbols &customizedShapesAndSymbols();
    ToolCustomization &toolCustomization();
    // The tab shown at the panel index.
    GeneralToolCustomization &toolCustomizationForType(GeneralToolCustomization::PanelType panelType);
    // Both shape and symbol tabs exist (the joint menu is posted only then).
    bool hasShapesAndSymbols() const { return m_shapes && m_symbols; }

    // Every tab posts its menu (the tabs are made if need be).
    void notifyOfToolCustomizationMenuUpdate();
    // Every tab writes its presets.
    void updateUserDefaults();

    TextPreset textPresetWithTag(int tag);
    PenPreset penPresetWithTag(int tag);
    LinePreset linePresetWithTag(int tag);
    ShapePreset shapePresetWithTag(int tag);
    SymbolPreset symbolPresetWithTag(int tag);
    static bool isSymbolPresetTag(int tag) { return tag >= FirstSymbolPresetTag; }

    // The presets chosen in the editing tools' pop-ups.
    TextPreset chosenTextPreset();
    PenPreset chosenPenPreset();
    LinePreset chosenLinePreset();
    // Only one of them applies: the chosen tag names a shape or a symbol (isSymbolPresetTag).
    int chosenShapesAndSymbolsTag() const;
    ShapePreset chosenShapePreset();
    SymbolPreset chosenSymbolPreset();

private:
    ToolPresets();
    void makeShapesAndSymbols();

    std::unique_ptr<TextToolCustomization> m_text;
    std::unique_ptr<PenToolCustomization> m_pens;
    std::unique_ptr<LineToolCustomization> m_lines;
    std::unique_ptr<ShapeToolCustomization> m_shapes;
    std::unique_ptr<SymbolToolCustomization> m_symbols;
    std::unique_ptr<CustomizedShapesAndSymbols> m_shapesAndSymbols;
    std::unique_ptr<ToolCustomization> m_panel;
};
