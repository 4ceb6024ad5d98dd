#pragma once

class EditingTools;
class TGPopUpButton;
class TGToolbarController;

// Reaches the preset pop-ups of every set of editing tools in the application's toolbars, so that
// a preset chosen in one (or by the canvas editor) shows as chosen in all. Holds nothing itself.
class EditingToolsManager
{
public:
    // The integer that names a pop-up of the editing tools.
    enum MenuType : int { TextStylesMenu = 0, PensMenu = 1, LinesMenu = 2, ShapesAndSymbolsMenu = 3 };

    static EditingToolsManager &sharedInstance();

    EditingToolsManager(const EditingToolsManager &) = delete;
    EditingToolsManager &operator=(const EditingToolsManager &) = delete;

    // A new controller "editing tools" of the shared toolbar manager.
    TGToolbarController *createAndAddEditingToolsToolbarController();

    // In the menu-type pop-up of every listed set of editing tools, in the order they were added;
    // a menu type without a pop-up reaches nothing.
    void selectMenuItemWithTagForMenuOfType(int tag, int menuType);
    // -1 when no editing tools are listed; else what the first listed one's pop-up has selected
    // (-1 for nothing), or 0 for a menu type without a pop-up.
    int selectedTagForMenuOfType(int menuType) const;

    static TGPopUpButton *popUpButtonForMenuOfTypeForEditingToolsInstance(
        int menuType, const EditingTools *editingTools);

private:
    EditingToolsManager() = default;
};
