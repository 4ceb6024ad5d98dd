#pragma once

#include "Draftboard/presets/ToolPresets.h"
#include "Slidework/objects/TGDrawingObject.h"
#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGShape.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>

// What the canvas editor's tools are and what they draw with: the tool numbers (the toolbar's
// item tags), the sizes a new object gets when the mouse barely moved, the cursors, and the
// samples each drawing tool takes its look from.
namespace CanvasTools {

// The editor's current tool; the number is the tag of the toolbar item or menu item that picks it.
enum class EditingTool : int {
    Select = 100,
    Text = 101,
    Pen = 102,
    Line = 103,
    ShapesAndSymbols = 104,
    Equation = 105,
    Media = 106,
    LineWidth = 107,
    Shadow = 108,
    Delete = 109,
    Highlighter = 110,
    ColorPalette = 111,
};

// The tool of a tag; any tag outside 100-111 is the select tool.
EditingTool editingToolForTag(int tag);

// A line shorter than this becomes a horizontal line of DefaultLineLength centred on the release.
inline constexpr qreal MinimumLineLength = 20;
inline constexpr qreal DefaultLineLength = 300;
// A shape or symbol below this in both directions gets DefaultShapeSize, centred on the release.
inline constexpr qreal MinimumShapeSide = 50;
inline constexpr QSizeF DefaultShapeSize { 256, 256 };
// The highlighter: yellow at half opacity, 80 wide.
inline constexpr float HighlighterLineWidth = 80;
QColor highlighterColor();
// Shape presets are numbered from 0, symbol presets from here on.
inline constexpr int FirstSymbolSampleTag = ToolPresets::FirstSymbolPresetTag;

// The look a drawing tool gives what it makes: the tool preset chosen by the tag in the tool's
// pop-up (a tag that names no preset, as -1 before any choice, gives the tool's first preset).
using TextSample = TextPreset;
using PenSample = PenPreset;
using LineSample = LinePreset;
using ShapeSample = ShapePreset;
using SymbolSample = SymbolPreset;
TextSample textSampleWithTag(int tag);
PenSample penSampleWithTag(int tag);
LineSample lineSampleWithTag(int tag);
ShapeSample shapeSampleWithTag(int tag);
SymbolSample symbolSampleWithTag(int tag);

// The pen and highlighter cursor: the image named "pen pointer24", its tip at the hot spot.
QImage penPointerImage();
inline constexpr QPointF PenPointerHotSpot { 3, 23 };

} // namespace CanvasTools
