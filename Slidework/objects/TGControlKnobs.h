#pragma once

#include <QList>
#include <QPainterPath>
#include <QPair>
#include <QPointF>
#include <QRectF>

class QPainter;
class TGScreenObject;

// One resize handle: a 20 x 20 oval centred on its point and its knob number (0 top left, then
// clockwise to 7 on the left edge; a line's knobs are 0 on the start and 1 on the end point).
struct TGControlKnob
{
    QPainterPath path;
    int knobNumber = 0;
    QPointF controlPoint; // a line knob's end point
};

// The handles of one selected screen object. A rectangular object gets eight knobs around its
// frame and is resized by them; a line gets two on its end points, which move those points; a
// text holding the user's text gets only the side knobs 3 and 7. The object creates them when it
// is selected and drops them when it is deselected.
class TGControlKnobs
{
public:
    static constexpr qreal KnobDiameter = 20.0;

    explicit TGControlKnobs(TGScreenObject *controlTarget);
    ~TGControlKnobs();
    TGControlKnobs(const TGControlKnobs &) = delete;
    TGControlKnobs &operator=(const TGControlKnobs &) = delete;

    TGScreenObject *controlTarget() const { return m_controlTarget; }

    // The selected knob is a position in the knob list; -1 is none.
    bool isAKnobSelected() const { return m_indexOfSelectedKnob != -1; }
    bool selectKnobAtPoint(const QPointF &point);
    void selectKnobAtIndex(int index) { m_indexOfSelectedKnob = index; }
    int indexOfSelectedKnob() const { return m_indexOfSelectedKnob; }
    QPointF selectedKnobOrigin() const;

    const QList<TGControlKnob> &controlKnobs() const { return m_controlKnobs; }
    QRectF controlRect() const { return m_controlRect; }
    QRectF dirtyRect() const;
    void setKnobOffset(qreal knobOffset);
    qreal knobOffset() const { return m_knobOffset; }

    void createControlKnobs();
    void createKnobsForControlPointPair();
    void createKnobsForControlRect();
    void createDesiredKnobsForControlRect(const QList<int> &knobNumbers);
    // The eight knob ovals around the target's frame with their numbers, in list order.
    QList<QPair<QPainterPath, int>> createControlRect() const;

    void alterControlPointPairWithPoint(const QPointF &point, const QPointF &previousPoint);
    void alterControlRectWithPoint(const QPointF &point, bool keepProportionate);
    // Drags the selected knob. Whether a resize keeps the proportion depends on the knob alone
    // (corners do, edges don't), so the flag is not used.
    void moveKnobToPrevPosProportionately(const QPointF &point, const QPointF &previousPoint, bool proportionately);
    void repositionControlKnobs() { createControlKnobs(); }

    void draw(QPainter *painter) const;

    static QList<TGControlKnob> knobsForControlRectUsingPaths(const QList<QPair<QPainterPath, int>> &paths);

private:
    TGScreenObject *m_controlTarget = nullptr;
    QList<TGControlKnob> m_controlKnobs;
    QRectF m_controlRect;
    qreal m_knobOffset = 0;
    int m_indexOfSelectedKnob = -1;
};
