/*
 * Connects the presentation code to the running editor window. Callers reach it through
 * PresentationHost::shared, and many calls simply pass on to the window controller or its slide
 * editor, while locking, presentation controls and movie auto-play are worked out here on the
 * client slide. The state queries test for a window controller first and answer null, false or an
 * empty image without one; commands such as showing the window go straight to it. Auto-play is a
 * chain of single-shot timers tied to one context object, and replacing that object cancels the
 * chain.
 */
#include "Draftboard/presentation/WindowPresentationHost.h"

#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/AppController.h"
#include "Draftboard/document/SlideController.h"
#include "Platform/TGUndoManager.h"
#include "Slidework/media/TGMovie.h"
#include "Slidework/objects/TGScreenObject.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace {

// Returns a reference to the pointer so that setSharedForTesting can assign through it. Null means
// no host has been installed.
PresentationHost *&installedHost()
{
    static PresentationHost *host = nullptr;
    return host;
}

} // namespace

// The installed host is looked up on each call, so a change takes effect at once. The window host
// is built the first time none is installed and then stays until the program exits.
PresentationHost &PresentationHost::shared()
{
    if (PresentationHost *host = installedHost())
        return *host;
    static WindowPresentationHost windowHost;
    return windowHost;
}

// The host is not owned here and must outlive its use; passing null brings the window host back.
void PresentationHost::setSharedForTesting(PresentationHost *host)
{
    installedHost() = host;
}

WindowPresentationHost::WindowPresentationHost()
    : m_autoPlayContext(std::make_unique<QObject>())
{
}

// Destroying the context object also drops a pending auto-play timer, whose callback holds a
// pointer to this host.
WindowPresentationHost::~WindowPresentationHost() = default;

SlideController *WindowPresentationHost::window()
{
    return SlideController::sharedInstance();
}

// Null without a window controller, so the slide operations below test the result before using it.
TGSlide *WindowPresentationHost::clientSlide()
{
    return SlideController::hasSharedInstance() ? window()->clientSlide() : nullptr;
}

bool WindowPresentationHost::isInGlassMode()
{
    return SlideController::hasSharedInstance() && window()->isInGlassMode();
}

bool WindowPresentationHost::isFullScreen()
{
    return SlideController::hasSharedInstance() && window()->isFullScreen();
}

void WindowPresentationHost::showWindow()
{
    window()->show();
}

void WindowPresentationHost::hideWindow()
{
    window()->hide();
}

void WindowPresentationHost::setInPresentionMode(bool inPresentation)
{
    window()->setInPresentionMode(inPresentation);
}

void WindowPresentationHost::updateToolbarItems()
{
    if (SlideController::hasSharedInstance())
        window()->updateToolbarItems();
}

void WindowPresentationHost::enterGlassModeWithScreenCapture(bool capture)
{
    window()->enterGlassModeWithScreenCapture(capture);
}

void WindowPresentationHost::captureScreenAndUseAsBackground()
{
    window()->captureScreenAndUseAsBackground();
}

void WindowPresentationHost::setSlideHasBeenModified(bool modified)
{
    window()->setSlideHasBeenModified(modified);
}

void WindowPresentationHost::showPresentationSetup()
{
    window()->showPresentationSetup();
}

void WindowPresentationHost::performNewQuestionAction(QObject *sender)
{
    window()->performNewQuestionAction(sender);
}

void WindowPresentationHost::createNewQuestionOfType(int questionType)
{
    window()->createNewQuestionOfType(questionType);
}

void WindowPresentationHost::addNewQuestionOfType(int questionType)
{
    window()->addNewQuestionOfType(questionType);
}

void WindowPresentationHost::performCanvasControlAction(QObject *sender)
{
    window()->performCanvasControlAction(sender);
}

// The flag is the reverse of full screen: true asks the window to leave it, false to enter it.
void WindowPresentationHost::setLayersToIngratedView(bool integrated)
{
    // Leaving or entering full screen as a whole: the window's menus and glass mode follow.
    window()->setToFullScreen(!integrated);
}

// Without a slide nothing happens, not even the refresh. The selection is dropped after the
// objects change, for unlocking as well as locking, and the content view is updated last so that
// it shows the final state.
void WindowPresentationHost::setAllScreenObjectsLocked(bool locked)
{
    TGSlide *slide = clientSlide();
    if (!slide)
        return;
    for (TGScreenObject *object : slide->contents())
        object->setLocked(locked);
    window()->slideEditor()->deselectAll();
    window()->updateContentView();
}

