#pragma once

#include <QImage>
#include <QSizeF>

class QObject;
class TGSlide;

// What the presentation code asks of the editor around it: the main window, the canvas editor
// and the application. The window's own implementation forwards to those controllers; tests put
// a recording one in its place to see what a presentation asks for and in which order.
class PresentationHost
{
public:
    virtual ~PresentationHost() = default;

    // The host in use: the one a test installed, else the editor window's.
    static PresentationHost &shared();
    // Not owned; nullptr goes back to the editor window's.
    static void setSharedForTesting(PresentationHost *host);

    // The main window.
    virtual TGSlide *clientSlide() = 0;
    virtual bool isInGlassMode() = 0;
    virtual bool isFullScreen() = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual void setInPresentionMode(bool inPresentation) = 0;
    virtual void updateToolbarItems() = 0;
    virtual void enterGlassModeWithScreenCapture(bool capture) = 0;
    virtual void captureScreenAndUseAsBackground() = 0;
    virtual void setSlideHasBeenModified(bool modified) = 0;
    // Ends any presentation and opens the set-up as the user's request.
    virtual void showPresentationSetup() = 0;
    virtual void performNewQuestionAction(QObject *sender) = 0;
    virtual void createNewQuestionOfType(int questionType) = 0;
    virtual void addNewQuestionOfType(int questionType) = 0;
    // A canvas menu item: the sender's tag names the command.
    virtual void performCanvasControlAction(QObject *sender) = 0;
    // true: back into the integrated window; false: the layers alone over the screen.
    virtual void setLayersToIngratedView(bool integrated) = 0;

    // The canvas editor.
    virtual void setAllScreenObjectsLocked(bool locked) = 0;
    virtual void showPresentationControls(bool show) = 0;
    virtual void updateThumbnailInFocusAndRecordActivityIfUsingPenTool() = 0;
    virtual QImage thumbnailImageFromSlideInFocus(bool thumbnail) = 0;
    virtual QImage thumbnailImageFromSlideInFocusWithScaleThumbnailSize(const QSizeF &size) = 0;
    virtual void beginAutoPlayOfMoviesInList() = 0;
    virtual void cancelAutoPlay() = 0;
    virtual void stopAllMovies() = 0;
    virtual void performToolAction(QObject *sender) = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual bool isMovieControllerVisible() = 0;
    virtual void showMovieController() = 0;
    virtual void hideMovieController() = 0;

    // The application.
    virtual void activateIgnoringOtherApps() = 0;
    virtual void terminate() = 0;
};
