/*
 * Plays a Flash file in a window of its own laid over the slide view, and keeps a poster image for
 * the time it isn't playing. The constructor runs the process-wide engine check once and makes the
 * hidden window and its view; setSuperview() then has reload() load the file, settle the size and
 * get a poster. play() attaches the window to the topmost window above the slide and stop()
 * detaches it, and that attachment alone is what isActive() reports. Window and view are null
 * where widgets can't be made and after cleanUp(), so code that uses them checks first.
 */
#include "Slidework/media/TGFlashMovie.h"

#include "Medialib/TGMediaManager.h"
#include "Platform/TGModal.h"
#include "Slidework/TGSlideworkLog.h"
#include "Slidework/objects/TGControlKnobs.h"
#include "Slidework/objects/TGScreenObjectDelegate.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGView.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QObject>
#include <QTimer>

#include <functional>

namespace {

const QString kPropertiesElementName = QStringLiteral("Properties");
const QString kPlayTransparentlyElementName = QStringLiteral("PlayTransparently");
constexpr int kFlashScaleType = 3;
// How long the movie plays before finishPoster() takes its snapshot.
constexpr int kPosterDelayMilliseconds = 200;

// The registration runs while statics are initialized; the constant only gives the call a place to
// run, and its value isn't read here.
[[maybe_unused]] const bool s_flashMovieRegistered = TGMovie::registerMovieKindForPathExtension(
    QStringLiteral("swf"), [](const QUrl &url, const QPointF &position) -> std::unique_ptr<TGMovie> {
        return std::make_unique<TGFlashMovie>(url, position);
    });

// The outcome of the engine check, shared by all Flash movies of the process.
struct FlashClassState
{
    bool initialized = false;
    bool failedInit = false;
    QString pluginPath;
};

FlashClassState &flashState()
{
    // Made on first use, so it doesn't depend on the order in which the statics of other files are
    // initialized.
    static FlashClassState state;
    return state;
}

// Forwards the resizes of one watched window.
class WindowResizeObserver : public QObject
{
public:
    explicit WindowResizeObserver(std::function<void(QObject *)> resized)
        : m_resized(std::move(resized))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_resized(watched);
        // The event is only observed; returning true would keep the window from handling its own
        // resize.
        return false;
    }

private:
    std::function<void(QObject *)> m_resized;
};

bool isInsideDirectory(const QString &path, const QString &directory)
{
    if (directory.isEmpty())
        return false;
    // Canonical paths resolve symbolic links and "..", and are empty for something that doesn't
    // exist, so a missing file is never inside. The added slash keeps sibling folders apart:
    // "/media2/a.swf" isn't inside "/media".
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString folder = QDir(directory).canonicalPath();
    return !file.isEmpty() && !folder.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}

} // namespace

// TGFlashMovieWin

TGFlashMovieWin::TGFlashMovieWin(const QRectF &contentRect)
    : TGKeyWindow(contentRect, BorderlessWindowMask)
{
}

TGFlashMovieWin::~TGFlashMovieWin() = default;

void TGFlashMovieWin::mousePressEvent(QMouseEvent *event)
{
    TGKeyWindow::mousePressEvent(event);
    forwardToSlideView(event);
}

void TGFlashMovieWin::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Not the base step: it would take the double click for a press and forward it again.
    forwardToSlideView(event);
}

void TGFlashMovieWin::forwardToSlideView(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_movie)
        return;
    QWidget *slideView = m_movie->superview();
    if (!slideView)
        return;
    const QPointF globalPoint = event->globalPosition();
    // The two windows have different origins, so the local position is worked out again from the
    // global one, which stays the same.
    QMouseEvent copy(event->type(), slideView->mapFromGlobal(globalPoint), globalPoint, event->button(),
        event->buttons(), event->modifiers());
    // A newly made event doesn't carry the original's time, which the receiver would otherwise
    // lose.
    copy.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(slideView, &copy);
    // The slide view has had the event; it must not reach it a second time as the window's parent.
    event->accept();
}

// TGFlashMovie: the plug-in check

