#pragma once

#include "Slidework/objects/TGDrawingObject.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;
class TGSlideLayersDataSource;
class TGXMLElement;

// A straight line from its start point (the origin) to its end point, with a cap style at each
// end: a plain cap of the stroke, or a filled square, circle or arrow head drawn at the point.
// Its frame is the bounds of its segment (without the line width); its stored size stays zero.
class TGLine : public TGDrawingObject
{
public:
    enum LineCapStyle : int {
        FlatLineCapStyle = 0,
        SquareLineCapStyle = 1,
        SquareAnchorLineCapStyle = 2,
        RoundLineCapStyle = 3,
        RoundAnchorLineCapStyle = 4,
        ArrowAnchorLineCapStyle = 5,
    };

    TGLine(const QColor &color, float lineWidth, const QPointF &position);
    ~TGLine() override;

    // The same colour, width, end points, cap styles, dash style and shadow.
    std::unique_ptr<TGScreenObject> copy() const override;

    bool hasEndPoint() const override { return true; }
    QPointF endPoint() const override { return m_endPoint; }
    void setEndPoint(const QPointF &endPoint) override;
    void setStartPointAndEndPoint(const QPointF &startPoint, const QPointF &endPoint);
    // The start point is the origin, so moving the origin moves only that end.
    void setOrigin(const QPointF &origin) override;
    // The larger of the horizontal and the vertical distance.
    qreal distanceBetweenEndPoints() const;
    // Rebuilds the segment from the end points, so the frame follows them.
    void reconstruct() override;

    QRectF frame() const override; // bounds of the path; the zero rect without one

    // A line's fill follows its colour.
    void setColor(const QColor &color) override;
    void setFillColor(const QColor &fillColor) override;
    QString inspectorPropertiesClassName() const override { return QStringLiteral("TGLineProperties"); }
    bool takesSelectionLineWidth() const override { return true; }

    // Cap styles are stored without a range check; unknown numbers draw as flat.
    LineCapStyle anchorCapStyle() const { return m_anchorCapStyle; }
    void setAnchorStyle(LineCapStyle anchorCapStyle) { m_anchorCapStyle = anchorCapStyle; }
    LineCapStyle endCapStyle() const { return m_endCapStyle; }
    void setEndCapStyle(LineCapStyle endCapStyle) { m_endCapStyle = endCapStyle; }
    void setAnchorStyleEndCapStyle(LineCapStyle anchorCapStyle, LineCapStyle endCapStyle);
    void setLineCapStyleFromStringIsAnchorStyle(const QString &string, bool isAnchorStyle);
    QString stringForAnchorCapStyle(bool isAnchorStyle) const;
    // Names read in any case; "DiamondAnchor" reads as SquareAnchor and "Triangle" as Flat,
    // anything else as Flat.
    static LineCapStyle lineCapStyleForString(const QString &string);
    static QString stringForLineCapStyle(LineCapStyle lineCapStyle); // outside 1-5: "Flat"

    void applyStyleAttributesUsingDataSource(const TGSlideLayersDataSource *dataSource) override;

    void drawWithControlKnobs(QPainter *painter, bool withControlKnobs) override;
    // Draws once into a small off-screen image, which brings the path up to date.
    void dummyDraw();
    void moveStartPointToEndPointTo(const QPointF &startPoint, const QPointF &endPoint);

    bool setScreenObjectDataForXMLElement(const TGXMLElement &element) override;
    std::unique_ptr<TGXMLElement> screenObjectXMLElement() const override;
    static std::unique_ptr<TGLine> instanceForXMLElement(const TGXMLElement &element);

    // A closed triangle with its tip on tip, 8 long and 8 wide at its base, pointing away from
    // other (towards it with reverseArrowHead).
    static QPainterPath arrowHeadFromToReverseArrowHead(
        const QPointF &tip, const QPointF &other, bool reverseArrowHead);

private:
    enum class LineEnd { Start, End };
    // Sets the path's cap style for one end and paints that end's anchor, if it has one.
    void drawLineCapStyleForAnchor(QPainter *painter, LineCapStyle lineCapStyle, LineEnd end);
    void rebuildPath();

    QPointF m_endPoint;
    LineCapStyle m_anchorCapStyle = FlatLineCapStyle;
    LineCapStyle m_endCapStyle = FlatLineCapStyle;
};
