/*
 * Connects the shared line-width and shadow panels to the selection of the client slide. Showing a
 * panel makes this object its delegate first and refreshes the panel afterwards, so the refresh
 * already has a source to ask. A change made in a panel comes back through the two change methods,
 * which pass it to the editor as a separate edit for each selected object that differs.
 */
#include "Draftboard/canvas/CanvasPanels.h"

#include "Draftboard/canvas/SlideEditor.h"
#include "Slidework/objects/TGDrawingObject.h"
#include "Slidework/slide/TGSlide.h"

CanvasPanels::CanvasPanels(SlideEditor &editor)
    : m_editor(editor)
{
}

CanvasPanels::~CanvasPanels()
{
    // The panels are shared and may outlive this object, so each is released here. A panel that
    // has since been given another delegate keeps it.
    if (LineWidthController *lineWidth = LineWidthController::sharedController();
        lineWidth && lineWidth->delegate() == this)
        lineWidth->setDelegate(nullptr);
    if (ShadowController *shadow = ShadowController::sharedController(); shadow && shadow->shadowObserver() == this)
        shadow->setDelegate(nullptr);
}

void CanvasPanels::showLineWidth()
{
    LineWidthController &panel = LineWidthController::show();
    panel.setDelegate(this);
    panel.refreshControls();
}

void CanvasPanels::showShadow()
{
    ShadowController &panel = ShadowController::show();
    panel.setDelegate(this);
    ShadowController::refresh();
}

float CanvasPanels::lineWidthForLineWidthController(const LineWidthController &)
{
    const TGSlide *slide = m_editor.clientSlide();
    const auto *drawn = slide ? dynamic_cast<const TGDrawingObject *>(
                            TGSlide::firstObjectHavingLineWidthOutOfObjects(slide->selectedObjects()))
                              : nullptr;
    return drawn ? drawn->lineWidth() : 0;
}

void CanvasPanels::lineWidthDidChange(float lineWidth)
{
    const TGSlide *slide = m_editor.clientSlide();
    if (!slide)
        return;
    for (TGScreenObject *object : slide->selectedObjects()) {
        const auto *drawn = dynamic_cast<const TGDrawingObject *>(object);
        // Objects already this wide are skipped, so they get no undo entry that would change
        // nothing.
        if (!drawn || !object->takesSelectionLineWidth() || drawn->lineWidth() == lineWidth)
            continue;
        // Each object keeps its own old width: widths 2 and 5 set to 8 give two entries, one
        // restoring 2 and the other 5. The lambdas capture only numbers and work on the object
        // handed to them, so no object pointer is held for a later undo.
        const float before = drawn->lineWidth();
        m_editor.changeScreenObject(
            object->screenObjectID(), QStringLiteral("Line Width"),
            [lineWidth](TGScreenObject &changed) { changed.setLineWidth(lineWidth); },
            [before](TGScreenObject &changed) { changed.setLineWidth(before); });
    }
}

std::optional<TGShadow> CanvasPanels::shadowForShadowController(const ShadowController &)
{
    const TGSlide *slide = m_editor.clientSlide();
    const TGScreenObject *shadowed
        = slide ? TGSlide::firstObjectHavingShadowOutOfObjects(slide->selectedObjects()) : nullptr;
    return shadowed ? shadowed->shadow() : std::nullopt;
}

void CanvasPanels::shadowControllerDidUpdate(ShadowController &controller)
{
    const TGSlide *slide = m_editor.clientSlide();
    if (!slide)
        return;
    const TGShadow shadow = controller.shadow();
    for (TGScreenObject *object : slide->selectedObjects()) {
        // An empty value means the object had no shadow. It still takes the panel's one, and the
        // undo sets the empty value again, which is why the optional itself is captured.
        const std::optional<TGShadow> before = object->shadow();
        if (before && *before == shadow)
            continue;
        m_editor.changeScreenObject(
            object->screenObjectID(), QStringLiteral("Shadow"),
            [shadow](TGScreenObject &changed) { changed.setShadow(shadow); },
            [before](TGScreenObject &changed) { changed.setShadow(before); });
    }
}
