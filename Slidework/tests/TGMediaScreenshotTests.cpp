// A slide with a playing movie and a playing Flash movie, as a person sees it: the window is
// grabbed and written as "playing-slide.png" to $TANAGER_TEST_OUTPUT_DIR (else the test's own
// temporary folder).

#include "FlashKit/ESFlashView.h"
#include "Medialib/TGMediaManager.h"
#include "Slidework/media/TGFlashMovie.h"
#include "Slidework/media/TGQuickTimeMovie.h"
#include "TGMediaTestSupport.h"
#include "Testkit/TGTestMovieClip.h"
#include "Testkit/TGTestSWF.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/TGFileManager.h"
#include "Widgetry/TGView.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

// Draws what the editor's content view would: the page and the objects' posters.
class SlideDrawing : public TGViewDrawingDelegate
{
public:
    // Painting is in page units (1600 x 1200), not window pixels. The passed rectangle is ignored,
    // so every call repaints the whole page, background first, and the posters land on top of it.
    void drawInRectOfView(QPainter *painter, const QRectF &, TGView *) override
    {
        painter->fillRect(QRectF(0, 0, 1600, 1200), QColor(245, 240, 225));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(64);
        painter->setFont(font);
        painter->setPen(QColor(40, 40, 40));
        painter->drawText(QRectF(80, 60, 1440, 120), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Movies play"));
        for (TGMovie *movie : movies)
            movie->drawWithControlKnobs(painter, true);
    }
    // Borrowed pointers: the test's unique_ptrs own the movies. The list stays empty until the
    // Flash poster exists, so earlier paints show only the page and its title.
    QList<TGMovie *> movies;
};

// Each channel may differ by at most 23: a red of 230 accepts 207 but not 206. An exact match
// would be too strict for a clip that has been through lossy video encoding.
bool nearColor(const QColor &actual, const QColor &expected)
{
    return qAbs(actual.red() - expected.red()) < 24 && qAbs(actual.green() - expected.green()) < 24
        && qAbs(actual.blue() - expected.blue()) < 24;
}

} // namespace

TEST(TGMediaScreenshotTest, ASlideWithAPlayingMovieAndAPlayingFlashMovie)
{
    // Without the engine a developer's run is skipped, but a CI run fails, so a missing
    // installation there can't pass unnoticed.
    if (TGFileManager::flashEngineDirectory().isNull()) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "The Flash engine is not installed (scripts/setup installs it)";
        GTEST_SKIP() << "The Flash engine is not installed (scripts/setup installs it)";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QColor clipColor(230, 150, 30);
    const QString clip = folder.filePath(QStringLiteral("clip.mp4"));
    QString error;
    ASSERT_TRUE(TGTestMovieClip::makeClip(clip, QSize(320, 240), 3.0, clipColor, &error)) << error.toStdString();
    const QString stored = TGMediaManager::addMovieWithPathForActivityID(clip, QStringLiteral("SCREENSHOT"));

    TGTestSWF::Movie flashMovie;
    flashMovie.size = QSize(400, 300);
    flashMovie.background = QColor(20, 20, 60);
    flashMovie.shape = QColor(60, 170, 90);
    flashMovie.reportsReady = false;
    const QString swf = TGMediaTest::mediaFile(TGTestSWF::movieData(flashMovie), QStringLiteral("swf"));

    // The factory and the failure flag are static, so values set by an earlier test in the same
    // process would carry over. Both are set here before initFlash() runs.
    ESFlashView::setPlayerFactory({});
    TGFlashMovie::setFailedInit(false);
    TGFlashMovie::initFlash();

    QWidget window;
    window.resize(800, 600);
    // The 800 x 600 view shows a 1600 x 1200 page, so one window pixel covers two page units. The
    // sample points at the end depend on this scale.
    TGView slideView(QRectF(0, 0, 800, 600), QSizeF(1600, 1200), {}, &window);
    SlideDrawing drawing;
    slideView.setDelegate(&drawing);
    window.show();

    std::unique_ptr<TGMovie> quickTime = TGMovie::movieForPath(stored);
    auto *movie = dynamic_cast<TGQuickTimeMovie *>(quickTime.get());
    ASSERT_TRUE(movie && movie->moviePlayer());
    // Loading finishes asynchronously; qWaitFor keeps the event loop running and gives up after
    // ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([movie] { return movie->moviePlayer()->isLoaded(); }, 10000));
    movie->setFrame(QRectF(80, 300, 640, 480));
    movie->movieProperties().insert(TGMovieShowControllerKey, 1);
    movie->setSuperview(&slideView);

    std::unique_ptr<TGMovie> flashObject = TGMovie::movieForPath(swf);
    auto *flash = dynamic_cast<TGFlashMovie *>(flashObject.get());
    ASSERT_TRUE(flash);
    flash->setFrame(QRectF(880, 300, 640, 480));
    flash->setSuperview(&slideView);
    ASSERT_TRUE(QTest::qWaitFor([flash] { return !flash->posterImage().isNull(); }, 5000));
    drawing.movies = { movie, flash };

    movie->play();
    flash->play();
    ASSERT_TRUE(movie->isActive());
    ASSERT_TRUE(flash->isActive());
    // Lets the event loop run so that both players can put a picture on screen before the grab.
    QTest::qWait(600);
    const QImage shot = window.grab().toImage();

    const QString outputDirectory = qEnvironmentVariableIsSet("TANAGER_TEST_OUTPUT_DIR")
        ? qEnvironmentVariable("TANAGER_TEST_OUTPUT_DIR")
        : tgTestHomeDirectory();
    QDir().mkpath(outputDirectory);
    const QString path = QDir(outputDirectory).filePath(QStringLiteral("playing-slide.png"));
    EXPECT_TRUE(shot.save(path, "PNG")) << path.toStdString();
    std::cout << "Screenshot: " << path.toStdString() << std::endl;

    // The movie's picture over its frame, the bar below it, and the Flash movie over its own.
    EXPECT_PRED2(nearColor, shot.pixelColor(200, 270), clipColor);
    // Window point (600, 270) is page point (1200, 540), the centre of the Flash frame: 880 + 640
    // / 2 and 300 + 480 / 2. The clip's sample at (200, 270) is the centre of its frame in the
    // same way.
    EXPECT_PRED2(nearColor, shot.pixelColor(600, 270), flashMovie.shape);
    // Page point (1560, 1160) lies right of and below both frames, which end at x 1520 and y 780,
    // so the bare page colour must show there.
    EXPECT_PRED2(nearColor, shot.pixelColor(780, 580), QColor(245, 240, 225));
    movie->cleanUp();
    flash->cleanUp();
}
