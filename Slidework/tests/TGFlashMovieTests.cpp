/*
 * Checks Flash movies on a slide view against a recorded player: the fixture's record() sets the
 * natural size a movie reports and counts loads and stops. A movie is made from a path, given a
 * frame and a delegate, and then placed on the view, which loads it and schedules a poster for a
 * moment later. Tests that need the poster, or want that step out of the way before playing,
 * therefore wait about 300 ms first. Further tests cover version rules, alerts, XML round trips
 * and reading on a worker thread. Alerts need their answer queued before the call that raises
 * them.
 */
#include "Slidework/media/TGFlashMovie.h"

#include "Platform/TGModal.h"
#include "Slidework/objects/TGScreenObjectDelegate.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideRenderer.h"
#include "TGFlashTestSupport.h"
#include "TGMediaTestSupport.h"
#include "Testkit/TGScopedEnvironment.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGView.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace TGFlashTest;
using TGMediaTest::mediaFile;

namespace {

// Keeps every code in order. An empty list matters too: some tests use it to show that no change
// was reported.
class ChangeRecorder : public TGScreenObjectChangeDelegate
{
public:
    void screenObjectDidChange(TGScreenObject *, TGScreenObjectChange code) override { codes.append(code); }
    QList<int> codes;
};

// Uses EXPECT and a null return because a fatal assertion can't be used in a function that returns
// a value; callers assert on the result. The movie is released from its first owner only once the
// cast is known to have worked.
std::unique_ptr<TGFlashMovie> flashMovie(const QByteArray &bytes = QByteArrayLiteral("FWS movie"))
{
    std::unique_ptr<TGMovie> movie = TGMovie::movieForPath(mediaFile(bytes, QStringLiteral("swf")));
    auto *flash = dynamic_cast<TGFlashMovie *>(movie.get());
    EXPECT_NE(flash, nullptr);
    if (!flash)
        return nullptr;
    movie.release();
    return std::unique_ptr<TGFlashMovie>(flash);
}

class TGFlashMovieTests : public FlashTest
{
protected:
    // Shows a 1600 x 1200 slide in 800 x 600 pixels, so slide lengths are halved on screen. As a
    // member of the fixture it outlives the movies that the tests create as locals.
    TGView m_slideView { QRectF(0, 0, 800, 600), QSizeF(1600, 1200), {} };
};

} // namespace

TEST(TGFlashMovieVersionTests, PluginVersionsChooseTheCheckAndThePosterPath)
{
    struct Row
    {
        const char *version;
        bool tooOld;
        bool snapshotPoster;
    };
    // The two answers are independent: "11" is too old yet takes a snapshot, while "9.0.15" is
    // accepted and doesn't. Snapshots begin between 11.3 and 11.4 and also apply to 12.0.
    const Row rows[] = {
        { "10.1.102.64", false, false },
        { "11.3.300", false, false },
        { "11", true, true }, // read as 11.7; without a "." too old for the start-up check
        { "11.4.402", false, true },
        { "12.0", false, true },
        { "", true, true },
        { "9.0.15", false, false },
        { "8.0.24", true, false },
        { "10", true, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.version);
        EXPECT_EQ(TGFlashMovie::isFLashTooOld(QString::fromLatin1(row.version)), row.tooOld);
        EXPECT_EQ(TGFlashMovie::takesSnapshotPosterForVersion(QString::fromLatin1(row.version)), row.snapshotPoster);
    }
    // Only the first two numbers count for the poster. With no version at all the pair is 11 and
    // 7, which leads to the snapshot path.
    EXPECT_EQ(TGFlashMovie::posterVersionForVersionString(QStringLiteral("10.1.102.64")), std::make_pair(10, 1));
    EXPECT_EQ(TGFlashMovie::posterVersionForVersionString(QString()), std::make_pair(11, 7));
}

