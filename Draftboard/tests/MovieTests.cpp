// The movie list panel and auto-play: the chain of delayed plays on a fake clock, ended by
// QuickTime end notifications, and the panel's rows and actions.
#include "CanvasEditFixture.h"

#include "Draftboard/media/EditorMovieList.h"
#include "Draftboard/media/MoviesController.h"
#include "Draftboard/media/TGMovieAutoPlayManager.h"
#include "Platform/TGNotificationCenter.h"
#include "Slidework/media/TGQuickTimeMovie.h"

#include <QTableWidget>
#include <QUrl>

#include <map>

namespace {

// Plays only when asked; playing until stopped.
class ScriptedMovie : public TGMovie
{
public:
    // The flag and the delay are stored as movie properties, so the manager under test finds them
    // on the movie itself. The delay is in seconds: a delay of 2 is expected to play at 2000 ms.
    ScriptedMovie(const QString &title, bool autoPlay, int delay)
        : TGMovie(QUrl::fromLocalFile(QStringLiteral("/media/%1.mov").arg(title)), QPointF())
    {
        setTitle(title);
        movieProperties().insert(TGMovieAutoplayKey, autoPlay ? 1 : 0);
        movieProperties().insert(TGMovieDelayKey, delay);
        setSize(QSizeF(160, 120));
    }
    void play() override
    {
        // Stays set until stop() is called. A posted end notification doesn't clear it, so a test
        // that wants the movie to count as ended has to stop it as well.
        m_active = true;
        ++playCount;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int playCount = 0;

private:
    bool m_active = false;
};

// A clock that moves only when the test says so.
class FakeClock : public TGMovieAutoPlayManager::DelayedPerformer
{
public:
    // Stores an absolute due time, so a delay of 1000 asked for at 5000 is due at 6000. The handle
    // is incremented before use: the first is 1 and 0 is never handed out.
    int performAfterDelay(int milliseconds, std::function<void()> call) override
    {
        m_calls.emplace(++m_lastHandle, Call { m_now + milliseconds, std::move(call) });
        return m_lastHandle;
    }
    // A handle that has already run or was never given out erases nothing.
    void cancel(int handle) override { m_calls.erase(handle); }
    // Takes a point in time, not a step, and runs what is due at or before it. Calls run in the
    // order they were scheduled, not by due time, because the map is sorted by handle.
    void advanceTo(int milliseconds)
    {
        m_now = milliseconds;
        for (auto it = m_calls.begin(); it != m_calls.end();) {
            if (it->second.due > m_now) {
                ++it;
                continue;
            }
            // The call is moved out and its entry erased before it runs, so pending() no longer
            // counts it. The call may schedule another play meanwhile, since inserting into a
            // std::map leaves the iterator valid.
            std::function<void()> call = std::move(it->second.call);
            it = m_calls.erase(it);
            call();
        }
    }
    std::size_t pending() const { return m_calls.size(); }

private:
    struct Call
    {
        int due;
        std::function<void()> call;
    };
    std::map<int, Call> m_calls;
    int m_now = 0;
    int m_lastHandle = 0;
};

class ListedMovies : public TGMovieListProvider
{
public:
    // Builds a new list on each call, so a change to the vector shows at the next request. The
    // pointers are borrowed: they last only as long as the entries in movies.
    QList<TGMovie *> movieObjects() const override
    {
        QList<TGMovie *> list;
        for (const auto &movie : movies)
            list.append(movie.get());
        return list;
    }
    std::vector<std::unique_ptr<ScriptedMovie>> movies;
};

// The sender is the address of a static int that belongs to no movie, so the tests pass only if
// the receivers act on an end without matching its sender to a movie.
void postMovieEnd()
{
    static int sender = 0;
    TGNotificationCenter::defaultCenter().postNotificationName(QTMovieDidEndNotification, &sender);
}

} // namespace

TEST(MovieAutoPlayTest, EachMovieStartsAfterItsDelayAndTheNextWhenAQuickTimeMovieEnds)
{
    ListedMovies list;
    list.movies.push_back(std::make_unique<ScriptedMovie>(QStringLiteral("A"), true, 2));
    list.movies.push_back(std::make_unique<ScriptedMovie>(QStringLiteral("Still"), false, 0));
    list.movies.push_back(std::make_unique<ScriptedMovie>(QStringLiteral("B"), true, 0));
    auto clock = std::make_unique<FakeClock>();
    // Taken before the clock is handed to the manager. Moving the unique_ptr doesn't move the
    // clock, so the reference holds as long as the manager keeps it.
    FakeClock &time = *clock;
    TGMovieAutoPlayManager manager(std::move(clock));
    manager.setDelegate(&list);

    manager.beginAutoPlayOfMoviesInList();
    // One millisecond before A's delay of 2 × 1000 ms is over, which pins the boundary from below.
    time.advanceTo(1999);
    EXPECT_EQ(list.movies[0]->playCount, 0);
    time.advanceTo(2000);
    EXPECT_EQ(list.movies[0]->playCount, 1) << "A after 2 s";
    EXPECT_EQ(list.movies[2]->playCount, 0) << "B waits for A's end";
    // The index is one past the movie that was started: A is at position 0 and the manager answers
    // 1, from where the search for the next auto-play movie goes on.
    EXPECT_EQ(manager.indexOfMoviePlaying(), 1);

    postMovieEnd();
    // The time doesn't move on, but a play scheduled now with no delay is due at 2000 + 0, so
    // advancing to the same moment is enough to run it.
    time.advanceTo(2000);
    EXPECT_EQ(list.movies[2]->playCount, 1) << "B as soon as A ends";
    EXPECT_EQ(list.movies[1]->playCount, 0) << "not an auto-play movie";

    // B was the last auto-play movie, so this end finishes the chain: the index goes back to
    // NotPlaying and no call is left on the clock.
    postMovieEnd();
    EXPECT_EQ(manager.indexOfMoviePlaying(), TGMovieAutoPlayManager::NotPlaying);
    EXPECT_EQ(time.pending(), 0u);
}

TEST(MovieAutoPlayTest, NothingPlaysWithoutAutoPlayMoviesAndARemovedMovieNeverHearsItsPlay)
{
    ListedMovies list;
    list.movies.push_back(std::make_unique<ScriptedMovie>(QStringLiteral("Off"), false, 0));
    auto clock = std::make_unique<FakeClock>();
    FakeClock &time = *clock;
    TGMovieAutoPlayManager manager(std::move(clock));
    manager.setDelegate(&list);
    manager.beginAutoPlayOfMoviesInList();
    EXPECT_EQ(manager.indexOfMoviePlaying(), TGMovieAutoPlayManager::NotPlaying);
    EXPECT_EQ(time.pending(), 0u);

    // Taken off the slide while its play is pending.
    list.movies.push_back(std::make_unique<ScriptedMovie>(QStringLiteral("Gone"), true, 3));
    manager.beginAutoPlayOfMoviesInList();
    ASSERT_EQ(manager.pendingPlayCount(), 1);
    // Keeps the movie alive outside the list so that its play count can still be read. The
    // moved-from entry is now null and is popped at once, or movieObjects() would list a null
    // movie.
    std::unique_ptr<ScriptedMovie> removed = std::move(list.movies.back());
    list.movies.pop_back();
    // The play was due at 3000, so it would have come by now had the movie still been in the list.
    time.advanceTo(5000);
    EXPECT_EQ(removed->playCount, 0);

    // Cancelled plays don't come, and the position stays for the next end.
    list.movies.push_back(std::make_unique<ScriptedMovie>(QStringLiteral("Later"), true, 1));
    // The clock stands at 5000, so this play is due at 6000. Advancing to 10000 would run it if
    // the cancel had left it pending.
    manager.beginAutoPlayOfMoviesInList();
    manager.cancelAutoPlay();
    time.advanceTo(10000);
    EXPECT_EQ(list.movies.back()->playCount, 0);
    // "Off" is at 0 and "Later" at 1, so one past the scheduled movie is 2, even though its play
    // was cancelled.
    EXPECT_EQ(manager.indexOfMoviePlaying(), 2);
}

namespace {

class MovieListTest : public CanvasEditFixture
{
protected:
    void TearDown() override
    {
        // The panel is reached through static functions and would outlive the test, so it is
        // closed while the fixture's editor and slide still exist.
        MoviesController::close();
        CanvasEditFixture::TearDown();
    }
    // The slide takes ownership, and the returned pointer is valid while the movie stays on it.
    // The movies have auto-play off, so they play only when a test or the panel asks.
    ScriptedMovie *addMovie(const QString &title)
    {
        auto movie = std::make_unique<ScriptedMovie>(title, false, 0);
        ScriptedMovie *added = movie.get();
        addDirectly(*slideController().clientSlide(), std::move(movie));
        return added;
    }
};

} // namespace

TEST_F(MovieListTest, ThePanelListsTheSlidesMoviesAndIgnoresIndexesThatAreNoRow)
{
    openSlideWithThreeObjects();
    ScriptedMovie *first = addMovie(QStringLiteral("First"));
    ScriptedMovie *second = addMovie(QStringLiteral("Second"));
    second->play();
    EditorMovieList movies(editor());
    movies.showMovieController();
    MoviesController *panel = MoviesController::moviesControllerRef();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(MoviesController::isVisible());
    // The slide also holds the fixture's three objects. Only movies get a row, so row numbers are
    // positions among the movies, not among the slide's objects.
    ASSERT_EQ(panel->movieListTable()->rowCount(), 2);
    EXPECT_EQ(panel->movieListTable()->item(0, 0)->text(), QStringLiteral("First"));
    // The image shows what the toggle would do: forward for a movie at rest, stop for the one that
    // is playing.
    EXPECT_EQ(panel->statusImageNameForRow(0), QStringLiteral("forward24"));
    EXPECT_EQ(panel->statusImageNameForRow(1), QStringLiteral("stop24"));

    // Nothing selected: the toggle passes the not-found index, which the editor ignores.
    EXPECT_EQ(panel->indexOfSelectedMovie(), MoviesController::NoSelection);
    panel->toggleMovie();
    // With two rows, 2 is the first index past the end.
    movies.moviesControllerRequestsToToggleMovieAtIndex(panel, 2);
    EXPECT_EQ(first->playCount, 0);
    panel->movieListTable()->selectRow(0);
    EXPECT_TRUE(first->isSelected()) << "selecting a row selects the movie";
    panel->toggleMovie();
    EXPECT_EQ(first->playCount, 1);
    EXPECT_EQ(panel->statusImageNameForRow(0), QStringLiteral("stop24"));

    // A QuickTime end reloads the list.
    first->stop();
    postMovieEnd();
    EXPECT_EQ(panel->statusImageNameForRow(0), QStringLiteral("forward24"));
}

TEST_F(MovieListTest, ClosingThePanelTellsTheDelegateWhileTheListCountsAsHidden)
{
    openSlideWithThreeObjects();
    struct Watcher : MoviesControllerCloseDelegate
    {
        void userDidCloseMovieController(MoviesController *) override
        {
            visibleWhenTold = MoviesController::isVisible();
            ++told;
        }
        // Starts as true, so the check for false can pass only if the delegate was called and saw
        // the panel as hidden.
        bool visibleWhenTold = true;
        int told = 0;
    } watcher;
    MoviesController *panel = MoviesController::show();
    panel->setDelegate(&watcher);
    // Closes the window itself rather than calling MoviesController::close(), which is the way a
    // user does it. The shared reference must be gone afterwards too.
    panel->movieControlPanel()->close();
    EXPECT_EQ(watcher.told, 1);
    EXPECT_FALSE(watcher.visibleWhenTold);
    EXPECT_EQ(MoviesController::moviesControllerRef(), nullptr);
    QCoreApplication::processEvents();
}
