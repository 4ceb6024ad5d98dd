/*
 * Tags a QAction with a command number kept in a dynamic property and reads it back, so the
 * enabling rule needs only the item's command and a snapshot of the editing state.
 */
#include "Draftboard/canvas/CanvasMenus.h"

#include <QAction>
#include <QVariant>

namespace CanvasMenus {

namespace {

const char *const kCommandProperty = "canvasMenuCommand";

} // namespace

void setMenuCommand(QAction *item, MenuCommand command)
{
    if (item)
        item->setProperty(kCommandProperty, int(command));
}

MenuCommand menuCommand(const QAction *item)
{
    // A null item and an item that was never tagged both give an invalid QVariant, which reads as
    // Other and so stays enabled.
    const QVariant command = item ? item->property(kCommandProperty) : QVariant();
    return command.isValid() ? MenuCommand(command.toInt()) : MenuCommand::Other;
}

bool isMenuCommandEnabled(MenuCommand command, const EditingState &state)
{
    switch (command) {
    case MenuCommand::MirrorSelectedObjects:
    case MenuCommand::SetZOrder:
    case MenuCommand::Delete:
    case MenuCommand::Cut:
    case MenuCommand::Copy:
        if (!state.hasClientSlide)
            return false;
        return state.isEditingText || state.hasSelection;
    case MenuCommand::Paste:
        return state.isEditingText || (state.hasClientSlide && state.pasteboardHoldsScreenObjects);
    default:
        return true;
    }
}

} // namespace CanvasMenus
