#pragma once

class SlideTools;
class TGPopUpButton;
class TGToolbarController;

// Reaches the pop-ups of every set of slide tools in the application's toolbars, so that a
// choice made in one is shown in all. Holds nothing itself.
class SlideToolsManager
{
public:
    // The integer that names a pop-up of the slide tools.
    enum MenuType : int { AddQuestionMenu = 0 };

    static SlideToolsManager &sharedInstance();

    SlideToolsManager(const SlideToolsManager &) = delete;
    SlideToolsManager &operator=(const SlideToolsManager &) = delete;

    // A new controller "slide tools" of the shared toolbar manager.
    TGToolbarController *createAndAddSlideToolbarController();

    // In the menu-type pop-up of every listed set of slide tools; a menu type without a pop-up
    // reaches nothing.
    void selectMenuItemWithTagForMenuOfType(int tag, int menuType);
    void setMenuItemWithTagEnabledForMenuOfType(int tag, bool enabled, int menuType);
    // -1 when no slide tools are listed; else what the first listed one's pop-up has selected
    // (-1 for nothing), or 0 for a menu type without a pop-up.
    int selectedTagForMenuOfType(int menuType) const;

    // The add-question pop-up for menu type 0, nullptr for any other.
    static TGPopUpButton *popUpButtonForMenuOfTypeForSlideToolsInstance(int menuType, const SlideTools *slideTools);

private:
    SlideToolsManager() = default;
};