TEST_F(TGFlashMovieTests, WithoutAFlashPlayerTheCheckAlertsAndTheViewLoadsNothing)
{
    QTemporaryDir noEngine;
    ASSERT_TRUE(noEngine.isValid());
    // Points the engine lookup at an empty folder, so the result doesn't depend on what is
    // installed on the machine.
    TGScopedEnvironment engine("TANAGER_FLASH_ENGINE_DIR", QFile::encodeName(noEngine.path()));
    TGModal::clearPresentedRequests();
    // The alert takes its answer from this queue, so the answer has to be there before initFlash()
    // runs.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    TGFlashMovie::setFailedInit(false);
    TGFlashMovie::initFlash();
    EXPECT_TRUE(TGFlashMovie::failedInit());
    // last() needs a list that isn't empty, so a missing alert has to stop the test here.
    ASSERT_FALSE(TGModal::presentedRequests().isEmpty());
    EXPECT_EQ(TGModal::presentedRequests().last().title, QStringLiteral("Flash not installed"));
    EXPECT_TRUE(ESFlashView::pluginPath().isEmpty());

    // With neither a factory nor an engine there is nothing to play with. Loading reports false,
    // and the later calls give empty results.
    ESFlashView::setPlayerFactory({});
    ESFlashView view;
    EXPECT_FALSE(view.loadMovieAtURLWithBaseURL(QByteArrayLiteral("FWS"), QUrl::fromLocalFile("/tmp/x.swf"), QUrl()));
    EXPECT_TRUE(view.callFunction(QStringLiteral("<invoke name=\"GetData\"/>")).isEmpty());
    EXPECT_TRUE(view.snapshotOriginalSize().isNull());
}

TEST_F(TGFlashMovieTests, SwfFilesInAnyCaseAreFlashMoviesThatStartTransparent)
{
    for (const char *name : { "a.swf", "b.SWF", "c.Swf" }) {
        // The class is chosen by the extension alone, in any mix of cases; the test creates no
        // file at these paths.
        std::unique_ptr<TGMovie> movie = TGMovie::movieForPath(QStringLiteral("/media/") + QLatin1String(name));
        auto *flash = dynamic_cast<TGFlashMovie *>(movie.get());
        ASSERT_NE(flash, nullptr) << name;
        EXPECT_TRUE(flash->flashMovieView()->isTransparent());
        EXPECT_EQ(flash->flashMovieView()->scaleType(), 3);
        EXPECT_FALSE(flash->isActive());
        EXPECT_EQ(flash->movieProperties().value(TGMovieAutoplayKey).toInt(), 1);
    }
}

TEST_F(TGFlashMovieTests, ZeroSizedMovieTakesItsNaturalSizeFittedIntoTheSlide)
{
    struct Row
    {
        int width, height;
        QSizeF fitted;
    };
    // Width and height shrink by one factor and small movies are not enlarged: 3200 x 1200 is
    // halved to 1600 x 600 to fit the width, 1000 x 2400 is halved to 500 x 1200 to fit the
    // height, and 800 x 600 stays.
    const Row rows[] = { { 800, 600, { 800, 600 } }, { 3200, 1200, { 1600, 600 } }, { 1000, 2400, { 500, 1200 } } };
    for (const Row &row : rows) {
        // The rectangle is in twentieths of a pixel with the height before the width, so 800 x 600
        // becomes { 0, 0, 12000, 16000 }. It has to be set before the movie is placed, as that is
        // when the size is read.
        record().originalRect = { 0, 0, row.height * 20, row.width * 20 };
        auto movie = flashMovie();
        ASSERT_TRUE(movie);
        movie->setSuperview(&m_slideView);
        EXPECT_EQ(movie->size(), row.fitted) << row.width << " x " << row.height;
        movie->cleanUp();
    }
}

