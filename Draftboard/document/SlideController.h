#pragma once

#include "Draftboard/panels/SlideLayerUIController.h"
#include "Draftboard/tree/SlideTreeDelegate.h"
#include "Draftboard/window/SlideToolTags.h"
#include "Platform/TGNotificationCenter.h"
#include "Widgetry/TGView.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class EditingTools;
class EditorMenus;
class IntegratedWindow;
class LocalQuestion;
class QEvent;
class QMainWindow;
class QPainter;
class QSplitter;
class QTabWidget;
class QWidget;
class QuestionSetup;
class ScreenGrabber;
class SlideEditor;
class TGContentView;
class SlideTools;
class SlideTreeDataSource;
class SlideTreePanes;
class TGActivity;
class TGSlide;
class TextController;
class TGSlideLayerController;
class TGStyle;
class TGToolbarController;
class TGXMLElement;

// Runs the integrated window: the toolbar and menus, the canvas area with the slide's layers
// over it, the content tabs with the slides, and the control box. It turns the focused slide
// element into the client slide that the canvas editor edits, writes the edited slide back
// into its question, keeps the slide-modified flag and asks to save. Placing the layers, full
// screen and glass mode live in Draftboard/window/SlideControllerLayers.cpp, the toolbar and
// the question and slide commands in Draftboard/window/SlideControllerCommands.cpp; the slide
// trees of the "Slides" tab are SlideTreePanes, whose delegate this controller is.
class SlideController : public QObject,
                        public TGViewDrawingDelegate,
                        public SlideTreeDelegate,
                        public BackgroundImagePrompt,
                        public SlideLayerMediaObserver
{
    Q_OBJECT

public:
    // Whether a save prompt or a recording happens only when the activity has edits.
    enum class ModifiedCheck { Always, OnlyIfModified };
    // What recording the activity does: write the working copy, or also commit it to the library.
    enum class RecordMode { RecordOnly, RecordAndCommit };

    // Made on first use.
    static SlideController *sharedInstance();
    static bool hasSharedInstance();
    // The controller when it has been made, else nullptr (never makes one).
    static SlideController *existingInstance();
    // Its canvas: the content view of its slide layers, or nullptr.
    static TGContentView *existingContentView();
    // Closes the window and forgets the controller (tests, shut-down).
    static void releaseSharedInstance();

    ~SlideController() override;

    // Accessors.
    QMainWindow *integratedWindow() const;
    SlideEditor *slideEditor() const { return m_slideEditor.get(); }
    TGView *canvasAreaView() const { return m_canvasAreaView; }
    QTabWidget *contentTabView() const { return m_contentTabView; }
    QWidget *controlsBox() const { return m_controlsBox; }
    // The slide's layer windows with the controls of its look's background and content layers.
    SlideLayerUIController *slideLayerController() const { return m_slideLayerController.get(); }
    QSplitter *slideTreeSplitter() const;
    SlideTreeDataSource *slideTreeDataSource() const;
    SlideTreePanes *slideTreePanes() const { return m_slideTree.get(); }
    QSplitter *windowSplitter() const { return m_windowSplitter; }
    TGSlide *clientSlide() const { return m_clientSlide.get(); }
    // The "integrated toolbar" and its two data sources.
    TGToolbarController *integratedToolbar() const { return m_integratedToolbar; }
    SlideTools *slideTools() const;
    EditingTools *editingTools() const;
    bool isToolbarItemEnabled(SlideToolTag tag) const;
    EditorMenus *editorMenu() const { return m_editorMenu.get(); }
    QString selectedThumbnailID() const;
    TGActivity *clientActivity() const;
    LocalQuestion *questionInFocus() const;

    // The activity has edits not yet committed; the window's title shows it.
    bool slideHasBeenModified() const { return m_slideHasBeenModified; }
    // Ignored while canSetModified is false.
    void setSlideHasBeenModified(bool modified) override;
    bool canSetModified() const { return m_canSetModified; }
    void setCanSetModified(bool canSetModified) { m_canSetModified = canSetModified; }

    // Toolbar and commands (SlideControllerCommands.cpp).
    void setupIntegratedToolbar();
    // Enables the toolbar items and their menu items for the activity, slide and presentation.
    void updateToolbarItems();
    void performToolbarItemAction(SlideToolTag tag);
    // From the toolbar, the tree's context menu and the menus: the sender's tag names the command.
    void performToolbarItemAction(QObject *sender) override;
    // The question type is the sender's selected tag for a pop-up, else its tag.
    void performNewQuestionAction(QObject *sender) override;
    void performNewQuestionAction(int questionType);
    void createNewQuestionOfType(int questionType);
    void addNewQuestion();
    void addNewQuestionOfType(int questionType);
    void addNewSlide();
    // Tags from FirstQuickStyleTag on are the quick styles of the canvas menu.
    void performCanvasControlAction(int tag);
    void performCanvasControlAction(QObject *sender);
    // A quick style of the canvas menu, found by the identifier its item keeps, onto the shown
    // slide; none does nothing.
    void applyPickedStyle(const std::shared_ptr<TGStyle> &style);
    // The media pop-up: tag 0 adds media, any other a dynamic object.
    void openMedia();
    void performAddMediaAction(QObject *sender);
    void showAboutDialog();

    // The control box.
    void applyQuestionSetupToControlBoxForQuestion(LocalQuestion *question) override;
    void applyTextControlsToControlBox(bool show);
    // The text strip while the control box shows it, else nullptr.
    TextController *textController() const { return m_textController.get(); }

    // The client slide: built anew from the element unless it shows that element already
    // (same thumbnail ID, which keeps the undo history); nullptr shows no slide.
    void setClientSlideForSlideElement(TGXMLElement *slideElement) override;
    void setFocusToClientSlide();

    // Saving. save() records the activity and commits it.
    void save();
    // Asks to save (when there are edits, with OnlyIfModified). False: the user cancelled.
    bool promptToSaveIfNeeded(ModifiedCheck check);
    void recordActivityAndCommitIfNeeded(RecordMode mode, ModifiedCheck check);

    // Presentations.
    void showPresentationSetup();
    void presentWithPresentationSetup(bool withPresentationSetup);
    void setInPresentionMode(bool inPresentation);
    bool isInPresentation() const;
    void thumbnailWasUpdated();
    // Self-paced presentations take the window off the screen and give it back.
    void hide();
    void show();

    // The canvas area's painting (its identifier is "canvas").
    void drawInRectOfView(QPainter *painter, const QRectF &rect, TGView *view) override;

    // Asked by the layer controller's background-image command: the chosen file is added to the
    // activity's media. "path" is the chosen file, "MD5" the media library's reference; nullopt
    // when cancelled or refused.
    std::optional<QMap<QString, QString>> resultOfBackgroundImagePromptForSlideLayerController(
        SlideLayerUIController &controller) override;
    void mediaHasBeenUpdatedForSlideLayerController(SlideLayerUIController &controller) override;

    // Window rules: the splitter between the content tabs and the canvas, the window's resize,
    // the content layer losing the keyboard, and whether the window may close.
    void splitViewDidResizeSubviews();
    void windowDidResize();
    void contentWindowDidResignKey();
    bool windowShouldClose();

    // The slide trees' requests.
    void slideTreeWillChangeSelection() override;
    void slideTreeDidMoveThumbnail() override;

    // Layers, full screen and glass mode (SlideControllerLayers.cpp).
    void setupSlideLayers();
    void toggleFullScreen();
    void setToFullScreen(bool fullScreen);
    // Full screen is when the integrated window is not visible.
    bool isFullScreen() const;
    // True brings the layers over the canvas area; false shows them alone over the screen.
    void setLayersToIngratedView(bool integrated);
    void scaleSlideLayersWithinCanvasViewWithFactor(float percent);
    // The layers' frame in the integrated window for a canvas area frame in its coordinates:
    // the canvas area's width, 4:3, centred vertically on the canvas area.
    static QRectF layerFrameForCanvasFrame(const QRectF &canvasFrame);
    QRectF layerFrameInIntegratedWindow() const;
    void paintCanvasView(QPainter *painter);
    void updateContentView();
    void updateBackgroundView();
    void makeSlideLayersHaveFocus();
    bool isInGlassMode() const { return m_isInGlassMode; }
    void enterGlassModeWithScreenCapture(bool capture);
    void enterFullScreenWithScreenCapture();
    void captureScreenAndUseAsBackground();
    void enterFullScreenAndResetBackground();
    // What reads the screen for glass mode; the platform's one unless a test set another.
    ScreenGrabber &screenGrabber();
    void setScreenGrabber(std::unique_ptr<ScreenGrabber> grabber);

protected:
    // The canvas area's size and place decide where the layers go.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SlideController();

    void awakeFromNib();
    void observe(const QString &name, void (SlideController::*handler)(const TGNotification &));
    // Observers.
    void activityWasSetToFocus(const TGNotification &notification);
    void questionWasSetToFocus(const TGNotification &notification);
    void questionPropertiesDidChange(const TGNotification &notification);
    void slideElementSetToFocus(const TGNotification &notification);
    void slideElementWillLoseFocus(const TGNotification &notification);
    // The question list changed (the slide trees follow it themselves).
    void questionsWereChanged(const TGNotification &notification);
    void slideElementsWereRemoved(const TGNotification &notification);

    void storeSlideHasBeenModified(bool modified);
    void updateWindowTitle();
    // Writes the client slide back into the question that owns its thumbnail ID.
    void recordClientSlide();
    void saveThumbnailOfClientSlide();
    QWidget *layerParentWindow() const;
    void recaptureGlassBackground();
    void waitUntilWindowsLeftScreen(const QList<QWidget *> &windows);

    std::unique_ptr<SlideEditor> m_slideEditor;
    std::unique_ptr<IntegratedWindow> m_integratedWindow;
    TGView *m_canvasAreaView = nullptr;
    QTabWidget *m_contentTabView = nullptr;
    std::unique_ptr<EditorMenus> m_editorMenu;
    QWidget *m_controlsBox = nullptr;
    std::unique_ptr<SlideLayerUIController> m_slideLayerController;
    std::unique_ptr<SlideTreePanes> m_slideTree;
    QSplitter *m_windowSplitter = nullptr;
    std::unique_ptr<TGSlide> m_clientSlide;
    // Kept by the toolbar manager.
    TGToolbarController *m_integratedToolbar = nullptr;
    std::unique_ptr<ScreenGrabber> m_screenGrabber;
    // The control box's panels: the focused question's set-up, or the strip of the text being
    // edited. Destroyed before the window, which holds their views while shown.
    std::unique_ptr<QuestionSetup> m_questionSetup;
    std::unique_ptr<TextController> m_textController;
    // Where show() returns to after hide(): the focused slide, by its thumbnail ID so that a
    // slide removed meanwhile is not reached.
    QString m_thumbnailIDBeforeHiding;
    QList<TGNotificationCenter::Token> m_observerTokens;
    bool m_isInGlassMode = false;
    bool m_slideHasBeenModified = false;
    bool m_canSetModified = true;
    bool m_wasFullScreenBeforeHidingForSelfPaced = false;
    // Set while a slide focus is being shown, so that the notices it causes are not handled again.
    bool m_handlingSlideFocus = false;
};
