#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <memory>

class TGXMLElement;

// The thumbnails of the slide trees, made as they are needed and kept by thumbnail ID. A request
// is answered from the cache, else from the activity's stored thumbnail, else by drawing the
// slide on a pool of worker threads (one per core), so the window never waits for a slide to be
// drawn. Rows on screen ask with Visible priority and go before the rest. Everything but the
// drawing runs on the main thread, in short slices between events.
class SlideThumbnailLoader : public QObject
{
    Q_OBJECT

public:
    enum class Priority { Background, Visible };

    // Both are asked on the main thread. storedThumbnail: the activity's saved image of the ID
    // (null when there is none). slideElementCopy: a copy of the slide element of the ID, which
    // the worker may keep (nullptr when no slide has that ID).
    struct Sources
    {
        std::function<QImage(const QString &thumbnailID)> storedThumbnail;
        std::function<std::unique_ptr<TGXMLElement>(const QString &thumbnailID)> slideElementCopy;
    };

    explicit SlideThumbnailLoader(Sources sources, QObject *parent = nullptr);
    // Waits for the slides being drawn (at most one per thread) and drops the rest.
    ~SlideThumbnailLoader() override;

    // The size the trees show: a slide's 4:3 at 160 x 120.
    static QSize thumbnailSize();
    // Whether a slide element must be drawn on the main thread: movies and Flash objects make
    // windows of their own when they are read, link icons are cached for the main thread only.
    static bool slideElementNeedsMainThread(const TGXMLElement &slideElement);

    int maximumThreadCount() const { return m_pool.maxThreadCount(); }
    void setMaximumThreadCount(int count);

    // Done: the cache holds the ID (its image may be null when the slide could not be drawn).
    bool hasThumbnailForID(const QString &thumbnailID) const { return m_cache.contains(thumbnailID); }
    QImage thumbnailForID(const QString &thumbnailID) const { return m_cache.value(thumbnailID); }

    // Nothing for an ID that is done; a Visible request moves a waiting one to the front.
    void requestThumbnailForID(const QString &thumbnailID, Priority priority);
    void requestThumbnailsForIDs(const QStringList &thumbnailIDs, Priority priority);
    // The slide has changed: its image is drawn anew (the stored one is out of date), first in line.
    void thumbnailNeedsUpdateForID(const QString &thumbnailID);
    // An image made elsewhere (the canvas editor's) replaces whatever was cached or under way.
    void setThumbnailForID(const QString &thumbnailID, const QImage &image);
    // Drops every waiting request; slides being drawn finish, their images are kept.
    void cancelPendingRequests();

    // Nothing waiting and nothing being drawn.
    bool isIdle() const { return pendingCount() == 0 && m_inFlight == 0; }
    int pendingCount() const { return int(m_priorities.size()); }

Q_SIGNALS:
    // On the main thread; image is null when the slide could not be drawn.
    void thumbnailReady(const QString &thumbnailID, const QImage &image);

private:
    void schedulePump();
    void pump();
    bool takeNextPending(QString *thumbnailID);
    void startDrawing(const QString &thumbnailID, std::unique_ptr<TGXMLElement> element);
    void drawingFinished(const QString &thumbnailID, quint64 generation, const QImage &image);
    void complete(const QString &thumbnailID, const QImage &image);
    quint64 generationOf(const QString &thumbnailID) const { return m_generations.value(thumbnailID); }
    int maximumInFlight() const;

    Sources m_sources;
    QThreadPool m_pool;
    QHash<QString, QImage> m_cache;
    // Waiting IDs and their priority; the queues may hold IDs that left or changed priority.
    QHash<QString, Priority> m_priorities;
    std::deque<QString> m_visibleQueue;
    std::deque<QString> m_backgroundQueue;
    // Being drawn, with the generation their result must match to count.
    QHash<QString, quint64> m_drawing;
    QHash<QString, quint64> m_generations;
    // Drawn anew: the stored image is not asked for.
    QSet<QString> m_drawOnly;
    int m_inFlight = 0;
    bool m_pumpScheduled = false;
};
