#include "Slidework/text/TGSlideTextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextDocument>

#include <cmath>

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
    if (document->documentLayout()->paintDevice() == paintDevice())
        return;
    document->documentLayout()->setPaintDevice(paintDevice());
    // A layout made before (a copied document is laid out as it is filled) keeps its old metrics
    // until its text is marked changed.
    document->markContentsDirty(0, document->characterCount());
}
