/*
 * Turns thumbnail requests into images without holding up the main thread. A request enters its ID
 * in m_priorities and in one of two queues; pump, started by a zero timer, takes IDs out again and
 * either completes them at once or hands a copy of the slide to the thread pool. Workers post
 * their image back to drawingFinished, which drops results of an outdated generation. The queues,
 * hashes and counters have no lock, so the public methods must be called on the main thread.
 */
#include "Draftboard/tree/SlideThumbnailLoader.h"

#include "Slidework/slide/TGSlideRenderer.h"
#include "Toolbelt/TGXMLElement.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QSizeF>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// How long one slice of main-thread work may take before the events get their turn again.
constexpr qint64 kSliceNanoseconds = 4'000'000;

// Kinds that are not safe to read or draw off the main thread: movies and Flash objects make
// windows or players when read from their element, link icons share a cache without a lock.
bool isMainThreadKind(const QString &type)
{
    for (const QLatin1String kind :
        { QLatin1String("Movie"), QLatin1String("ConfigurableFlashObject"), QLatin1String("ImageLink") }) {
        if (type.compare(kind, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QImage drawnThumbnail(const TGXMLElement *element)
{
    return TGSlideRenderer::newThumbnailImageForSlideElementScaleThumbnailSize(
        element, QSizeF(SlideThumbnailLoader::thumbnailSize()));
}

} // namespace

SlideThumbnailLoader::SlideThumbnailLoader(Sources sources, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{
    // maximumInFlight is twice this count, so with 0 pump would take nothing.
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    m_pool.setObjectName(QStringLiteral("slide thumbnails"));
}

SlideThumbnailLoader::~SlideThumbnailLoader()
{
    // Jobs not yet started are dropped first, so the wait covers just the running ones, which
    // still use this object.
    m_pool.clear();
    m_pool.waitForDone();
}

QSize SlideThumbnailLoader::thumbnailSize()
{
    return QSize(160, 120);
}

bool SlideThumbnailLoader::slideElementNeedsMainThread(const TGXMLElement &slideElement)
{
    const QList<TGXMLElement *> objects
        = slideElement.childElementsNamedRecursiveSearch(QStringLiteral("ScreenObject"), true);
    return std::any_of(objects.cbegin(), objects.cend(), [](const TGXMLElement *object) {
        return isMainThreadKind(object->stringValueOfAttributeForName(QStringLiteral("Type")));
    });
}

void SlideThumbnailLoader::setMaximumThreadCount(int count)
{
    m_pool.setMaxThreadCount(std::max(1, count));
}

void SlideThumbnailLoader::requestThumbnailForID(const QString &thumbnailID, Priority priority)
{
    if (thumbnailID.isEmpty() || m_cache.contains(thumbnailID))
        return;
    // A drawing under way answers the request only if it started from the current generation; ~0
    // stands for an ID that is not being drawn.
    if (m_drawing.value(thumbnailID, ~quint64(0)) == generationOf(thumbnailID))
        return;
    // A waiting ID is queued again only when it rises from Background to Visible. Its old entry
    // stays in the background queue, where takeNextPending skips it because the priority no longer
    // matches.
    const auto waiting = m_priorities.constFind(thumbnailID);
    if (waiting != m_priorities.constEnd() && (*waiting == Priority::Visible || priority == Priority::Background))
        return;
    m_priorities.insert(thumbnailID, priority);
    if (priority == Priority::Visible)
        m_visibleQueue.push_back(thumbnailID);
    else
        m_backgroundQueue.push_back(thumbnailID);
    schedulePump();
}

void SlideThumbnailLoader::requestThumbnailsForIDs(const QStringList &thumbnailIDs, Priority priority)
{
    for (const QString &thumbnailID : thumbnailIDs)
        requestThumbnailForID(thumbnailID, priority);
}

void SlideThumbnailLoader::thumbnailNeedsUpdateForID(const QString &thumbnailID)
{
    if (thumbnailID.isEmpty())
        return;
    m_cache.remove(thumbnailID);
    // Nothing takes the ID out of this set again, so later requests for it also go straight to
    // drawing.
    m_drawOnly.insert(thumbnailID);
    // A drawing started under generation 0 now fails the comparison with 1 in drawingFinished and
    // is dropped.
    m_generations[thumbnailID] += 1;
    // Ahead of everything else, even when it was waiting already.
    m_priorities.insert(thumbnailID, Priority::Visible);
    m_visibleQueue.push_front(thumbnailID);
    schedulePump();
}

void SlideThumbnailLoader::setThumbnailForID(const QString &thumbnailID, const QImage &image)
{
    if (thumbnailID.isEmpty())
        return;
    // Outdates a drawing under way, which would otherwise overwrite this image when it finishes.
    m_generations[thumbnailID] += 1;
    m_priorities.remove(thumbnailID);
    complete(thumbnailID, image);
}

void SlideThumbnailLoader::cancelPendingRequests()
{
    m_priorities.clear();
    m_visibleQueue.clear();
    m_backgroundQueue.clear();
}

void SlideThumbnailLoader::schedulePump()
{
    if (m_pumpScheduled)
        return;
    m_pumpScheduled = true;
    QTimer::singleShot(0, this, &SlideThumbnailLoader::pump);
}

int SlideThumbnailLoader::maximumInFlight() const
{
    // One more per thread waiting in the pool, so no thread idles between two slices.
    return 2 * m_pool.maxThreadCount();
}

bool SlideThumbnailLoader::takeNextPending(QString *thumbnailID)
{
    for (std::deque<QString> *queue : { &m_visibleQueue, &m_backgroundQueue }) {
        const Priority priority = queue == &m_visibleQueue ? Priority::Visible : Priority::Background;
        while (!queue->empty()) {
            const QString next = queue->front();
            queue->pop_front();
            const auto waiting = m_priorities.constFind(next);
            if (waiting == m_priorities.constEnd() || *waiting != priority)
                continue; // done meanwhile, or moved to the other queue
            m_priorities.erase(waiting);
            *thumbnailID = next;
            return true;
        }
    }
    return false;
}

void SlideThumbnailLoader::pump()
{
    // Cleared first, so a request made by a thumbnailReady receiver during this slice can schedule
    // the next one.
    m_pumpScheduled = false;
    QElapsedTimer slice;
    slice.start();
    QString thumbnailID;
    // takeNextPending comes last because it removes the ID it returns, which would be lost if
    // another condition then ended the loop. Time is checked between slides, so one slow slide can
    // overrun the 4 ms.
    while (
        m_inFlight < maximumInFlight() && slice.nsecsElapsed() < kSliceNanoseconds && takeNextPending(&thumbnailID)) {
        if (!m_drawOnly.contains(thumbnailID) && m_sources.storedThumbnail) {
            const QImage stored = m_sources.storedThumbnail(thumbnailID);
            if (!stored.isNull()) {
                complete(thumbnailID, stored);
                continue;
            }
        }
        std::unique_ptr<TGXMLElement> element
            = m_sources.slideElementCopy ? m_sources.slideElementCopy(thumbnailID) : nullptr;
        if (!element) {
            // No slide carries the ID (any more): nothing to draw, nothing to wait for.
            continue;
        }
        if (slideElementNeedsMainThread(*element)) {
            complete(thumbnailID, drawnThumbnail(element.get()));
            break; // one such slide per slice
        }
        startDrawing(thumbnailID, std::move(element));
    }
    // With the pool full no pump is scheduled here; drawingFinished does it once a place is free.
    if (!m_priorities.isEmpty() && m_inFlight < maximumInFlight())
        schedulePump();
}

void SlideThumbnailLoader::startDrawing(const QString &thumbnailID, std::unique_ptr<TGXMLElement> element)
{
    const quint64 generation = generationOf(thumbnailID);
    m_drawing.insert(thumbnailID, generation);
    ++m_inFlight;
    // QThreadPool keeps the job as a std::function, which must be copyable; a lambda holding a
    // unique_ptr is not.
    std::shared_ptr<TGXMLElement> shared(std::move(element));
    m_pool.start([this, thumbnailID, generation, shared] {
        const QImage image = drawnThumbnail(shared.get());
        // Queued to the main thread; the destructor waits for this job, so this object is there.
        QMetaObject::invokeMethod(
            this, [this, thumbnailID, generation, image] { drawingFinished(thumbnailID, generation, image); },
            Qt::QueuedConnection);
    });
}

void SlideThumbnailLoader::drawingFinished(const QString &thumbnailID, quint64 generation, const QImage &image)
{
    --m_inFlight;
    // Two drawings of one ID can overlap: if generation 1 started while 0 was still running, the
    // end of 0 must leave the entry of 1 in place.
    if (m_drawing.value(thumbnailID, ~quint64(0)) == generation)
        m_drawing.remove(thumbnailID);
    if (generation == generationOf(thumbnailID))
        complete(thumbnailID, image);
    if (!m_priorities.isEmpty())
        schedulePump();
}

void SlideThumbnailLoader::complete(const QString &thumbnailID, const QImage &image)
{
    // Cached before the signal, so receivers find the ID done. A null image is kept too, which
    // stops a slide that cannot be drawn from being tried at every request.
    m_cache.insert(thumbnailID, image);
    Q_EMIT thumbnailReady(thumbnailID, image);
}
