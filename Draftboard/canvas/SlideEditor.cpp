#include "Draftboard/canvas/SlideEditor.h"

#include "Draftboard/document/SlideController.h"
#include "Platform/TGUndoManager.h"

SlideEditor::SlideEditor()
    : m_undoManager(std::make_unique<TGUndoManager>())
{
}

SlideEditor::~SlideEditor() = default;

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

void SlideEditor::deselectAll()
{
    // No slide objects are shown yet, so nothing is selected.
}

void SlideEditor::updateThumbnail() { }

void SlideEditor::updateConfigurationOnPlayingTDOs() { }
