/*
 * Edits a slide text in place, with frame and document kept in slide units and only the widget's
 * geometry in pixels. The slide view's transform links the two: painting multiplies by its scale,
 * mouse positions are divided by it. Command keys, selection changes and text changes pass through
 * the delegate, which can take over a command or correct a selection. The edited document belongs
 * to someone else, so the editor moves to an empty one of its own whenever either side goes away.
 * Inside a scroll view, the scroll view takes the place on the slide and the editor is only sized
 * within its viewport.
 */
#include "Slidework/text/TGTextView.h"

#include "Toolbelt/TGRTFFormat.h"
#include "Widgetry/TGView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// The editor never scrolls itself: it is sized to its text (or scrolled by its scroll view), so
// the offsets its text control adds to mouse positions stay zero.
void pinScrollBarAtZero(QScrollBar *scrollBar)
{
    scrollBar->setRange(0, 0);
    // Layout changes in QTextEdit can give the bar a new range and value, so fixing the range once
    // is not enough. Setting 0 emits the signal once more with 0, which ends the exchange.
    QObject::connect(scrollBar, &QScrollBar::valueChanged, scrollBar, [scrollBar](int value) {
        if (value != 0)
            scrollBar->setValue(0);
    });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TGTextView

TGTextView::TGTextView(const QRectF &frame, QWidget *slideView)
    : QTextEdit(slideView)
    , m_slideView(slideView)
    , m_frame(frame)
    , m_menu(new QMenu(this))
{
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pinScrollBarAtZero(horizontalScrollBar());
    pinScrollBarAtZero(verticalScrollBar());
    // Wrapping follows the width that setFrame() gives in slide units. Wrapping at the widget's
    // width would break lines differently at each zoom, since that width is in scaled pixels.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setUndoRedoEnabled(false);
    setAcceptRichText(true);
    // Tab has to reach keyPressEvent(), where it becomes InsertTab, instead of moving the focus.
    setTabChangesFocus(false);
    // The slide shows through: only the text is drawn.
    viewport()->setAutoFillBackground(false);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);

    QAction *cut = m_menu->addAction(tr("Cut"), this, &QTextEdit::cut);
    QAction *copyAction = m_menu->addAction(tr("Copy"), this, &QTextEdit::copy);
    m_menu->addAction(tr("Paste"), this, &QTextEdit::paste);
    m_menu->addSeparator();
    m_menu->addAction(tr("Select All"), this, &TGTextView::selectAll);
    connect(this, &QTextEdit::copyAvailable, cut, &QAction::setEnabled);
    connect(this, &QTextEdit::copyAvailable, copyAction, &QAction::setEnabled);
    // copyAvailable() fires only when a selection appears or disappears, so the state without a
    // selection has to be set by hand.
    cut->setEnabled(false);
    copyAction->setEnabled(false);

    // Neither signal alone covers all moves of the caret and the selection, and one move can emit
    // both. cursorDidMove() tells repeats by the last selection it stored.
    connect(this, &QTextEdit::cursorPositionChanged, this, &TGTextView::cursorDidMove);
    connect(this, &QTextEdit::selectionChanged, this, &TGTextView::cursorDidMove);
    connect(this, &QTextEdit::textChanged, this, [this] {
        viewport()->update();
        // What the delegate changes while it hears of a change is part of that change.
        if (!m_textViewDelegate || m_notifyingTextChange)
            return;
        m_notifyingTextChange = true;
        m_textViewDelegate->textDidChange(this);
        m_notifyingTextChange = false;
    });
    placeInSlideView();
}

TGTextView::~TGTextView()
{
    // The member is cleared before the call, so the signals that the document swap below may cause
    // no longer reach the delegate.
    if (TGTextViewDelegate *delegate = std::exchange(m_textViewDelegate, nullptr))
        delegate->textViewWillBeDestroyed(this);
    // The document is its owner's: the editor lets go of it before it goes.
    if (QTextDocument *edited = document()) {
        // The document can outlive the editor, and its signals must not run handlers of a widget
        // that is being destroyed.
        disconnect(edited, nullptr, this, nullptr);
        // The replacement is a child of the editor and is deleted with it.
        setDocument(new QTextDocument(this));
    }
}

