#pragma once

#include "Slidework/media/TGMovie.h"

#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class QMouseEvent;

// An opened movie file, as the media layer plays it. The movie object asks nothing else of it,
// so the layer can be swapped (tests use a scripted one).
class TGMoviePlayer
{
public:
    virtual ~TGMoviePlayer() = default;

    virtual QSizeF naturalSize() const = 0;
    virtual QImage posterImage() const = 0;
    // Negative when the duration is not known.
    virtual qint64 durationInMilliseconds() const = 0;
    // Where the picture shows; the player draws into it while playing.
    virtual void setVideoOutput(QWidget *output) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void gotoBeginning() = 0;
    virtual void setLoops(bool loops) = 0;
    virtual bool loops() const = 0;
    // Called when the movie reaches its end (never for a looping movie).
    void setEndHandler(const std::function<void(const TGMoviePlayer *)> &endHandler) { m_endHandler = endHandler; }

protected:
    void movieDidEnd() const
    {
        if (m_endHandler)
            m_endHandler(this);
    }

private:
    std::function<void(const TGMoviePlayer *)> m_endHandler;
};

// The live view of a QuickTime movie, laid over the slide while it plays. Clicks and drags go on
// to the slide's view, so a playing movie is selected and moved like any other object.
class TGMovieView : public QWidget
{
public:
    // The controller bar's height, in view units.
    static constexpr int controllerBarHeight = 16;

    explicit TGMovieView(const QRect &frame);
    ~TGMovieView() override;

    TGMoviePlayer *movie() const { return m_movie.get(); }
    void setMovie(std::unique_ptr<TGMoviePlayer> movie);

    bool isControllerVisible() const { return m_controllerVisible; }
    void setControllerVisible(bool visible) { m_controllerVisible = visible; }

    void play();
    void pause();
    void gotoBeginning();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    std::unique_ptr<TGMoviePlayer> m_movie;
    bool m_controllerVisible = true; // the platform's movie views start with their bar shown
};

// A movie played by the media layer through a TGMovieView over the slide. Its size is the movie's
// natural size; a file that cannot be opened gives a movie of size zero without a poster that
// plays an empty view.
class TGQuickTimeMovie : public TGMovie
{
public:
    using MoviePlayerFactory = std::function<std::unique_ptr<TGMoviePlayer>(const QUrl &url)>;

    TGQuickTimeMovie(const QUrl &url, const QPointF &position);
    ~TGQuickTimeMovie() override;

    // How files are opened; the default opens none. nullptr from the factory: the file could not
    // be opened.
    static void setMoviePlayerFactory(const MoviePlayerFactory &factory);
    static MoviePlayerFactory moviePlayerFactory();

    QVariant objectData() const override; // the movie view (QObject *)
    TGMovieView *movieView() const { return m_movieView; }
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

private:
    // Owned; a superview that goes away takes a view laid over it along, which QPointer notices.
    QPointer<TGMovieView> m_movieView;
};
