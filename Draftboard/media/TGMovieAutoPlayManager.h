#pragma once

#include "Platform/TGNotificationCenter.h"

#include <QHash>
#include <QString>

#include <climits>
#include <functional>
#include <memory>

class TGMovie;
class TGMovieListProvider;

// Plays a slide's auto-play movies one after another: each after its own delay, the next one
// when a QuickTime movie ends. The list comes from the delegate (the canvas editor).
class TGMovieAutoPlayManager
{
public:
    static constexpr int NotPlaying = INT_MAX;

    // Runs a call after a delay; the handle cancels it. The default uses one timer per call,
    // which dies with its call; tests put a clock of their own.
    class DelayedPerformer
    {
    public:
        virtual ~DelayedPerformer() = default;
        virtual int performAfterDelay(int milliseconds, std::function<void()> call) = 0;
        virtual void cancel(int handle) = 0;
    };

    TGMovieAutoPlayManager();
    explicit TGMovieAutoPlayManager(std::unique_ptr<DelayedPerformer> performer);
    ~TGMovieAutoPlayManager();
    TGMovieAutoPlayManager(const TGMovieAutoPlayManager &) = delete;
    TGMovieAutoPlayManager &operator=(const TGMovieAutoPlayManager &) = delete;

    // Not owned; without a delegate every operation does nothing.
    void setDelegate(TGMovieListProvider *delegate) { m_delegate = delegate; }

    void beginAutoPlayOfMoviesInList();
    // The next auto-play movie from the search position is asked to play after its delay.
    void autoPlayNextMovieInList();
    // Any QuickTime movie's end advances the chain.
    void movieDidEnd();
    // Pending plays are dropped; the position stays.
    void cancelAutoPlay();
    void stopAllMovies();

    int indexOfMoviePlaying() const { return m_indexOfMoviePlaying; }
    int pendingPlayCount() const { return m_pendingPlays.size(); }

private:
    struct PendingPlay
    {
        const TGMovie *movie = nullptr;
        quint64 screenObjectID = 0;
    };
    // The movie plays only while it is still in the list: a movie taken off the slide meanwhile
    // never hears its delayed play.
    void playIfStillListed(int handle);

    TGMovieListProvider *m_delegate = nullptr;
    int m_indexOfMoviePlaying = NotPlaying;
    std::unique_ptr<DelayedPerformer> m_performer;
    QHash<int, PendingPlay> m_pendingPlays;
    TGNotificationCenter::Token m_movieDidEndObserver = 0;
};
