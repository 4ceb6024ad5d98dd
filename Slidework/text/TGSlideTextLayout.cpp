#include "Slidework/text/TGSlideTextLayout.h"

#include "Toolbelt/TGRTFFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace {

// Qt draws a run aligned as a superscript or subscript a third smaller than its font, while a
// slide text holds such runs at the size they are meant to be drawn at. So they are laid out at
// their own size, only their baseline moved: by the offset they carry, else by the font's line
// spacing below its ascent for each level. Their superscript level stays as it was.
bool isScript(const QTextCharFormat &format)
{
    const QTextCharFormat::VerticalAlignment alignment = format.verticalAlignment();
    return alignment == QTextCharFormat::AlignSuperScript || alignment == QTextCharFormat::AlignSubScript;
}

void layOutScriptsAtTheirOwnSize(QTextDocument *document)
{
    struct Script
    {
        int position;
        int length;
        QTextCharFormat change;
    };
    QList<Script> scripts;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QTextCharFormat::VerticalAlignment alignment = format.verticalAlignment();
            if (!isScript(format))
                continue;
            int level = Toolbelt::superscriptLevel(format);
            if (level == 0)
                level = alignment == QTextCharFormat::AlignSuperScript ? 1 : -1;
            const QFontMetricsF metrics(
                format.font().resolve(document->defaultFont()), TGSlideTextLayout::paintDevice());
            const qreal offset = format.hasProperty(Toolbelt::TGRTFBaselineOffsetProperty)
                ? std::abs(format.doubleProperty(Toolbelt::TGRTFBaselineOffsetProperty))
                : (metrics.lineSpacing() - metrics.ascent()) * std::abs(level);
            // Qt takes the offset in percent of the font's height.
            const qreal height = metrics.ascent() + metrics.descent();
            QTextCharFormat change;
            change.setProperty(Toolbelt::TGRTFSuperscriptProperty, level);
            change.setVerticalAlignment(QTextCharFormat::AlignNormal);
            change.setBaselineOffset(height > 0 ? std::copysign(offset, level) / height * 100.0 : 0.0);
            scripts.append({ fragment.position(), fragment.length(), change });
        }
    }
    if (scripts.isEmpty())
        return;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const Script &script : std::as_const(scripts)) {
        cursor.setPosition(script.position);
        cursor.setPosition(script.position + script.length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(script.change);
    }
    cursor.endEditBlock();
}

} // namespace

QPaintDevice *TGSlideTextLayout::paintDevice()
{
    static QImage *device = [] {
        auto *image = new QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = static_cast<int>(std::lround(72.0 / 0.0254));
        image->setDotsPerMeterX(dotsPerMeter);
        image->setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

void TGSlideTextLayout::prepareDocument(QTextDocument *document)
{
    if (!document)
        return;
    document->setDocumentMargin(0);
    if (document->documentLayout()->paintDevice() != paintDevice()) {
        document->documentLayout()->setPaintDevice(paintDevice());
        // A layout made before (a copied document is laid out as it is filled) keeps its old
        // metrics until its text is marked changed.
        document->markContentsDirty(0, document->characterCount());
    }
    layOutScriptsAtTheirOwnSize(document);
}

bool TGSlideTextLayout::changesFormatsOf(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            if (isScript(it.fragment().charFormat()))
                return true;
        }
    }
    return false;
}
