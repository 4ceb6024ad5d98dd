// Where and how large a slide text's runs are drawn, read from the text items a painter hands
// its device, not from pixels.
#include "Slidework/text/TGSlideTextLayout.h"
#include "Slidework/text/TGText.h"

#include "Toolbelt/TGRTFFormat.h"
#include "Toolbelt/TGXMLElement.h"

#include "TGTextTestSupport.h"

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TGTextTest::formatAt;
using TGTextTest::pinnedFormat;

// One text item as the engine received it. A run is found again by its text, so the runs of a test
// need different texts.
struct DrawnText
{
    QString text;
    qreal size; // pixels, which are slide units on this 72 dpi device
    qreal baseline; // y of the baseline in the painter's coordinates
};

// Records every text item drawn; draws nothing.
class RecordingEngine : public QPaintEngine
{
public:
    // Claiming the full feature set leaves QPainter no reason to emulate a feature itself, which
    // could replace text items with other drawing calls.
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawTextItem(const QPointF &position, const QTextItem &item) override
    {
        const QFont font = item.font();
        // pixelSize() is -1 for a font set in points. Its point size then serves as pixels, since
        // at 72 dpi a 24 point font is 24 pixels high.
        drawn.append({ item.text(), font.pixelSize() > 0 ? qreal(font.pixelSize()) : font.pointSizeF(), position.y() });
    }
    Type type() const override { return User; }

    QList<DrawnText> drawn;
};

class RecordingDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QList<DrawnText> &drawn() const { return m_engine.drawn; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 1600;
        case PdmHeight:
            return 1200;
        case PdmWidthMM:
            return 564;
        case PdmHeightMM:
            return 423;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            // The millimetres above must agree with this resolution: 1600 / 72 * 25.4 gives 564,
            // and 1200 / 72 * 25.4 gives 423.
            return 72;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        // Qt reads this ratio as a fixed-point number and divides it by the same scale, so the
        // bare scale means a ratio of 1.
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // Mutable because paintEngine() is const, yet must hand out an engine that changes as it
    // records.
    mutable RecordingEngine m_engine;
};

// Returns the first item whose whole text matches, or null; a run split over several items is not
// found. The pointer leads into the list, which must stay alive and unchanged while it is used.
const DrawnText *drawnText(const QList<DrawnText> &drawn, const QString &text)
{
    for (const DrawnText &each : drawn) {
        if (each.text == text)
            return &each;
    }
    return nullptr;
}

QTextCharFormat scriptFormat(qreal size, int level)
{
    QTextCharFormat format = pinnedFormat(size);
    Toolbelt::setSuperscriptLevel(format, level);
    return format;
}

} // namespace

TEST(TGSlideTextLayout, ScriptsAreDrawnAtTheSizeTheTextHoldsMovedByTheirOffset)
{
    QTextDocument source;
    QTextCursor cursor(&source);
    cursor.insertText(QStringLiteral("E=mc"), pinnedFormat(24));
    cursor.insertText(QStringLiteral("2"), scriptFormat(12, 1));
    cursor.insertText(QStringLiteral(" x"), pinnedFormat(24));
    cursor.insertText(QStringLiteral("i"), scriptFormat(10, -1));
    // As a stored text comes back: at its sizes, with the offsets the store gave the scripts.
    const std::unique_ptr<QTextDocument> stored
        = TGText::attributedStringFromRTFString(TGText::RTFStringForAttributedString(source));
    // The inserted texts take positions 0 to 3, 4, 5 to 6 and 7, so 4 is the "2" and 7 is the "i".
    const qreal superscriptOffset = formatAt(*stored, 4).doubleProperty(Toolbelt::TGRTFBaselineOffsetProperty);
    const qreal subscriptOffset = formatAt(*stored, 7).doubleProperty(Toolbelt::TGRTFBaselineOffsetProperty);
    // Offsets of 1 or less could pass the checks below, with their tolerance of 0.5, even if a
    // script had hardly moved.
    ASSERT_GT(superscriptOffset, 1.0);
    ASSERT_GT(subscriptOffset, 1.0);

    TGText text(nullptr, stored.get());
    text.setFrame(QRectF(100, 100, 600, 200));
    const QString written = text.screenObjectXMLElement()->XMLString();
    RecordingDevice device;
    {
        QPainter painter(&device);
        text.drawWithControlKnobs(&painter, false);
    }
    const DrawnText *base = drawnText(device.drawn(), QStringLiteral("E=mc"));
    const DrawnText *superscript = drawnText(device.drawn(), QStringLiteral("2"));
    const DrawnText *subscript = drawnText(device.drawn(), QStringLiteral("i"));
    ASSERT_TRUE(base && superscript && subscript) << device.drawn().size();
    EXPECT_DOUBLE_EQ(base->size, 24);
    EXPECT_DOUBLE_EQ(superscript->size, 12) << "not shrunk a second time";
    EXPECT_DOUBLE_EQ(subscript->size, 10);
    // y grows downwards, so the raised run has the smaller baseline and the lowered run the
    // larger. Both stored offsets are positive, which is why the operands swap between the two
    // checks.
    EXPECT_NEAR(base->baseline - superscript->baseline, superscriptOffset, 0.5);
    EXPECT_NEAR(subscript->baseline - base->baseline, subscriptOffset, 0.5);

    // Drawing changes nothing the text holds: its levels, and what is stored.
    EXPECT_EQ(Toolbelt::superscriptLevel(formatAt(*text.customText(), 4)), 1);
    EXPECT_EQ(Toolbelt::superscriptLevel(formatAt(*text.customText(), 7)), -1);
    EXPECT_EQ(text.screenObjectXMLElement()->XMLString(), written);
}
