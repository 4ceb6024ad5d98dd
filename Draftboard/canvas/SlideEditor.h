#pragma once

#include <QString>

#include <functional>
#include <memory>

class TGUndoManager;

// The canvas editor. Only what the document and the application delegate need of it is here
// until the canvas is built: its undo manager, deselection, and the rule that every edit marks
// the activity modified.
class SlideEditor
{
public:
    SlideEditor();
    ~SlideEditor();

    TGUndoManager &undoManager() { return *m_undoManager; }
    // Every edit of the slide goes through here: the inverse is registered under the action name
    // and the activity counts as modified.
    void registerUndoWithActionName(std::function<void()> inverse, const QString &actionName);
    // A new slide is shown: its edits start a history of their own.
    void resetUndoActions();

    void deselectAll();
    void updateThumbnail();
    void updateConfigurationOnPlayingTDOs();

private:
    std::unique_ptr<TGUndoManager> m_undoManager;
};
