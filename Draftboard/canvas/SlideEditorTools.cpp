// The canvas editor's tools and its mouse: choosing a tool, the cursors, the selection, and what
// a press, a drag and a release do with each tool. Every change to the slide goes through the
// edits of SlideEditorEdits.cpp; a drag changes the objects and one entry per gesture is
// registered on the release.
#include "Draftboard/canvas/SlideEditor.h"

#include "Draftboard/canvas/CanvasPanels.h"
#include "Draftboard/canvas/CanvasTools.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/insert/CanvasInsertion.h"
#include "Draftboard/insert/PenTracker.h"
#include "Draftboard/panels/ColorPanel.h"
#include "Draftboard/tools/EditingTools.h"
#include "Draftboard/tools/EditingToolsManager.h"
#include "Slidework/links/TGLinkImage.h"
#include "Slidework/links/TGTextLink.h"
#include "Slidework/media/TGMovie.h"
#include "Slidework/objects/TGControlKnobs.h"
#include "Slidework/objects/TGImage.h"
#include "Slidework/objects/TGLine.h"
#include "Slidework/objects/TGPen.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/objects/TGSymbol.h"
#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/text/TGText.h"
#include "Widgetry/TGInspector.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

using CanvasTools::EditingTool;

namespace {

// The time of a stroke's events, in seconds on one steady clock.
double strokeClockSeconds()
{
    // The clock starts at the first call and then runs on across strokes, so the times of a press,
    // its drags and its release share one origin and can be compared. Restarting it within a
    // stroke would break the order of the times given to the pen tracker.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    // Nanoseconds become seconds: 250,000,000 ns gives 0.25.
    return double(clock.nsecsElapsed()) / 1e9;
}

// The preset chosen in one of the toolbar's tool pop-ups; -1 when none is.
int selectedSampleTag(TGPopUpButton *(EditingTools::*popUp)() const)
{
    // The member pointer lets one function serve the pen, line, shape and text pop-ups. The
    // controller, its tools and the button may each be missing, and each of these cases ends in
    // -1, which the callers pass on to the sample lookups as it is.
    SlideController *controller = SlideController::existingInstance();
    const EditingTools *tools = controller ? controller->editingTools() : nullptr;
    const TGPopUpButton *button = tools ? (tools->*popUp)() : nullptr;
    return button ? button->selectedTag() : -1;
}

// By default Qt reports the Command key of macOS as ControlModifier; on other platforms the same
// test means Ctrl. Without an event the key counts as not held.
bool isCommandKeyHeld(const QMouseEvent *event)
{
    return event && event->modifiers().testFlag(Qt::ControlModifier);
}

// Pictures keep their proportions whichever knob is dragged.
bool resizesProportionately(const TGScreenObject &object)
{
    return dynamic_cast<const TGImage *>(&object) || dynamic_cast<const TGMovie *>(&object)
        || dynamic_cast<const TGSymbol *>(&object);
}

// What an object covers when drawn: its frame, its knobs, and room for strokes, caps and shadow.
QRectF drawnArea(const TGScreenObject &object)
{
    // Normalizing turns a negative width or height into a positive one before the areas are
    // united. A line from (50, 50) to (10, 20) spans -40 by -30 and becomes the 40 by 30 area at
    // (10, 20).
    QRectF area = object.frame().normalized();
    if (object.hasEndPoint())
        area = area.united(QRectF(object.origin(), object.endPoint()).normalized());
    if (const TGControlKnobs *knobs = object.controlKnobs())
        area = area.united(knobs->dirtyRect());
    // The margin is the same on all four sides. A line width of 4 adds 10, and a shadow offset by
    // (3, -5) with a blur radius of 2 adds 5 + 4, so the area grows by 8 + 10 + 9 = 27 each way.
    qreal margin = 8;
    if (const auto *drawing = dynamic_cast<const TGDrawingObject *>(&object))
        margin += 2.5 * drawing->lineWidth();
    if (const auto shadow = object.shadow())
        margin += std::max(std::fabs(shadow->shadowOffset().width()), std::fabs(shadow->shadowOffset().height()))
            + 2 * shadow->shadowBlurRadius();
    return area.adjusted(-margin, -margin, margin, margin);
}

// Does nothing without a view or for an empty area, so callers need not test either.
void redraw(TGView *view, const QRectF &area)
{
    if (view && !area.isEmpty())
        view->setNeedsDisplayInRect(area);
}

} // namespace

// Tools

