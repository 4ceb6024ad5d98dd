// The Flash engine itself, with small movies written by the tests: loading, ExternalInterface
// both ways, snapshots and clicks. The engine starts once per process (most of a second); the
// tests share it.

#include "FlashKit/ESFlashView.h"
#include "FlashKit/ESWebFlashPlayer.h"
#include "Testkit/TGTestSWF.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGFileManager.h"

#include <QMouseEvent>
#include <QTest>
#include <QWebEngineView>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Keeps the requests a movie sends to its host, in order of arrival. It must outlive the view it
// is set on, so the tests declare it before the view.
class CallRecorder : public ESFlashViewDelegate
{
public:
    QString flashViewCallFunction(ESFlashView *, const QString &request) override
    {
        requests.append(request);
        // The movie gets no answer back from its calls, so nothing in these tests depends on this
        // text.
        return QStringLiteral("ok");
    }
    QStringList requests;
};

// Stands in for the window around a Flash view and notes the mouse events that reach it. Neither
// handler calls the base class, so the events end here.
class PressRecorder : public QWidget
{
public:
    QList<QEvent::Type> presses;

protected:
    void mousePressEvent(QMouseEvent *) override { presses.append(QEvent::MouseButtonPress); }
    void mouseDoubleClickEvent(QMouseEvent *) override { presses.append(QEvent::MouseButtonDblClick); }
};

// Compares colours channel by channel with some tolerance, since a drawn page needn't give back
// exact values. A difference of 15 passes and 16 fails: for a red of 220, 205 is near and 204 is
// not.
bool nearColor(const QColor &actual, const QColor &expected)
{
    return qAbs(actual.red() - expected.red()) < 16 && qAbs(actual.green() - expected.green()) < 16
        && qAbs(actual.blue() - expected.blue()) < 16;
}

// Points Flash views at the installed engine for the length of one test and gives them a visible
// window to lie in.
class ESWebFlashPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString engine = TGFileManager::flashEngineDirectory();
        // On a build server a missing engine is a failure, so these tests can't drop out unnoticed
        // there; elsewhere they are skipped. Both macros return from SetUp at once.
        if (engine.isNull()) {
            if (qEnvironmentVariableIsSet("CI"))
                FAIL() << "The Flash engine is not installed (scripts/setup installs it)";
            GTEST_SKIP() << "The Flash engine is not installed (scripts/setup installs it)";
        }
        ESFlashView::setPluginPath(engine);
        m_window.resize(400, 300);
        m_window.show();
    }
    // Runs after a skipped or failed SetUp too, and keeps the engine path from carrying over into
    // other tests of the process.
    void TearDown() override { ESFlashView::setPluginPath(QString()); }

    // A view in the window, not transparent, so the movie's background shows too.
    std::unique_ptr<ESFlashView> view(CallRecorder *recorder)
    {
        auto flashView = std::make_unique<ESFlashView>(QRectF(10, 10, 200, 150), &m_window);
        flashView->setTransparent(false);
        flashView->setDelegate(recorder);
        flashView->show();
        return flashView;
    }

    // The fixture's window outlives the views, which are local to each test. A view therefore
    // leaves its parent before the window would delete its children.
    PressRecorder m_window;
};

} // namespace

