/*
 * Runs the in-place editor of one text object, from making the view to letting it go. The editor
 * works directly on the text's own document, so typing changes the text at once and closing hands
 * back just the frame and the string. begin() attaches the document and shows the editor, inside a
 * scroll view if the text scrolls; end() detaches it and must run before the session is dropped,
 * unless the view is already being destroyed. In between, frame, superview and alignment are
 * passed on to whichever view is on show.
 */
#include "Slidework/text/TGTextEditingSession.h"

#include "Slidework/text/TGSlideTextLayout.h"
#include "Slidework/text/TGText.h"
#include "Slidework/text/TGTextView.h"
#include "Widgetry/TGView.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

namespace {

// The editor's size limit once it sits in a scroll view: as good as unlimited.
constexpr qreal s_unlimited = 1.0e6;

} // namespace

TGTextEditingSession::TGTextEditingSession(TGText &text)
    : m_text(text)
{
}

TGTextEditingSession::~TGTextEditingSession() = default;

void TGTextEditingSession::begin()
{
    if (m_textView)
        return;
    QTextDocument *displayText = m_text.customText();
    auto *editor = new TGTextView(m_text.frame(), m_text.superview());
    editor->hide();
    editor->setMinSize(m_text.minSize());
    editor->setAcceptRichText(true);

    // A text without user text starts empty, so the user types on a clean line. A bulleted text
    // keeps its first bullet.
    const bool startsEmpty = !m_text.containsUserData() && m_text.bulletLength() == 0 && !m_text.isDynamicTextSubType();
    // This clears the text's own document, not a copy, and sets its paragraph to the left.
    if (startsEmpty) {
        QTextCursor cursor(displayText);
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        QTextBlockFormat left;
        left.setAlignment(Qt::AlignLeft);
        cursor.setBlockFormat(left);
    }

    TGSlideTextLayout::prepareDocument(displayText);
    // The document is attached before the delegate is set, and m_textView is stored in between, so
    // that callbacks find this editor as the current one.
    editor->attachDocument(displayText);
    m_textView = editor;
    editor->setTextViewDelegate(&m_text);

    // The outermost view, scroll view or editor, is the one placed on the slide and shown.
    QWidget *shown = editor;
    if (m_text.isScrollable())
        shown = embedTextViewInScrollView();
    if (QWidget *superview = m_text.superview()) {
        if (shown == editor)
            editor->setSlideView(superview);
        else
            static_cast<TGTextScrollView *>(shown)->setSlideView(superview);
    }

    editor->setEditable(!m_text.isReadOnly());
    editor->setTypingAttributes(m_text.placeholderAttributes());
    if (startsEmpty)
        editor->setTextColorForAllText(m_text.color());
    // The frame is settled while the views are still hidden. Without a superview they stay hidden.
    updateViewSizeForTextView();
    if (m_text.superview()) {
        shown->show();
        editor->show();
        editor->setFocus();
    }
}

TGTextEditingSession::Outcome TGTextEditingSession::end()
{
    TGTextView *editor = m_textView;
    if (!editor)
        return {};
    // Read before the document is detached, since the editor has no text afterwards.
    Outcome outcome { editor->frame(), editor->string() };
    QWidget *shown = editor;
    if (TGTextScrollView *scrollView = editor->enclosingScrollView()) {
        outcome.editedFrame = scrollView->frame();
        // Takes off the scroller width that embedding added: 200 plus a scroller of 15 gives 215,
        // and the text gets 200 back.
        outcome.editedFrame.setWidth(outcome.editedFrame.width() - scrollView->scrollerWidth());
        shown = scrollView;
    }
    // The editor keeps no undo of the text, and lets go of it before it goes.
    m_textView = nullptr;
    editor->setTextViewDelegate(nullptr);
    editor->attachDocument(nullptr);
    shown->hide();
    // Deletion waits for the event loop, because closing can be triggered from one of the editor's
    // own events.
    shown->deleteLater();
    m_text.customText()->clearUndoRedoStacks();
    return outcome;
}

TGTextScrollView *TGTextEditingSession::scrollView() const
{
    return m_textView ? m_textView->enclosingScrollView() : nullptr;
}

TGTextScrollView *TGTextEditingSession::embedTextViewInScrollView()
{
    if (!m_textView)
        return nullptr;
    if (TGTextScrollView *existing = m_textView->enclosingScrollView())
        return existing;
    auto *scrollView = new TGTextScrollView(m_text.superview());
    scrollView->hide();
    const QRectF editorFrame = m_textView->frame();
    scrollView->setFrame(
        QRectF(editorFrame.topLeft(), QSizeF(editorFrame.width() + scrollView->scrollerWidth(), editorFrame.height())));
    // Inside the scroll view the editor grows downwards but not sideways, so updatedTextBounds()
    // measures at the frame's width.
    m_textView->setMaxSize(QSizeF(s_unlimited, s_unlimited));
    m_textView->setVerticallyResizable(true);
    m_textView->setHorizontallyResizable(false);
    scrollView->setDocumentView(m_textView);
    m_textView->setFrame(editorFrame);
    return scrollView;
}

void TGTextEditingSession::updateViewSizeForTextView()
{
    if (!m_textView)
        return;
    // The text works out the bounds, the editor takes them, and the text then adopts the frame the
    // editor really has, so the two agree.
    m_textView->setFrame(m_text.updatedTextBounds());
    m_text.setFrame(m_textView->frame());
    QWidget *superview = m_text.superview();
    if (auto *view = qobject_cast<TGView *>(superview))
        view->setNeedsDisplayInRect(m_textView->frame());
    else if (superview)
        superview->update();
}

void TGTextEditingSession::setFrame(const QRectF &frame)
{
    // An equal frame is skipped, since the text passes its frame on at each reconstruct().
    if (m_textView && m_textView->frame() != frame)
        m_textView->setFrame(frame);
}

void TGTextEditingSession::setSuperview(QWidget *superview)
{
    // A null superview is ignored and the view stays where it is.
    if (!superview || !m_textView)
        return;
    if (TGTextScrollView *scrollView = m_textView->enclosingScrollView())
        scrollView->setSlideView(superview);
    else
        m_textView->setSlideView(superview);
}

void TGTextEditingSession::setTextAlignment(TGText::TextAlignment textAlignment)
{
    if (!m_textView)
        return;
    switch (textAlignment) {
    case TGText::RightTextAlignment:
        m_textView->setAlignmentForAllText(Qt::AlignRight);
        break;
    case TGText::CenterTextAlignment:
        m_textView->setAlignmentForAllText(Qt::AlignHCenter);
        break;
    case TGText::JustifiedTextAlignment:
        m_textView->setAlignmentForAllText(Qt::AlignJustify);
        break;
    default:
        m_textView->setAlignmentForAllText(Qt::AlignLeft);
        break;
    }
}

void TGTextEditingSession::textViewDocumentWillBeDestroyed(TGTextView *textView)
{
    QTextDocument *displayText = m_text.customText();
    // Acts when customText() already returns a replacement document: the open editor moves over to
    // it instead of keeping the one that is going away.
    if (textView == m_textView && displayText && textView->document() != displayText) {
        TGSlideTextLayout::prepareDocument(displayText);
        textView->attachDocument(displayText);
    }
}