void SlideEditor::performToolAction(QObject *sender)
{
    // A plain pop-up of tools names its tool by its selected item; a button or item by its own tag.
    if (const auto *popUp = qobject_cast<const TGPopUpMenuButton *>(sender))
        performToolActionWithTag(popUp->selectedTag());
    else
        performToolActionWithTag(Widgetry::tag(sender));
}

// The new tag is stored first, and the branches below then confirm it or reset it. The old one is
// kept to see whether a pen or the highlighter is being left; going from one of these two to the
// other counts as leaving as well.
void SlideEditor::performToolActionWithTag(int tag)
{
    const int previous = m_currentEditingTool;
    m_currentEditingTool = tag;
    // A finished stroke shows in the thumbnail once the user leaves the pen.
    if (tag != previous && (previous == int(EditingTool::Pen) || previous == int(EditingTool::Highlighter)))
        updateThumbnailInFocus();
    // A tag that the lookup does not give back unchanged stands for no tool of its own. It must
    // not stay in m_currentEditingTool, so the tool is reset before the switch is reached.
    if (CanvasTools::editingToolForTag(tag) != EditingTool(tag)) {
        resetCurrentEditingTool();
        return;
    }
    switch (EditingTool(tag)) {
    case EditingTool::Select:
    // Choosing this entry by its tag does not start drawing shapes; setShapesAndSymbols, which
    // receives the chosen item, makes it the current tool.
    case EditingTool::ShapesAndSymbols:
        resetCurrentEditingTool();
        break;
    case EditingTool::Text:
        setText(nullptr);
        break;
    case EditingTool::Pen:
        setPen(nullptr);
        break;
    case EditingTool::Line:
        setLine(nullptr);
        break;
    // Equation and Media are actions rather than modes: what they offer is opened at once, and the
    // tool is reset so that the next press on the canvas does not run under their tag.
    case EditingTool::Equation:
        openFormulary();
        resetCurrentEditingTool();
        break;
    case EditingTool::Media:
        openMedia();
        resetCurrentEditingTool();
        break;
    case EditingTool::LineWidth:
        showLineWidth();
        break;
    case EditingTool::Shadow:
        showShadow();
        break;
    case EditingTool::Delete:
        deleteSelectedScreenObjects();
        break;
    case EditingTool::Highlighter:
        setHighlighter(nullptr);
        break;
    case EditingTool::ColorPalette:
        ColorPanel::sharedInstance().showColorPanel();
        break;
    }
}

// Nothing is put on the slide yet: a drag draws the frame, and addTextForMouseUp makes the text on
// release. The preset is read from the pop-up at that moment, not kept here.
void SlideEditor::setText(QObject *sender)
{
    EditingToolsManager::sharedInstance().selectMenuItemWithTagForMenuOfType(
        Widgetry::tag(sender), EditingToolsManager::TextStylesMenu);
    m_currentEditingTool = int(EditingTool::Text);
    // A press looks at the knobs of selected objects before it looks at the tool. If the selection
    // stayed, a press near an old knob would resize that object instead of starting a new one; the
    // other drawing tools clear it for the same reason.
    deselectAll();
    setCanvasCursor(CanvasCursor::Crosshair);
    captureScreenForAnnotationIfNeeded();
}

// The pen's color, width and dash style are read from the pop-up when a stroke begins, so a preset
// changed between two strokes applies to the second one.
void SlideEditor::setPen(QObject *sender)
{
    setCanvasCursor(CanvasCursor::Pen);
    EditingToolsManager::sharedInstance().selectMenuItemWithTagForMenuOfType(
        Widgetry::tag(sender), EditingToolsManager::PensMenu);
    m_currentEditingTool = int(EditingTool::Pen);
    deselectAll();
    captureScreenForAnnotationIfNeeded();
}

// The highlighter has no presets, so the sender is not used and no menu item is marked;
// beginStrokeAtPoint takes its fixed color and width.
void SlideEditor::setHighlighter(QObject *)
{
    setCanvasCursor(CanvasCursor::Pen);
    m_currentEditingTool = int(EditingTool::Highlighter);
    deselectAll();
    captureScreenForAnnotationIfNeeded();
}

void SlideEditor::setLine(QObject *sender)
{
    EditingToolsManager::sharedInstance().selectMenuItemWithTagForMenuOfType(
        Widgetry::tag(sender), EditingToolsManager::LinesMenu);
    m_currentEditingTool = int(EditingTool::Line);
    deselectAll();
    setCanvasCursor(CanvasCursor::Crosshair);
    captureScreenForAnnotationIfNeeded();
}

