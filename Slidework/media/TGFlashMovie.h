#pragma once

#include "FlashKit/ESFlashView.h"
#include "Slidework/media/TGMovie.h"
#include "Widgetry/TGKeyWindow.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <utility>

class QMouseEvent;
class QObject;
class TGFlashMovie;

// The borderless, transparent window that shows a playing Flash movie over its slide. A left
// click or double click on it also reaches the slide's content view, so a playing movie can
// still be selected, and a double click stops it.
class TGFlashMovieWin : public TGKeyWindow
{
    Q_OBJECT

public:
    explicit TGFlashMovieWin(const QRectF &contentRect);
    ~TGFlashMovieWin() override;

    bool canBecomeKeyWindow() const override { return true; }
    // The window's delegate: its movie (not owned).
    TGFlashMovie *movie() const { return m_movie; }
    void setMovie(TGFlashMovie *movie) { m_movie = movie; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // Hands a copy of a left press or double click to the slide's content view.
    void forwardToSlideView(QMouseEvent *event);

    TGFlashMovie *m_movie = nullptr;
};

// A movie in a "swf" file. It can't draw into the slide view itself: while it plays, its own
// child window lies exactly over its frame; while it doesn't, the slide draws a poster taken from
// the movie. Only the file in the media folder that the object names is ever loaded. Where no
// widgets can be made (tools and workers that only read documents) it has neither window nor
// view: it reads and writes its element and draws its poster, and never plays.
class TGFlashMovie : public TGMovie, public ESFlashViewDelegate
{
public:
    TGFlashMovie(const QUrl &url, const QPointF &position);
    ~TGFlashMovie() override;

    // The plug-in check, once per process: sets failedInit (with an alert) when no usable Flash
    // Player is found. Runs by itself before the first Flash movie is made. The "plug-in" is the
    // Flash engine shipped beside the program (TGFileManager::flashEngineDirectory).
    static void initFlash();
    static QString pluginPath();
    // The Flash engine's folder; null when its files are missing.
    static QString findFlashPlayerPluginPath();
    // The Flash Player version the engine at the path stands in for, or a plug-in bundle's
    // "CFBundleVersion"; null when it can't be read.
    static QString getFlashPlayerVersion(const QString &path);
    static bool isFLashTooOld(const QString &version);
    static bool isAppropriateFlashInstalled(const QString &path);
    static bool failedInit();
    static void setFailedInit(bool failedInit);
    // The major and minor version the poster choice reads from a version string (11.7 when there
    // is none; minor 7 when only a major is given), and whether that player takes posters by a
    // short play and a snapshot (11.4 and later) rather than off screen.
    static std::pair<int, int> posterVersionForVersionString(const QString &version);
    static bool takesSnapshotPosterForVersion(const QString &version);

    // The one way a Flash file reaches a player: a local file inside the media folder or the
    // dynamic-objects folder (symbolic links resolved), its bytes handed to the view. Logs
    // "Failed to load flash movie at URL ..." and answers false for any other URL, a missing
    // view, or a file that can't be read or loaded.
    static bool loadFlashFileAtURLIntoView(const QUrl &url, ESFlashView *view);
    static bool isLoadableFlashFileURL(const QUrl &url);

    void cleanUp() override;
    QVariant objectData() const override; // the Flash view (QObject *)
    ESFlashView *flashMovieView() const { return m_flashMovieView; }
    TGFlashMovieWin *flashMovieWin() const { return m_flashMovieWin; }

    void setActive(bool active) override;
    bool isActive() const override; // the window has a parent window
    void setSuperview(QWidget *superview) override;
    QWidget *movieWindow() const override;
    // The topmost window above the superview; its resizes re-place the movie's window.
    QWidget *topLevelParentWindow();
    void windowDidResize(QObject *window);
    void scaleFlashMovieView();

    void play() override;
    void stop() override;
    void performDoubleClickAction() override; // nothing while locked
    void reconstruct() override;
    // Loads the movie into its view and makes its poster.
    void reload();
    // Runs right after every load.
    virtual void doMovieFirstLoad();
    // A change of "PlayTransparently" reloads the movie with a new poster.
    void setMovieProperties(const QVariantMap &movieProperties) override;
    // The movie's own size fitted proportionally into the slide space; never enlarged.
    QSizeF actualMovieSizeScaledProportionatelyToFitScreen() const;
    void generatePoster();
    void finishPoster();
    void generatePosterInOffscreenWindow();

    bool setScreenObjectDataForXMLElement(const TGXMLElement &element) override;
    std::unique_ptr<TGXMLElement> screenObjectXMLElement() const override;

    // Calls from the movie; plain Flash movies answer none.
    QString flashViewCallFunction(ESFlashView *view, const QString &request) override;

protected:
    // Dynamic objects make their poster when their movie reports that it is ready.
    virtual bool makesPosterWhenReady() const { return false; }
    // Loads the media file's bytes into the view; logs and answers false when that fails.
    bool loadMediaFileIntoView(ESFlashView *view) const;
    static QSizeF naturalSizeOfView(const ESFlashView *view);
    // The image scaled to exactly the size (its proportions not kept); unchanged when empty.
    static QImage posterSizedTo(const QImage &image, const QSizeF &size);
    QSizeF fittedSize(const QSizeF &naturalSize) const;

private:
    void attachWindowToTopLevelParentWindow();
    void stopObservingWindow();

    QPointer<TGFlashMovieWin> m_flashMovieWin;
    QPointer<ESFlashView> m_flashMovieView;
    // Hears the top-level window's resizes, and owns the pending poster step, so neither reaches
    // a movie that is gone.
    std::unique_ptr<QObject> m_windowObserver;
    std::unique_ptr<QObject> m_posterContext;
    QPointer<QWidget> m_observedWindow;
};
