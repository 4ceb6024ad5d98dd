// QuickTime movies played for real with Qt Multimedia, on a short clip that ffmpeg makes once for
// the whole suite.

#include "Medialib/TGMediaManager.h"
#include "Slidework/media/TGMultimediaMoviePlayer.h"
#include "Slidework/media/TGQuickTimeMovie.h"
#include "Slidework/objects/TGScreenObjectDelegate.h"
#include "TGMediaTestSupport.h"
#include "Testkit/TGTestMovieClip.h"
#include "Testkit/TGTestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The clip is filled with this colour, and the poster test expects it back at the centre of the
// picture.
const QColor kClipColor(40, 110, 200);

// Keeps the codes in order of arrival, so comparing the whole list catches a repeated notification
// as well as a missing one.
class ChangeRecorder : public TGScreenObjectChangeDelegate
{
public:
    void screenObjectDidChange(TGScreenObject *, TGScreenObjectChange code) override { codes.append(code); }
    QList<int> codes;
};

// Each channel must differ by less than 20, so against a red of 40 the values 21 to 59 pass and 60
// fails. Alpha is not compared.
bool nearColor(const QColor &actual, const QColor &expected)
{
    // The clip is stored as YUV: colours come back close, not exact.
    return qAbs(actual.red() - expected.red()) < 20 && qAbs(actual.green() - expected.green()) < 20
        && qAbs(actual.blue() - expected.blue()) < 20;
}

class TGQuickTimePlaybackTest : public testing::Test
{
protected:
    // Runs once before the first test. A failure to make the clip is stored here rather than
    // asserted, and SetUp then reports it in each test.
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        const QString clip = s_folder->filePath(QStringLiteral("clip.mp4"));
        QString error;
        s_made = TGTestMovieClip::makeClip(clip, QSize(160, 120), 0.6, kClipColor, &error);
        s_error = error.toStdString();
        // Tests open the path the media manager returns, not the one in the temporary folder. It
        // stays empty if the clip could not be made.
        if (s_made)
            s_clipPath = TGMediaManager::addMovieWithPathForActivityID(clip, QStringLiteral("PLAYBACK"));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    // A fatal failure here makes googletest skip the test body, so no test runs on a missing clip.
    void SetUp() override { ASSERT_TRUE(s_made) << s_error; }

    // A movie on the file, once its file is open.
    static std::unique_ptr<TGQuickTimeMovie> openedMovie(const QString &path, ChangeRecorder *recorder = nullptr)
    {
        std::unique_ptr<TGMovie> movie = TGMovie::movieForPath(path);
        auto *quickTime = dynamic_cast<TGQuickTimeMovie *>(movie.get());
        // The unique_ptr still owns the movie at this point, so returning early for another kind
        // of movie, or one without a player, deletes it. Ownership passes to the narrower pointer
        // after this check.
        if (!quickTime || !quickTime->moviePlayer())
            return nullptr;
        movie.release();
        std::unique_ptr<TGQuickTimeMovie> opened(quickTime);
        // The delegate has to be in place before the wait below, because changes sent while the
        // file opens would otherwise go unrecorded.
        if (recorder)
            opened->setDelegate(recorder);
        // qWaitFor keeps the event loop running, which the player needs to make progress. The
        // damaged file comes through here too, so isLoaded() must also turn true when opening
        // fails. A timeout marks the test as failed but still returns the movie.
        EXPECT_TRUE(QTest::qWaitFor([&opened] { return opened->moviePlayer()->isLoaded(); }, 10000));
        return opened;
    }

    static inline QTemporaryDir *s_folder = nullptr;
    static inline bool s_made = false;
    static inline std::string s_error;
    static inline QString s_clipPath;
};

} // namespace

TEST_F(TGQuickTimePlaybackTest, AClipOpensWithItsSizeDurationAndPoster)
{
    ChangeRecorder recorder;
    std::unique_ptr<TGQuickTimeMovie> movie = openedMovie(s_clipPath, &recorder);
    ASSERT_TRUE(movie);
    EXPECT_FALSE(movie->moviePlayer()->hasFailed());
    EXPECT_EQ(movie->size(), QSizeF(160, 120));
    // The clip is made 0.6 s long, and its length in milliseconds may be off by 100 either way.
    EXPECT_GE(movie->length(), 500);
    EXPECT_LE(movie->length(), 700);
    const QImage poster = movie->posterImage();
    ASSERT_FALSE(poster.isNull());
    EXPECT_EQ(poster.size(), QSize(160, 120));
    EXPECT_PRED2(nearColor, poster.pixelColor(80, 60), kClipColor);
    EXPECT_EQ(recorder.codes, QList<int> { TGScreenObjectPosterImageIsReadyChange });
}