// This is the call that arms the tool; the sample tag read at the press then decides between a
// shape and a symbol.
void SlideEditor::setShapesAndSymbols(QObject *sender)
{
    EditingToolsManager::sharedInstance().selectMenuItemWithTagForMenuOfType(
        Widgetry::tag(sender), EditingToolsManager::ShapesAndSymbolsMenu);
    m_currentEditingTool = int(EditingTool::ShapesAndSymbols);
    deselectAll();
    setCanvasCursor(CanvasCursor::Crosshair);
    captureScreenForAnnotationIfNeeded();
}

// Returns true just when a capture was begun here. Outside glass mode, or when the layer
// controller already has a base window, nothing happens, so choosing one tool after another does
// not capture again while that window exists.
bool SlideEditor::captureScreenForAnnotationIfNeeded()
{
    SlideController *controller = SlideController::existingInstance();
    if (!controller || !controller->isInGlassMode() || controller->slideLayerController()->baseWindow())
        return false;
    controller->enterFullScreenWithScreenCapture();
    return true;
}

// The cursor belongs to the content view, so the call has no effect while there is none. The pen
// is a picture and needs its hot spot given; the other cursors are Qt's stock shapes.
void SlideEditor::setCanvasCursor(CanvasCursor cursor)
{
    TGContentView *view = SlideController::existingContentView();
    if (!view)
        return;
    switch (cursor) {
    case CanvasCursor::Arrow:
        view->setMouseCursor(QCursor(Qt::ArrowCursor));
        break;
    case CanvasCursor::Crosshair:
        view->setMouseCursor(QCursor(Qt::CrossCursor));
        break;
    case CanvasCursor::ClosedHand:
        view->setMouseCursor(QCursor(Qt::ClosedHandCursor));
        break;
    case CanvasCursor::Pen:
        view->setMouseCursorImageWithHotSpotAt(CanvasTools::penPointerImage(), CanvasTools::PenPointerHotSpot);
        break;
    }
}

void SlideEditor::openFormulary()
{
    CanvasInsertion(*this).openFormulary();
}

void SlideEditor::refreshEditingControls()
{
    TGInspector::refresh();
}

// Selection

QList<TGScreenObject *> SlideEditor::selectedScreenObjects() const
{
    // Do not hold these pointers across a deselection, which may take an empty text off the slide.
    // Code that needs an object afterwards should keep its ID and look it up again.
    TGSlide *slide = clientSlide();
    return slide ? slide->selectedObjects() : QList<TGScreenObject *>();
}

// Gives null without a client slide or while no text is being edited, so callers have to test the
// result.
TGTextView *SlideEditor::textViewOfTextObjectInEditingMode() const
{
    TGSlide *slide = clientSlide();
    TGText *text = slide ? slide->textObjectInEditMode() : nullptr;
    return text ? text->textView() : nullptr;
}

void SlideEditor::selectAll()
{
    if (TGSlide *slide = clientSlide())
        slide->selectAllObjects();
    if (SlideController *controller = SlideController::existingInstance())
        controller->updateContentView();
}

void SlideEditor::deselectAll()
{
    if (TGSlide *slide = clientSlide())
        slide->deselectAllObjects();
    if (SlideController *controller = SlideController::existingInstance())
        controller->updateContentView();
}

void SlideEditor::invertSelection()
{
    if (TGSlide *slide = clientSlide())
        slide->invertObjectSelection();
    if (SlideController *controller = SlideController::existingInstance())
        controller->updateContentView();
}

// Mouse down

void SlideEditor::viewDidReceiveMouseDownEventAtPoint(TGView *view, QMouseEvent *, const QPointF &point)
{
    TGSlide *slide = clientSlide();
    // The old gesture is dropped before anything else, even when there is no slide. A press whose
    // release never arrived would otherwise leave its object or tracker to be continued by the
    // next drag.
    m_gesture = Gesture();
    if (!slide)
        return;
    // Null when the view is of another type; a press on empty canvas then starts no selection
    // band.
    auto *content = qobject_cast<TGContentView *>(view);

    // A press on a knob of a selected object resizes that object alone.
    for (TGScreenObject *object : slide->selectedObjects()) {
        // Knobs come before the tool and before the objects themselves, so a knob can be caught
        // even where another object lies over it.
        TGControlKnobs *knobs = object->controlKnobs();
        if (knobs && knobs->selectKnobAtPoint(point)) {
            m_gesture.resizedObjectID = object->screenObjectID();
            // The geometry has to be taken now, before a drag changes it: finishSelectGesture
            // compares against it and hands it to the undo entry.
            m_gesture.geometryBeforeResize = geometryOfScreenObject(*object);
            // With the others deselected, the resized object is the first and sole selected one,
            // which finishSelectGesture relies on.
            slide->deselectAllObjectsExceptForObject(object);
            if (view)
                view->setNeedsDisplay();
            return;
        }
    }

    switch (CanvasTools::editingToolForTag(m_currentEditingTool)) {
    case EditingTool::Select:
        // False means that the press was spent on opening a link, so there is nothing to redraw
        // and no thumbnail to mark.
        if (!selectWithMouseDownAtPoint(content, point))
            return;
        break;
    case EditingTool::Text:
        setCanvasCursor(CanvasCursor::Crosshair);
        break;
    case EditingTool::Pen:
    case EditingTool::Highlighter:
        beginStrokeAtPoint(view, point);
        break;
    case EditingTool::Line:
        beginLineAtPoint(point);
        break;
    case EditingTool::ShapesAndSymbols:
        beginShapeOrSymbolAtPoint(point);
        break;
    default:
        break;
    }
    if (view)
        view->setNeedsDisplay();
    m_thumbnailNeedsUpdate = true;
}

