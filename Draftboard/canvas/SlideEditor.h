#pragma once

#include "Draftboard/canvas/CanvasMenus.h"
#include "Draftboard/panels/TextController.h"
#include "Slidework/inspectors/TGLineProperties.h"
#include "Slidework/inspectors/TGTextProperties.h"
#include "Widgetry/TGInspector.h"
#include "Widgetry/TGInspectorProperties.h"
#include "Widgetry/TGView.h"

#include <QColor>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CanvasPanels;
class ContentViewPenInk;
class DynamicObjectConfiguration;
class EditorMovieList;
class EditorObjectCallbacks;
class TGScreenObjectDelegate;
class PenTracker;
class QAction;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QMimeData;
class QComboBox;
class QObject;
class QTextDocument;
class TGContentView;
class TGQuestionText;
class TGScreenObject;
class TGSlide;
class TGStyle;
class TGTextView;
class TGUndoManager;
class TGXMLElement;

// The canvas editor: it draws the client slide's content layer, turns the content view's mouse
// into tools, selection, moving and resizing, offers the canvas's menus and the inspector, and
// keeps the undo manager. Every edit marks the activity modified.
class SlideEditor : public TGViewDrawingDelegate,
                    public TGViewKeyDelegate,
                    public TGViewDropDelegate,
                    public TGViewMouseDelegate,
                    public TGViewDoubleClickDelegate,
                    public TGViewContextMenuDelegate,
                    public TGViewToolTipDelegate,
                    public TGViewCursorDelegate,
                    public TGInspectorDelegate,
                    public TGInspectorPropertiesObjectDelegate,
                    public TGInspectorPropertiesUpdateDelegate,
                    public TGInspectorPropertiesDialogDelegate,
                    public TGTextPropertiesTextTypeDelegate,
                    public TGTextPropertiesBulletTypeDelegate,
                    public TGTextPropertiesBulletTypeSource,
                    public TGLinePropertiesDashStyleDelegate,
                    public EditedTextSource,
                    public EditedTextSetupSource,
                    public TextObjectReplacer
{
public:
    SlideEditor();
    ~SlideEditor() override;

    TGUndoManager &undoManager() { return *m_undoManager; }
    // What the client slide's objects have as their delegate: the editor's answers to them.
    TGScreenObjectDelegate *screenObjectDelegate();
    // The floating list of the client slide's movies, serving the editor.
    void showMovieControls();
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

    // The focused slide's thumbnail in the slide trees, made again from the client slide when an
    // edit made it stale. While the pen or highlighter is the tool only the tool change or the
    // presentation makes it (each stroke would otherwise draw the whole slide again).
    void updateThumbnail();
    void updateThumbnailInFocus();
    void updateThumbnailInFocusAndRecordActivityIfUsingPenTool();
    // The client slide as drawn on the canvas, without its controls: the thumbnail or the whole
    // canvas-size image. Made only when an edit made it stale (which it clears); null without a
    // client slide.
    enum class SlideImageSize { Thumbnail, Canvas };
    QImage thumbnailImageFromSlideInFocus(SlideImageSize size);
    // At the given thumbnail size, stale or not; null without a client slide or a shown canvas.
    QImage thumbnailImageFromSlideInFocusWithScaleThumbnailSize(const QSizeF &size);
    bool thumbnailNeedsUpdate() const { return m_thumbnailNeedsUpdate; }
    void setThumbnailNeedsUpdate(bool needsUpdate) { m_thumbnailNeedsUpdate = needsUpdate; }
    void updateConfigurationOnPlayingTDOs();
    void showInspector();
    // Closes the floating panels of editing: line width, shadow, background controls, styles.
    void hideEditingControls();

    // The editing tools: the sender's tag is the tool (100 select, 101 text, ...).
    void performToolAction(QObject *sender);
    int currentEditingTool() const { return m_currentEditingTool; }
    // Adding media and dynamic objects.
    void openMedia();
    void openMediaWithFileTypesInitialDirectory(const QStringList &fileTypes, const QString &initialDirectory);

    // ---- Edits ---------------------------------------------------------------------------------
    // Every change to the client slide goes through these methods (SlideEditorEdits.cpp). Each
    // changes the model, registers its inverse with the undo manager under its action name and
    // sets the slide modified. Undo entries name objects by screen-object ID and the slide by its
    // thumbnail ID, never by pointer: an entry whose slide is no longer the client slide, or
    // whose objects are gone, does nothing. Without a client slide every edit does nothing.

    // What a deletion keeps of one object to bring it back: its ScreenObject element, its ID and
    // its index in the slide's contents at deletion time.
    struct DeletionRecord
    {
        std::shared_ptr<const TGXMLElement> data;
        quint64 screenObjectID = 0;
        quint32 zOrder = 0;
    };
    // Where an object is and how big: the frame, and a line's two end points.
    struct ScreenObjectGeometry
    {
        QRectF frame;
        std::optional<QPointF> startPoint; // set for objects with end points (lines)
        std::optional<QPointF> endPoint;
        qreal angleOfRotation = 0;
        bool operator==(const ScreenObjectGeometry &other) const = default;
    };
    static ScreenObjectGeometry geometryOfScreenObject(const TGScreenObject &object);

    // Whether objects coming onto the slide take a use of their media files: new objects (made
    // by a tool, a drop or an open dialog) were counted when their files were stored; pasted and
    // re-created ones were not, or had their use released when they left.
    enum class MediaUse { AlreadyCounted, Retain };
    // A move while the mouse is dragging changes the objects only; the finished move registers
    // its undo entry.
    enum class MovePhase { Dragging, Finished };
    // Which colour of an object a colour edit or drop targets.
    enum class ColorTarget { LineColor, FillColor };

    TGSlide *clientSlide() const;
    QList<quint64> selectedScreenObjectIDs() const;

    // Inserting. Each object keeps its ID unless it is 0 or the slide holds it already, when it
    // draws a new one. One undo entry deletes them all again. Answers the IDs, in order.
    QList<quint64> insertScreenObjects(
        std::vector<std::unique_ptr<TGScreenObject>> objects, const QString &actionName, MediaUse mediaUse);
    quint64 insertScreenObject(std::unique_ptr<TGScreenObject> object, const QString &actionName);
    // An object being drawn by a tool goes on the slide at mouse-down without an undo entry (it
    // is not finished yet); the mouse-up registers the insertion. 0 when there is no client slide.
    quint64 addScreenObjectBeingDrawn(std::unique_ptr<TGScreenObject> object);
    void registerInsertionOfScreenObjectsWithIDs(const QList<quint64> &screenObjectIDs, const QString &actionName);

    // Deleting: one deletion record per object, one undo entry that re-creates them. No action
    // name is set (a cut names it "Cut"; a deletion that undoes keeps the undone entry's name).
    void deleteSelectedScreenObjects();
    void deleteScreenObjects(const QList<TGScreenObject *> &objects);
    void deleteScreenObjectWithID(quint64 screenObjectID);
    void deleteScreenObjectsWithIDs(const QList<quint64> &screenObjectIDs);
    // The undo of a deletion: the objects come back with their IDs at their indexes ("Add Object").
    // A record whose ID is on the slide already is left out.
    void recreateScreenObjectsWithInfo(const QList<DeletionRecord> &records);
    // Filling a graphic-template placeholder with a picture or movie (anything else is refused):
    // the object takes the placeholder's ID and is fitted into its frame ("Image" or "Movie").
    // The undo puts a placeholder of that frame back; its undo fills it again.
    bool setGraphicTemplateForMediaObject(
        quint64 placeholderID, std::unique_ptr<TGScreenObject> mediaObject, MediaUse mediaUse);
    void makeGraphicTemplateForScreenObjectWithIDWithTemplateFrame(quint64 screenObjectID, const QRectF &templateFrame);

    // Every object off the slide, with no undo entry; the tool goes back to select.
    void clearSlide();

    // Moving by T - F; a line moves both end points. Finished registers the move back ("Move").
    void moveScreenObjectsWithIDsFromPointToPointUpdateSlide(
        const QList<quint64> &screenObjectIDs, const QPointF &fromPoint, const QPointF &toPoint, MovePhase phase);
    // The mouse-up of a drag whose steps went through MovePhase::Dragging: the "Move" entry only.
    void registerMoveOfScreenObjectsWithIDs(
        const QList<quint64> &screenObjectIDs, const QPointF &fromPoint, const QPointF &toPoint);
    // Resizing by dragging knob K from F to T; the entry puts the object back as it was ("Resize").
    void resizeScreenObjectWithIDFromPointToPointControlknobIndex(
        quint64 screenObjectID, const QPointF &fromPoint, const QPointF &toPoint, int controlknobIndex);
    // The mouse-up of a knob drag done on the object's knobs: the entry puts back the geometry the
    // object had at mouse-down.
    void registerResizeOfScreenObjectWithID(quint64 screenObjectID, const ScreenObjectGeometry &previousGeometry);
    // A new frame, or a line's new end points (the inspector's size fields), as "Resize".
    void setFrameOfScreenObjectWithID(quint64 screenObjectID, const QRectF &frame);
    void setEndPointsOfScreenObjectWithID(quint64 screenObjectID, const QPointF &startPoint, const QPointF &endPoint);
    void setGeometryOfScreenObjectWithID(
        quint64 screenObjectID, const ScreenObjectGeometry &geometry, const QString &actionName);

    // Colours ("Color", "Background Color").
    void setColorFillColorForScreenObjectWithID(quint64 screenObjectID, const QColor &color, const QColor &fillColor);
    void setColorFillColorForScreenObject(const QColor &color, const QColor &fillColor, TGScreenObject *object);
    // The client slide's background colour, as an edit with its undo entry ("Background Color").
    void setBackgroundColor(const QColor &color);

    // Z-order with the slide's four codes; the undo entry uses the inverse code ("Z-Order").
    static int inverseZOrderCode(int code);
    void setSelectedScreenObjectsZOrder(int code);
    void setZOrderByOfScreenObjectsByID(int code, const QList<quint64> &screenObjectIDs);

    // Any other property (the inspector panes, the panels): apply changes the object, revert
    // takes the change back; both run on the object found by ID, the undo entry runs revert and
    // registers apply as its redo. Nothing happens when the ID is not on the client slide.
    void changeScreenObject(quint64 screenObjectID, const QString &actionName,
        std::function<void(TGScreenObject &)> apply, std::function<void(TGScreenObject &)> revert);

    // Presenting: every object locked or unlocked, the selection dropped (no undo entry: the
    // presentation takes it back itself).
    void setAllScreenObjectsLocked(bool locked);
    // The client slide's text controls for presenting, shown or hidden.
    void showPresentationControls(bool show);

    // The undo manager's entry, marking the slide modified; inverse runs only while the client
    // slide is still the one with thumbnailID.
    void registerUndoForSlideWithActionName(
        const QString &thumbnailID, std::function<void(TGSlide &)> inverse, const QString &actionName);
    void resetCurrentEditingTool();

    // Styles (SlideEditorStyles.cpp). The client slide takes the style's look, and every object
    // the attributes the style gives it (the style-modified flags are cleared first); one undo
    // entry ("Style") puts the look, the objects and the slide's style identifier back. With
    // nullptr the slide takes again the style it is stored with (its own, else its question's,
    // else the activity's), keeping the edits not yet recorded; without one its identifier goes
    // and the look stays. Sets the slide modified. A slide that takes its question's or the
    // activity's style keeps no identifier of its own, so it is not stored with one.
    enum class StyleBinding { OwnStyle, FollowsQuestionOrActivity };
    void applyStyle(const std::shared_ptr<TGStyle> &style, StyleBinding binding = StyleBinding::OwnStyle);

    // Clipboard (CanvasClipboard.cpp). While a text is edited in place each goes to its editor.
    // Copy puts the selected objects on the clipboard (nothing selected: the clipboard is left as
    // it is); cut copies and deletes them as "Cut"; paste adds the clipboard's objects where they
    // were, keeping their IDs unless the slide holds them already ("Paste").
    void copy();
    void cut();
    void paste();
    // Whether paste has something to add: the clipboard holds screen objects.
    bool canPaste() const;

    // The content view's keys: Backspace and Delete delete the selection; Escape resets the tool
    // and deselects.
    void viewDidReceiveKeyDownEvent(TGView *view, QKeyEvent *event) override;
    // Drops onto the content view (CanvasDrops.cpp): media thumbnails, templates, styles, files,
    // image data and colours, in that order. False, and nothing changed, when nothing was taken.
    bool acceptDropAtPointInView(const QMimeData *pasteboard, const QPointF &point, TGView *view) override;
    // ---- End of Edits ----------------------------------------------------------------------------

    // ---- Tools and mouse -----------------------------------------------------------------------
    // The tools, the cursors, the selection and the mouse (SlideEditorTools.cpp); the context
    // menu, menu enabling, tool tips, cursor rectangles, the inspector and the question text
    // (SlideEditorMenus.cpp). The mouse changes the slide only through the edits above: a drag
    // changes the objects, and its release registers one entry for the whole gesture.

    // Choosing a tool: by the sender's tag (a plain pop-up of tools: its selected item's tag), or
    // by the tag itself; see CanvasTools::EditingTool. Any other tag is the select tool.
    void performToolActionWithTag(int tag);
    // The tool setters; the sender is the chosen preset's menu item, or nullptr.
    void setText(QObject *sender);
    void setPen(QObject *sender);
    void setHighlighter(QObject *sender);
    void setLine(QObject *sender);
    void setShapesAndSymbols(QObject *sender);
    // In glass mode without layers on the screen, drawing starts with a fresh screen capture.
    bool captureScreenForAnnotationIfNeeded();
    void refreshEditingControls();
    void openFormulary();

    QList<TGScreenObject *> selectedScreenObjects() const;
    TGTextView *textViewOfTextObjectInEditingMode() const;
    void selectAll();
    void invertSelection();
    // Set from the first drag that moves objects until the release registers the move.
    bool screenObjectsMoving() const { return m_screenObjectsMoving; }

    void viewDidReceiveMouseDownEventAtPoint(TGView *view, QMouseEvent *event, const QPointF &point) override;
    void viewDidReceiveMouseDraggedEventAtPoint(TGView *view, QMouseEvent *event, const QPointF &point) override;
    void viewDidReceiveMouseUpEventAtPoint(TGView *view, QMouseEvent *event, const QPointF &point) override;
    void viewDidReceiveDoubleClickEventAtPoint(TGView *view, QMouseEvent *event, const QPointF &point) override;

    // The context menu for a right click at the point; the editor keeps it until the next one.
    QMenu *contextMenuForEventAtPointInView(QEvent *event, const QPointF &point, TGView *view) override;
    // Whether an item's command (CanvasMenus::MenuCommand) can run now; every item of the menu.
    bool validateMenuItem(const QAction *item) const;
    void validateMenuItems(QMenu *menu) const;
    QString viewStringForToolTipPointUserData(
        TGView *view, int tag, const QPointF &point, const QVariant &userData) override;
    // The pointing hand over every locked object that carries a link.
    QList<QVariantMap> cursorsWithRectangles() override;

    // The inspector shows the pane of the one selected object, says so for several, and is
    // empty for none; a pane's changes reach the object as one undoable edit ("Properties").
    void updateInspector(TGInspector *inspector) override;
    QVariant objectToUpdateInspectorProperties(TGInspectorProperties *properties) override;
    void requestToUpdateObjectFromInspectorProperties(TGInspectorProperties *properties) override;

    // ---- The panes' and the text strip's requests (SlideEditorAnswers.cpp) ---------------------
    // The floating panels the panes open: "line width", "color" and "shadow"; any other name
    // does nothing.
    void inspectorPropertiesRequestsOpenDialogNamed(TGInspectorProperties *properties, const QString &name) override;
    void showLineWidth();
    void showShadow();
    void showColorPanel();
    // The controls of the slide look's background and content layers, in their own panel.
    void showBackgroundControls();
    // The one selected text takes the type ("Text Type"); see setTextTypeOfTextObjectWithID.
    void textPropertiesTextTypeDidChange(TGTextProperties *properties, TGTextTypes::TextType textType) override;
    // The one selected bulleted text takes the bullet type ("Bullet Type"); the type shown is
    // its own, else UppercaseAlpha (with nothing, several objects or a plain text selected).
    void textPropertiesBulletTypeDidChange(TGTextProperties *properties, TGBulletTypes::BulletType bulletType) override;
    TGBulletTypes::BulletType bulletTypeForTextProperties(TGTextProperties *properties) override;
    void linePropertiesApplyDashStyleMenuToPopupButton(TGLineProperties *properties, QComboBox *popUpButton) override;
    // The text strip edits the text in editing mode on the client slide.
    TGText *textObjectToUpdate() override;
    TGText *textObjectToUpdateTextController(TextController &controller) override;
    // A text the strip converted takes the old one's place under its ID ("Text Type").
    void textObjectNeedsToBeReplacedByTextObject(TGText *textObject, std::unique_ptr<TGText> replacement) override;

    // The text takes another text type. A plain text becoming answer choices, or a list becoming
    // any other type, is replaced by an object of the other kind under the same ID, selected if
    // the old one was. One undo entry ("Text Type") brings the text back as it was. Answers the
    // object that now stands for the text (nullptr when the ID names no text on the slide).
    TGText *setTextTypeOfTextObjectWithID(quint64 screenObjectID, TGText::TextType textType);
    // ---- End of the panes' requests -------------------------------------------------------------

    // The question text of the client slide for the focused question's type (QuestionText.h).
    std::unique_ptr<TGQuestionText> questionInfoWithDataFromTextObjects() const;
    void setDataFromTextObjectsToQuestionInfo(TGQuestionText &questionInfo) const;
    QList<const QTextDocument *> attributedStringsForQuestionInfoFromTextObjectsOfType(int textType) const;
    const QTextDocument *attributedStringForFirstBodyTextObject() const;
    // ---- End of Tools and mouse ----------------------------------------------------------------

private:
    static constexpr int SelectTool = 100;

    // What applying a style changes on the client slide, to be put back (SlideEditorStyles.cpp).
    struct SlideStyleState;
    void restoreSlideStyleState(const std::shared_ptr<const SlideStyleState> &state);

    bool isDrawingWithPen() const;
    CanvasPanels &canvasPanels();
    // Puts the object into the place of the text with the ID, keeping the ID and the selection,
    // with one undo entry that brings back the text stored in previous.
    TGText *replaceTextObjectWithIDWithTextObject(quint64 screenObjectID, std::unique_ptr<TGText> replacement,
        const std::shared_ptr<const TGXMLElement> &previous);
    // The entry of a text-type change ("Text Type"): its undo brings back the text in previous.
    void registerTextTypeChange(const TGSlide &slide, quint64 screenObjectID,
        const std::shared_ptr<const TGXMLElement> &previous, TGText::TextType textType);
    // The undo of a text-type change: the text as it was stored comes back under its ID; the
    // redo gives it the type again.
    void restoreTextObjectWithID(
        quint64 screenObjectID, const std::shared_ptr<const TGXMLElement> &previous, TGText::TextType textType);
    // An object read again from its stored element, on the canvas under the ID.
    static std::unique_ptr<TGScreenObject> recreatedScreenObject(const TGXMLElement &data, quint64 screenObjectID);
    // The common end of an edit: redraw, the thumbnail goes stale.
    void finishEdit();
    // Edits write the activity's working copy once the event loop runs again: a burst of them
    // (undoing many steps) writes it once.
    enum class Recording { IfModified, Always };
    void scheduleRecording(Recording recording);

    // Tools and mouse.
    enum class CanvasCursor { Arrow, Crosshair, ClosedHand, Pen };
    // What a press started, for its drags and its release.
    struct Gesture
    {
        quint64 drawnObjectID = 0; // the object a drawing tool put on the slide
        quint64 resizedObjectID = 0; // the object whose knob was pressed
        ScreenObjectGeometry geometryBeforeResize;
        QPointF previousStrokePoint;
        QPointF lastDragPoint; // where the last drag moved the selection to
        // A pen or highlighter stroke: its ink on the view and the tracker its events feed.
        std::shared_ptr<ContentViewPenInk> penInk;
        std::shared_ptr<PenTracker> penTracker;
    };
    void setCanvasCursor(CanvasCursor cursor);
    bool selectWithMouseDownAtPoint(TGContentView *view, const QPointF &point);
    void beginStrokeAtPoint(TGView *view, const QPointF &point);
    void beginLineAtPoint(const QPointF &point);
    void beginShapeOrSymbolAtPoint(const QPointF &point);
    static QRectF newShapeFrame(const QPointF &anchor, const QPointF &point, bool square);
    void selectWithinBand(TGView *view, const QRectF &band);
    void dragSelectionToPoint(TGContentView *view, QMouseEvent *event, const QPointF &point);
    void finishSelectGesture(const Gesture &gesture, const QPointF &anchor, const QPointF &point);
    void addTextForMouseUp(TGContentView *view, const QPointF &point, const QRectF &bounds);
    void finishGesture();
    QAction *addContextMenuItem(
        QMenu *menu, const QString &title, CanvasMenus::MenuCommand command, int tag = 0, const QKeySequence &key = {});
    void performMenuCommand(CanvasMenus::MenuCommand command, int tag);

    std::unique_ptr<TGUndoManager> m_undoManager;
    // Made when first needed: what the line-width and shadow panels ask of the editor, and the
    // dynamic objects' configuration sheet.
    std::unique_ptr<CanvasPanels> m_canvasPanels;
    std::unique_ptr<EditorObjectCallbacks> m_objectCallbacks;
    std::unique_ptr<EditorMovieList> m_movieList;
    std::unique_ptr<DynamicObjectConfiguration> m_dynamicObjectConfiguration;
    int m_currentEditingTool = SelectTool;
    bool m_thumbnailNeedsUpdate = false;
    bool m_screenObjectsMoving = false;
    Gesture m_gesture;
    std::unique_ptr<QMenu> m_contextMenu;
    bool m_recordingScheduled = false;
    Recording m_scheduledRecording = Recording::IfModified;
};