TEST_F(TGQuickTimePlaybackTest, ItPlaysInItsViewAndEndsByItself)
{
    std::unique_ptr<TGQuickTimeMovie> movie = openedMovie(s_clipPath);
    ASSERT_TRUE(movie);
    QWidget slideView;
    slideView.resize(400, 300);
    slideView.show();
    movie->setSuperview(&slideView);
    movie->play();
    ASSERT_TRUE(movie->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&movie] { return movie->moviePlayer()->positionInMilliseconds() > 0; }, 5000));
    EXPECT_TRUE(movie->movieView()->currentFrame().isValid());
    // The end takes the live view away.
    EXPECT_TRUE(QTest::qWaitFor([&movie] { return !movie->isActive(); }, 5000));
    // slideView is declared after movie and so is destroyed first; cleaning up here happens while
    // both still exist.
    movie->cleanUp();
}

TEST_F(TGQuickTimePlaybackTest, WithRepeatItLoopsAndTheControllerBarDrivesIt)
{
    std::unique_ptr<TGQuickTimeMovie> movie = openedMovie(s_clipPath);
    ASSERT_TRUE(movie);
    QWidget slideView;
    slideView.resize(400, 300);
    slideView.show();
    movie->setSuperview(&slideView);
    // Both properties are inserted before play(), and the looping and the bar are checked right
    // after it.
    movie->movieProperties().insert(TGMovieRepeatKey, 1);
    movie->movieProperties().insert(TGMovieShowControllerKey, 1);
    movie->play();
    ASSERT_TRUE(movie->isActive());
    EXPECT_TRUE(movie->moviePlayer()->loops());
    EXPECT_EQ(movie->movieView()->height(), 120 + TGMovieView::controllerBarHeight);
    // Without repeat the movie would have ended by itself within this time, as the test above
    // shows.
    QTest::qWait(1300); // over twice the clip's length
    EXPECT_TRUE(movie->isActive());
    EXPECT_TRUE(movie->moviePlayer()->isPlaying());

    // The button is looked up by its object name, so renaming it in the bar breaks this test.
    auto *playButton = movie->movieView()->controllerBar()->findChild<QToolButton *>(QStringLiteral("playButton"));
    ASSERT_NE(playButton, nullptr);
    // The movie is playing, so this click must pause it. The pause may arrive late and is waited
    // for, while stop() below must take effect at once.
    playButton->click();
    EXPECT_TRUE(QTest::qWaitFor([&movie] { return !movie->moviePlayer()->isPlaying(); }, 2000));
    movie->stop();
    EXPECT_FALSE(movie->isActive());
    movie->cleanUp();
}

TEST_F(TGQuickTimePlaybackTest, ADamagedFileFailsClearlyWithAPlaceholder)
{
    // The literal is split because the f that follows would be read as another hex digit of the \x
    // escape. QByteArrayLiteral takes its length from the array, so the leading zero bytes don't
    // cut it short.
    const QString damaged = TGMediaTest::mediaFile(QByteArrayLiteral("\0\0\0\x18"
                                                                     "ftypmp42 but nothing after it"),
        QStringLiteral("mp4"));
    // Capturing must start before the movie is opened, or the message would be missed.
    TGLogCapture log;
    ChangeRecorder recorder;
    std::unique_ptr<TGQuickTimeMovie> movie = openedMovie(damaged, &recorder);
    ASSERT_TRUE(movie);
    EXPECT_TRUE(movie->moviePlayer()->hasFailed());
    EXPECT_TRUE(log.contains(QStringLiteral("could not be opened")));
    EXPECT_EQ(movie->posterImage(), TGQuickTimeMovie::placeholderPosterImage());
    EXPECT_EQ(movie->size(), QSizeF(0, 0));
    EXPECT_EQ(movie->length(), 0);
    // A failed opening also announces its poster exactly once, so a delegate waiting for one gets
    // the placeholder.
    EXPECT_EQ(recorder.codes, QList<int> { TGScreenObjectPosterImageIsReadyChange });
}