// The caller has already checked that there is a client slide; this method uses it untested. It
// returns false just when a link was opened, and true for every other outcome, including a press
// on empty canvas.
bool SlideEditor::selectWithMouseDownAtPoint(TGContentView *view, const QPointF &point)
{
    TGSlide *slide = clientSlide();
    TGScreenObject *object = slide->topmostObjectContainingPointSelectIfNeeded(point, false);
    if (!object) {
        // On empty canvas the selection is cleared and a band is started. That band is what later
        // tells the drag handler to select by area instead of moving objects.
        slide->deselectAllObjects();
        refreshEditingControls();
        if (view)
            view->createSelectionRectangleWithColorLineSegmentWidthBlankSegmentWidth(
                QColor::fromRgbF(0.5f, 0.5f, 0.5f), 5, 4);
        return true;
    }
    // A press on the selection keeps it: the drag that follows moves all of it.
    if (object->isSelected())
        return true;
    // A locked object reacts to a single press, while an unlocked one waits for a double click.
    // The typeid test takes plain TGImage objects and none of its subclasses, whereas the cast
    // also accepts classes derived from TGLinkImage.
    if (object->isLocked()) {
        if (dynamic_cast<TGLinkImage *>(object) || typeid(*object) == typeid(TGImage)) {
            object->performDoubleClickAction();
        } else if (auto *text = dynamic_cast<TGText *>(object); text && text->containsUserData()) {
            // If there is no link, or the link's action reports failure, the press goes on and
            // selects the text like any other object.
            const QList<std::shared_ptr<TGTextLink>> links = text->links();
            // The link gate opens only web and mail addresses and the library's own files.
            if (!links.isEmpty() && links.first() && links.first()->performLinkAction())
                return false;
        }
    }
    // Deselecting may take an empty text off the slide: the object is found again by its ID.
    const quint64 screenObjectID = object->screenObjectID();
    slide->deselectAllObjects();
    if (TGScreenObject *pressed = slide->objectForID(screenObjectID))
        pressed->select();
    return true;
}

// Expects the pen or the highlighter to be the current tool, as whatever is not the pen is drawn
// as a highlighter. The stroke goes onto the slide at once and grows there; its undo entry follows
// on release.
void SlideEditor::beginStrokeAtPoint(TGView *view, const QPointF &point)
{
    std::unique_ptr<TGPen> pen;
    if (m_currentEditingTool == int(EditingTool::Pen)) {
        // Every intermediate point of the stroke counts.
        QGuiApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
        const CanvasTools::PenSample sample
            = CanvasTools::penSampleWithTag(selectedSampleTag(&EditingTools::pensPopUp));
        pen = std::make_unique<TGPen>(sample.color, sample.lineWidth, point);
        pen->setLineDashStyle(sample.lineDashStyle);
    } else {
        pen = std::make_unique<TGPen>(CanvasTools::highlighterColor(), CanvasTools::HighlighterLineWidth, point);
    }
    pen->setSuperview(SlideController::existingContentView());
    // The plain pointer is taken before ownership moves away with the pen. It is used again only
    // if the add returned an ID other than zero, since after a refused add the stroke may no
    // longer exist.
    TGPen *stroke = pen.get();
    m_gesture.drawnObjectID = addScreenObjectBeingDrawn(std::move(pen));
    m_gesture.previousStrokePoint = point;
    if (m_gesture.drawnObjectID && view) {
        // The tracker is given references to both the stroke and the ink, so the ink is kept in
        // the gesture beside it. The press itself goes in as the first event, with its point and
        // time. Without a view there is no tracker, and drags extend the path directly.
        m_gesture.penInk = std::make_shared<ContentViewPenInk>(*view);
        m_gesture.penTracker = std::make_shared<PenTracker>(
            *stroke, *m_gesture.penInk, PenEvent { PenEventType::Other, point, strokeClockSeconds() });
    }
    setCanvasCursor(CanvasCursor::Pen);
}