// Puts the editor on a document it does not own; null gives it an empty one of its own. The
// document may be destroyed while attached, and the editor then falls back to an empty one and
// tells the delegate.
void TGTextView::attachDocument(QTextDocument *document)
{
    // A document that was replaced may be destroyed much later. Its handler would then take the
    // editor off the document it is editing by that time.
    if (QTextDocument *previous = this->document(); previous && previous != document)
        disconnect(previous, &QObject::destroyed, this, nullptr);
    if (!document) {
        setDocument(new QTextDocument(this));
        return;
    }
    setDocument(document);
    // The undo setting belongs to the document, so the constructor's call does not cover one
    // attached later.
    setUndoRedoEnabled(false);
    setFrame(m_frame); // the container takes the frame's width again
    // The next move is compared with this selection and reported to the delegate as starting from
    // it.
    m_lastSelection = selectedRanges().value(0);
    // The delegate hears of it after the swap, so it can attach a successor from within the call.
    connect(document, &QObject::destroyed, this, [this] {
        // Still inside the document's destructor: the editor moves off it before it is gone.
        setDocument(new QTextDocument(this));
        if (m_textViewDelegate)
            m_textViewDelegate->textViewDocumentWillBeDestroyed(this);
    });
}

// Takes slide units. The document gets the new width first, then the widget, or the scroll view
// around it, is placed in pixels.
void TGTextView::setFrame(const QRectF &frame)
{
    m_frame = frame;
    if (QTextDocument *edited = document()) {
        // The wrap width is a whole number of at least 1, but the frame's width may be fractional.
        // For 200.4 this sets 201, and the text width is then put back to 200.4. The other order
        // would leave the text laid out at 201.
        setLineWrapColumnOrWidth(static_cast<int>(std::ceil(std::max<qreal>(frame.width(), 1))));
        if (edited->textWidth() != frame.width())
            edited->setTextWidth(frame.width());
    }
    // Only the position goes to the scroll view, which keeps its own size. The editor's new height
    // then becomes the length that can be scrolled.
    if (TGTextScrollView *scrollView = enclosingScrollView()) {
        QRectF scrollFrame = scrollView->frame();
        scrollFrame.moveTopLeft(frame.topLeft());
        scrollView->setFrame(scrollFrame);
        scrollView->layoutDocumentView();
        return;
    }
    placeInSlideView();
}

void TGTextView::setSlideView(QWidget *slideView)
{
    m_slideView = slideView;
    // Within a scroll view the parent is its viewport and must stay so; the scroll view is moved
    // through its own setSlideView(). Qt hides a widget that gets a new parent, so an editor moved
    // here has to be shown again.
    if (!enclosingScrollView()) {
        setParent(slideView);
        placeInSlideView();
    }
}

QTransform TGTextView::slideTransformOfView(const QWidget *slideView)
{
    if (const auto *view = qobject_cast<const TGView *>(slideView))
        return view->transform();
    // Null, or a widget that is not a TGView, gives the identity: one slide unit is then one
    // pixel.
    return QTransform();
}

TGTextScrollView *TGTextView::enclosingScrollView() const
{
    // The editor sits in the scroll view's viewport.
    QWidget *viewport = parentWidget();
    return viewport ? qobject_cast<TGTextScrollView *>(viewport->parentWidget()) : nullptr;
}

// The scroll view's slide view counts when there is one, since it is the one that places the
// editor. Factors that are not positive become 1, so dividing by the result never divides by zero.
QPointF TGTextView::scaleFactors() const
{
    QWidget *view = m_slideView;
    if (TGTextScrollView *scrollView = enclosingScrollView())
        view = scrollView->slideView();
    const QTransform transform = slideTransformOfView(view);
    const qreal sx = transform.m11() > 0 ? transform.m11() : 1.0;
    const qreal sy = transform.m22() > 0 ? transform.m22() : 1.0;
    return QPointF(sx, sy);
}

