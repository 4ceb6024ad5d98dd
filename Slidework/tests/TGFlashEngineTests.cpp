// Flash movies and dynamic Flash objects on a slide view, played by the Flash engine itself with
// small movies the tests write. The engine starts once per process; the tests share it.

#include "FlashKit/ESFlashView.h"
#include "Slidework/media/TGDynamicFlashObject.h"
#include "Slidework/media/TGFlashMovie.h"
#include "Slidework/objects/TGScreenObjectDelegate.h"
#include "TGMediaTestSupport.h"
#include "Testkit/TGTestSWF.h"
#include "Toolbelt/TGFileManager.h"
#include "Widgetry/TGView.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stores the codes in the order they arrive, so one comparison of the list shows both which
// changes were reported and that none came twice.
class ChangeRecorder : public TGScreenObjectChangeDelegate
{
public:
    void screenObjectDidChange(TGScreenObject *, TGScreenObjectChange code) override { codes.append(code); }
    QList<int> codes;
};

// Each channel may be off by up to 15, since a rendered colour needn't match exactly. Alpha is not
// compared.
bool nearColor(const QColor &actual, const QColor &expected)
{
    return qAbs(actual.red() - expected.red()) < 16 && qAbs(actual.green() - expected.green()) < 16
        && qAbs(actual.blue() - expected.blue()) < 16;
}

// The test movies carry their data and answer as Base64 of UTF-8 text, while the checks below
// expect plain XML from the object.
QString base64(const QString &xml)
{
    return QString::fromLatin1(xml.toUtf8().toBase64());
}

// Ownership moves only after the cast has succeeded. If the file makes another kind of movie, the
// first pointer still owns it and deletes it on return.
template <class Kind> std::unique_ptr<Kind> movieOnFile(const QByteArray &bytes, const QString &extension)
{
    std::unique_ptr<TGMovie> movie = TGMovie::movieForPath(TGMediaTest::mediaFile(bytes, extension));
    auto *kind = dynamic_cast<Kind *>(movie.get());
    if (!kind)
        return nullptr;
    movie.release();
    return std::unique_ptr<Kind>(kind);
}

class TGFlashEngineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without the engine a local run skips these tests, but a CI run fails, so a broken setup
        // there can't pass unnoticed. Both macros return from SetUp, and nothing below runs.
        if (TGFileManager::flashEngineDirectory().isNull()) {
            if (qEnvironmentVariableIsSet("CI"))
                FAIL() << "The Flash engine is not installed (scripts/setup installs it)";
            GTEST_SKIP() << "The Flash engine is not installed (scripts/setup installs it)";
        }
        // The factory and the failure flag are static and outlive a test. Both are reset before
        // initFlash(), so that the assertion judges this start and not an earlier one.
        ESFlashView::setPlayerFactory({});
        TGFlashMovie::setFailedInit(false);
        TGFlashMovie::initFlash(); // finds the engine: no alert
        ASSERT_FALSE(TGFlashMovie::failedInit());
        m_window.resize(800, 600);
        m_slideView.show();
        m_window.show();
    }

    // The slide at half size in a window.
    QWidget m_window;
    // Must stay declared after m_window. Members are destroyed in reverse order, so the view
    // leaves its parent first; otherwise the window would delete a child that is also a member
    // here.
    TGView m_slideView { QRectF(0, 0, 800, 600), QSizeF(1600, 1200), {}, &m_window };
};

} // namespace

