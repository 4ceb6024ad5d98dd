#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <deque>
#include <vector>

class TGPen;
class TGView;

// The mouse events a stroke is drawn from, in content-view coordinates, with their time in seconds.
enum class PenEventType { Dragged, Up, Other };
struct PenEvent
{
    PenEventType type = PenEventType::Other;
    QPointF location;
    double timestamp = 0;
};

// Where the ink shows while a stroke is drawn. A segment is the part of the stroke that is new
// since the last flush; flushWindow puts what was stroked on the screen.
class PenInkSink
{
public:
    virtual ~PenInkSink() = default;
    virtual void strokeSegment(const QPainterPath &segment, const QColor &color, float lineWidth) = 0;
    virtual void flushWindow() = 0;
};

// Tracks one pen or highlighter stroke from its mouse-down to its mouse-up. The view's events
// are queued as they arrive; each turn takes what is queued: the dragged events as a batch of at
// most penBufferCapacity (a longer backlog is dropped and logged, so the ink never falls behind
// the mouse), every point extends the stroke, and the new segment is drawn and flushed at most
// once per flushInterval. The mouse-up strokes the whole path once and ends the stroke.
class PenTracker
{
public:
    static constexpr int penBufferCapacity = 100;
    static constexpr double flushInterval = 0.033;

    // The pen is the stroke the mouse-down has just added (a path, not yet an image); it is not
    // owned and must outlive the tracker.
    PenTracker(TGPen &pen, PenInkSink &sink, const PenEvent &mouseDown);

    void enqueue(const PenEvent &event) { m_queue.push_back(event); }
    enum class Step { Tracking, Finished };
    // Takes every queued event; Finished once the mouse-up has been taken.
    Step processQueuedEvents();

    bool isFinished() const { return m_finished; }
    QPointF lastPoint() const { return m_lastPoint; }
    double lastFlushTime() const { return m_lastFlushTime; }
    int flushCount() const { return m_flushCount; }
    int overflowCount() const { return m_overflowCount; }
    int pointCount() const { return m_pointCount; }
    // The segment waiting for the next flush.
    const QPainterPath &segmentPath() const { return m_segmentPath; }
    // The mouse-up's location, for the mouse-up handler that turns the stroke into an image.
    QPointF mouseUpLocation() const { return m_mouseUpLocation; }

private:
    void takeBatch();

    TGPen &m_pen;
    PenInkSink &m_sink;
    std::deque<PenEvent> m_queue;
    std::vector<PenEvent> m_penBuffer; // empty between batches
    QPainterPath m_segmentPath;
    QPointF m_lastPoint;
    QPointF m_mouseUpLocation;
    double m_lastFlushTime = 0;
    int m_flushCount = 0;
    int m_overflowCount = 0;
    int m_pointCount = 0;
    bool m_finished = false;
};

// Ink on the content view: each segment's area is repainted at the flush, where the slide draws
// the pen with its growing path.
class ContentViewPenInk : public PenInkSink
{
public:
    explicit ContentViewPenInk(TGView &view);
    void strokeSegment(const QPainterPath &segment, const QColor &color, float lineWidth) override;
    void flushWindow() override;

private:
    TGView &m_view;
    QRectF m_dirtyRect;
};