QPointF TGTextView::documentPointForViewportPoint(const QPointF &point) const
{
    const QPointF scale = scaleFactors();
    // At scale 2 a click at (50, 30) lands at (25, 15) in the document. No scroll offset comes in,
    // because the editor's own bars are pinned at zero.
    return QPointF(point.x() / scale.x(), point.y() / scale.y());
}

void TGTextView::placeInSlideView()
{
    if (enclosingScrollView() || !parentWidget())
        return;
    const QRectF widgetRect = slideTransformOfView(m_slideView).mapRect(m_frame);
    // Rounds outwards so that a fraction does not cut off the text: a width of 100.5 at scale 1.5,
    // starting at pixel 15, ends at 165.75 and gives 151 pixels.
    setGeometry(widgetRect.toAlignedRect());
}

QString TGTextView::string() const
{
    return document() ? Toolbelt::plainString(*document()) : QString();
}

int TGTextView::cursorPosition() const
{
    return textCursor().position();
}

void TGTextView::setCursorPosition(int position)
{
    QTextCursor cursor = textCursor();
    // QTextCursor refuses positions outside the document, so a position past the end goes to the
    // end instead of being lost.
    cursor.setPosition(std::clamp(position, 0, Toolbelt::textLength(*document())));
    setTextCursor(cursor);
}

// The list holds one range, empty when only the caret is there. It runs from the lower to the
// higher position, so the direction of the selection is lost; cursorDidMove() takes that from the
// cursor itself.
QList<TGTextRange> TGTextView::selectedRanges() const
{
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    return { TGTextRange { static_cast<quint32>(start), static_cast<quint32>(cursor.selectionEnd() - start) } };
}

