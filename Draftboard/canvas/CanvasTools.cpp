/*
 * Turns tags into tools and into the samples that tools draw with. Samples are asked of the shared
 * ToolPresets on each call, so only the pen cursor image is kept here.
 */
#include "Draftboard/canvas/CanvasTools.h"

#include "Draftboard/tools/DraftboardImages.h"

#include <QBrush>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPixmap>

namespace CanvasTools {

EditingTool editingToolForTag(int tag)
{
    // The enumerators run from 100 to 111 without gaps, so two comparisons are enough to make the
    // cast valid; 99 and 112 both give Select.
    if (tag < int(EditingTool::Select) || tag > int(EditingTool::ColorPalette))
        return EditingTool::Select;
    return EditingTool(tag);
}

QColor highlighterColor()
{
    return QColor::fromRgbF(1, 1, 0, 0.5f);
}

TextSample textSampleWithTag(int tag)
{
    return ToolPresets::sharedInstance().textPresetWithTag(tag);
}

PenSample penSampleWithTag(int tag)
{
    return ToolPresets::sharedInstance().penPresetWithTag(tag);
}

LineSample lineSampleWithTag(int tag)
{
    return ToolPresets::sharedInstance().linePresetWithTag(tag);
}

ShapeSample shapeSampleWithTag(int tag)
{
    return ToolPresets::sharedInstance().shapePresetWithTag(tag);
}

SymbolSample symbolSampleWithTag(int tag)
{
    return ToolPresets::sharedInstance().symbolPresetWithTag(tag);
}

QImage penPointerImage()
{
    // Made on the first call and then kept. It goes through a QPixmap, so that call needs a
    // running QGuiApplication.
    static const QImage image
        = DraftboardImages::imageNamed(QStringLiteral("pen pointer24")).pixmap(QSize(24, 24)).toImage();
    return image;
}

} // namespace CanvasTools
