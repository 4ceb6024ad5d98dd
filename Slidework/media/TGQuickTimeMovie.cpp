/*
 * Shows a movie live on the slide: TGQuickTimeMovie owns a player and a TGMovieView, and the view
 * passes its buttons and sliders on to the player and paints the frames it gets back. The player
 * comes from a replaceable factory and reports through two handlers, movieDidLoad() for the poster
 * and size and movieDidEnd() for the end. A movie is active while its view sits inside the
 * superview; play() puts it there, stop() and the end take it out and keep it for the next time.
 * The view can also vanish with its superview, and is then made anew when needed.
 */
#include "Slidework/media/TGQuickTimeMovie.h"

#include "Platform/TGNotificationCenter.h"
#include "Slidework/TGSlideworkLog.h"
#include "Slidework/media/TGMultimediaMoviePlayer.h"
#include "Slidework/objects/TGControlKnobs.h"
#include "Slidework/objects/TGScreenObjectDelegate.h"
#include "Widgetry/TGView.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

// Holds the one factory that constructors ask. Replacing it affects movies made afterwards; an
// empty factory is allowed and gives movies without a player.
TGQuickTimeMovie::MoviePlayerFactory &playerFactory()
{
    static TGQuickTimeMovie::MoviePlayerFactory factory
        = [](const QUrl &url) { return TGMultimediaMoviePlayer::open(url); };
    return factory;
}

// The position slider counts thousandths of the movie, whatever its length.
constexpr int kPositionSteps = 1000;

} // namespace

// TGMovieView

TGMovieView::TGMovieView(const QRect &frame)
{
    setGeometry(frame);
    // Tells Qt not to clear the background first. That holds because paintEvent() fills the whole
    // picture area and the bar fills its own.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_controllerBar = new QWidget(this);
    m_controllerBar->setObjectName(QStringLiteral("controllerBar"));
    m_controllerBar->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(m_controllerBar);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    m_playButton = new QToolButton(m_controllerBar);
    m_playButton->setObjectName(QStringLiteral("playButton"));
    m_playButton->setAutoRaise(true);
    m_playButton->setIconSize(QSize(controllerBarHeight - 4, controllerBarHeight - 4));
    m_playButton->setFixedSize(controllerBarHeight, controllerBarHeight);
    m_positionSlider = new QSlider(Qt::Horizontal, m_controllerBar);
    m_positionSlider->setObjectName(QStringLiteral("positionSlider"));
    m_positionSlider->setRange(0, kPositionSteps);
    m_volumeSlider = new QSlider(Qt::Horizontal, m_controllerBar);
    m_volumeSlider->setObjectName(QStringLiteral("volumeSlider"));
    m_volumeSlider->setRange(0, 100);
    m_volumeSlider->setMaximumWidth(60);
    layout->addWidget(m_playButton);
    layout->addWidget(m_positionSlider, 1);
    layout->addWidget(m_volumeSlider);
    m_controllerBar->hide();

    QObject::connect(m_playButton, &QToolButton::clicked, this, [this] {
        if (!m_movie)
            return;
        if (m_movie->isPlaying())
            m_movie->pause();
        else
            m_movie->play();
        updateControllerBar();
    });
    // sliderMoved comes only from the user's dragging, so the setValue() in updateControllerBar()
    // doesn't seek. In a movie of 60000 ms, slider value 250 seeks to 60000 * 250 / 1000 = 15000
    // ms.
    QObject::connect(m_positionSlider, &QSlider::sliderMoved, this, [this](int value) {
        if (m_movie && m_movie->durationInMilliseconds() > 0)
            m_movie->setPositionInMilliseconds(m_movie->durationInMilliseconds() * value / kPositionSteps);
    });
    QObject::connect(m_volumeSlider, &QSlider::valueChanged, this, [this](int value) {
        if (m_movie)
            m_movie->setVolume(float(value) / 100.0f);
    });
    // Playback moves on without telling the bar, so the bar asks for the position four times a
    // second while it is visible.
    m_controllerTimer = new QTimer(this);
    m_controllerTimer->setInterval(250);
    QObject::connect(m_controllerTimer, &QTimer::timeout, this, [this] { updateControllerBar(); });
}