TEST_F(TGFlashMovieTests, PlacingLoadsStopsAndTakesASnapshotPosterAfterAShortPlay)
{
    auto movie = flashMovie();
    ASSERT_TRUE(movie);
    ChangeRecorder recorder;
    movie->setDelegate(&recorder);
    movie->setFrame(QRectF(100, 50, 400, 300));
    movie->setSuperview(&m_slideView);
    EXPECT_EQ(record().loads, 1);
    EXPECT_EQ(movie->size(), QSizeF(400, 300)); // a stored size is kept
    // No plug-in version: the snapshot is taken a moment later.
    EXPECT_TRUE(movie->posterImage().isNull());
    QTest::qWait(350);
    EXPECT_FALSE(movie->isActive());
    ASSERT_FALSE(movie->posterImage().isNull());
    // The snapshot has a size of its own and is not cut down to the 400 x 300 frame.
    EXPECT_EQ(movie->posterImage().size(), QSize(800, 600));
    EXPECT_EQ(movie->posterImage().pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(recorder.codes, QList<int> { TGScreenObjectPosterImageIsReadyChange });

    // The slide asks for posters before drawing off screen: only movies without one reload.
    TGSlide slide;
    // The slide takes over the ownership below, so this plain pointer is kept for the final
    // cleanUp(). It stays valid as long as the slide holds the movie.
    TGFlashMovie *raw = movie.get();
    std::unique_ptr<TGScreenObject> owned = std::move(movie);
    ASSERT_TRUE(slide.addObject(owned));
    TGSlideRenderer::generatePosters<TGFlashMovie>(&slide);
    // The movie already has its poster, so the count still stands at the one load from placing it.
    EXPECT_EQ(record().loads, 1);
    raw->cleanUp();
}

TEST_F(TGFlashMovieTests, PlayingLaysTheWindowOverTheFrameAndAResizeFollows)
{
    auto movie = flashMovie();
    ASSERT_TRUE(movie);
    m_slideView.show();
    movie->setFrame(QRectF(200, 100, 400, 300));
    movie->play();
    EXPECT_FALSE(movie->isActive()); // nowhere to be shown yet
    movie->setSuperview(&m_slideView);
    // Lets the poster step run to its end first, so that the checks below see only the effect of
    // play().
    QTest::qWait(300);
    movie->play();
    ASSERT_TRUE(movie->isActive());
    EXPECT_EQ(movie->flashMovieWin()->parentWindow(), &m_slideView);
    EXPECT_TRUE(movie->flashMovieWin()->isVisible()); // attached and on screen
    EXPECT_TRUE(movie->flashMovieView()->isVisible());
    // The view shows slide space at half size.
    EXPECT_EQ(movie->flashMovieWin()->frame(), QRectF(100, 50, 200, 150));
    // At 1600 x 1200 pixels the scale becomes 1, and the window has to follow without another call
    // to play().
    m_slideView.resize(1600, 1200);
    EXPECT_EQ(movie->flashMovieWin()->frame(), QRectF(200, 100, 400, 300));
    movie->moveTo(QPointF(0, 0));
    EXPECT_EQ(movie->flashMovieWin()->frame(), QRectF(0, 0, 400, 300));
    movie->stop();
    EXPECT_FALSE(movie->isActive());
    // A lower bound is enough, because the poster step may have stopped the player as well.
    EXPECT_GE(record().stops, 1);
    movie->cleanUp();
    EXPECT_EQ(movie->flashMovieWin(), nullptr);
}

TEST_F(TGFlashMovieTests, ChangingPlayTransparentlyRemakesThePosterAndKeepsPlaying)
{
    auto movie = flashMovie();
    ASSERT_TRUE(movie);
    movie->setFrame(QRectF(0, 0, 400, 300));
    movie->setSuperview(&m_slideView);
    QTest::qWait(300);
    // Taken after the first poster is done, so the later checks count only the loads caused by
    // changed properties.
    const int loads = record().loads;

    QVariantMap properties = movie->movieProperties();
    properties.insert(TGMoviePlayTransparentlyKey, 1);
    movie->setMovieProperties(properties); // the view starts transparent: nothing to do
    EXPECT_EQ(record().loads, loads);

    movie->play();
    properties.insert(TGMoviePlayTransparentlyKey, 0);
    movie->setMovieProperties(properties);
    // Leaving transparent mode loads the movie exactly once more. The old poster is dropped at
    // once and the new one comes a moment later, while the movie counts as active throughout.
    EXPECT_EQ(record().loads, loads + 1);
    EXPECT_FALSE(movie->flashMovieView()->isTransparent());
    EXPECT_TRUE(movie->posterImage().isNull());
    EXPECT_TRUE(movie->isActive());
    QTest::qWait(300);
    EXPECT_FALSE(movie->posterImage().isNull());
    movie->cleanUp();
}

TEST_F(TGFlashMovieTests, PlayTransparentlyIsWrittenAndReadBack)
{
    auto movie = flashMovie();
    ASSERT_TRUE(movie);
    movie->setTitle(QStringLiteral("Intro"));
    // Writes straight into the movie's own map, so the change isn't passed through
    // setMovieProperties().
    movie->movieProperties().insert(TGMoviePlayTransparentlyKey, 2); // not exactly 1: "False"
    auto element = movie->screenObjectXMLElement();
    EXPECT_EQ(element->stringValueOfAttributeForName(QStringLiteral("Type")), QStringLiteral("Movie"));
    const TGXMLElement *properties
        = element->firstChildElementNamedRecursiveSearch(QStringLiteral("Properties"), false);
    ASSERT_NE(properties, nullptr);
    const QList<TGXMLElement *> children = properties->childElements();
    ASSERT_FALSE(children.isEmpty());
    // PlayTransparently has to be the last property; the second read below relies on this when it
    // detaches the last child.
    EXPECT_EQ(children.last()->name(), QStringLiteral("PlayTransparently"));
    EXPECT_EQ(children.last()->stringValue(), QStringLiteral("False"));

    auto read = TGSlide::screenObjectForElement(*element);
    auto *flash = dynamic_cast<TGFlashMovie *>(read.get());
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->title(), QStringLiteral("Intro"));
    // The 2 was written as "False" and comes back as 0, so only the yes or no survives a round
    // trip.
    EXPECT_EQ(flash->movieProperties().value(TGMoviePlayTransparentlyKey).toInt(), 0);
    EXPECT_FALSE(flash->flashMovieView()->isTransparent());

    // Without the element the view stays as made.
    children.last()->detach();
    auto plain = TGSlide::screenObjectForElement(*element);
    auto *plainFlash = dynamic_cast<TGFlashMovie *>(plain.get());
    ASSERT_NE(plainFlash, nullptr);
    EXPECT_TRUE(plainFlash->flashMovieView()->isTransparent());
    // A missing element leaves the key out altogether and doesn't store a 0, which would make the
    // view opaque.
    EXPECT_FALSE(plainFlash->movieProperties().contains(TGMoviePlayTransparentlyKey));
}