void TGFlashMovie::initFlash()
{
    FlashClassState &state = flashState();
    // Set before the check, which may show an alert, so that a movie made in the meantime doesn't
    // start a second check.
    state.initialized = true;
    // The path is kept even when the engine turns out to be unusable: pluginPath() still reports
    // it, while the views get an empty one.
    state.pluginPath = findFlashPlayerPluginPath();
    // Views made from now on play with it, or with nothing.
    ESFlashView::setPluginPath(isAppropriateFlashInstalled(state.pluginPath) ? state.pluginPath : QString());
}

QString TGFlashMovie::pluginPath()
{
    return flashState().pluginPath;
}

QString TGFlashMovie::findFlashPlayerPluginPath()
{
    return TGFileManager::flashEngineDirectory();
}

QString TGFlashMovie::getFlashPlayerVersion(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // The engine's own folder has its version from TGFileManager; any other path is read as a
    // plug-in bundle with an Info.plist.
    const QString engine = TGFileManager::flashEngineDirectory();
    if (!engine.isNull() && QDir(path) == QDir(engine))
        return TGFileManager::flashEngineFlashPlayerVersion();
    const auto document = TGXMLDocument::documentWithContentsOfFile(path + QStringLiteral("/Contents/Info.plist"));
    if (!document || !document->rootElement())
        return QString();
    const TGXMLElement *dict
        = document->rootElement()->firstChildElementNamedRecursiveSearch(QStringLiteral("dict"), false);
    if (!dict)
        return QString();
    const QList<TGXMLElement *> entries = dict->childElements();
    // A property list dictionary holds keys and values as alternating siblings, so the value is
    // the element after its key. The bound leaves out a key that stands last, without a value.
    for (int i = 0; i + 1 < entries.size(); ++i) {
        if (entries[i]->name() == QLatin1String("key") && entries[i]->stringValue() == QLatin1String("CFBundleVersion"))
            return entries[i + 1]->stringValue();
    }
    return QString();
}

// Only the number before the first dot counts: "9.0.15" gives 9 and passes, "8.0" doesn't. A
// string without a dot, such as the null one of an unreadable version, is too old, and so is a
// first part that isn't a number, because toInt() gives 0.
bool TGFlashMovie::isFLashTooOld(const QString &version)
{
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return true;
    return version.left(dot).toInt() < 9;
}

// Both failures show an alert and set failedInit; a success doesn't clear a flag set earlier.
bool TGFlashMovie::isAppropriateFlashInstalled(const QString &path)
{
    if (path.isEmpty()) {
        TGModal::runAlert(QStringLiteral("Flash not installed"),
            QStringLiteral("The application needs Flash 9 or higher\nFlash is not installed."),
            { QStringLiteral("Ok") });
        setFailedInit(true);
        return false;
    }
    const QString version = getFlashPlayerVersion(path);
    if (isFLashTooOld(version)) {
        TGModal::runAlert(QStringLiteral("Flash version is too old"),
            QStringLiteral("The application needs Flash 9.0.15 or higher\nCurrent flash version is: %1").arg(version),
            { QStringLiteral("Ok") });
        setFailedInit(true);
        return false;
    }
    return true;
}

bool TGFlashMovie::failedInit()
{
    return flashState().failedInit;
}

void TGFlashMovie::setFailedInit(bool failedInit)
{
    flashState().failedInit = failedInit;
}

std::pair<int, int> TGFlashMovie::posterVersionForVersionString(const QString &version)
{
    // Empty parts are skipped, so a string of dots alone counts as no version. A part that isn't a
    // number reads as 0.
    const QStringList parts = version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return { 11, 7 };
    const int major = parts.at(0).toInt();
    const int minor = parts.size() > 1 ? parts.at(1).toInt() : 7;
    return { major, minor };
}

bool TGFlashMovie::takesSnapshotPosterForVersion(const QString &version)
{
    const auto [major, minor] = posterVersionForVersionString(version);
    return major > 11 || (major == 11 && minor >= 4);
}

// TGFlashMovie: the object

