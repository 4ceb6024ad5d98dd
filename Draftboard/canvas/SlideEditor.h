#pragma once

#include "Widgetry/TGView.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;
class TGUndoManager;

// The canvas editor. Only what the window and the document need of it is here until the
// canvas tools are built: it draws the client slide's content layer, keeps the undo manager,
// deselects, and changes the background colour through an undoable edit; every edit marks the
// activity modified.
class SlideEditor : public TGViewDrawingDelegate
{
public:
    SlideEditor();
    ~SlideEditor() override;

    TGUndoManager &undoManager() { return *m_undoManager; }
    // Every edit of the slide goes through here: the inverse is registered under the action name
    // and the activity counts as modified.
    void registerUndoWithActionName(std::function<void()> inverse, const QString &actionName);
    // A new slide is shown: its edits start a history of their own.
    void resetUndoActions();

    // The content view's drawing: the client slide's content layer.
    void drawInRectOfView(QPainter *painter, const QRectF &rect, TGView *view) override;
    void drawContentsOfCurrentSlide();
    void updateToolTips();

    void deselectAll();
    // The client slide's background colour, as an edit with its undo entry ("Background Color").
    void setBackgroundColor(const QColor &color);

    void updateThumbnail();
    void updateThumbnailInFocus();
    bool thumbnailNeedsUpdate() const { return m_thumbnailNeedsUpdate; }
    void setThumbnailNeedsUpdate(bool needsUpdate) { m_thumbnailNeedsUpdate = needsUpdate; }
    void updateConfigurationOnPlayingTDOs();
    void showInspector();
    void hideEditingControls();

    // The editing tools: the sender's tag is the tool (100 select, 101 text, ...).
    void performToolAction(QObject *sender);
    int currentEditingTool() const { return m_currentEditingTool; }
    // Adding media and dynamic objects.
    void openMedia();
    void openMediaWithFileTypesInitialDirectory(const QStringList &fileTypes, const QString &initialDirectory);

private:
    static constexpr int SelectTool = 100;

    std::unique_ptr<TGUndoManager> m_undoManager;
    int m_currentEditingTool = SelectTool;
    bool m_thumbnailNeedsUpdate = false;
};
