#pragma once

#include "Slidework/objects/TGDrawingObject.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;
class TGSlideLayersDataSource;
class TGXMLElement;

// A rectangle or an ellipse that fills its frame, filled with the fill colour and outlined with
// the colour at the line width, turned about the centre of its frame by the rotation angle. The
// path follows the frame and the angle; the hit area is the unrotated frame.
class TGShape : public TGDrawingObject
{
public:
    enum ShapeType : int {
        RectangleShapeType = 0,
        EllipseShapeType = 1,
    };

    TGShape(
        ShapeType shapeType, const QPointF &position, float lineWidth, const QColor &color, const QColor &fillColor);
    ~TGShape() override;

    // The same type, frame, rotation, line width, colours and shadow.
    std::unique_ptr<TGScreenObject> copy() const override;

    ShapeType shapeType() const { return m_shapeType; }
    QString shapeTypeString() const { return stringForShapeType(m_shapeType); }
    QString inspectorPropertiesClassName() const override { return QStringLiteral("TGShapeProperties"); }
    bool takesSelectionLineWidth() const override { return true; }

    void applyStyleAttributesUsingDataSource(const TGSlideLayersDataSource *dataSource) override;
    // Turns the path about the centre of the frame.
    void rotateAtAngle(qreal degrees) override;
    void drawWithControlKnobs(QPainter *painter, bool withControlKnobs) override;

    // Geometry changes rebuild the path.
    void setOrigin(const QPointF &origin) override;
    void setSize(const QSizeF &size) override;
    void setFrame(const QRectF &frame) override;
    void moveTo(const QPointF &point) override;
    void reconstruct() override;

    bool setScreenObjectDataForXMLElement(const TGXMLElement &element) override;
    std::unique_ptr<TGXMLElement> screenObjectXMLElement() const override;
    static std::unique_ptr<TGShape> instanceForXMLElement(const TGXMLElement &element);

    // "Ellipse" (any case) is 1, anything else 0; 1 is "Ellipse", every other number "Rectangle".
    static ShapeType shapeTypeForString(const QString &string);
    static QString stringForShapeType(ShapeType shapeType);

private:
    ShapeType m_shapeType = RectangleShapeType;
};