void TGTextView::setSelectedRange(const TGTextRange &range)
{
    const int length = Toolbelt::textLength(*document());
    // In a text of 10 characters a range at 8 of length 5 ends at 13 and is cut to 8 to 10. The
    // caret goes to the end of the range.
    const int start = std::min(static_cast<int>(range.location), length);
    const int end = std::min(static_cast<int>(range.end()), length);
    QTextCursor cursor = textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TGTextView::selectAll()
{
    QTextEdit::selectAll();
}

void TGTextView::setTypingAttributes(const QTextCharFormat &attributes)
{
    // With a selection, Qt applies the format to the selected text as well; without one it affects
    // only what is typed next.
    setCurrentCharFormat(attributes);
}

void TGTextView::setTextColorForAllText(const QColor &color)
{
    const QColor wanted = color.isValid() ? color : QColor(Qt::black);
    QTextCharFormat foreground;
    foreground.setForeground(wanted);
    // Recolouring is an edit, which the owner hears about: only when something changes.
    bool allWanted = currentCharFormat().foreground().color() == wanted;
    for (QTextBlock block = document()->begin(); allWanted && block.isValid(); block = block.next()) {
        if (block.charFormat().foreground().color() != wanted)
            allWanted = false;
        for (auto it = block.begin(); allWanted && !it.atEnd(); ++it) {
            if (it.fragment().charFormat().foreground().color() != wanted)
                allWanted = false;
        }
    }
    if (allWanted)
        return;
    QTextCursor cursor(document());
    // Both merges form one edit, so textChanged() comes once for them and not in between, with the
    // paragraphs still in the old colour.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(foreground);
    cursor.mergeBlockCharFormat(foreground);
    cursor.endEditBlock();
    // The format for the next typed character is held apart from the text and needs the colour
    // too.
    mergeCurrentCharFormat(foreground);
}

void TGTextView::setAlignmentForAllText(Qt::Alignment alignment)
{
    QTextBlockFormat aligned;
    aligned.setAlignment(alignment);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(aligned);
}

void TGTextView::superscript()
{
    adjustSuperscriptLevel(1);
}

void TGTextView::subscript()
{
    adjustSuperscriptLevel(-1);
}

void TGTextView::unscript()
{
    adjustSuperscriptLevel(0);
}

// Takes the level at the caret, moves it by step (0 returns to the baseline) and writes it to the
// whole selection, so runs of different levels end up alike. From level 1, superscript() gives 2
// and subscript() gives 0.
void TGTextView::adjustSuperscriptLevel(int step)
{
    QTextCursor cursor = textCursor();
    QTextCharFormat format = cursor.charFormat();
    const int level = step == 0 ? 0 : Toolbelt::superscriptLevel(format) + step;
    QTextCharFormat change;
    Toolbelt::setSuperscriptLevel(change, level);
    // Merging overwrites only properties that are present. Level 0 therefore has to be written out
    // with its neutral values, or the old script would stay.
    if (level == 0) {
        change.setProperty(Toolbelt::TGRTFSuperscriptProperty, 0);
        change.setVerticalAlignment(QTextCharFormat::AlignNormal);
        // The baseline a drawn script was moved to goes with it.
        change.setBaselineOffset(0);
    }
    mergeCurrentCharFormat(change);
}

// Returns true only when the delegate took the command over. False also covers a command carried
// out here by default, so it does not mean that nothing happened.
bool TGTextView::performCommand(Command command)
{
    if (isReadOnly())
        return false;
    if (m_textViewDelegate && m_textViewDelegate->textViewDoCommandBySelector(this, command))
        return true;
    performDefaultCommand(command);
    return false;
}

void TGTextView::performDefaultCommand(Command command)
{
    // textCursor() is a copy: edits through it change the document at once, but the visible caret
    // follows only with setTextCursor() at the end.
    QTextCursor cursor = textCursor();
    switch (command) {
    case InsertNewline:
        cursor.removeSelectedText();
        cursor.insertBlock();
        break;
    case DeleteBackward:
        cursor.deletePreviousChar();
        break;
    case InsertTab:
        cursor.insertText(QStringLiteral("\t")); // replaces the selection
        break;
    case DeleteForward:
        cursor.deleteChar();
        break;
    case NoCommand:
    case InsertBacktab:
    case OtherCommand:
        return;
    }
    setTextCursor(cursor);
}

TGTextView::Command TGTextView::commandForKeyEvent(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return InsertNewline;
    case Qt::Key_Backspace:
        return DeleteBackward;
    case Qt::Key_Tab:
        return InsertTab;
    case Qt::Key_Backtab:
        return InsertBacktab;
    case Qt::Key_Delete:
        return DeleteForward;
    default:
        break;
    }
    const QString text = event->text();
    // Arrows, Escape and other keys without printable text are still offered to the delegate.
    // Ordinary characters are not, and go straight to QTextEdit.
    if (text.isEmpty() || !text.at(0).isPrint())
        return OtherCommand;
    return NoCommand;
}