TEST_F(ESWebFlashPlayerTest, AMovieLoadsAndTalksWithItsHostBothWays)
{
    CallRecorder recorder;
    std::unique_ptr<ESFlashView> flashView = view(&recorder);
    // Makes sure the view really plays through the web engine; otherwise the checks below would
    // test some other player.
    ASSERT_TRUE(dynamic_cast<ESWebFlashPlayer *>(flashView->player()));
    TGTestSWF::Movie movie;
    movie.shape = QColor(220, 30, 30);
    movie.data = QStringLiteral("PENvbmZpZy8+");
    movie.answer = QStringLiteral("PEFuc3dlci8+");
    ASSERT_TRUE(flashView->loadMovieAtURLWithBaseURL(
        TGTestSWF::movieData(movie), QUrl::fromLocalFile(QStringLiteral("/media/m.swf")), QUrl()));
    // The movie keeps its default size of 200 by 150 pixels, so the bottom is 3000 twips and the
    // right 4000.
    EXPECT_EQ(flashView->originalRect(), (std::array<qint32, 4> { 0, 0, 150 * 20, 200 * 20 }));

    EXPECT_EQ(flashView->callFunction(QStringLiteral("<invoke name=\"GetData\"/>")),
        QStringLiteral("<string>PENvbmZpZy8+</string>"));
    EXPECT_EQ(flashView->callFunction(QStringLiteral("<invoke name=\"GetAnswer\" returntype=\"xml\"/>")),
        QStringLiteral("<string>PEFuc3dlci8+</string>"));
    // Before any SetData the movie answers with its initial XML, escaped because it travels as the
    // text of a string element.
    EXPECT_EQ(flashView->callFunction(QStringLiteral("<invoke name=\"GetXML\"/>")),
        QStringLiteral("<string>&lt;xml/&gt;</string>"));
    // SetData answers nothing; what it was given comes back from GetXML.
    EXPECT_EQ(
        flashView->callFunction(QStringLiteral(
            "<invoke name=\"SetData\"><arguments><string><Config>1 &amp; 2</Config></string></arguments></invoke>")),
        QStringLiteral("<undefined/>"));
    // The stored text still contains &amp;, and escaping it once more for the answer turns that
    // into &amp;amp;.
    EXPECT_EQ(flashView->callFunction(QStringLiteral("<invoke name=\"GetXML\"/>")),
        QStringLiteral("<string>&lt;Config&gt;1 &amp;amp; 2&lt;/Config&gt;</string>"));
    // A function the movie doesn't offer answers nothing.
    EXPECT_EQ(flashView->callFunction(QStringLiteral("<invoke name=\"Missing\"/>")), QString());

    // The movie's own call reached the host through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&recorder] { return !recorder.requests.isEmpty(); }, 5000));
    EXPECT_EQ(recorder.requests.first(), QStringLiteral("<invoke name=\"flashready\" returntype=\"xml\"></invoke>"));

    flashView->play();
    // Gives the page time to draw before the picture is taken.
    QTest::qWait(100);
    const QImage snapshot = flashView->snapshotOriginalSize();
    // Asserted first, so that the pixel read below, at the middle of the movie, lies inside the
    // image.
    ASSERT_EQ(snapshot.size(), QSize(200, 150));
    EXPECT_PRED2(nearColor, snapshot.pixelColor(100, 75), movie.shape);
}

TEST_F(ESWebFlashPlayerTest, AFurtherMovieReplacesTheFirstAndHiddenViewsKeepRunning)
{
    CallRecorder recorder;
    std::unique_ptr<ESFlashView> flashView = view(&recorder);
    TGTestSWF::Movie first;
    first.shape = QColor(30, 180, 30);
    ASSERT_TRUE(flashView->loadMovieAtURLWithBaseURL(TGTestSWF::movieData(first), QUrl(), QUrl()));
    // Hidden, the view still loads and runs its movie: the page waits out of sight.
    flashView->hide();
    TGTestSWF::Movie second;
    second.shape = QColor(30, 30, 200);
    second.size = QSize(100, 80);
    ASSERT_TRUE(flashView->loadMovieAtURLWithBaseURL(TGTestSWF::movieData(second), QUrl(), QUrl()));
    EXPECT_EQ(flashView->originalRect(), (std::array<qint32, 4> { 0, 0, 80 * 20, 100 * 20 }));
    // Each of the two loads brings one call from its movie, so the second request shows that the
    // second movie ran while the view was hidden.
    ASSERT_TRUE(QTest::qWaitFor([&recorder] { return recorder.requests.size() == 2; }, 5000));
    QTest::qWait(100);
    const QImage snapshot = flashView->snapshotOriginalSize();
    // The picture has the movie's size of 100 by 80, not the view's 200 by 150.
    ASSERT_EQ(snapshot.size(), QSize(100, 80));
    EXPECT_PRED2(nearColor, snapshot.pixelColor(50, 40), second.shape);

    // What isn't a Flash movie is refused before the engine sees it.
    TGLogCapture log;
    EXPECT_FALSE(flashView->loadMovieAtURLWithBaseURL(QByteArrayLiteral("GIF89a, not a movie"), QUrl(), QUrl()));
    EXPECT_TRUE(log.contains(QStringLiteral("is not a Flash movie")));
    // The refused load leaves no earlier movie behind to answer: GetData, which the test movies
    // offer, now returns nothing.
    EXPECT_EQ(flashView->callFunction(QStringLiteral("<invoke name=\"GetData\"/>")), QString());
}

TEST_F(ESWebFlashPlayerTest, PressesAndDoubleClicksOnThePageReachTheViewsWindow)
{
    CallRecorder recorder;
    std::unique_ptr<ESFlashView> flashView = view(&recorder);
    ASSERT_TRUE(flashView->loadMovieAtURLWithBaseURL(TGTestSWF::movieData(), QUrl(), QUrl()));
    auto *player = static_cast<ESWebFlashPlayer *>(flashView->player());
    ASSERT_NE(player->webView(), nullptr);
    EXPECT_EQ(player->webView()->parentWidget(), flashView.get());
    // A QWebEngineView takes its input through a child widget, its focus proxy. Events sent to the
    // view itself would not pass through the page.
    QWidget *page = player->webView()->focusProxy();
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseDClick(page, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(m_window.presses.contains(QEvent::MouseButtonPress));
    // Exactly one, so a double click that was forwarded twice would fail here.
    EXPECT_EQ(m_window.presses.count(QEvent::MouseButtonDblClick), 1);
}