TEST_F(TGFlashMovieTests, OnlyTheMediaFolderFileIsLoadedAndAFailedLoadIsLogged)
{
    // Has to exist before the movie is placed, since the message is logged during that call.
    TGLogCapture log;
    std::unique_ptr<TGMovie> movie = TGMovie::movieForPath(QStringLiteral("/elsewhere/../missing.swf"));
    auto *flash = dynamic_cast<TGFlashMovie *>(movie.get());
    ASSERT_NE(flash, nullptr);
    flash->setFileReference(QString()); // names no media file
    flash->setFrame(QRectF(0, 0, 10, 10));
    flash->setSuperview(&m_slideView);
    // The load fails before it reaches the player, which is why the count stays at 0 while the log
    // has the message.
    EXPECT_EQ(record().loads, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to load flash movie at URL")));
    flash->cleanUp();
}

TEST_F(TGFlashMovieTests, LockedMovieIgnoresTheDoubleClick)
{
    auto movie = flashMovie();
    ASSERT_TRUE(movie);
    int calls = 0;
    // The address of the counter serves as the target, and the function is what gets called. It
    // runs within the double click, so the count can be checked straight away.
    movie->setTargetDoubleClickAction(&calls, [&calls](TGMovie *) { ++calls; });
    movie->setLocked(true);
    movie->performDoubleClickAction();
    EXPECT_EQ(calls, 0);
    movie->setLocked(false);
    movie->performDoubleClickAction();
    EXPECT_EQ(calls, 1);
}

namespace {

// The handlers don't call the base class, so a click is only noted and has no further effect.
// Positions are in the view's own pixels. Double clicks need their own handler because Qt delivers
// them as a separate event.
class ClickRecordingView : public TGView
{
public:
    using TGView::TGView;
    QList<QPointF> clicks;
    QList<QPointF> doubleClicks;

protected:
    void mousePressEvent(QMouseEvent *event) override { clicks.append(event->position()); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { doubleClicks.append(event->position()); }
};

} // namespace

TEST_F(TGFlashMovieTests, AClickOnAPlayingMovieAlsoReachesTheSlideView)
{
    // As large as the slide itself, so the scale is 1 and slide units equal pixels in the sums
    // below.
    ClickRecordingView slideView(QRectF(0, 0, 1600, 1200), QSizeF(1600, 1200), {});
    slideView.show();
    auto movie = flashMovie();
    ASSERT_TRUE(movie);
    movie->setFrame(QRectF(200, 100, 400, 300));
    movie->setSuperview(&slideView);
    QTest::qWait(300);
    movie->play();
    ASSERT_TRUE(movie->isActive());
    QTest::mouseClick(movie->flashMovieView(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    ASSERT_EQ(slideView.clicks.size(), 1);
    // The click at (10, 20) in the movie is moved by the frame's corner: 200 + 10 = 210 and 100 +
    // 20 = 120.
    EXPECT_EQ(slideView.clicks.first(), QPointF(210, 120));
    // A double click arrives as one.
    QTest::mouseDClick(movie->flashMovieView(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    ASSERT_EQ(slideView.doubleClicks.size(), 1);
    // Worked out the same way: 200 + 30 = 230 and 100 + 40 = 140.
    EXPECT_EQ(slideView.doubleClicks.first(), QPointF(230, 140));
    movie->cleanUp();
}

TEST_F(TGFlashMovieTests, AMovieDiscardedBeforeItsPosterStepIsNotTouched)
{
    ChangeRecorder recorder;
    {
        // The inner block destroys the movie while its poster step is still pending. The recorder
        // lives outside the block, so it would notice a late report.
        auto movie = flashMovie();
        ASSERT_TRUE(movie);
        movie->setDelegate(&recorder);
        movie->setFrame(QRectF(0, 0, 100, 100));
        movie->setSuperview(&m_slideView);
    }
    // Waits past the moment when the poster step would have run; a step that still used the
    // deleted movie would show up here.
    QTest::qWait(300);
    EXPECT_TRUE(recorder.codes.isEmpty());
}

TEST_F(TGFlashMovieTests, FlashElementsAreReadWhereNoWidgetsCanBeMade)
{
    const QString swf = mediaFile(QByteArrayLiteral("FWS worker"), QStringLiteral("swf"));
    const QString tdo = mediaFile(QByteArrayLiteral("FWS worker tdo"), QStringLiteral("tdo"));
    QStringList written;
    // Both kinds are written on the main thread first, which gives the texts the worker's output
    // is compared with.
    for (const QString &path : { swf, tdo }) {
        std::unique_ptr<TGMovie> movie = TGMovie::movieForPath(path);
        movie->setTitle(QStringLiteral("Worker"));
        movie->setFrame(QRectF(10, 20, 300, 200));
        movie->movieProperties().insert(TGMoviePlayTransparentlyKey, 1);
        written.append(movie->screenObjectXMLElement()->XMLString());
    }
    // A thumbnail worker reads them on a thread of its own, where widgets can't be made.
    QStringList readBack;
    // Starts as true and is cleared by the worker's first statement, so the final check also fails
    // if the worker never ran.
    bool hadWindow = true;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        hadWindow = false;
        for (const QString &xml : written) {
            std::unique_ptr<TGScreenObject> object = TGSlide::screenObjectForElement(*TGMediaTest::parsed(xml));
            auto *flash = dynamic_cast<TGFlashMovie *>(object.get());
            // An element read as some other type is skipped. Its text is then missing from
            // readBack, and the comparison at the end fails.
            if (!flash)
                continue;
            hadWindow = hadWindow || flash->flashMovieWin() || flash->flashMovieView();
            // Playing and drawing without a window must do no harm and must not change what is
            // written afterwards.
            flash->play();
            QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&canvas);
            flash->drawWithControlKnobs(&painter, false);
            readBack.append(flash->screenObjectXMLElement()->XMLString());
        }
    }));
    worker->start();
    // Waiting for the thread to finish is what makes it right to read hadWindow and readBack here
    // without a lock. The limit is 10 seconds.
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_FALSE(hadWindow);
    // The order counts as well as the text: first the swf, then the tdo.
    EXPECT_EQ(readBack, written);
}

TEST_F(TGFlashMovieTests, PluginBundleVersionIsReadAndAnOldOneIsRefusedWithAnAlert)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString bundle = folder.filePath(QStringLiteral("Flash Player.plugin"));
    ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Contents")));
    QFile plist(bundle + QStringLiteral("/Contents/Info.plist"));
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
    plist.write("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleName</key><string>Flash</string>"
                "<key>CFBundleVersion</key><string>8.0.24</string></dict></plist>");
    // Closing writes out what is still buffered, so the reader finds the whole file.
    plist.close();
    EXPECT_EQ(TGFlashMovie::getFlashPlayerVersion(bundle), QStringLiteral("8.0.24"));
    // A bundle that doesn't exist gives a null version and not just an empty text.
    EXPECT_TRUE(TGFlashMovie::getFlashPlayerVersion(folder.filePath(QStringLiteral("none"))).isNull());

    // Drops alerts left by earlier tests, since exactly one is expected below.
    TGModal::clearPresentedRequests();
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    TGFlashMovie::setFailedInit(false);
    // 8.0.24 is also refused in the version table above; here the refusal sets the failure flag
    // and shows the alert as well.
    EXPECT_FALSE(TGFlashMovie::isAppropriateFlashInstalled(bundle));
    EXPECT_TRUE(TGFlashMovie::failedInit());
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    EXPECT_EQ(TGModal::presentedRequests().first().title, QStringLiteral("Flash version is too old"));
    EXPECT_TRUE(
        TGModal::presentedRequests().first().message.endsWith(QStringLiteral("Current flash version is: 8.0.24")));
}

TEST_F(TGFlashMovieTests, OffscreenPosterIsTakenAtOnceAtTheFittedSize)
{
    // A natural size of 3200 x 1200 in twentieths of a pixel, again with the height first.
    record().originalRect = { 0, 0, 1200 * 20, 3200 * 20 };
    auto movie = flashMovie();
    ASSERT_TRUE(movie);
    ChangeRecorder recorder;
    movie->setDelegate(&recorder);
    movie->setFrame(QRectF(0, 0, 10, 10));
    // Naming the base class skips the Flash movie's own setSuperview(), which would load the movie
    // at once and schedule a poster. The load counted below therefore comes from the off-screen
    // call alone.
    movie->TGMovie::setSuperview(&m_slideView); // placed without loading
    movie->generatePosterInOffscreenWindow();
    EXPECT_EQ(record().loads, 1);
    // Checked without any waiting, as the poster must be there when the call returns. It has the
    // natural size halved to fit the slide, not the 10 x 10 of the frame.
    EXPECT_EQ(movie->posterImage().size(), QSize(1600, 600));
    // A poster made on request is not reported to the delegate, unlike the one taken after
    // placing.
    EXPECT_TRUE(recorder.codes.isEmpty());
}