void TGTextView::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QTextEdit::keyPressEvent(event); // moving and selecting only
        return;
    }
    const Command command = commandForKeyEvent(event);
    const bool isEditingCommand
        = command == InsertNewline || command == DeleteBackward || command == InsertTab || command == DeleteForward;
    // The delegate comes first, whatever modifiers are held, and a key it handles goes no further.
    if (command != NoCommand && m_textViewDelegate && m_textViewDelegate->textViewDoCommandBySelector(this, command)) {
        event->accept();
        return;
    }
    // With Control or Alt these keys have meanings of their own in QTextEdit, such as deleting a
    // whole word, so they are passed on.
    if (isEditingCommand && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        performDefaultCommand(command);
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// Lets the delegate correct a new selection before it is announced. It gets the old and the
// proposed range, its answer is put in place, and only then is the result stored and reported. An
// empty answer accepts the proposal.
void TGTextView::cursorDidMove()
{
    if (m_correctingSelection || !document())
        return;
    const QList<TGTextRange> proposed = selectedRanges();
    if (proposed.value(0) == m_lastSelection)
        return; // both signals of one move
    QList<TGTextRange> ranges = proposed;
    if (m_textViewDelegate) {
        ranges = m_textViewDelegate->textViewWillChangeSelectionFromCharacterRangesToCharacterRanges(
            this, { m_lastSelection }, proposed);
    }
    if (!ranges.isEmpty() && ranges != proposed) {
        // setTextCursor() emits the same signals again; the flag keeps them from asking the
        // delegate about its own correction.
        m_correctingSelection = true;
        const QTextCursor current = textCursor();
        const TGTextRange corrected = ranges.first();
        // Keep the end the user is moving where the correction allows it.
        QTextCursor cursor = current;
        const int length = Toolbelt::textLength(*document());
        const int start = std::min(static_cast<int>(corrected.location), length);
        const int end = std::min(static_cast<int>(corrected.end()), length);
        // A caret before the anchor means the user is extending backwards. Dragging from 9 back to
        // 4 with a correction to 3 to 9 gives anchor 9 and caret 3, so the drag goes on from its
        // moving end.
        if (current.position() < current.anchor()) {
            cursor.setPosition(end);
            cursor.setPosition(start, QTextCursor::KeepAnchor);
        } else {
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
        }
        setTextCursor(cursor);
        m_correctingSelection = false;
    }
    m_lastSelection = selectedRanges().value(0);
    viewport()->update();
    if (m_textViewDelegate)
        m_textViewDelegate->textViewDidChangeSelection(this);
}

void TGTextView::mousePressEvent(QMouseEvent *event)
{
    // Kept in widget pixels, because the release compares it with the drag distance, which is in
    // pixels at every zoom.
    m_pressPoint = event->position();
    // QTextEdit finds characters in the document's own units, so it gets a copy of the event with
    // the position scaled back.
    QMouseEvent scaled(event->type(), documentPointForViewportPoint(event->position()), event->scenePosition(),
        event->globalPosition(), event->button(), event->buttons(), event->modifiers());
    QTextEdit::mousePressEvent(&scaled);
    // Qt looks at the original event to decide whether the parent gets it too, so the copy's
    // answer has to be carried over.
    event->setAccepted(scaled.isAccepted());
}

void TGTextView::mouseMoveEvent(QMouseEvent *event)
{
    QMouseEvent scaled(event->type(), documentPointForViewportPoint(event->position()), event->scenePosition(),
        event->globalPosition(), event->button(), event->buttons(), event->modifiers());
    QTextEdit::mouseMoveEvent(&scaled);
    event->setAccepted(scaled.isAccepted());
}

void TGTextView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF documentPoint = documentPointForViewportPoint(event->position());
    const bool isClick = (event->position() - m_pressPoint).manhattanLength() < QApplication::startDragDistance();
    // A link counts only for a left click that hardly moved, so selecting text across a link does
    // not open it. If the delegate declines, the release goes on to QTextEdit as usual.
    if (isClick && event->button() == Qt::LeftButton && m_textViewDelegate) {
        const QString link = anchorAt(documentPoint.toPoint());
        if (!link.isEmpty()) {
            const int index = cursorForPosition(documentPoint.toPoint()).position();
            if (m_textViewDelegate->textViewClickedOnLinkAtIndex(this, link, index)) {
                event->accept();
                return;
            }
        }
    }
    QMouseEvent scaled(event->type(), documentPoint, event->scenePosition(), event->globalPosition(), event->button(),
        event->buttons(), event->modifiers());
    QTextEdit::mouseReleaseEvent(&scaled);
    event->setAccepted(scaled.isAccepted());
}

void TGTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QMouseEvent scaled(event->type(), documentPointForViewportPoint(event->position()), event->scenePosition(),
        event->globalPosition(), event->button(), event->buttons(), event->modifiers());
    QTextEdit::mouseDoubleClickEvent(&scaled);
    event->setAccepted(scaled.isAccepted());
}

