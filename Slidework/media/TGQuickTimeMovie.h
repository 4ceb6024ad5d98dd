#pragma once

#include "Slidework/media/TGMovie.h"

#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVideoFrame>
#include <QWidget>

#include <functional>
#include <memory>

class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class QSlider;
class QTimer;
class QToolButton;
class TGMovieView;

// Posted on the default notification centre, with the movie as the sender, when a QuickTime
// movie plays to its end.
inline const QString QTMovieDidEndNotification = QStringLiteral("QTMovieDidEndNotification");

// An opened movie file, as the media layer plays it. The movie object asks nothing else of it,
// so the layer can be swapped (tests use a scripted one). A player may open its file in the
// background: until it is loaded its size, poster and duration are unknown (zero, null, -1).
class TGMoviePlayer
{
public:
    virtual ~TGMoviePlayer() = default;

    // Whether opening has finished, and whether it failed (with a reason).
    virtual bool isLoaded() const { return true; }
    virtual bool hasFailed() const { return false; }
    virtual QString errorString() const { return QString(); }

    virtual QSizeF naturalSize() const = 0;
    virtual QImage posterImage() const = 0;
    // Negative when the duration is not known.
    virtual qint64 durationInMilliseconds() const = 0;
    // Where the picture shows (not owned; nullptr: nowhere). The player presents its frames there.
    virtual void setVideoOutput(TGMovieView *output) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void gotoBeginning() = 0;
    virtual void setLoops(bool loops) = 0;
    virtual bool loops() const = 0;
    // What the controller bar shows and sets.
    virtual bool isPlaying() const { return false; }
    virtual qint64 positionInMilliseconds() const { return 0; }
    virtual void setPositionInMilliseconds(qint64) { }
    virtual float volume() const { return 1.0f; }
    virtual void setVolume(float) { }

    // Called once opening has finished, whether it worked or not (right away for a player that
    // opens its file at once: see isLoaded()).
    void setLoadedHandler(const std::function<void(const TGMoviePlayer *)> &loadedHandler)
    {
        m_loadedHandler = loadedHandler;
    }
    // Called when the movie reaches its end (never for a looping movie).
    void setEndHandler(const std::function<void(const TGMoviePlayer *)> &endHandler) { m_endHandler = endHandler; }

protected:
    void movieDidLoad() const
    {
        if (m_loadedHandler)
            m_loadedHandler(this);
    }
    void movieDidEnd() const
    {
        if (m_endHandler)
            m_endHandler(this);
    }

private:
    std::function<void(const TGMoviePlayer *)> m_loadedHandler;
    std::function<void(const TGMoviePlayer *)> m_endHandler;
};

// The live view of a QuickTime movie, laid over the slide while it plays: the movie's frames,
// and below them the controller bar (play and pause, position, volume) when it is shown. Clicks
// and drags on the picture go on to the slide's view, so a playing movie is selected and moved
// like any other object.
class TGMovieView : public QWidget
{
public:
    // The controller bar's height, in view pixels.
    static constexpr int controllerBarHeight = 16;

    explicit TGMovieView(const QRect &frame);
    ~TGMovieView() override;

    // The player shown here (not owned: the movie object owns it).
    TGMoviePlayer *movie() const { return m_movie; }
    void setMovie(TGMoviePlayer *movie);

    bool isControllerVisible() const { return m_controllerVisible; }
    void setControllerVisible(bool visible);
    QWidget *controllerBar() const { return m_controllerBar; }

    void play();
    void pause();
    void gotoBeginning();

    // The player's newest frame.
    void presentFrame(const QVideoFrame &frame);
    QVideoFrame currentFrame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void layOutControllerBar();
    void updateControllerBar();

    TGMoviePlayer *m_movie = nullptr;
    QVideoFrame m_frame;
    bool m_controllerVisible = false;
    QWidget *m_controllerBar = nullptr;
    QToolButton *m_playButton = nullptr;
    QSlider *m_positionSlider = nullptr;
    QSlider *m_volumeSlider = nullptr;
    QTimer *m_controllerTimer = nullptr;
};

// A movie played by the media layer through a TGMovieView over the slide. A new movie takes the
// movie's natural size and poster once its file is open; a file that cannot be opened is logged
// and shows a placeholder poster, keeps its size (zero when new) and plays an empty view.
class TGQuickTimeMovie : public TGMovie
{
public:
    using MoviePlayerFactory = std::function<std::unique_ptr<TGMoviePlayer>(const QUrl &url)>;

    TGQuickTimeMovie(const QUrl &url, const QPointF &position);
    ~TGQuickTimeMovie() override;

    // How files are opened: by default with Qt Multimedia (TGMultimediaMoviePlayer). nullptr from
    // the factory: the file can't be played here.
    static void setMoviePlayerFactory(const MoviePlayerFactory &factory);
    static MoviePlayerFactory moviePlayerFactory();
    // Stands for a movie that could not be opened.
    static QImage placeholderPosterImage();

    QVariant objectData() const override; // the movie view (QObject *)
    TGMovieView *movieView() const { return m_movieView; }
    TGMoviePlayer *moviePlayer() const { return m_player.get(); }
    int length() const; // milliseconds; 0 when unknown

    void setActive(bool active) override;
    bool isActive() const override;
    QWidget *movieWindow() const override;
    void play() override;
    void pause() override;
    void stop() override;
    void reconstruct() override;
    void cleanUp() override;
    // The live view goes away and the poster shows again; the position stays where it ended.
    void movieDidEnd(const TGMoviePlayer *movie);
    // Size and poster once the file is open.
    void movieDidLoad(const TGMoviePlayer *movie);

private:
    void makeMovieView();
    void releaseMovieView();
    // The frame in the superview's pixels, with the controller bar below it when shown.
    QRect movieViewGeometry() const;

    std::unique_ptr<TGMoviePlayer> m_player;
    // Owned. A superview that goes away takes a view laid over it along; the movie then stops
    // and makes a new view the next time it plays.
    QPointer<TGMovieView> m_movieView;
    std::unique_ptr<QObject> m_viewObserver;
};
