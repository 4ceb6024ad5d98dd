/*
 * Turns queued mouse events into a growing pen stroke. processQueuedEvents works through the queue
 * in order and leaves runs of drags to takeBatch, which extends both the pen and the segment not
 * yet shown. The segment goes to the sink when enough event time has passed or the mouse comes up.
 * ContentViewPenInk gathers the segments' areas and asks for their repaint on the flush, so
 * strokeSegment must come before flushWindow.
 */
#include "Draftboard/insert/PenTracker.h"

#include "Draftboard/TGDraftboardLog.h"
#include "Slidework/objects/TGPen.h"
#include "Widgetry/TGView.h"

#include <QPainterPath>

#include <algorithm>

PenTracker::PenTracker(TGPen &pen, PenInkSink &sink, const PenEvent &mouseDown)
    : m_pen(pen)
    , m_sink(sink)
    , m_lastPoint(mouseDown.location)
    , m_lastFlushTime(mouseDown.timestamp)
{
    Q_ASSERT_X(
        pen.objectData().canConvert<QPainterPath>(), "PenTracker", "Image instead of Bezier path was used in drawing.");
    // Without a start point the first lineTo would draw from the origin.
    m_segmentPath.moveTo(mouseDown.location);
    m_penBuffer.reserve(penBufferCapacity);
}

PenTracker::Step PenTracker::processQueuedEvents()
{
    while (!m_finished && !m_queue.empty()) {
        // A copy, because pop_front destroys the queued event before its location is read.
        const PenEvent event = m_queue.front();
        switch (event.type) {
        case PenEventType::Dragged:
            // The buffer is empty here, so the batch takes at least the front event and the loop
            // moves on.
            takeBatch();
            break;
        case PenEventType::Up:
            m_queue.pop_front();
            m_mouseUpLocation = event.location;
            // No interval check here, so points held back since the last flush still reach the
            // screen.
            m_sink.strokeSegment(m_segmentPath, m_pen.color(), m_pen.lineWidth());
            m_segmentPath = QPainterPath(m_lastPoint);
            m_sink.flushWindow();
            ++m_flushCount;
            m_finished = true;
            break;
        case PenEventType::Other:
            m_queue.pop_front();
            break;
        }
    }
    return m_finished ? Step::Finished : Step::Tracking;
}

void PenTracker::takeBatch()
{
    while (!m_queue.empty() && m_queue.front().type == PenEventType::Dragged
        && static_cast<int>(m_penBuffer.size()) < penBufferCapacity) {
        m_penBuffer.push_back(m_queue.front());
        m_queue.pop_front();
    }
    if (!m_queue.empty() && m_queue.front().type == PenEventType::Dragged) {
        // The backlog of drags behind a full buffer goes: the line joins the kept points.
        const auto backlogEnd = std::find_if(m_queue.begin(), m_queue.end(),
            [](const PenEvent &queued) { return queued.type != PenEventType::Dragged; });
        // With 130 drags queued, 100 stay in the buffer, 30 are erased and the overflow count
        // rises by one. A mouse-up behind them survives.
        m_queue.erase(m_queue.begin(), backlogEnd);
        ++m_overflowCount;
        qCWarning(lcDraftboard).noquote() << QStringLiteral("Pen drawing buffer overflowed");
    }
    for (const PenEvent &buffered : m_penBuffer) {
        m_segmentPath.lineTo(buffered.location);
        m_pen.lineToPoint(buffered.location);
        m_lastPoint = buffered.location;
        ++m_pointCount;
    }
    // back() needs a filled buffer, which holds because the caller saw a drag at the front.
    const double batchTime = m_penBuffer.back().timestamp;
    m_penBuffer.clear();
    // After a flush at 1.000, a batch ending at 1.020 waits and one ending at 1.040 is drawn. The
    // new segment starts at the last point, so the pieces join.
    if (batchTime - m_lastFlushTime > flushInterval) {
        m_sink.strokeSegment(m_segmentPath, m_pen.color(), m_pen.lineWidth());
        m_segmentPath = QPainterPath(m_lastPoint);
        m_sink.flushWindow();
        ++m_flushCount;
        m_lastFlushTime = batchTime;
    }
}

ContentViewPenInk::ContentViewPenInk(TGView &view)
    : m_view(view)
{
}

void ContentViewPenInk::strokeSegment(const QPainterPath &segment, const QColor &, float lineWidth)
{
    // A width of 4 widens the area by 6 on each side. This also gives a level or upright line,
    // whose bounds have no height or width, an area that is not empty.
    const qreal margin = lineWidth + 2;
    m_dirtyRect |= segment.boundingRect().adjusted(-margin, -margin, margin, margin);
}

void ContentViewPenInk::flushWindow()
{
    if (m_dirtyRect.isEmpty())
        return;
    m_view.setNeedsDisplayInRect(m_dirtyRect);
    m_dirtyRect = QRectF();
}
