#pragma once

#include "Slidework/objects/TGDrawingObject.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <memory>

class QPainter;
class TGXMLElement;

// A freehand stroke. While it is drawn it holds a growing path; when the stroke ends the path is
// rendered once into an image, and from then on the pen is an image that is drawn scaled into its
// frame at the opacity level, and re-tinted when its colour changes.
class TGPen : public TGDrawingObject
{
public:
    // A stroke being drawn, starting at the position.
    TGPen(const QColor &color, float lineWidth, const QPointF &position);
    // A finished stroke holding the image at the position (the image's size, when there is one).
    TGPen(const QImage &image, const QPointF &position);
    ~TGPen() override;

    // The same stroke: image or path, frame, colour, rotation, opacity and shadow.
    std::unique_ptr<TGScreenObject> copy() const override;

    // The path (a QPainterPath) while the stroke is drawn, else the image.
    QVariant objectData() const override;
    QImage pathImage() const { return m_pathImage; }
    // The path's bounds grown by the line width; the zero rect without a path.
    QRectF renderingFrame() const;

    // Re-tints a finished stroke: its pixels take the colour and keep the stroke's own alpha.
    void setColor(const QColor &color) override;
    QString inspectorPropertiesClassName() const override { return QStringLiteral("TGPenProperties"); }

    // Extend and end the stroke; nothing on a finished pen.
    void lineToPoint(const QPointF &point);
    void transformPathIntoImage();

    void drawWithControlKnobs(QPainter *painter, bool withControlKnobs) override;

    bool setScreenObjectDataForXMLElement(const TGXMLElement &element) override;
    std::unique_ptr<TGXMLElement> screenObjectXMLElement() const override;
    static std::unique_ptr<TGPen> instanceForXMLElement(const TGXMLElement &element);

private:
    void setStrokeImage(const QImage &image);

    QImage m_pathImage;
    // The stroke as rendered or read, before any later tint: each tint starts from it, so tints
    // never build on one another.
    QImage m_untintedPathImage;
};
