#pragma once

#include "Draftboard/panels/LineWidthController.h"
#include "Draftboard/panels/ShadowController.h"

class SlideEditor;

// What the line-width and shadow panels ask of the canvas editor while it has shown them: the
// width or shadow of the first selected object that has one, and the panel's value given to
// every selected object, one undoable edit each.
class CanvasPanels : public LineWidthSource, public LineWidthObserver, public ShadowSource, public ShadowObserver
{
public:
    explicit CanvasPanels(SlideEditor &editor);
    ~CanvasPanels() override;

    // The panels show, serving the editor.
    void showLineWidth();
    void showShadow();

    float lineWidthForLineWidthController(const LineWidthController &controller) override;
    void lineWidthDidChange(float lineWidth) override;
    std::optional<TGShadow> shadowForShadowController(const ShadowController &controller) override;
    void shadowControllerDidUpdate(ShadowController &controller) override;

private:
    SlideEditor &m_editor;
};
