#include "Draftboard/canvas/SlideEditor.h"

#include "Draftboard/canvas/CanvasPanels.h"
#include "Draftboard/insert/CanvasInsertion.h"
#include "Draftboard/insert/EditorObjectCallbacks.h"
#include "Draftboard/media/DynamicObjectConfiguration.h"
#include "Draftboard/media/EditorMovieList.h"

#include "Draftboard/StandInJournal.h"
#include "Draftboard/document/SlideController.h"
#include "Platform/TGUndoManager.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/slide/TGSlideRenderer.h"
#include "Widgetry/TGMenuItemExtensions.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

namespace {

SlideController *windowController()
{
    return SlideController::hasSharedInstance() ? SlideController::sharedInstance() : nullptr;
}

} // namespace

SlideEditor::SlideEditor()
    : m_undoManager(std::make_unique<TGUndoManager>())
{
}

SlideEditor::~SlideEditor() = default;

TGScreenObjectDelegate *SlideEditor::screenObjectDelegate()
{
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
    if (SlideController *controller = windowController())
        controller->updateContentView();
}

void SlideEditor::updateThumbnail() { }

void SlideEditor::updateThumbnailInFocus()
{
    updateThumbnail();
}

void SlideEditor::updateConfigurationOnPlayingTDOs()
{
    if (m_dynamicObjectConfiguration)
        m_dynamicObjectConfiguration->updateConfigurationOnPlayingTDOs();
}

void SlideEditor::hideEditingControls()
{
    StandInJournal::record(QStringLiteral("SlideEditor::hideEditingControls"));
}

void SlideEditor::openMedia()
{
    CanvasInsertion(*this).openMedia();
}

void SlideEditor::openMediaWithFileTypesInitialDirectory(const QStringList &fileTypes, const QString &initialDirectory)
{
    CanvasInsertion(*this).openMediaWithSenderFileTypesInitialDirectory(nullptr, fileTypes, initialDirectory);
}