// The line starts with both ends on the pressed point. A drag moves just the end point, and a
// release that finds the line still too short gives it a default length.
void SlideEditor::beginLineAtPoint(const QPointF &point)
{
    const CanvasTools::LineSample sample = CanvasTools::lineSampleWithTag(selectedSampleTag(&EditingTools::linesPopUp));
    auto line = std::make_unique<TGLine>(sample.color, sample.lineWidth, point);
    line->setAnchorStyleEndCapStyle(sample.anchorStyle, sample.endCapStyle);
    line->setLineDashStyle(sample.lineDashStyle);
    line->setStartPointAndEndPoint(point, point);
    // Cleared after the preset has been applied, so none of the setters above can leave the line
    // marked as modified.
    line->setStyleCompatibleAttributesHaveBeenModified(false);
    line->setSuperview(SlideController::existingContentView());
    m_gesture.drawnObjectID = addScreenObjectBeingDrawn(std::move(line));
    setCanvasCursor(CanvasCursor::Crosshair);
}

void SlideEditor::beginShapeOrSymbolAtPoint(const QPointF &point)
{
    const int tag = selectedSampleTag(&EditingTools::shapesAndSymbolsPopUp);
    std::unique_ptr<TGScreenObject> object;
    // Tags from FirstSymbolSampleTag upwards are symbols and smaller ones are shapes; the two
    // kinds take their looks from separate sample tables.
    if (tag < CanvasTools::FirstSymbolSampleTag) {
        const CanvasTools::ShapeSample sample = CanvasTools::shapeSampleWithTag(tag);
        object = std::make_unique<TGShape>(sample.shapeType, point, sample.lineWidth, sample.color, sample.fillColor);
        object->setStyleCompatibleAttributesHaveBeenModified(false);
    } else {
        const CanvasTools::SymbolSample sample = CanvasTools::symbolSampleWithTag(tag);
        object = std::make_unique<TGSymbol>(sample.symbolName, point);
        // The symbol starts at zero size so that a click without a drag is recognized on release,
        // where it gets the default size.
        object->setSize(QSizeF(0, 0));
        object->setColor(sample.color);
        object->setOpacityLevel(sample.opacityLevel);
    }
    object->setSuperview(SlideController::existingContentView());
    m_gesture.drawnObjectID = addScreenObjectBeingDrawn(std::move(object));
    setCanvasCursor(CanvasCursor::Crosshair);
}

// Mouse dragged

void SlideEditor::viewDidReceiveMouseDraggedEventAtPoint(TGView *view, QMouseEvent *event, const QPointF &point)
{
    TGSlide *slide = clientSlide();
    if (!slide)
        return;
    auto *content = qobject_cast<TGContentView *>(view);
    const TGBezierPath *band = content ? content->selectionPath() : nullptr;
    // The object is looked up by its ID at each event instead of being kept as a pointer, so one
    // that has left the slide in the meantime gives null and the branches below skip it.
    TGScreenObject *drawn = m_gesture.drawnObjectID ? slide->objectForID(m_gesture.drawnObjectID) : nullptr;

    switch (CanvasTools::editingToolForTag(m_currentEditingTool)) {
    case EditingTool::Select:
        // A band exists if the press hit empty canvas. Without one, the press was on an object or
        // a knob, and the drag moves or resizes the selection.
        if (band)
            selectWithinBand(view, band->bounds().normalized());
        else
            dragSelectionToPoint(content, event, point);
        break;
    case EditingTool::Text:
        // The frame of the text to be made follows the mouse.
        if (!band && content)
            content->createSelectionRectangleWithColorLineSegmentWidthBlankSegmentWidth(
                QColor::fromRgbF(0, 1, 0), 2, 2);
        break;
    case EditingTool::Pen:
    case EditingTool::Highlighter:
        if (m_gesture.penTracker && drawn) {
            // Each drag is queued and processed at once. This branch asks for no redraw, since the
            // tracker has its ink, made from the view, to show the stroke with.
            m_gesture.penTracker->enqueue({ PenEventType::Dragged, point, strokeClockSeconds() });
            m_gesture.penTracker->processQueuedEvents();
        } else if (auto *pen = dynamic_cast<TGPen *>(drawn)) {
            pen->lineToPoint(point);
            // A straight segment can have no height, so it is widened on all sides. With a line
            // width of 3 the reach is 7, and a segment from (10, 20) to (30, 20) redraws from (3,
            // 13) to (37, 27).
            const qreal reach = pen->lineWidth() + 4;
            redraw(
                view, QRectF(m_gesture.previousStrokePoint, point).normalized().adjusted(-reach, -reach, reach, reach));
            m_gesture.previousStrokePoint = point;
        }
        break;
    case EditingTool::Line:
        if (auto *line = dynamic_cast<TGLine *>(drawn)) {
            // The area is measured before the change and again after it, and both are redrawn
            // together; otherwise the old image would remain where the line has moved away.
            const QRectF before = drawnArea(*line);
            line->setEndPoint(point);
            redraw(view, before.united(drawnArea(*line)));
        }
        break;
    case EditingTool::ShapesAndSymbols:
        if (drawn && content) {
            const QRectF before = drawnArea(*drawn);
            drawn->setFrame(newShapeFrame(content->anchorPoint(), point, isCommandKeyHeld(event)));
            redraw(view, before.united(drawnArea(*drawn)));
        }
        break;
    default:
        break;
    }
}

