#pragma once

#include "Slidework/media/TGMedia.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class QPainter;
class QWidget;
class TGXMLElement;

// Keys of the movie-properties dictionary; every value is an integer (flags 0 or 1).
inline const QString TGMovieVisibleKey = QStringLiteral("Visible");
inline const QString TGMovieShowControllerKey = QStringLiteral("ShowController");
inline const QString TGMovieRepeatKey = QStringLiteral("Repeat");
inline const QString TGMovieFullScreenKey = QStringLiteral("FullScreen");
inline const QString TGMovieAutoplayKey = QStringLiteral("Autoplay");
inline const QString TGMovieDelayKey = QStringLiteral("Delay"); // whole seconds
inline const QString TGMoviePlayTransparentlyKey = QStringLiteral("PlayTransparently"); // Flash kinds

// A media object whose file is a movie in the media library. It shows a still poster until it is
// played, keeps the playback settings that the movie inspector and auto-play read and write, and
// hands a double click to a target (by default it toggles playback itself). Stored as a
// ScreenObject of Type "Movie". The kind is chosen by the file's extension: "swf" and "tdo" files
// go to the Flash kinds registered for them, everything else plays as a QuickTime movie.
class TGMovie : public TGMedia
{
public:
    using DoubleClickAction = std::function<void(TGMovie *movie)>;
    using MovieMaker = std::function<std::unique_ptr<TGMovie>(const QUrl &url, const QPointF &position)>;

    // Reference and extension come from the URL's last path component; the default properties;
    // the movie itself toggles on a double click. The title is left to the caller.
    TGMovie(const QUrl &url, const QPointF &position);
    ~TGMovie() override;

    // A movie of the kind the URL's path calls for, at the zero point; nullptr for an empty URL,
    // or for a Flash extension while no kind is registered for it.
    static std::unique_ptr<TGMovie> movieForURL(const QUrl &url);
    static std::unique_ptr<TGMovie> movieForPath(const QString &path);
    static bool isFlashMovieAtPath(const QString &path); // extension "swf", any case
    static bool isTDOMovieAtPath(const QString &path); // extension "tdo", any case
    // The Flash kinds make themselves known here (extension compared without regard to case);
    // a second registration of an extension is refused.
    static bool registerMovieKindForPathExtension(const QString &pathExtension, const MovieMaker &maker);

    // The element read back: the same kind on the same media file with the same frame, shadow,
    // title and properties, under an ID of its own.
    std::unique_ptr<TGScreenObject> copy() const override;

    // Double click. The target is not owned; a null target takes the double click away.
    void setTargetDoubleClickAction(void *target, const DoubleClickAction &doubleClickAction);
    void *clientTarget() const { return m_clientTarget; }
    void performDoubleClickAction() override;

    QStringList mediaFileNames() const override; // the file name; none without a reference
    QStringList mediaFileNamesCountedBySlide() const override { return mediaFileNames(); }

    // A live view follows the frame.
    void setFrame(const QRectF &frame) override;
    void moveTo(const QPointF &point) override;

    // Playback; the base has none and is never active.
    virtual void setActive(bool active);
    virtual bool isActive() const;
    virtual QWidget *movieWindow() const;
    virtual void play();
    virtual void stop();
    virtual void pause();
    virtual void toggle(); // stop when active, else play
    bool autoPlay() const; // the "Autoplay" property
    int delay() const; // the "Delay" property

    QString inspectorPropertiesClassName() const override { return QStringLiteral("TGMovieProperties"); }

    // Visible 1, ShowController 0, Repeat 0, FullScreen 0, Autoplay 1, Delay 1. Constructors of
    // kinds with other defaults call their own version themselves.
    virtual void setDefaultMovieProperties();
    // Replaces every entry.
    virtual void setMovieProperties(const QVariantMap &movieProperties);
    // The dictionary itself; callers may change entries in place.
    QVariantMap &movieProperties() { return m_movieProperties; }
    const QVariantMap &movieProperties() const { return m_movieProperties; }

    // The poster, unless a live view covers the frame; then the base step.
    void drawWithControlKnobs(QPainter *painter, bool withControlKnobs) override;
    // The whole poster scaled into the frame, at full opacity; nothing without a poster.
    void drawPosterImage(QPainter *painter) const;
    // Handles of a playing movie stand outside its live view.
    void select() override;

    bool setScreenObjectDataForXMLElement(const TGXMLElement &element) override;
    std::unique_ptr<TGXMLElement> screenObjectXMLElement() const override;
    // nullptr when the element names no acceptable media file, no kind takes it, or reading fails.
    static std::unique_ptr<TGScreenObject> instanceForXMLElement(const TGXMLElement &element);

    QImage posterImage() const { return m_posterImage; }
    bool isPaused() const { return m_isPaused; }

protected:
    void setPosterImage(const QImage &posterImage) { m_posterImage = posterImage; }
    void setPaused(bool paused) { m_isPaused = paused; }
    int integerProperty(const QString &key) const { return m_movieProperties.value(key).toInt(); }

private:
    void *m_clientTarget = nullptr;
    DoubleClickAction m_doubleClickAction;
    QVariantMap m_movieProperties;
    QImage m_posterImage;
    bool m_isPaused = false;
};

// Answers the movies of the slide being edited (the editor does; auto-play asks).
class TGMovieListProvider
{
public:
    virtual ~TGMovieListProvider() = default;
    virtual QList<TGMovie *> movieObjects() const = 0;
};