TGFlashMovie::TGFlashMovie(const QUrl &url, const QPointF &position)
    : TGMovie(url, position)
    , m_posterContext(std::make_unique<QObject>())
{
    setOrigin(position);
    // Without widgets the constructor ends here: the engine check isn't run, and window and view
    // stay null for the object's whole life.
    if (!canCreateWidgets())
        return;
    if (!flashState().initialized)
        initFlash();
    m_flashMovieWin = new TGFlashMovieWin(frame());
    m_flashMovieWin->setMovie(this);
    m_flashMovieView = new ESFlashView(frame());
    m_flashMovieWin->setHasShadow(false);
    m_flashMovieWin->setBackgroundColor(Qt::transparent);
    m_flashMovieWin->setAlphaValue(1.0);
    m_flashMovieWin->setOpaque(false);
    m_flashMovieWin->setContentView(m_flashMovieView);
    // The window stays hidden until it is attached to a parent.
    m_flashMovieWin->orderOut();
    m_flashMovieView->setDelegate(this);
    m_flashMovieView->setTransparent(true);
    m_flashMovieView->setScaleType(kFlashScaleType);
    m_flashMovieView->setFitSize();
}

TGFlashMovie::~TGFlashMovie()
{
    // The observer's callback holds a plain pointer to this movie, so it has to go before the
    // movie does.
    stopObservingWindow();
    if (m_flashMovieView)
        m_flashMovieView->setDelegate(nullptr);
    delete m_flashMovieWin.data();
}

// May be followed by the destructor: the window and view pointers are null afterwards, so nothing
// is deleted twice. stop() comes while the window still exists, because setActive() returns early
// without one.
void TGFlashMovie::cleanUp()
{
    stopObservingWindow();
    stop();
    if (m_flashMovieWin) {
        m_flashMovieWin->detachFromParentWindow();
        if (m_flashMovieView)
            m_flashMovieView->setDelegate(nullptr);
        delete m_flashMovieWin.data();
    }
    m_flashMovieWin = nullptr;
    m_flashMovieView = nullptr;
    TGMovie::cleanUp();
}

QVariant TGFlashMovie::objectData() const
{
    // Holds a null QObject pointer when there is no view.
    return QVariant::fromValue(static_cast<QObject *>(m_flashMovieView.data()));
}

void TGFlashMovie::setActive(bool active)
{
    if (!m_flashMovieWin)
        return;
    if (active) {
        if (isActive())
            return;
        // Placed once before attaching, in screen coordinates, so the window doesn't first appear
        // at an old position.
        scaleFlashMovieView();
        attachWindowToTopLevelParentWindow();
        // The frame is given in the parent's space once attached.
        scaleFlashMovieView();
        return;
    }
    if (m_flashMovieWin->parentWindow())
        m_flashMovieWin->detachFromParentWindow();
    // The slide view is repainted afterwards because the area the window covered now has to show
    // the poster.
    m_flashMovieWin->orderOut();
    if (superview())
        superview()->update();
}

// reload() attaches the window as well, so an active movie isn't necessarily one that was started
// with play().
bool TGFlashMovie::isActive() const
{
    return m_flashMovieWin && m_flashMovieWin->parentWindow() != nullptr;
}

void TGFlashMovie::setSuperview(QWidget *superview)
{
    TGMovie::setSuperview(superview);
    if (!superview)
        return;
    // An active movie moves to the new view's top-level window without being loaded again. An
    // inactive one is reloaded, since its fitted size depends on the superview.
    if (isActive()) {
        m_flashMovieWin->detachFromParentWindow();
        scaleFlashMovieView();
        attachWindowToTopLevelParentWindow();
        scaleFlashMovieView();
        return;
    }
    reload();
    // The window is left as reload() had it only for a movie that still has to make its poster
    // once it reports that it is ready.
    if (!(makesPosterWhenReady() && posterImage().isNull()))
        stop();
}

QWidget *TGFlashMovie::movieWindow() const
{
    if (m_flashMovieView)
        return m_flashMovieView->window();
    return superview() ? superview()->window() : nullptr;
}