QRectF SlideEditor::newShapeFrame(const QPointF &anchor, const QPointF &point, bool square)
{
    QPointF corner = point;
    if (square) {
        // The smaller side wins; the square grows from the anchor towards the mouse.
        const qreal side = std::min(std::fabs(point.x() - anchor.x()), std::fabs(point.y() - anchor.y()));
        // With the anchor at (100, 100) and the mouse at (160, 70) the distances are 60 and 30, so
        // the side is 30 and the corner (130, 70). Normalized, the frame is 30 by 30 at (100, 70).
        corner = QPointF(anchor.x() + std::copysign(side, point.x() - anchor.x()),
            anchor.y() + std::copysign(side, point.y() - anchor.y()));
    }
    // Dragged up or to the left, the frame still has a positive size.
    return QRectF(anchor, corner).normalized();
}

// The selection is built anew on every drag, so objects are let go again when the band shrinks
// away from them. The slide must exist, which the drag handler has checked.
void SlideEditor::selectWithinBand(TGView *view, const QRectF &band)
{
    TGSlide *slide = clientSlide();
    // Deselecting may remove an empty text, so pointers in this list may outlive their objects.
    // They are only compared below and must not be dereferenced.
    const QList<TGScreenObject *> before = slide->selectedObjects();
    slide->deselectAllObjects();
    slide->selectObjectsWithinRect(band);
    const QList<TGScreenObject *> after = slide->selectedObjects();
    // Only objects that gained or lost their knobs are drawn again (the band draws itself).
    for (TGScreenObject *object : slide->contents()) {
        if (before.contains(object) != after.contains(object))
            redraw(view, drawnArea(*object));
    }
}

void SlideEditor::dragSelectionToPoint(TGContentView *view, QMouseEvent *event, const QPointF &point)
{
    TGSlide *slide = clientSlide();
    const QList<TGScreenObject *> selected = slide->selectedObjects();
    if (selected.isEmpty() || !view)
        return;
    // Each event applies just the step since the previous cursor point, so the steps add up to the
    // whole drag. Measuring from the press each time would move the objects too far.
    const QPointF previous = view->previousCursorPoint();
    // Kept for the release, because the undo entry has to end where the objects really went and
    // the mouse may be let go somewhere else.
    m_gesture.lastDragPoint = point;
    for (TGScreenObject *object : selected) {
        const QRectF before = drawnArea(*object);
        TGControlKnobs *knobs = object->controlKnobs();
        if (!knobs || !knobs->isAKnobSelected()) {
            // Objects are moved one at a time, so that each can be redrawn over its own old and
            // new area.
            moveScreenObjectsWithIDsFromPointToPointUpdateSlide(
                { object->screenObjectID() }, previous, point, MovePhase::Dragging);
            // Tells the release that something moved, even if the mouse comes back to the point
            // where it was pressed.
            m_screenObjectsMoving = true;
        } else {
            knobs->moveKnobToPrevPosProportionately(
                point, previous, resizesProportionately(*object) || isCommandKeyHeld(event));
        }
        redraw(view, before.united(drawnArea(*object)));
    }
    // The slide counts as modified once the release registers the gesture: marking it on every
    // move would write the working copy on every move.
    setCanvasCursor(CanvasCursor::ClosedHand);
}

// Mouse up