void TGTextView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QTextDocument *edited = document();
    if (!edited)
        return;
    // The text control asks for repaints in document units; the view is drawn whole at the
    // slide view's scale instead.
    const QPointF scale = scaleFactors();
    QPainter painter(viewport());
    painter.scale(scale.x(), scale.y());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The clip is in document units like the drawing: a viewport of 300 pixels at scale 1.5 covers
    // 200 units.
    context.clip = QRectF(0, 0, viewport()->width() / scale.x(), viewport()->height() / scale.y());
    const QTextCursor cursor = textCursor();
    // Left unset, the position is -1 and no caret is drawn, as for an editor that is read-only or
    // without focus.
    if (hasFocus() && !isReadOnly())
        context.cursorPosition = cursor.position();
    if (cursor.hasSelection()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = cursor;
        selection.format.setBackground(palette().brush(QPalette::Highlight));
        selection.format.setForeground(palette().brush(QPalette::HighlightedText));
        context.selections.append(selection);
    }
    edited->documentLayout()->draw(&painter, context);
}

void TGTextView::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_menu->isEmpty())
        return;
    m_menu->exec(event->globalPos());
}

// ---------------------------------------------------------------------------------------------
// TGTextScrollView

TGTextScrollView::TGTextScrollView(QWidget *slideView)
    : QScrollArea(slideView)
    , m_slideView(slideView)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is shown even for short text, so the viewport's width does not jump as the text
    // grows while typing.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // layoutDocumentView() sets the editor's size, so the scroll area must not resize it to fit
    // the viewport.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
}

TGTextScrollView::~TGTextScrollView() = default;

void TGTextScrollView::setFrame(const QRectF &frame)
{
    m_frame = frame;
    // The geometry comes first, because the editor's width is taken from the viewport that results
    // from it.
    placeInSlideView();
    layoutDocumentView();
}

// Converts the bar's width from pixels to slide units: 16 pixels at scale 2 take up 8 units of the
// frame.
qreal TGTextScrollView::scrollerWidth() const
{
    const qreal pixels = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QTransform transform = TGTextView::slideTransformOfView(m_slideView);
    const qreal scale = transform.m11() > 0 ? transform.m11() : 1.0;
    return pixels / scale;
}

void TGTextScrollView::setSlideView(QWidget *slideView)
{
    m_slideView = slideView;
    setParent(slideView);
    placeInSlideView();
    layoutDocumentView();
}

void TGTextScrollView::setDocumentView(TGTextView *textView)
{
    // The scroll area takes ownership of the editor and puts it into its viewport, which is where
    // enclosingScrollView() looks for it. An editor set earlier is deleted.
    setWidget(textView);
    layoutDocumentView();
}

TGTextView *TGTextScrollView::documentView() const
{
    return qobject_cast<TGTextView *>(widget());
}

void TGTextScrollView::layoutDocumentView()
{
    TGTextView *textView = documentView();
    if (!textView)
        return;
    const QTransform transform = TGTextView::slideTransformOfView(m_slideView);
    const QRectF editorFrame = textView->frame();
    const QRectF widgetRect = transform.mapRect(QRectF(QPointF(0, 0), editorFrame.size()));
    // The width fills the viewport, while the height comes from the editor's frame: 50.5 units at
    // scale 1.5 make 75.75 and give 76 pixels. Both are at least 1. The position is left to the
    // scroll area, which moves the editor as it scrolls.
    textView->resize(std::max(1, viewport()->width()), std::max(1, static_cast<int>(std::ceil(widgetRect.height()))));
}

void TGTextScrollView::placeInSlideView()
{
    if (!parentWidget())
        return;
    const QRectF widgetRect = TGTextView::slideTransformOfView(m_slideView).mapRect(m_frame);
    setGeometry(widgetRect.toAlignedRect());
}