TGMovieView::~TGMovieView()
{
    // The player may outlive the view and must not go on sending it frames.
    if (m_movie)
        m_movie->setVideoOutput(nullptr);
}

void TGMovieView::setMovie(TGMoviePlayer *movie)
{
    if (m_movie)
        m_movie->setVideoOutput(nullptr);
    m_movie = movie;
    // Cleared before the view is attached: setVideoOutput() may present a frame at once, and
    // clearing afterwards would wipe it.
    m_frame = QVideoFrame();
    if (m_movie)
        m_movie->setVideoOutput(this);
    updateControllerBar();
}

void TGMovieView::setControllerVisible(bool visible)
{
    m_controllerVisible = visible;
    m_controllerBar->setVisible(visible);
    if (visible)
        m_controllerTimer->start();
    else
        m_controllerTimer->stop();
    layOutControllerBar();
    updateControllerBar();
}

void TGMovieView::play()
{
    if (m_movie)
        m_movie->play();
    updateControllerBar();
}

void TGMovieView::pause()
{
    if (m_movie)
        m_movie->pause();
    updateControllerBar();
}

void TGMovieView::gotoBeginning()
{
    if (m_movie)
        m_movie->gotoBeginning();
    updateControllerBar();
}

void TGMovieView::presentFrame(const QVideoFrame &frame)
{
    m_frame = frame;
    update();
}

void TGMovieView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect picture = rect();
    // The bar takes its strip off the bottom of the picture; qMax keeps the height from going
    // negative in a view lower than the bar.
    if (m_controllerVisible)
        picture.setHeight(qMax(0, height() - controllerBarHeight));
    painter.fillRect(picture, Qt::black);
    if (m_frame.isValid() && !picture.isEmpty())
        m_frame.paint(&painter, QRectF(picture), QVideoFrame::PaintOptions());
}

void TGMovieView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutControllerBar();
}

void TGMovieView::layOutControllerBar()
{
    m_controllerBar->setGeometry(0, qMax(0, height() - controllerBarHeight), width(), controllerBarHeight);
}

void TGMovieView::updateControllerBar()
{
    if (!m_controllerVisible)
        return;
    const bool playing = m_movie && m_movie->isPlaying();
    m_playButton->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    const qint64 duration = m_movie ? m_movie->durationInMilliseconds() : -1;
    // While the user holds the handle, it isn't pulled back to the playing position. Otherwise
    // 15000 ms of 60000 gives 15000 * 1000 / 60000 = 250; an unknown or zero duration gives 0,
    // which also avoids dividing by zero.
    if (!m_positionSlider->isSliderDown())
        m_positionSlider->setValue(
            duration > 0 ? int(m_movie->positionInMilliseconds() * kPositionSteps / duration) : 0);
    // The volume slider reacts to valueChanged, which setValue() sends too. Without the blocker
    // each refresh would write the rounded volume back to the player.
    const QSignalBlocker blocker(m_volumeSlider);
    // Adding 0.5 before the cut to int rounds to the nearest step: a volume of 0.5 gives 50.5 and
    // so 50.
    m_volumeSlider->setValue(m_movie ? int(m_movie->volume() * 100.0f + 0.5f) : 100);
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
    if (playerFactory())
        m_player = playerFactory()(url);
    if (m_player) {
        // The handlers capture this, so the destructor and cleanUp() take them off before the
        // movie goes.
        m_player->setEndHandler([this](const TGMoviePlayer *movie) { movieDidEnd(movie); });
        m_player->setLoadedHandler([this](const TGMoviePlayer *movie) { movieDidLoad(movie); });
    }
    // Widgets need a GUI application; elsewhere (tools that only read documents) there is no live
    // view and the movie never plays.
    makeMovieView();
    if (!m_player)
        setPosterImage(placeholderPosterImage());
    else if (m_player->isLoaded())
        movieDidLoad(m_player.get());
}

