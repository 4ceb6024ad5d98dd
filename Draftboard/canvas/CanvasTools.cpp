#include "Draftboard/canvas/CanvasTools.h"

#include "Draftboard/tools/DraftboardImages.h"

#include <QBrush>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPixmap>

namespace CanvasTools {

namespace {

// The built-in presets in their order; a preset's tag is its position (symbols from 100 on).
const QList<TextSample> &builtInTextSamples()
{
    static const QList<TextSample> samples {
        { QStringLiteral("Arial"), 72, QColor::fromRgbF(0, 0, 0) },
        { QStringLiteral("Arial"), 72, QColor::fromRgbF(0, 0, 1) },
        { QStringLiteral("Arial"), 72, QColor::fromRgbF(0.6f, 0.4f, 0.2f) },
        { QStringLiteral("Times New Roman"), 48, QColor::fromRgbF(0, 0, 0) },
        { QStringLiteral("Times New Roman"), 72, QColor::fromRgbF(0, 0, 1) },
        { QStringLiteral("Comic Sans MS"), 72, QColor::fromRgbF(0, 1, 0) },
        { QStringLiteral("Courier New"), 72, QColor::fromRgbF(0, 0, 1) },
        { QStringLiteral("Verdana"), 72, QColor::fromRgbF(0, 0, 0) },
    };
    return samples;
}

const QList<PenSample> &builtInPenSamples()
{
    static const QList<PenSample> samples {
        { QColor::fromRgbF(0, 0, 0), 2 },
        { QColor::fromRgbF(0, 1, 0), 4 },
        { QColor::fromRgbF(1, 0, 0), 6 },
    };
    return samples;
}

const QList<LineSample> &builtInLineSamples()
{
    const QColor black = QColor::fromRgbF(0, 0, 0);
    static const QList<LineSample> samples {
        { black, 4, TGLine::FlatLineCapStyle, TGLine::FlatLineCapStyle },
        { black, 4, TGLine::RoundAnchorLineCapStyle, TGLine::ArrowAnchorLineCapStyle },
        { black, 4, TGLine::ArrowAnchorLineCapStyle, TGLine::SquareAnchorLineCapStyle },
        { black, 4, TGLine::ArrowAnchorLineCapStyle, TGLine::ArrowAnchorLineCapStyle },
    };
    return samples;
}

const QList<ShapeSample> &builtInShapeSamples()
{
    const QColor black = QColor::fromRgbF(0, 0, 0);
    static const QList<ShapeSample> samples {
        { TGShape::EllipseShapeType, black, QColor(), 2 },
        { TGShape::EllipseShapeType, black, black, 1 },
        { TGShape::RectangleShapeType, black, QColor(), 2 },
        { TGShape::RectangleShapeType, black, black, 1 },
    };
    return samples;
}

const QList<SymbolSample> &builtInSymbolSamples()
{
    static const QList<SymbolSample> samples {
        { QStringLiteral("Circle1"), Qt::transparent },
        { QStringLiteral("heart3"), Qt::transparent },
        { QStringLiteral("Triangle6"), Qt::transparent },
    };
    return samples;
}

template <class Sample> Sample sampleAt(const QList<Sample> &samples, int index)
{
    return index >= 0 && index < samples.size() ? samples.at(index) : samples.first();
}

} // namespace

EditingTool editingToolForTag(int tag)
{
    if (tag < int(EditingTool::Select) || tag > int(EditingTool::ColorPalette))
        return EditingTool::Select;
    return EditingTool(tag);
}

QColor highlighterColor()
{
    return QColor::fromRgbF(1, 1, 0, 0.5f);
}

QTextCharFormat TextSample::attributes() const
{
    QTextCharFormat format;
    format.setFontFamilies({ fontFamily });
    format.setFontPointSize(pointSize);
    format.setForeground(QBrush(color));
    return format;
}

TextSample textSampleWithTag(int tag)
{
    return sampleAt(builtInTextSamples(), tag);
}

PenSample penSampleWithTag(int tag)
{
    return sampleAt(builtInPenSamples(), tag);
}

LineSample lineSampleWithTag(int tag)
{
    return sampleAt(builtInLineSamples(), tag);
}

ShapeSample shapeSampleWithTag(int tag)
{
    return sampleAt(builtInShapeSamples(), tag);
}

SymbolSample symbolSampleWithTag(int tag)
{
    return sampleAt(builtInSymbolSamples(), tag - FirstSymbolSampleTag);
}

QImage penPointerImage()
{
    static const QImage image
        = DraftboardImages::imageNamed(QStringLiteral("pen pointer24")).pixmap(QSize(24, 24)).toImage();
    return image;
}

} // namespace CanvasTools