TEST_F(TGFlashEngineTest, ADynamicObjectExchangesItsConfigurationAndTakesItsPosterWhenReady)
{
    TGTestSWF::Movie movie;
    movie.shape = QColor(30, 60, 210);
    movie.data = base64(QStringLiteral("<Config><Item>1</Item></Config>"));
    movie.answer = base64(QStringLiteral("<Answer>42</Answer>"));
    auto tdo = movieOnFile<TGDynamicFlashObject>(TGTestSWF::movieData(movie), QStringLiteral("tdo"));
    ASSERT_TRUE(tdo);
    ChangeRecorder recorder;
    tdo->setDelegate(&recorder);
    // The delegate and the frame come before the superview, because placing the object is what
    // loads it and starts the way to the poster.
    tdo->setFrame(QRectF(100, 100, 400, 300));
    tdo->setSuperview(&m_slideView);
    // Loaded, handed its own data back, and running until it reports that it is ready.
    EXPECT_TRUE(tdo->isActive());
    EXPECT_EQ(tdo->callFlashFunctionNamed(QStringLiteral("<invoke name=\"GetXML\"/>")),
        QStringLiteral("<Config><Item>1</Item></Config>"));

    // The wait keeps the event loop running, so the movie can report that it is ready, and it ends
    // as soon as a code arrives or after 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&recorder] { return !recorder.codes.isEmpty(); }, 5000));
    EXPECT_EQ(recorder.codes, QList<int> { TGScreenObjectPosterImageIsReadyChange });
    EXPECT_FALSE(tdo->isActive());
    EXPECT_EQ(tdo->configurationData(), QStringLiteral("<Config><Item>1</Item></Config>"));
    const QImage poster = tdo->posterImage();
    // The poster has the frame's size in slide units, not the 200 x 150 pixels the view shows. The
    // assertion also guards the pixel read at its centre.
    ASSERT_EQ(poster.size(), QSize(400, 300));
    EXPECT_PRED2(nearColor, poster.pixelColor(200, 150), movie.shape);
    EXPECT_EQ(tdo->answer(), QStringLiteral("<Answer>42</Answer>"));

    // A double click plays it with the stored data until it is stopped.
    tdo->setConfigurationData(QStringLiteral("<Config><Item>2</Item></Config>"));
    tdo->performDoubleClickAction();
    EXPECT_TRUE(tdo->isActive());
    EXPECT_TRUE(tdo->flashMovieWin()->isVisible());
    EXPECT_EQ(tdo->callFlashFunctionNamed(QStringLiteral("<invoke name=\"GetXML\"/>")),
        QStringLiteral("<Config><Item>2</Item></Config>"));
    tdo->performDoubleClickAction();
    EXPECT_FALSE(tdo->isActive());
    tdo->cleanUp();
}

TEST_F(TGFlashEngineTest, AFlashMovieTakesItsNaturalSizeAndASnapshotPosterThenPlaysOverItsFrame)
{
    TGTestSWF::Movie movie;
    movie.size = QSize(320, 240);
    movie.shape = QColor(200, 40, 40);
    // With no ready report to wait for, the poster has to come from a snapshot.
    movie.reportsReady = false;
    auto flash = movieOnFile<TGFlashMovie>(TGTestSWF::movieData(movie), QStringLiteral("swf"));
    ASSERT_TRUE(flash);
    ChangeRecorder recorder;
    flash->setDelegate(&recorder);
    flash->setSuperview(&m_slideView);
    // No frame was set, so the movie takes the 320 x 240 written into the file.
    EXPECT_EQ(flash->size(), QSizeF(320, 240));
    ASSERT_TRUE(QTest::qWaitFor([&flash] { return !flash->posterImage().isNull(); }, 5000));
    EXPECT_FALSE(flash->isActive());
    EXPECT_EQ(recorder.codes, QList<int> { TGScreenObjectPosterImageIsReadyChange });
    EXPECT_EQ(flash->posterImage().size(), QSize(320, 240));
    EXPECT_PRED2(nearColor, flash->posterImage().pixelColor(160, 120), movie.shape);

    flash->moveTo(QPointF(400, 200));
    flash->play();
    ASSERT_TRUE(flash->isActive());
    EXPECT_TRUE(flash->flashMovieWin()->isVisible());
    EXPECT_EQ(flash->flashMovieWin()->frame(), QRectF(200, 100, 160, 120)); // in the view's pixels
    QTest::qWait(200);
    const QImage shown = m_window.grab().toImage();
    // The window covers x from 200 to 360 and y from 100 to 220, so (280, 160) is its centre.
    EXPECT_PRED2(nearColor, shown.pixelColor(280, 160), movie.shape);
    flash->stop();
    EXPECT_FALSE(flash->flashMovieWin()->isVisible());
    flash->cleanUp();
}
