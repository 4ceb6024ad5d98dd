#include "Slidework/media/TGQuickTimeMovie.h"

#include "Slidework/objects/TGControlKnobs.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

TGQuickTimeMovie::MoviePlayerFactory &playerFactory()
{
    // No media layer opens files by default: every movie then shows as one that could not be
    // opened.
    static TGQuickTimeMovie::MoviePlayerFactory factory;
    return factory;
}

} // namespace

// TGMovieView

TGMovieView::TGMovieView(const QRect &frame)
{
    setGeometry(frame);
}

TGMovieView::~TGMovieView()
{
    if (m_movie)
        m_movie->setVideoOutput(nullptr);
}

void TGMovieView::setMovie(std::unique_ptr<TGMoviePlayer> movie)
{
    if (m_movie)
        m_movie->setVideoOutput(nullptr);
    m_movie = std::move(movie);
    if (m_movie)
        m_movie->setVideoOutput(this);
}

void TGMovieView::play()
{
    if (m_movie)
        m_movie->play();
}

void TGMovieView::pause()
{
    if (m_movie)
        m_movie->pause();
}

void TGMovieView::gotoBeginning()
{
    if (m_movie)
        m_movie->gotoBeginning();
}

// Ignored events travel on to the parent: the slide's view selects and drags the movie.
void TGMovieView::mousePressEvent(QMouseEvent *event)
{
    event->ignore();
}

void TGMovieView::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
}

// TGQuickTimeMovie

TGQuickTimeMovie::TGQuickTimeMovie(const QUrl &url, const QPointF &position)
    : TGMovie(url, position)
{
    std::unique_ptr<TGMoviePlayer> player;
    if (playerFactory())
        player = playerFactory()(url);
    if (player) {
        setSize(player->naturalSize());
        setPosterImage(player->posterImage());
        player->setEndHandler([this](const TGMoviePlayer *movie) { movieDidEnd(movie); });
    }
    // Widgets need a GUI application; elsewhere (tools that only read documents) there is no live
    // view and the movie never plays.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    m_movieView = new TGMovieView(frame().toRect());
    m_movieView->hide();
    m_movieView->setMovie(std::move(player));
}

TGQuickTimeMovie::~TGQuickTimeMovie()
{
    // Not through the virtual cleanUp: this object is already only a TGQuickTimeMovie here.
    if (m_movieView) {
        if (TGMoviePlayer *movie = m_movieView->movie())
            movie->setEndHandler(nullptr);
        delete m_movieView.data();
    }
}

void TGQuickTimeMovie::setMoviePlayerFactory(const MoviePlayerFactory &factory)
{
    playerFactory() = factory;
}

TGQuickTimeMovie::MoviePlayerFactory TGQuickTimeMovie::moviePlayerFactory()
{
    return playerFactory();
}

QVariant TGQuickTimeMovie::objectData() const
{
    return QVariant::fromValue(static_cast<QObject *>(m_movieView.data()));
}

int TGQuickTimeMovie::length() const
{
    if (!m_movieView || !m_movieView->movie())
        return 0;
    const qint64 duration = m_movieView->movie()->durationInMilliseconds();
    return duration < 0 ? 0 : static_cast<int>(duration);
}

void TGQuickTimeMovie::setActive(bool active)
{
    if (!m_movieView)
        return;
    if (active) {
        if (isActive() || !superview())
            return;
        m_movieView->setGeometry(frame().toRect());
        m_movieView->setParent(superview());
        m_movieView->show();
        m_movieView->raise();
    } else {
        m_movieView->hide();
        m_movieView->setParent(nullptr);
    }
}

bool TGQuickTimeMovie::isActive() const
{
    return m_movieView && superview() && superview()->isAncestorOf(m_movieView);
}

QWidget *TGQuickTimeMovie::movieWindow() const
{
    if (m_movieView)
        return m_movieView->parentWidget() ? m_movieView->window() : nullptr;
    return superview() ? superview()->window() : nullptr;
}

void TGQuickTimeMovie::play()
{
    if (!m_movieView)
        return;
    // A paused movie resumes where it stopped, with the settings it started with.
    if (!isPaused()) {
        setActive(true);
        if (controlKnobs())
            controlKnobs()->setKnobOffset(10.0);
        const bool wasVisible = m_movieView->isControllerVisible();
        const bool showController = integerProperty(TGMovieShowControllerKey) == 1;
        m_movieView->setControllerVisible(showController);
        if (!showController && wasVisible) {
            setSize(QSizeF(width(), height() + TGMovieView::controllerBarHeight));
            m_movieView->setGeometry(frame().toRect());
        }
        if (integerProperty(TGMovieRepeatKey) != 0 && m_movieView->movie())
            m_movieView->movie()->setLoops(true);
    }
    m_movieView->play();
    setPaused(false);
}

void TGQuickTimeMovie::pause()
{
    if (!isActive() || isPaused())
        return;
    m_movieView->pause();
    setPaused(true);
}

void TGQuickTimeMovie::stop()
{
    if (!isActive())
        return;
    m_movieView->pause();
    m_movieView->gotoBeginning();
    setActive(false);
    setPaused(false);
}

void TGQuickTimeMovie::reconstruct()
{
    if (isActive())
        m_movieView->setGeometry(frame().toRect());
    TGMovie::reconstruct();
}

void TGQuickTimeMovie::cleanUp()
{
    stop();
    if (m_movieView) {
        if (TGMoviePlayer *movie = m_movieView->movie())
            movie->setEndHandler(nullptr);
        delete m_movieView.data();
    }
    TGMovie::cleanUp();
}

void TGQuickTimeMovie::movieDidEnd(const TGMoviePlayer *movie)
{
    if (m_movieView && movie && movie == m_movieView->movie())
        setActive(false);
}
