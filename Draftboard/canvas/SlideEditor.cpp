/*
 * Covers the editor's drawing, its undo registration, the pictures of the client slide and the
 * helpers made on first use. A stale flag decides whether the focused slide's picture is made
 * again, and making it uses the flag up, so repeated requests after one edit draw once. With the
 * pen or highlighter as the tool, the usual refresh is held back and a separate method does it
 * together with recording the activity. The slide trees, the presentation and the shown view are
 * reached through SlideController, and its absence is handled by doing less.
 */
#include "Draftboard/canvas/SlideEditor.h"

#include "Draftboard/canvas/CanvasPanels.h"
#include "Draftboard/insert/CanvasInsertion.h"
#include "Draftboard/insert/EditorObjectCallbacks.h"
#include "Draftboard/media/DynamicObjectConfiguration.h"
#include "Draftboard/media/EditorMovieList.h"

#include "Draftboard/canvas/CanvasTools.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/tree/SlideTreeDataSource.h"
#include "Platform/TGUndoManager.h"
#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/slide/TGSlideRenderer.h"
#include "Toolbelt/TGThumbnail.h"
#include "Widgetry/TGMenuItemExtensions.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

SlideEditor::SlideEditor()
    : m_undoManager(std::make_unique<TGUndoManager>())
{
}

// Defaulted here because the unique_ptr members need the complete helper classes, which the header
// only declares. Members are destroyed in reverse order of declaration, so the undo manager
// outlasts the helpers.
SlideEditor::~SlideEditor() = default;

TGScreenObjectDelegate *SlideEditor::screenObjectDelegate()
{
    // Made once and kept for the editor's life, so every caller gets the same pointer, valid until
    // the editor is destroyed.
    if (!m_objectCallbacks)
        m_objectCallbacks = std::make_unique<EditorObjectCallbacks>(*this);
    return m_objectCallbacks.get();
}

void SlideEditor::showMovieControls()
{
    if (!m_movieList)
        m_movieList = std::make_unique<EditorMovieList>(*this);
    m_movieList->showMovieController();
}

void SlideEditor::registerUndoWithActionName(std::function<void()> inverse, const QString &actionName)
{
    // Only the way back is registered here; making the change itself is up to the caller.
    m_undoManager->registerUndoWithActionName(std::move(inverse), actionName);
    if (SlideController *controller = SlideController::sharedInstance())
        controller->setSlideHasBeenModified(true);
}

void SlideEditor::resetUndoActions()
{
    m_undoManager->removeAllActions();
}

