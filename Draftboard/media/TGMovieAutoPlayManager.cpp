/*
 * Walks the delegate's movie list from a saved position, schedules the next auto-play movie
 * through the delayed performer and looks that movie up again before playing it. The end-of-movie
 * notification moves the chain on, so each step schedules at most one movie. Pending plays are
 * keyed by the performer's handle, which links a scheduled call to its movie and lets it be
 * cancelled.
 */
#include "Draftboard/media/TGMovieAutoPlayManager.h"

#include "Slidework/media/TGMovie.h"
#include "Slidework/media/TGQuickTimeMovie.h"

#include <QTimer>

#include <map>

namespace {

class TimerPerformer : public TGMovieAutoPlayManager::DelayedPerformer
{
public:
    int performAfterDelay(int milliseconds, std::function<void()> call) override
    {
        const int handle = ++m_lastHandle;
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        // The timer is both sender and context, so destroying it in cancel() also drops the
        // connection and the call stored in it.
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, handle, call = std::move(call)] {
            // The fired timer is released after its call has run; the call may cancel others.
            auto it = m_timers.find(handle);
            if (it == m_timers.end())
                return;
            // The timer is still emitting here, so it is deleted later from the event loop. The
            // entry goes before the call runs, so the call may cancel its own handle or schedule a
            // new one.
            it->second.release()->deleteLater();
            m_timers.erase(it);
            call();
        });
        timer->start(milliseconds);
        m_timers.emplace(handle, std::move(timer));
        return handle;
    }
    void cancel(int handle) override { m_timers.erase(handle); }

private:
    std::map<int, std::unique_ptr<QTimer>> m_timers;
    int m_lastHandle = 0;
};

} // namespace

TGMovieAutoPlayManager::TGMovieAutoPlayManager()
    : TGMovieAutoPlayManager(std::make_unique<TimerPerformer>())
{
}

TGMovieAutoPlayManager::TGMovieAutoPlayManager(std::unique_ptr<DelayedPerformer> performer)
    : m_performer(std::move(performer))
{
    m_movieDidEndObserver = TGNotificationCenter::defaultCenter().addObserver(
        QTMovieDidEndNotification, nullptr, [this](const TGNotification &) { movieDidEnd(); });
}

TGMovieAutoPlayManager::~TGMovieAutoPlayManager()
{
    TGNotificationCenter::defaultCenter().removeObserver(m_movieDidEndObserver);
    for (auto it = m_pendingPlays.cbegin(); it != m_pendingPlays.cend(); ++it)
        m_performer->cancel(it.key());
}

void TGMovieAutoPlayManager::beginAutoPlayOfMoviesInList()
{
    m_indexOfMoviePlaying = 0;
    autoPlayNextMovieInList();
}

void TGMovieAutoPlayManager::autoPlayNextMovieInList()
{
    if (!m_delegate)
        return;
    const QList<TGMovie *> movies = m_delegate->movieObjects();
    // For a list of auto, plain, auto, the first pass schedules row 0 and stores 1; the next skips
    // row 1, schedules row 2 and stores 3; the one after finds nothing and stores NotPlaying. That
    // value is beyond any list size, so later end notifications schedule nothing.
    for (int index = m_indexOfMoviePlaying; index >= 0 && index < movies.size(); ++index) {
        TGMovie *movie = movies.at(index);
        if (!movie || !movie->autoPlay())
            continue;
        // The handle is known only once performAfterDelay() returns, so the call reads it through
        // a shared int. A performer must therefore not run the call before returning. Delays are
        // in seconds: 3 becomes 3000 ms, and a negative one counts as 0.
        auto handle = std::make_shared<int>(0);
        *handle = m_performer->performAfterDelay(
            qMax(0, movie->delay()) * 1000, [this, handle] { playIfStillListed(*handle); });
        m_pendingPlays.insert(*handle, { movie, movie->screenObjectID() });
        m_indexOfMoviePlaying = index + 1;
        return;
    }
    m_indexOfMoviePlaying = NotPlaying;
}

void TGMovieAutoPlayManager::playIfStillListed(int handle)
{
    // An unknown handle yields a default entry with a null movie, which ends the call below.
    const PendingPlay pending = m_pendingPlays.take(handle);
    if (!m_delegate || !pending.movie)
        return;
    // Compared by address and ID: a new movie at a freed address is not the one that was asked.
    for (TGMovie *movie : m_delegate->movieObjects()) {
        // The stored pointer may dangle by now, so it is only compared; the ID is read from the
        // listed movie.
        if (movie == pending.movie && movie->screenObjectID() == pending.screenObjectID) {
            movie->play();
            return;
        }
    }
}

void TGMovieAutoPlayManager::movieDidEnd()
{
    autoPlayNextMovieInList();
}

void TGMovieAutoPlayManager::cancelAutoPlay()
{
    for (auto it = m_pendingPlays.cbegin(); it != m_pendingPlays.cend(); ++it)
        m_performer->cancel(it.key());
    m_pendingPlays.clear();
}

void TGMovieAutoPlayManager::stopAllMovies()
{
    if (!m_delegate)
        return;
    for (TGMovie *movie : m_delegate->movieObjects()) {
        if (movie)
            movie->stop();
    }
}
