#pragma once

#include "Draftboard/panels/ShadowController.h"

#include <functional>
#include <optional>

// The shadow panel serving a tab of the style editor: the panel's shadow goes to the tab's look.
// A tab that tells its current shadow has the panel show it when it opens; one that does not
// leaves the panel's values as they were.
class StyleShadowPanel : public ShadowObserver
{
public:
    explicit StyleShadowPanel(std::function<void(const TGShadow &)> apply);
    ~StyleShadowPanel() override;

    // Opens the panel and makes this its delegate.
    void show();
    void shadowControllerDidUpdate(ShadowController &controller) override;

private:
    std::function<void(const TGShadow &)> m_apply;
};

class StyleShadowPanelWithSource : public StyleShadowPanel, public ShadowSource
{
public:
    StyleShadowPanelWithSource(
        std::function<std::optional<TGShadow>()> current, std::function<void(const TGShadow &)> apply);
    std::optional<TGShadow> shadowForShadowController(const ShadowController &controller) override;

private:
    std::function<std::optional<TGShadow>()> m_current;
};
