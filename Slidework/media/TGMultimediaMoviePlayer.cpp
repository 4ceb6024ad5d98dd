/*
 * Loads and plays one movie file through Qt Multimedia, driven by the signals of its QMediaPlayer
 * and QVideoSink. The state goes from Opening through ReadingPoster to Loaded, or straight to
 * Loaded for a file without video, and fail() moves it to Failed. The owner hears of loading and
 * ending through movieDidLoad() and movieDidEnd(). Valid frames arrive at frameChanged(), which
 * keeps the latest, takes the first as the poster while loading, and passes them on to the view if
 * there is one.
 */
#include "Slidework/media/TGMultimediaMoviePlayer.h"

#include <QGuiApplication>
#include <QMediaMetaData>
#include <QThread>
#include <QTimer>

TGMultimediaMoviePlayer::TGMultimediaMoviePlayer(const QUrl &url)
{
    m_player.setVideoSink(&m_videoSink);
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, &TGMultimediaMoviePlayer::mediaStatusChanged);
    connect(&m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &reason) {
        fail(reason.isEmpty() ? m_player.errorString() : reason);
    });
    connect(&m_videoSink, &QVideoSink::videoFrameChanged, this, &TGMultimediaMoviePlayer::frameChanged);
    if (!url.isLocalFile() || url.toLocalFile().isEmpty()) {
        // Only files of the media folder play; a failure is reported like any other, later.
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("not a file of the media library")); });
        return;
    }
    m_player.setSource(url);
}

TGMultimediaMoviePlayer::~TGMultimediaMoviePlayer()
{
    m_player.stop();
    // m_audioOutput is declared after m_player and so destroyed before it; the player has to let
    // go of it first.
    m_player.setAudioOutput(nullptr);
}

std::unique_ptr<TGMoviePlayer> TGMultimediaMoviePlayer::open(const QUrl &url)
{
    const auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application || QThread::currentThread() != application->thread())
        return nullptr;
    return std::make_unique<TGMultimediaMoviePlayer>(url);
}

void TGMultimediaMoviePlayer::mediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::LoadedMedia:
        // Qt can report LoadedMedia again later, for instance after a stop. Only the first report
        // may run the loading steps.
        if (m_state != State::Opening)
            break;
        // Without a resolution in the metadata this size is empty, and frameChanged() then takes
        // it from the first frame.
        m_naturalSize = QSizeF(m_player.metaData().value(QMediaMetaData::Resolution).toSize());
        if (!m_player.hasVideo()) {
            finishLoading();
            break;
        }
        // Pausing a loaded movie shows its first frame.
        m_state = State::ReadingPoster;
        m_player.pause();
        // A frame or an error may have come in meanwhile; the state test keeps loading from being
        // reported twice.
        QTimer::singleShot(posterTimeoutMilliseconds, this, [this] {
            if (m_state == State::ReadingPoster)
                finishLoading();
        });
        break;
    case QMediaPlayer::InvalidMedia:
        fail(m_player.errorString().isEmpty() ? QStringLiteral("not a movie") : m_player.errorString());
        break;
    case QMediaPlayer::EndOfMedia:
        if (m_state == State::Loaded)
            movieDidEnd();
        break;
    default:
        break;
    }
}

void TGMultimediaMoviePlayer::frameChanged(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return;
    m_lastFrame = frame;
    if (m_state == State::ReadingPoster) {
        m_posterImage = frame.toImage();
        if (m_naturalSize.isEmpty())
            m_naturalSize = QSizeF(frame.size());
        finishLoading();
    }
    if (m_output)
        m_output->presentFrame(frame);
}

void TGMultimediaMoviePlayer::finishLoading()
{
    m_state = State::Loaded;
    movieDidLoad();
}

void TGMultimediaMoviePlayer::fail(const QString &reason)
{
    // One broken file can arrive both as InvalidMedia and through errorOccurred. The first reason
    // is kept and the owner is told once.
    if (m_state == State::Failed)
        return;
    const bool wasLoaded = m_state == State::Loaded;
    m_state = State::Failed;
    m_errorString = reason;
    // A file that breaks while playing ends there; one that never opened reports it once.
    if (wasLoaded)
        movieDidEnd();
    else
        movieDidLoad();
}

qint64 TGMultimediaMoviePlayer::durationInMilliseconds() const
{
    // -1 stands for "not known"; length() turns it into 0 and the controller bar shows its start.
    return m_state == State::Loaded ? m_player.duration() : -1;
}

void TGMultimediaMoviePlayer::setVideoOutput(TGMovieView *output)
{
    m_output = output;
    // A view attached after the poster was read, or while the movie is paused, gets a picture at
    // once, since no new frame would come for it.
    if (m_output && m_lastFrame.isValid())
        m_output->presentFrame(m_lastFrame);
}

void TGMultimediaMoviePlayer::play()
{
    if (m_state == State::Failed)
        return;
    if (!m_audioOutput) {
        m_audioOutput = std::make_unique<QAudioOutput>();
        // setVolume() may have been called before there was an output, so the stored volume is
        // applied here.
        m_audioOutput->setVolume(m_volume);
        m_player.setAudioOutput(m_audioOutput.get());
    }
    m_player.play();
}

void TGMultimediaMoviePlayer::pause()
{
    if (m_state != State::Failed)
        m_player.pause();
}

void TGMultimediaMoviePlayer::gotoBeginning()
{
    m_player.setPosition(0);
}

void TGMultimediaMoviePlayer::setLoops(bool loops)
{
    m_player.setLoops(loops ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

bool TGMultimediaMoviePlayer::loops() const
{
    return m_player.loops() == QMediaPlayer::Infinite;
}

bool TGMultimediaMoviePlayer::isPlaying() const
{
    return m_player.playbackState() == QMediaPlayer::PlayingState;
}

qint64 TGMultimediaMoviePlayer::positionInMilliseconds() const
{
    return m_player.position();
}

void TGMultimediaMoviePlayer::setPositionInMilliseconds(qint64 position)
{
    m_player.setPosition(position);
}

float TGMultimediaMoviePlayer::volume() const
{
    return m_volume;
}

void TGMultimediaMoviePlayer::setVolume(float volume)
{
    m_volume = volume;
    if (m_audioOutput)
        m_audioOutput->setVolume(volume);
}
