#pragma once

#include "Slidework/objects/TGBezierPath.h"
#include "Widgetry/TGView.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <optional>

class QMouseEvent;
class QPainter;

// The view of the slide's content layer: the superview of the screen objects, which the editor
// draws and handles the mouse for as its delegate. On top of what the one-to-one view does it
// keeps the rubber band of a band selection and the points of the last presses and drags, all
// in slide space.
class TGContentView : public TGView
{
    Q_OBJECT

public:
    // Made by the layer controller, which registers draggedTypes().
    TGContentView(
        const QRectF &frame, const QSizeF &oneToOneSize, const QStringList &draggedTypes, QWidget *parent = nullptr);
    ~TGContentView() override;

    // What the content layer accepts when dragged onto it, in this order: file names, colours,
    // URLs, file promises, the thumbnails of the media, style and template browsers, and
    // picture data.
    static QStringList draggedTypes();

    void setFrame(const QRectF &frame) override;
    bool acceptsFirstMouse(QMouseEvent *event) const override { return true; }

    // Starts a band selection: a dashed rectangle (line and gap lengths in points, line width 2)
    // stroked in the colour (invalid: grey), which follows the mouse until the next release.
    void createSelectionRectangleWithColorLineSegmentWidthBlankSegmentWidth(
        const QColor &color, float lineSegmentWidth, float blankSegmentWidth);
    // nullptr while no band selection is dragged.
    const TGBezierPath *selectionPath() const { return m_selectionPath ? &*m_selectionPath : nullptr; }
    QColor selectionPathBorderColor() const { return m_selectionPathBorderColor; }
    QColor selectionPathFillColor() const { return m_selectionPathFillColor; }

    // The last left press, the last right press, and the last point of a press, drag or release.
    QPointF anchorPoint() const { return m_anchorPoint; }
    QPointF rightClickPoint() const { return m_rightClickPoint; }
    QPointF previousCursorPoint() const { return m_previousCursorPoint; }

protected:
    void drawRect(QPainter *painter, const QRectF &rect) override;
    void mouseDown(QMouseEvent *event) override;
    void rightMouseDown(QMouseEvent *event) override;
    void mouseDragged(QMouseEvent *event) override;
    void mouseUp(QMouseEvent *event) override;

private:
    std::optional<TGBezierPath> m_selectionPath;
    QColor m_selectionPathBorderColor;
    QColor m_selectionPathFillColor;
    QPointF m_anchorPoint;
    QPointF m_rightClickPoint;
    QPointF m_previousCursorPoint;
};