TGQuickTimeMovie::~TGQuickTimeMovie()
{
    // Not through the virtual cleanUp: this object is already only a TGQuickTimeMovie here.
    releaseMovieView();
    if (m_player) {
        m_player->setEndHandler(nullptr);
        m_player->setLoadedHandler(nullptr);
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

QImage TGQuickTimeMovie::placeholderPosterImage()
{
    // Drawn once at the first call and then shared; QImage copies are cheap until one is changed.
    static const QImage placeholder = [] {
        QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(64, 64, 64));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(140, 140, 140), 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(46, 26, 68, 68), 8, 8);
        // A play sign with a stroke through it: a movie that doesn't play.
        QPainterPath triangle;
        triangle.moveTo(70, 42);
        triangle.lineTo(98, 60);
        triangle.lineTo(70, 78);
        triangle.closeSubpath();
        painter.fillPath(triangle, QColor(140, 140, 140));
        painter.drawLine(QPointF(50, 90), QPointF(110, 30));
        return image;
    }();
    return placeholder;
}

void TGQuickTimeMovie::makeMovieView()
{
    // Does nothing when there is a view already, so callers may ask each time. Where widgets can't
    // be made m_movieView stays null, and play() gives up on that.
    if (m_movieView || !canCreateWidgets())
        return;
    m_movieView = new TGMovieView(movieViewGeometry());
    m_movieView->hide();
    m_movieView->setMovie(m_player.get());
    // The observer is the context of the connection below: destroying it cuts the connection.
    // releaseMovieView() uses that.
    m_viewObserver = std::make_unique<QObject>();
    QObject::connect(m_movieView, &QObject::destroyed, m_viewObserver.get(), [this] {
        // Taken along by its superview: the movie stops; the player stays for the next view.
        if (m_player) {
            m_player->setVideoOutput(nullptr);
            m_player->pause();
            m_player->gotoBeginning();
        }
        // Otherwise the next play() would take the movie for a paused one and skip placing the new
        // view on the slide.
        setPaused(false);
    });
}

// The observer goes first, so that deleting the view here doesn't run the reaction meant for a
// view lost with its superview. Deleting a null view is harmless, so this can be called twice.
void TGQuickTimeMovie::releaseMovieView()
{
    m_viewObserver.reset();
    delete m_movieView.data();
}

QRect TGQuickTimeMovie::movieViewGeometry() const
{
    QRectF rect = frame();
    // The frame is in slide coordinates; a TGView converts them to its own widget coordinates.
    // With another superview, or none, they are used unchanged.
    if (const auto *slideView = qobject_cast<const TGView *>(superview()))
        rect = slideView->convertRectToWidget(rect);
    // Rounds outwards to whole pixels: x 10.4 with width 20.2 ends at 30.6 and becomes x 10 with
    // width 21, so the view covers the poster's edges.
    QRect geometry = rect.toAlignedRect();
    // The bar is laid below the picture: the object's own frame never grows for it.
    if (m_movieView && m_movieView->isControllerVisible())
        geometry.setHeight(geometry.height() + TGMovieView::controllerBarHeight);
    return geometry;
}

QVariant TGQuickTimeMovie::objectData() const
{
    return QVariant::fromValue(static_cast<QObject *>(m_movieView.data()));
}

// In milliseconds; 0 without a player or while the duration isn't known.
int TGQuickTimeMovie::length() const
{
    if (!m_player)
        return 0;
    const qint64 duration = m_player->durationInMilliseconds();
    return duration < 0 ? 0 : static_cast<int>(duration);
}

void TGQuickTimeMovie::setActive(bool active)
{
    if (active) {
        makeMovieView();
        // Needs a superview to go into, and leaves a view that is already in place untouched.
        if (!m_movieView || isActive() || !superview())
            return;
        // setParent() hides a widget, so show() has to come after it; raise() then puts the view
        // above its siblings.
        m_movieView->setParent(superview());
        m_movieView->setGeometry(movieViewGeometry());
        m_movieView->show();
        m_movieView->raise();
    } else if (m_movieView) {
        m_movieView->hide();
        // Taken out of the superview, the view is no longer deleted along with it and stays ready
        // for the next play().
        m_movieView->setParent(nullptr);
    }
}