// More than a getter: each call drops the window watched so far and watches the one it finds, so
// at most one is watched at a time. Returns null, and watches nothing, without a superview.
QWidget *TGFlashMovie::topLevelParentWindow()
{
    stopObservingWindow();
    QWidget *window = superview() ? superview()->window() : nullptr;
    // Climbs through attached key windows. With the slide view in a key window B that is attached
    // to a main window A, the result is A; a key window without a parent is itself the top.
    while (auto *keyWindow = qobject_cast<TGKeyWindow *>(window)) {
        if (!keyWindow->parentWindow())
            break;
        window = keyWindow->parentWindow()->window();
    }
    if (window) {
        m_windowObserver
            = std::make_unique<WindowResizeObserver>([this](QObject *resized) { windowDidResize(resized); });
        window->installEventFilter(m_windowObserver.get());
        m_observedWindow = window;
    }
    return window;
}

void TGFlashMovie::stopObservingWindow()
{
    // The observed window is held by a QPointer, so one that was destroyed in the meantime is
    // simply skipped.
    if (m_observedWindow && m_windowObserver)
        m_observedWindow->removeEventFilter(m_windowObserver.get());
    m_windowObserver.reset();
    m_observedWindow = nullptr;
}

// Must not reach topLevelParentWindow(), which would destroy the observer whose callback is
// running; placing the window again is enough.
void TGFlashMovie::windowDidResize(QObject *window)
{
    // scaleFlashMovieView() resizes the movie's own window, so reacting to that window would feed
    // back into itself.
    if (window == m_flashMovieWin.data())
        return;
    scaleFlashMovieView();
}

void TGFlashMovie::scaleFlashMovieView()
{
    if (!m_flashMovieWin)
        return;
    QWidget *view = superview();
    QRectF rect = frame();
    if (view) {
        // The frame is in slide coordinates; a TGView converts it to its widget's coordinates,
        // size included. Any other superview has it taken as it is.
        if (const auto *slideView = qobject_cast<const TGView *>(view))
            rect = slideView->convertRectToWidget(rect);
        // An attached window's frame is in its parent's space, a free one's on the screen.
        if (QWidget *parent = m_flashMovieWin->parentWindow())
            rect.moveTopLeft(parent->isAncestorOf(view) ? QPointF(view->mapTo(parent, rect.topLeft()))
                                                        : parent->mapFromGlobal(view->mapToGlobal(rect.topLeft())));
        else
            rect.moveTopLeft(view->mapToGlobal(rect.topLeft()));
    }
    m_flashMovieWin->setFrameDisplay(rect, false);
}

void TGFlashMovie::attachWindowToTopLevelParentWindow()
{
    if (!m_flashMovieWin)
        return;
    // Without a superview there is no window to attach to, and the movie stays inactive.
    if (QWidget *top = topLevelParentWindow()) {
        m_flashMovieWin->setParentWindowOrdered(top, TGKeyWindow::WindowAbove);
        // An attached child window is on screen with its parent.
        m_flashMovieWin->orderFront();
    }
}

void TGFlashMovie::play()
{
    // The window is placed and attached before playback starts.
    setActive(true);
    if (TGControlKnobs *knobs = controlKnobs())
        knobs->setKnobOffset(10.0);
    if (m_flashMovieView)
        m_flashMovieView->play();
}

void TGFlashMovie::stop()
{
    if (m_flashMovieView)
        m_flashMovieView->stopPlay();
    setActive(false);
}

void TGFlashMovie::performDoubleClickAction()
{
    if (isLocked())
        return;
    TGMovie::performDoubleClickAction();
}

void TGFlashMovie::reconstruct()
{
    // The frame may have changed, so a window is placed again; an inactive movie with a poster
    // needs its slide view repainted instead.
    if (m_flashMovieWin)
        scaleFlashMovieView();
    if (!isActive() && !posterImage().isNull() && superview())
        superview()->update();
    TGMovie::reconstruct();
}

