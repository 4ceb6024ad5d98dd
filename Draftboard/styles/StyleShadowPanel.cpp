/*
 * Connects the shared shadow panel to a tab through two callbacks: one receives each shadow the
 * panel reports, the optional other supplies the shadow to show.
 */
#include "Draftboard/styles/StyleShadowPanel.h"

StyleShadowPanel::StyleShadowPanel(std::function<void(const TGShadow &)> apply)
    : m_apply(std::move(apply))
{
}

StyleShadowPanel::~StyleShadowPanel()
{
    // Another tab may have become the observer since, so the panel is released only if it still
    // points here.
    if (ShadowController *panel = ShadowController::sharedController(); panel && panel->shadowObserver() == this)
        panel->setDelegate(nullptr);
}

void StyleShadowPanel::show()
{
    ShadowController &panel = ShadowController::show();
    // The observer is set first, so the refresh already runs with this tab.
    panel.setDelegate(this);
    ShadowController::refresh();
}

void StyleShadowPanel::shadowControllerDidUpdate(ShadowController &controller)
{
    if (m_apply)
        m_apply(controller.shadow());
}

StyleShadowPanelWithSource::StyleShadowPanelWithSource(
    std::function<std::optional<TGShadow>()> current, std::function<void(const TGShadow &)> apply)
    : StyleShadowPanel(std::move(apply))
    , m_current(std::move(current))
{
}

std::optional<TGShadow> StyleShadowPanelWithSource::shadowForShadowController(const ShadowController &)
{
    return m_current ? m_current() : std::nullopt;
}
