#pragma once

#include "FlashKit/ESFlashPlayer.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

class ESFlashView;
class QEvent;
class QWebEngineView;

namespace ESWebFlashPlayerDetail {
class PageBridge;
}

// Plays a Flash view's movies with the open-source Flash engine in a web page of its own: the
// engine's page (from the engine folder, see TGFileManager::flashEngineDirectory) loads each
// movie from its bytes, and ExternalInterface works both ways over a web channel. The page comes
// at the first load: the spare page made ahead after the last load, or a new one. Loading and
// calls into the movie wait for their answer (the first page of a process also starts the web
// engine, which takes most of a second).
//
// The page's view lies inside the Flash view while that is shown, and in the engine's hidden
// window otherwise, so a movie keeps running (and can be snapshot) while its view is hidden.
// Presses and double clicks on the page also reach the Flash view (and from there its window).
// Calls from a movie arrive through the event loop; the movie gets no answer back from them.
class ESWebFlashPlayer : public QObject, public ESFlashPlayer
{
    Q_OBJECT

public:
    ESWebFlashPlayer(ESFlashView *view, const QString &enginePath);
    ~ESWebFlashPlayer() override;

    // The Flash Player version the engine stands in for.
    static QString flashPlayerVersion();
    // The movie's rectangle in twips (top, left, bottom, right) from a Flash file's header;
    // nullopt when the bytes are no Flash movie. Files compressed with LZMA ("ZWS") hold it
    // compressed: their rectangle comes from the engine after loading (zero meanwhile).
    static std::optional<std::array<qint32, 4>> movieRectOfData(const QByteArray &data);

    bool loadMovie(const QByteArray &data, const QUrl &url, const QUrl &baseURL) override;
    void play() override;
    void stopPlay() override;
    QImage snapshotOriginalSize() override;
    std::array<qint32, 4> originalRect() const override { return m_rect; }
    QString callFunction(const QString &request) override;
    void viewDidChange() override;

    QWebEngineView *webView() const;
    bool isMovieLoaded() const { return m_movieLoaded; }

    // How long loading and calls wait at most.
    static constexpr int pageTimeoutMilliseconds = 30000;
    static constexpr int movieTimeoutMilliseconds = 15000;
    static constexpr int callTimeoutMilliseconds = 5000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ESWebFlashPlayerDetail::PageBridge;

    bool ensurePage();
    // Runs the event loop (without user input) until done() or the time is up; false then.
    bool waitUntil(const std::function<bool()> &done, int milliseconds);
    std::optional<QVariant> evaluate(const QString &script, int milliseconds);
    void run(const QString &script);
    void placeWebView();
    void watchForMouse(QObject *object);

    void movieDidLoad(int loadNumber, bool loaded, const QString &detail);
    void movieDidCall(const QString &name, const QString &argumentsJSON);

    QPointer<ESFlashView> m_view;
    QString m_enginePath;
    QPointer<QWebEngineView> m_webView;
    QPointer<ESWebFlashPlayerDetail::PageBridge> m_bridge;
    int m_loadNumber = 0;
    int m_answeredLoadNumber = 0;
    bool m_movieLoaded = false;
    std::array<qint32, 4> m_rect { 0, 0, 0, 0 };
};