void WindowPresentationHost::showPresentationControls(bool show)
{
    if (TGSlide *slide = clientSlide()) {
        if (show)
            slide->showPresentationControls();
        else
            slide->hidePresentationControls();
    }
}

void WindowPresentationHost::updateThumbnailInFocusAndRecordActivityIfUsingPenTool()
{
    if (SlideController::hasSharedInstance())
        window()->slideEditor()->updateThumbnailInFocusAndRecordActivityIfUsingPenTool();
}

// A null image is returned when there is no window controller. The flag picks thumbnail size when
// true and canvas size when false.
QImage WindowPresentationHost::thumbnailImageFromSlideInFocus(bool thumbnail)
{
    if (!SlideController::hasSharedInstance())
        return QImage();
    return window()->slideEditor()->thumbnailImageFromSlideInFocus(
        thumbnail ? SlideEditor::SlideImageSize::Thumbnail : SlideEditor::SlideImageSize::Canvas);
}

QImage WindowPresentationHost::thumbnailImageFromSlideInFocusWithScaleThumbnailSize(const QSizeF &size)
{
    if (!SlideController::hasSharedInstance())
        return QImage();
    return window()->slideEditor()->thumbnailImageFromSlideInFocusWithScaleThumbnailSize(size);
}

// Cancelling first keeps a second start from running two chains side by side; the new one begins
// again at the first movie.
void WindowPresentationHost::beginAutoPlayOfMoviesInList()
{
    cancelAutoPlay();
    playAutoPlayMovieFromIndex(0);
}

// Arms a timer for one movie at a time. With movies A (auto-play, delay 2), B (no auto-play) and C
// (auto-play, delay 3), A plays after 2 seconds, B is skipped without waiting, and C plays 3
// seconds later, at 5. The chain ends when no auto-play movie is left from the index on, or when
// there is no slide.
void WindowPresentationHost::playAutoPlayMovieFromIndex(int index)
{
    const TGSlide *slide = clientSlide();
    if (!slide)
        return;
    const QList<TGMovie *> movies = slide->objectsThatAreKindOfClassOnlyIfSelected<TGMovie>(false);
    // Each movie that plays by itself waits its own delay after the one before it.
    while (index < movies.size() && !movies.at(index)->autoPlay())
        ++index;
    if (index >= movies.size())
        return;
    // The ID is kept instead of the movie's pointer because the movie may be gone when the timer
    // fires. It is looked up again on the slide shown then, and without a match nothing plays.
    const quint64 movieID = movies.at(index)->screenObjectID();
    QTimer::singleShot(movies.at(index)->delay() * 1000, m_autoPlayContext.get(), [this, movieID, index] {
        const TGSlide *shown = clientSlide();
        if (!shown)
            return;
        for (TGMovie *movie : shown->objectsThatAreKindOfClassOnlyIfSelected<TGMovie>(false)) {
            if (movie->screenObjectID() == movieID)
                movie->play();
        }
        // Called from the timer's callback, so the steps do not nest: each one returns as soon as
        // it has armed the next timer.
        playAutoPlayMovieFromIndex(index + 1);
    });
}

// A timer bound to the old context never fires once that object is destroyed. The new one is ready
// for the next start, so the context is never null. Movies already playing go on.
void WindowPresentationHost::cancelAutoPlay()
{
    m_autoPlayContext = std::make_unique<QObject>();
}

// Stops the movies on the client slide but leaves a pending auto-play timer armed; cancelAutoPlay
// is the call that ends those.
void WindowPresentationHost::stopAllMovies()
{
    if (const TGSlide *slide = clientSlide()) {
        for (TGMovie *movie : slide->objectsThatAreKindOfClassOnlyIfSelected<TGMovie>(false))
            movie->stop();
    }
}

void WindowPresentationHost::performToolAction(QObject *sender)
{
    window()->slideEditor()->performToolAction(sender);
}

void WindowPresentationHost::undo()
{
    window()->slideEditor()->undoManager().undo();
}

void WindowPresentationHost::redo()
{
    window()->slideEditor()->undoManager().redo();
}

// Does nothing without a window controller or a content window.
void WindowPresentationHost::activateIgnoringOtherApps()
{
    if (!SlideController::hasSharedInstance())
        return;
    if (QWidget *content = window()->slideLayerController()->contentWindow())
        content->activateWindow();
}

// Returns at once, and the request is made when control is back in the event loop. The application
// is the timer's context, so the request does not depend on this host still being there.
void WindowPresentationHost::terminate()
{
    // Outside the caller's stack: the quit sequence ends the presentation objects that called.
    QTimer::singleShot(0, qApp, [] { AppController::requestTermination(); });
}