QImage TGFlashMovie::posterSizedTo(const QImage &image, const QSizeF &size)
{
    // toSize() rounds, so a target of 320.4 by 240 leaves an image of 320 by 240 as it is, without
    // scaling.
    const QSize target = size.toSize();
    if (image.isNull() || target.isEmpty() || image.size() == target)
        return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool TGFlashMovie::isLoadableFlashFileURL(const QUrl &url)
{
    // Checked first, because only a local URL has a path to compare with the two folders.
    if (!url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    return isInsideDirectory(path, TGMediaManager::localMediaDirectory())
        || isInsideDirectory(path, TGFileManager::tdoDirectory());
}

bool TGFlashMovie::loadFlashFileAtURLIntoView(const QUrl &url, ESFlashView *view)
{
    // Stays false for a null view, a refused URL, an unreadable file and a failed load alike, so
    // all four end in the one warning below.
    bool loaded = false;
    if (view && isLoadableFlashFileURL(url)) {
        QFile file(url.toLocalFile());
        // The player takes a movie as one piece of data.
        if (file.open(QIODevice::ReadOnly))
            loaded = view->loadMovieAtURLWithBaseURL(file.readAll(), url, QUrl());
    }
    if (!loaded)
        qCWarning(lcSlidework).noquote()
            << QStringLiteral("Failed to load flash movie at URL \"%1\".").arg(url.toString());
    return loaded;
}

bool TGFlashMovie::loadMediaFileIntoView(ESFlashView *view) const
{
    // Only the media folder's own file by its safe name: fileURL() is empty for anything else.
    return loadFlashFileAtURLIntoView(fileURL(), view);
}

// The order matters: the file has to be loaded before its natural size can be read from the view,
// and the size has to be settled before a poster is made to fit it.
void TGFlashMovie::reload()
{
    if (!m_flashMovieWin)
        return;
    // A movie without a size yet has no area to cover; its frame is set from the loaded file
    // further down.
    if (width() > 0 && height() > 0)
        attachWindowToTopLevelParentWindow();
    // The result isn't looked at, so doMovieFirstLoad() runs after a failed load too.
    loadMediaFileIntoView(m_flashMovieView);
    doMovieFirstLoad();
    // An existing poster is kept. Whoever wants a new one has to clear it first, as
    // setMovieProperties() does.
    if (!posterImage().isNull()) {
        scaleFlashMovieView();
        return;
    }
    // Undoes the attachment from above; generatePoster() calls play() itself if it needs the
    // window.
    if (!makesPosterWhenReady())
        stop();
    if (width() == 0 && height() == 0)
        setFrame(QRectF(origin(), actualMovieSizeScaledProportionatelyToFitScreen()));
    else
        scaleFlashMovieView();
    if (!makesPosterWhenReady())
        generatePoster();
}

void TGFlashMovie::doMovieFirstLoad() { }

void TGFlashMovie::setMovieProperties(const QVariantMap &movieProperties)
{
    TGMovie::setMovieProperties(movieProperties);
    // Read back after the base class has taken the properties, through this-> because the
    // parameter hides the method. A missing key counts as false.
    const bool transparent = this->movieProperties().value(TGMoviePlayTransparentlyKey).toBool();
    if (!m_flashMovieView || transparent == m_flashMovieView->isTransparent())
        return;
    const bool wasActive = isActive();
    if (wasActive)
        stop();
    // Clearing the poster makes reload() go on to a new one, since the old one shows the previous
    // transparency.
    setPosterImage(QImage());
    m_flashMovieView->setTransparent(transparent);
    reload();
    if (wasActive)
        play();
}

// The rectangle is in twips, 20 to a pixel, with the vertical values at indexes 0 and 2 and the
// horizontal ones at 1 and 3. For example {0, 0, 8000, 11000} gives a width of 550 and a height of
// 400.
QSizeF TGFlashMovie::naturalSizeOfView(const ESFlashView *view)
{
    if (!view)
        return QSizeF(0, 0);
    const std::array<qint32, 4> twips = view->originalRect();
    return QSizeF((twips[3] - twips[1]) / 20.0, (twips[2] - twips[0]) / 20.0);
}

QSizeF TGFlashMovie::fittedSize(const QSizeF &naturalSize) const
{
    const QWidget *view = superview();
    if (!view)
        return naturalSize;
    const auto *slideView = qobject_cast<const TGView *>(view);
    const QSizeF limit = slideView ? slideView->oneToOneSize() : QSizeF(view->size());
    // The height check works on the size already reduced for the width. With a limit of 800 by
    // 500, 1600 by 1200 first becomes 800 by 600, then about 667 by 500. The checks for more than
    // 0 keep the division valid.
    QSizeF size = naturalSize;
    if (size.width() > limit.width() && size.width() > 0)
        size *= limit.width() / size.width();
    if (size.height() > limit.height() && size.height() > 0)
        size *= limit.height() / size.height();
    return size;
}

QSizeF TGFlashMovie::actualMovieSizeScaledProportionatelyToFitScreen() const
{
    return fittedSize(naturalSizeOfView(m_flashMovieView));
}

void TGFlashMovie::generatePoster()
{
    const QString version = getFlashPlayerVersion(findFlashPlayerPluginPath());
    if (takesSnapshotPosterForVersion(version)) {
        play();
        // The timer is bound to m_posterContext, which dies with the movie, so the callback can't
        // run on a destroyed object.
        QTimer::singleShot(kPosterDelayMilliseconds, m_posterContext.get(), [this] { finishPoster(); });
        return;
    }
    generatePosterInOffscreenWindow();
}

void TGFlashMovie::finishPoster()
{
    stop();
    // The view may be gone if cleanUp() ran during the delay; the change is sent all the same.
    if (m_flashMovieView)
        setPosterImage(
            posterSizedTo(m_flashMovieView->snapshotOriginalSize(), actualMovieSizeScaledProportionatelyToFitScreen()));
    sendDelegateForChange(TGScreenObjectPosterImageIsReadyChange);
}

void TGFlashMovie::generatePosterInOffscreenWindow()
{
    if (!canCreateWidgets())
        return;
    const QSizeF size = actualMovieSizeScaledProportionatelyToFitScreen();
    // Far to the left of the usual screen area, so the window isn't seen. It lives only in this
    // call, which is why the snapshot is taken before returning; the movie's own window and view
    // aren't touched.
    const QRectF rect(QPointF(-16000, 0), size);
    TGKeyWindow window(rect, TGKeyWindow::BorderlessWindowMask);
    window.setHasShadow(false);
    window.setBackgroundColor(Qt::transparent);
    window.setAlphaValue(1.0);
    window.setOpaque(false);
    auto *view = new ESFlashView(QRectF(QPointF(0, 0), size));
    view->setTransparent(integerProperty(TGMoviePlayTransparentlyKey) != 0);
    window.setContentView(view);
    loadMediaFileIntoView(view);
    setPosterImage(posterSizedTo(view->snapshotOriginalSize(), size));
}

bool TGFlashMovie::setScreenObjectDataForXMLElement(const TGXMLElement &element)
{
    if (!TGMovie::setScreenObjectDataForXMLElement(element))
        return false;
    const TGXMLElement *properties = element.firstChildElementNamedRecursiveSearch(kPropertiesElementName, false);
    const QString text = properties
        ? properties->stringValueOfFirstChildElementNamedRecursiveSearch(kPlayTransparentlyElementName, false)
        : QString();
    // A missing element leaves the property as it was and isn't an error.
    if (text.isNull())
        return true;
    const bool transparent = Toolbelt::boolValueOfString(text);
    // Stored as 1 or 0, which matches the comparison with 1 when the element is written. The view
    // is switched directly, without the reload and new poster of setMovieProperties().
    movieProperties().insert(TGMoviePlayTransparentlyKey, transparent ? 1 : 0);
    if (m_flashMovieView)
        m_flashMovieView->setTransparent(transparent);
    return true;
}

std::unique_ptr<TGXMLElement> TGFlashMovie::screenObjectXMLElement() const
{
    auto element = TGMovie::screenObjectXMLElement();
    // The base class may already have written a properties element; it is reused so that there
    // aren't two, of which reading would find only the first.
    TGXMLElement *properties = element->firstChildElementNamedRecursiveSearch(kPropertiesElementName, false);
    if (!properties)
        properties = element->createAndAddChildNamed(kPropertiesElementName);
    // Written for false as well, so a document read back always states the value.
    properties->createAndAddChildNamedWithStringValue(
        kPlayTransparentlyElementName, stringForBool(integerProperty(TGMoviePlayTransparentlyKey) == 1));
    return element;
}

QString TGFlashMovie::flashViewCallFunction(ESFlashView *, const QString &)
{
    return QString();
}