void SlideEditor::drawInRectOfView(QPainter *painter, const QRectF &rect, TGView *view)
{
    TGSlide *slide = clientSlide();
    if (!slide)
        return;
    // A drag asks for part of the canvas only: the clip lets the renderer leave out what lies
    // outside it.
    const bool partial = painter && view && !rect.isEmpty() && !rect.contains(view->bounds());
    // For a view of 800 x 600, a rect of 50 x 50 is clipped, while one equal to the bounds is not,
    // since QRectF::contains accepts shared edges. IntersectClip narrows a clip the painter
    // already has instead of replacing it, and the restore below must follow the same flag as this
    // save.
    if (partial) {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    TGSlideRenderer::drawInRectOfView(slide, painter, rect, view);
    if (partial)
        painter->restore();
}

void SlideEditor::drawContentsOfCurrentSlide()
{
    if (SlideController *controller = SlideController::existingInstance())
        controller->updateContentView();
}

void SlideEditor::updateThumbnail()
{
    SlideController *controller = SlideController::existingInstance();
    TGSlide *slide = clientSlide();
    // Null when the picture was not stale or there is no client slide. The call clears the stale
    // flag by itself, whether or not a controller is there to take the image.
    const QImage image = thumbnailImageFromSlideInFocus(SlideImageSize::Thumbnail);
    if (image.isNull() || !controller || !slide)
        return;
    // Trees that hold no thumbnail under this ID are neither changed nor reloaded.
    if (SlideTreeDataSource *trees = controller->slideTreeDataSource();
        trees && trees->thumbnailForID(slide->thumbnailID())) {
        trees->setThumbnailImageForID(slide->thumbnailID(), image);
        trees->reloadTrees();
    }
    // The presentation is told of a new picture even when the trees had no entry to replace.
    if (controller->isInPresentation())
        controller->thumbnailWasUpdated();
}

void SlideEditor::updateThumbnailInFocus()
{
    if (!isDrawingWithPen())
        updateThumbnail();
}

// The counterpart of updateThumbnailInFocus: whatever the tool, only one of the two goes on to
// act. When the tool is being changed, this has to run while the pen or highlighter is still the
// current one, otherwise it returns at once. The activity is recorded even if the thumbnail was
// not stale.
void SlideEditor::updateThumbnailInFocusAndRecordActivityIfUsingPenTool()
{
    if (!isDrawingWithPen())
        return;
    updateThumbnail();
    if (SlideController *controller = SlideController::existingInstance())
        controller->recordActivityAndCommitIfNeeded(
            SlideController::RecordMode::RecordOnly, SlideController::ModifiedCheck::Always);
}

bool SlideEditor::isDrawingWithPen() const
{
    return m_currentEditingTool == int(CanvasTools::EditingTool::Pen)
        || m_currentEditingTool == int(CanvasTools::EditingTool::Highlighter);
}

namespace {

// The slide's controls (text knobs, placeholder buttons) stay off the picture while it is made.
class ControlsHiddenWhileDrawing
{
public:
    explicit ControlsHiddenWhileDrawing(TGSlide &slide)
        : m_slide(slide)
        , m_controlsWereDrawn(slide.controlsCanBeDrawn())
    {
        // The earlier value is put back on destruction, not simply true, so a slide whose controls
        // were already hidden keeps them hidden. Doing it in the destructor covers every return
        // path of the drawing methods.
        m_slide.setControlsCanBeDrawn(false);
    }
    ~ControlsHiddenWhileDrawing() { m_slide.setControlsCanBeDrawn(m_controlsWereDrawn); }
    ControlsHiddenWhileDrawing(const ControlsHiddenWhileDrawing &) = delete;
    ControlsHiddenWhileDrawing &operator=(const ControlsHiddenWhileDrawing &) = delete;

private:
    TGSlide &m_slide;
    const bool m_controlsWereDrawn;
};

QSizeF shownCanvasSize()
{
    const TGContentView *view = SlideController::existingContentView();
    // A default QSizeF is -1 x -1 and counts as empty, so callers need one isEmpty() test for both
    // a missing view and a view without area.
    return view ? view->bounds().size() : QSizeF();
}

} // namespace

QImage SlideEditor::thumbnailImageFromSlideInFocus(SlideImageSize size)
{
    if (!m_thumbnailNeedsUpdate)
        return QImage();
    // Cleared before the slide is looked up, so a request without a client slide uses the flag up
    // too. Both sizes share this one flag: after a Canvas image is made, asking for a Thumbnail
    // gives null until the flag is set again.
    m_thumbnailNeedsUpdate = false;
    TGSlide *slide = clientSlide();
    if (!slide)
        return QImage();
    // This has to be a named variable: an unnamed temporary would be destroyed at the semicolon
    // and the controls would be back before the drawing starts.
    const ControlsHiddenWhileDrawing hidden(*slide);
    const QSizeF canvas = shownCanvasSize();
    // Without a shown canvas there is no size to pass on, so the renderer works from the slide
    // alone, with the default thumbnail size for a thumbnail.
    if (canvas.isEmpty()) {
        if (size == SlideImageSize::Thumbnail)
            return TGSlideRenderer::thumbnailImageDerivedFromSlideScaleThumbnailSize(
                slide, TGThumbnail::defaultThumbnailSize());
        return TGSlideRenderer::newImageDerivedFromSlide(slide);
    }
    const TGSlideLayersDataSource *look = slide->slideDataSource();
    if (size == SlideImageSize::Thumbnail)
        return TGSlideRenderer::thumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
            slide, canvas, look->contentLayout(), look->contentScaleFactor());
    return TGSlideRenderer::imageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactor(
        slide, canvas, look->contentLayout(), look->contentScaleFactor());
}

QImage SlideEditor::thumbnailImageFromSlideInFocusWithScaleThumbnailSize(const QSizeF &size)
{
    TGSlide *slide = clientSlide();
    const QSizeF canvas = shownCanvasSize();
    // The stale flag is neither read nor cleared in this method, so a picture of a special size
    // does not cost the slide trees their next refresh. There is no fallback for a missing canvas
    // here.
    if (!slide || canvas.isEmpty() || size.isEmpty())
        return QImage();
    const ControlsHiddenWhileDrawing hidden(*slide);
    const TGSlideLayersDataSource *look = slide->slideDataSource();
    return TGSlideRenderer::thumbnailImageDerivedFromSlideWithCanvasSizeCanvasLayoutScaleFactorScaleThumbnailSize(
        slide, canvas, look->contentLayout(), look->contentScaleFactor(), size);
}

void SlideEditor::updateConfigurationOnPlayingTDOs()
{
    // The configuration is not created for this: until one exists, the call does nothing.
    if (m_dynamicObjectConfiguration)
        m_dynamicObjectConfiguration->updateConfigurationOnPlayingTDOs();
}

void SlideEditor::openMedia()
{
    // The CanvasInsertion object lives only for this statement, so nothing may hold on to it after
    // the call returns.
    CanvasInsertion(*this).openMedia();
}

void SlideEditor::openMediaWithFileTypesInitialDirectory(const QStringList &fileTypes, const QString &initialDirectory)
{
    CanvasInsertion(*this).openMediaWithSenderFileTypesInitialDirectory(nullptr, fileTypes, initialDirectory);
}
