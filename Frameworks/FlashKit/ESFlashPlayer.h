#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <array>

class ESFlashView;

// What hosts a movie inside a Flash view: the Flash engine (ESWebFlashPlayer) once a plug-in path
// is set, or whatever ESFlashView::setPlayerFactory() installs (tests install doubles).
class ESFlashPlayer
{
public:
    virtual ~ESFlashPlayer() = default;

    // true when the movie loaded.
    virtual bool loadMovie(const QByteArray &data, const QUrl &url, const QUrl &baseURL) = 0;
    virtual void play() = 0;
    virtual void stopPlay() = 0;
    // The movie's current frame at its own size (a player may wait for it to be drawn).
    virtual QImage snapshotOriginalSize() = 0;
    // The movie's own rectangle in twips: top, left, bottom, right.
    virtual std::array<qint32, 4> originalRect() const = 0;
    // An ExternalInterface call into the movie; the answer is ExternalInterface XML, empty when
    // the movie has no such function.
    virtual QString callFunction(const QString &request) = 0;
    // The view was shown, hidden or resized.
    virtual void viewDidChange() { }
};
