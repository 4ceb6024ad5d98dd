#pragma once

#include "Slidework/media/TGQuickTimeMovie.h"

#include <QAudioOutput>
#include <QImage>
#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

// A movie file played with Qt Multimedia: a media player with its audio output and a video sink
// whose frames go to the movie view. Opening runs in the background: once the file is open the
// player shows its first frame (the poster, at the movie's poster time: its start), then
// reports that it is loaded.
class TGMultimediaMoviePlayer : public QObject, public TGMoviePlayer
{
    Q_OBJECT

public:
    explicit TGMultimediaMoviePlayer(const QUrl &url);
    ~TGMultimediaMoviePlayer() override;

    // A player for the file, or nullptr where movies can't play: without a GUI application, or
    // off its thread.
    static std::unique_ptr<TGMoviePlayer> open(const QUrl &url);

    bool isLoaded() const override { return m_state == State::Loaded || m_state == State::Failed; }
    bool hasFailed() const override { return m_state == State::Failed; }
    QString errorString() const override { return m_errorString; }
    QSizeF naturalSize() const override { return m_naturalSize; }
    QImage posterImage() const override { return m_posterImage; }
    qint64 durationInMilliseconds() const override;
    void setVideoOutput(TGMovieView *output) override;
    void play() override;
    void pause() override;
    void gotoBeginning() override;
    void setLoops(bool loops) override;
    bool loops() const override;
    bool isPlaying() const override;
    qint64 positionInMilliseconds() const override;
    void setPositionInMilliseconds(qint64 position) override;
    float volume() const override;
    void setVolume(float volume) override;

    QMediaPlayer *mediaPlayer() { return &m_player; }

    // How long the first frame may take before the movie counts as loaded without a poster.
    static constexpr int posterTimeoutMilliseconds = 5000;

private:
    enum class State { Opening, ReadingPoster, Loaded, Failed };

    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
    void frameChanged(const QVideoFrame &frame);
    void finishLoading();
    void fail(const QString &reason);

    QMediaPlayer m_player;
    // Made at the first play: finding the sound device can take a while where no sound server
    // answers, and the poster needs none.
    std::unique_ptr<QAudioOutput> m_audioOutput;
    float m_volume = 1.0f;
    QVideoSink m_videoSink;
    QPointer<TGMovieView> m_output;
    State m_state = State::Opening;
    QString m_errorString;
    QSizeF m_naturalSize { 0, 0 };
    QImage m_posterImage;
    QVideoFrame m_lastFrame;
};