void SlideEditor::viewDidReceiveMouseUpEventAtPoint(TGView *view, QMouseEvent *, const QPointF &point)
{
    TGSlide *slide = clientSlide();
    if (!slide) {
        m_gesture = Gesture();
        return;
    }
    auto *content = qobject_cast<TGContentView *>(view);
    // Without a content view the anchor equals the release point, so a select gesture that moved
    // nothing ends as a plain click.
    const QPointF anchor = content ? content->anchorPoint() : point;
    const QRectF bounds = view ? view->bounds() : QRectF();
    // The gesture is taken out of the member before any branch runs, so code called from here
    // meets an empty one. The local copy keeps the tracker and its ink alive until the stroke is
    // finished.
    const Gesture gesture = std::exchange(m_gesture, Gesture());
    TGScreenObject *drawn = gesture.drawnObjectID ? slide->objectForID(gesture.drawnObjectID) : nullptr;

    switch (CanvasTools::editingToolForTag(m_currentEditingTool)) {
    case EditingTool::Select:
        resetCurrentEditingTool();
        refreshEditingControls();
        finishSelectGesture(gesture, anchor, point);
        break;
    case EditingTool::Text:
        addTextForMouseUp(content, point, bounds);
        break;
    case EditingTool::Pen:
    case EditingTool::Highlighter: {
        const bool highlighter = m_currentEditingTool == int(EditingTool::Highlighter);
        // The pen turned event compression off at the press, so the pen turns it on again; the
        // highlighter never touched it. This stands outside the test for the drawn object, so it
        // also happens when the stroke has left the slide.
        if (!highlighter)
            QGuiApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, true);
        if (auto *pen = dynamic_cast<TGPen *>(drawn)) {
            if (gesture.penTracker) {
                // One Up event may not be enough for the tracker to end, so another is queued
                // after each pass until it reports Finished. The path has to be complete before it
                // is turned into an image below.
                gesture.penTracker->enqueue({ PenEventType::Up, point, strokeClockSeconds() });
                while (gesture.penTracker->processQueuedEvents() != PenTracker::Step::Finished)
                    gesture.penTracker->enqueue({ PenEventType::Up, point, strokeClockSeconds() });
            }
            // The order matters: the stroke becomes an image first, and then its insertion is
            // registered, so the entry is made for the finished object.
            pen->transformPathIntoImage();
            registerInsertionOfScreenObjectsWithIDs(
                { gesture.drawnObjectID }, highlighter ? QStringLiteral("Highlight") : QStringLiteral("Pen"));
            redraw(view, drawnArea(*pen));
            m_thumbnailNeedsUpdate = true;
        }
        // The pen and the highlighter stay the tool for the next stroke.
        return;
    }
    case EditingTool::Line:
        if (auto *line = dynamic_cast<TGLine *>(drawn)) {
            // A click or a very short drag becomes a horizontal line of default length centered on
            // the release point: for a release at (200, 50), the ends lie half that length to
            // either side of x = 200, both at y = 50.
            if (line->origin() == line->endPoint()
                || line->distanceBetweenEndPoints() < CanvasTools::MinimumLineLength) {
                const QPointF half(CanvasTools::DefaultLineLength / 2, 0);
                line->setStartPointAndEndPoint(point - half, point + half);
            }
            registerInsertionOfScreenObjectsWithIDs({ gesture.drawnObjectID }, QStringLiteral("Line"));
        }
        break;
    case EditingTool::ShapesAndSymbols:
        if (drawn) {
            const QSizeF size = drawn->size();
            // Both sides must be below the minimum for the shape to count as a click, so a long,
            // thin shape keeps the size it was dragged to.
            if (size.isNull()
                || (size.width() < CanvasTools::MinimumShapeSide && size.height() < CanvasTools::MinimumShapeSide)) {
                // The size is set before centering, because the frame's position around the point
                // depends on it.
                drawn->setSize(CanvasTools::DefaultShapeSize);
                drawn->centerFrameAroundPoint(point);
            }
            registerInsertionOfScreenObjectsWithIDs({ gesture.drawnObjectID }, QStringLiteral("Shape"));
        }
        break;
    default:
        break;
    }
    // Strokes return before this call, as it resets the tool and the pen would be lost after each
    // one.
    finishGesture();
}

