#pragma once

#include <QString>

class QAction;
class QMenu;

// The commands of the canvas's context menu and of the edit menu, and when each is enabled. An
// item carries its command, so that one rule enables the same command wherever it is offered.
namespace CanvasMenus {

enum class MenuCommand : int {
    Other = 0, // any item without a rule of its own: always enabled
    Cut,
    Copy,
    Paste,
    Delete,
    SetZOrder,
    MirrorSelectedObjects,
    ConvertToTemplate,
    ConfigureDynamicObject,
    ShowInspector,
    CreateLink,
    RemoveLink,
};

void setMenuCommand(QAction *item, MenuCommand command);
MenuCommand menuCommand(const QAction *item);

// What the enabling depends on.
struct EditingState
{
    bool hasClientSlide = false;
    bool isEditingText = false;
    bool hasSelection = false;
    bool pasteboardHoldsScreenObjects = false;
};

// Cut, copy, delete, z-order and mirroring need a slide and, unless a text is being edited (its
// editor takes them), a selection; paste needs a text being edited, or a slide and screen
// objects on the pasteboard.
bool isMenuCommandEnabled(MenuCommand command, const EditingState &state);

} // namespace CanvasMenus
