#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class ESFlashPlayer;
class ESFlashView;

// Hears the ExternalInterface calls a movie makes to its host.
class ESFlashViewDelegate
{
public:
    virtual ~ESFlashViewDelegate() = default;
    // The request is ExternalInterface XML; the answer goes back to the movie.
    virtual QString flashViewCallFunction(ESFlashView *view, const QString &request) = 0;
};

// The view that shows a Flash movie. Movies play in the Flash engine once the engine's folder is
// set as the plug-in path (views made afterwards use it), or in the player an installed factory
// makes. Without either a view loads nothing (loadMovie answers false), plays nothing, has no
// snapshot, a zero original rectangle, and answers every call into the movie with "" (the
// answer of a movie that lacks the function).
class ESFlashView : public QWidget
{
    Q_OBJECT

public:
    using PlayerFactory = std::function<std::unique_ptr<ESFlashPlayer>(ESFlashView *view)>;

    explicit ESFlashView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);
    ~ESFlashView() override;

    // The Flash engine's folder that views made afterwards play with; empty: none.
    static void setPluginPath(const QString &path);
    static QString pluginPath();
    // Who hosts movies in views made afterwards, before the plug-in; an empty factory: the
    // plug-in (the default).
    static void setPlayerFactory(const PlayerFactory &factory);

    ESFlashViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(ESFlashViewDelegate *delegate) { m_delegate = delegate; }

    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    int scaleType() const { return m_scaleType; }
    void setScaleType(int scaleType) { m_scaleType = scaleType; }
    // The movie is fitted to the view.
    void setFitSize() { m_fitSize = true; }
    bool fitsSize() const { return m_fitSize; }

    bool loadMovieAtURLWithBaseURL(const QByteArray &data, const QUrl &url, const QUrl &baseURL);
    bool isMovieLoaded() const { return m_movieLoaded; }
    QUrl movieURL() const { return m_movieURL; }
    void play();
    void stopPlay();
    bool isPlaying() const { return m_playing; }
    QImage snapshotOriginalSize();
    std::array<qint32, 4> originalRect() const;

    // A call into the movie ("" without a player).
    QString callFunction(const QString &request);
    // A call from the movie to its host: the delegate's answer, "" without a delegate.
    QString callHostFunction(const QString &request);

    ESFlashPlayer *player() const { return m_player.get(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ESFlashViewDelegate *m_delegate = nullptr;
    std::unique_ptr<ESFlashPlayer> m_player;
    QUrl m_movieURL;
    int m_scaleType = 0;
    bool m_transparent = false;
    bool m_fitSize = false;
    bool m_movieLoaded = false;
    bool m_playing = false;
};