bool TGQuickTimeMovie::isActive() const
{
    return m_movieView && superview() && superview()->isAncestorOf(m_movieView);
}

QWidget *TGQuickTimeMovie::movieWindow() const
{
    // With a view that isn't placed the answer is nullptr, and the superview's window is given
    // only when there is no view at all.
    if (m_movieView)
        return m_movieView->parentWidget() ? m_movieView->window() : nullptr;
    return superview() ? superview()->window() : nullptr;
}

void TGQuickTimeMovie::play()
{
    makeMovieView();
    if (!m_movieView)
        return;
    // A paused movie resumes where it stopped, with the settings it started with.
    if (!isPaused()) {
        setActive(true);
        if (controlKnobs())
            controlKnobs()->setKnobOffset(10.0);
        // Set before the geometry, because movieViewGeometry() adds the bar's height only when the
        // bar is visible. In the other order the bar would cover the bottom of the picture.
        m_movieView->setControllerVisible(integerProperty(TGMovieShowControllerKey) == 1);
        m_movieView->setGeometry(movieViewGeometry());
        if (m_player)
            m_player->setLoops(integerProperty(TGMovieRepeatKey) != 0);
    }
    m_movieView->play();
    setPaused(false);
}

void TGQuickTimeMovie::pause()
{
    // The view stays in place while paused, so isActive() remains true and the last picture stays
    // visible.
    if (!isActive() || isPaused())
        return;
    m_movieView->pause();
    setPaused(true);
}

void TGQuickTimeMovie::stop()
{
    if (!isActive())
        return;
    // Paused and rewound while the view is still in place; setActive(false) then hides it, and the
    // poster is drawn in its stead. The next play() starts from the beginning with the settings
    // read afresh.
    m_movieView->pause();
    m_movieView->gotoBeginning();
    setActive(false);
    setPaused(false);
}

void TGQuickTimeMovie::reconstruct()
{
    // Reached from setFrame() and moveTo() as well, which is how the live view follows the object.
    if (isActive())
        m_movieView->setGeometry(movieViewGeometry());
    TGMovie::reconstruct();
}

// The order matters: stop() needs the view, and the view's destructor calls into the player, so
// the player is released last. Its handlers are taken off first, so that nothing is reported while
// it is being destroyed.
void TGQuickTimeMovie::cleanUp()
{
    stop();
    releaseMovieView();
    if (m_player) {
        m_player->setEndHandler(nullptr);
        m_player->setLoadedHandler(nullptr);
        m_player.reset();
    }
    TGMovie::cleanUp();
}

void TGQuickTimeMovie::movieDidEnd(const TGMoviePlayer *movie)
{
    // Only the movie's own, present player is listened to.
    if (!movie || movie != m_player.get())
        return;
    // The view is taken away before the notification goes out, so observers that ask isActive()
    // find the movie ended.
    setActive(false);
    TGNotificationCenter::defaultCenter().postNotificationName(QTMovieDidEndNotification, this);
}

void TGQuickTimeMovie::movieDidLoad(const TGMoviePlayer *movie)
{
    if (!movie || movie != m_player.get())
        return;
    if (movie->hasFailed()) {
        qCWarning(lcSlidework).noquote()
            << QStringLiteral("The movie \"%1\" could not be opened: %2").arg(fileName(), movie->errorString());
        setPosterImage(placeholderPosterImage());
    } else {
        // A stored size (read from a document, or set since) stays; a new movie takes its own.
        if (size().isEmpty())
            setSize(movie->naturalSize());
        setPosterImage(movie->posterImage());
        // The size may just have changed, so whatever depends on the frame is brought up to date.
        reconstruct();
    }
    // Sent after a failure too, since the placeholder is then the poster to be drawn.
    sendDelegateForChange(TGScreenObjectPosterImageIsReadyChange);
}
