#pragma once

#include "Draftboard/presentation/PresentationHost.h"

#include <QList>
#include <QPointer>

#include <memory>

class QObject;
class SlideController;
class SlideEditor;

// The presentation's host in the running editor: the main window controller, its canvas editor
// and the application delegate. The canvas editor's presentation services that it does not offer
// itself (locking every object, the presentation controls, movie auto-play, the focused slide's
// image) are done here on the client slide.
class WindowPresentationHost : public PresentationHost
{
public:
    WindowPresentationHost();
    ~WindowPresentationHost() override;

    TGSlide *clientSlide() override;
    bool isInGlassMode() override;
    bool isFullScreen() override;
    void showWindow() override;
    void hideWindow() override;
    void setInPresentionMode(bool inPresentation) override;
    void updateToolbarItems() override;
    void enterGlassModeWithScreenCapture(bool capture) override;
    void captureScreenAndUseAsBackground() override;
    void setSlideHasBeenModified(bool modified) override;
    void showPresentationSetup() override;
    void performNewQuestionAction(QObject *sender) override;
    void createNewQuestionOfType(int questionType) override;
    void addNewQuestionOfType(int questionType) override;
    void performCanvasControlAction(QObject *sender) override;
    void setLayersToIngratedView(bool integrated) override;

    void setAllScreenObjectsLocked(bool locked) override;
    void showPresentationControls(bool show) override;
    void updateThumbnailInFocusAndRecordActivityIfUsingPenTool() override;
    QImage thumbnailImageFromSlideInFocus(bool thumbnail) override;
    QImage thumbnailImageFromSlideInFocusWithScaleThumbnailSize(const QSizeF &size) override;
    void beginAutoPlayOfMoviesInList() override;
    void cancelAutoPlay() override;
    void stopAllMovies() override;
    void performToolAction(QObject *sender) override;
    void undo() override;
    void redo() override;
    bool isMovieControllerVisible() override { return m_movieControllerVisible; }
    void showMovieController() override { m_movieControllerVisible = true; }
    void hideMovieController() override { m_movieControllerVisible = false; }

    void activateIgnoringOtherApps() override;
    void terminate() override;

private:
    static SlideController *window();
    void playAutoPlayMovieFromIndex(int index);

    // The pending auto-plays die with it.
    std::unique_ptr<QObject> m_autoPlayContext;
    bool m_movieControllerVisible = false;
};