void SlideEditor::finishSelectGesture(const Gesture &gesture, const QPointF &anchor, const QPointF &point)
{
    TGSlide *slide = clientSlide();
    const QList<TGScreenObject *> selected = slide->selectedObjects();
    // Wherever the mouse is let go, on the canvas or off it, the gesture ends here: a move or a
    // resize that changed something gets its entry, and the moving flag is cleared.
    const bool moving = std::exchange(m_screenObjectsMoving, false);
    // A release on the anchor counts as a click unless objects moved. Pressed at (10, 10), last
    // dragged to (40, 10) and released at (10, 10), the gesture still goes on, and the entry runs
    // from (10, 10) to (40, 10).
    if (selected.isEmpty() || (point == anchor && !moving))
        return;
    TGScreenObject *first = selected.first();
    const TGControlKnobs *knobs = first->controlKnobs();
    if (knobs && knobs->isAKnobSelected()) {
        updateToolTips();
        // The entry is made only if the press caught a knob of this very object and its geometry
        // differs from the saved one, so pressing a knob without resizing leaves no empty undo
        // step.
        if (gesture.resizedObjectID == first->screenObjectID()
            && geometryOfScreenObject(*first) != gesture.geometryBeforeResize)
            registerResizeOfScreenObjectWithID(first->screenObjectID(), gesture.geometryBeforeResize);
        return;
    }
    updateToolTips();
    // The objects went as far as the last drag, wherever the release is.
    if (moving && gesture.lastDragPoint != anchor)
        registerMoveOfScreenObjectsWithIDs(TGSlide::objectIDsForObjects(selected), anchor, gesture.lastDragPoint);
}

// Unlike the other drawing tools, text is built complete on release and inserted in one step, so
// the gesture has no drawn object for it.
void SlideEditor::addTextForMouseUp(TGContentView *view, const QPointF &point, const QRectF &bounds)
{
    const CanvasTools::TextSample sample
        = CanvasTools::textSampleWithTag(selectedSampleTag(&EditingTools::textStylesPopUp));
    auto text = std::make_unique<TGText>(view, nullptr);
    text->setAndApplyPlaceholderTextAttributes(sample.attributes);
    const qreal defaultWidth = text->defaultSize().width();
    QPointF origin = point;
    // For a click, the text gets the same margin on the right as on the left. In a view 800 wide,
    // a click at x = 100 asks for 600; one at x = 500 asks for -200, and the default width wins
    // below.
    qreal wantedWidth = bounds.width() - 2 * point.x();
    // A frame the mouse never stretched counts as a click.
    const TGBezierPath *frame = view ? view->selectionPath() : nullptr;
    if (frame && !frame->bounds().isNull()) {
        // Normalizing lets the frame be dragged in any direction. Its top left corner becomes the
        // origin, and only its width is used, since the height follows from the text.
        const QRectF dragged = frame->bounds().normalized();
        origin = dragged.topLeft();
        wantedWidth = dragged.width();
    }
    const qreal width = std::max(defaultWidth, wantedWidth);
    text->setOrigin(origin);
    // The height depends on how the text wraps, so it is worked out from the final width.
    text->setSize(QSizeF(width, text->heightForDrawingWidth(width)));
    insertScreenObject(std::move(text), QStringLiteral("Text"));
}

void SlideEditor::finishGesture()
{
    resetCurrentEditingTool();
    SlideController *controller = SlideController::existingInstance();
    if (!controller)
        return;
    controller->updateContentView();
    // A gesture that only changed the selection leaves the slide unmodified, unless earlier
    // changes are still waiting, and then neither the thumbnail nor the activity is touched. This
    // is why drags do not set the modified flag themselves.
    if (controller->slideHasBeenModified()) {
        updateThumbnailInFocus();
        controller->recordActivityAndCommitIfNeeded(
            SlideController::RecordMode::RecordOnly, SlideController::ModifiedCheck::OnlyIfModified);
        m_thumbnailNeedsUpdate = true;
    }
}

// Double click

void SlideEditor::viewDidReceiveDoubleClickEventAtPoint(TGView *, QMouseEvent *, const QPointF &point)
{
    // While a drawing tool is active, a double click is ignored here and does not open the object
    // beneath it.
    TGSlide *slide = clientSlide();
    if (!slide || m_currentEditingTool != int(EditingTool::Select))
        return;
    TGScreenObject *object = slide->topmostObjectContainingPointSelectIfNeeded(point, false);
    if (!object)
        return;
    SlideController *controller = SlideController::existingInstance();
    const bool text = dynamic_cast<TGText *>(object) != nullptr;
    // The text controls take the control box while a text is edited in the window.
    if (text && controller && !controller->isFullScreen())
        controller->applyTextControlsToControlBox(true);
    // Opening a text's editor is no edit: the modified flag stays as it was, set or not.
    object->performDoubleClickAction();
    // The view is brought up to date after the action, whose effect may change what the canvas
    // shows.
    if (controller)
        controller->updateContentView();
}
