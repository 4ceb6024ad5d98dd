#pragma once

#include "Draftboard/canvas/CanvasMenus.h"
#include "Draftboard/window/SlideToolTags.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QKeySequence;
class QMainWindow;
class QMenu;
class SlideController;
class TGUndoManager;

// The integrated window's menu bar. Its items call the same operations as the toolbar and the
// canvas menu, and are enabled with them.
class EditorMenus
{
public:
    EditorMenus(QMainWindow *window, SlideController *controller);
    ~EditorMenus();
    EditorMenus(const EditorMenus &) = delete;
    EditorMenus &operator=(const EditorMenus &) = delete;

    QAction *itemForSlideTool(SlideToolTag tag) const { return m_slideItems.value(int(tag)); }
    QAction *itemForCanvasControl(CanvasControlTag tag) const { return m_canvasItems.value(int(tag)); }
    QAction *saveItem() const { return m_save; }
    QAction *undoItem() const { return m_undo; }
    QAction *redoItem() const { return m_redo; }
    // Cut, Copy, Paste and Delete of the edit menu, enabled as the canvas editor says.
    QAction *itemForEditCommand(CanvasMenus::MenuCommand command) const { return m_editItems.value(int(command)); }
    QMenu *menuTitled(const QString &title) const;

    // Follows the toolbar: each item as enabled as the toolbar item of its tag; the items
    // without a toolbar twin need an activity.
    void updateItems(bool hasActivity, bool hasClientSlide);
    // "Undo <action name>" and "Redo <action name>" of the editor's undo manager.
    void updateUndoItems(const TGUndoManager &undoManager);
    void setFullScreen(bool fullScreen);

private:
    QAction *addSlideItem(QMenu *menu, SlideToolTag tag, const QString &title, const QKeySequence &shortcut);
    QAction *addCanvasItem(QMenu *menu, CanvasControlTag tag, const QString &title, const QKeySequence &shortcut);
    QAction *addEditItem(QMenu *menu, const QString &title, CanvasMenus::MenuCommand command,
        const QKeySequence &shortcut, const std::function<void()> &action);

    SlideController *m_controller;
    QHash<int, QAction *> m_slideItems;
    QHash<int, QAction *> m_canvasItems;
    QHash<int, QAction *> m_editItems;
    QAction *m_save = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QList<QMenu *> m_menus;
};
