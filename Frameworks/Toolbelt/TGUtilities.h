#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Small services shared by every application of the suite.
class TGUtilities
{
public:
    // A random number from 1 to 4294967295 (never 0, which callers treat as "no number").
    static quint32 randomTestNumber();
    // A new UUID in upper case with dashes and no braces ("9B2C...-...").
    static QString generatedUUID();

    // Placement. Rectangles are placed by size; only their origin is computed. Coordinates are
    // slide space (y down) unless a function takes a flipped argument: there flipped true means
    // y down, false means y up (the origin is the lower-left corner).
    static QPointF originOfRectCenteredInRect(const QSizeF &size, const QRectF &container);
    static QPointF originOfRectCenteredInRect(const QRectF &rect, const QRectF &container);
    static qreal xOriginOfRectCenteredHorizontallyInRect(const QSizeF &size, const QRectF &container);
    static qreal xOriginOfRectCenteredHorizontallyInRect(const QRectF &rect, const QRectF &container);
    static QPointF originOfRectInLowerRightCornerOfRectFlipped(
        const QRectF &rect, const QRectF &container, bool flipped);
    static QPointF originOfRectCenteredAtBottomOfRectFlipped(const QRectF &rect, const QRectF &container, bool flipped);
    // The origin that puts the rectangle's centre on the point.
    static QPointF originOfRectangleCenteredAroundPoint(const QRectF &rect, const QPointF &point);
    static QRectF rectangleOfSizeCenteredAroundPoint(const QSizeF &size, const QPointF &point);
    // The largest rectangle of size's proportions that fits in bounds, centred in it. An empty
    // size gives an empty rectangle at bounds' centre.
    static QRectF boundsOfRectScaledProportionallyToSize(const QRectF &bounds, const QSizeF &size);
    // percentage percent of pixels.
    static qreal pixelValueFromPercentageOfPixels(qreal percentage, qreal pixels);

    // The fifty states and the District of Columbia, in alphabetical order.
    static QStringList stateNames();
    // The two-letter postal abbreviation of a state name, compared without regard to case or
    // extra white space; null for anything else.
    static QString abbreviationForState(const QString &stateName);
};
