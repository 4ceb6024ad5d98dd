#pragma once

#include "Slidework/text/TGText.h"

#include <QRectF>
#include <QString>

class QWidget;
class TGTextScrollView;
class TGTextView;

// One opening of a text object's in-place editor: the editor over the text's display text (in a
// scroll view for a scrollable text), kept in step with the text's frame, alignment and
// superview while it is open, and taken down again when editing ends. The text owns its session
// from createTextEditor() until the editor closes or goes away with its window, and stays the
// editor's delegate throughout; the session calls nobody but the text and its editor.
class TGTextEditingSession
{
public:
    // What editing leaves behind for the text to decide on.
    struct Outcome
    {
        QRectF editedFrame; // the editor's frame (the scroll view's, less its scroller)
        QString editedString; // the editor's characters
    };

    explicit TGTextEditingSession(TGText &text);
    // Leaves the views alone: end() has taken them down, or they went with their window.
    ~TGTextEditingSession();

    TGTextEditingSession(const TGTextEditingSession &) = delete;
    TGTextEditingSession &operator=(const TGTextEditingSession &) = delete;

    // Builds the editor with the text's frame over its display text and shows it in the text's
    // superview. A text without user text starts on an empty, left-aligned line.
    void begin();
    // Takes the editor (and its scroll view) down. The views go later, since editing may end from
    // inside one of the editor's own events.
    Outcome end();

    // The open editor, or null (before begin(), after end()).
    TGTextView *textView() const { return m_textView; }
    // The scroll view the editor sits in, or null.
    TGTextScrollView *scrollView() const;
    // Wraps the editor in a scroll view (the one it already sits in, if any).
    TGTextScrollView *embedTextViewInScrollView();

    // The editor takes the frame the text needs while typing, the text takes the editor's frame,
    // and the superview redraws it.
    void updateViewSizeForTextView();
    // The editor follows the text's frame, superview and alignment.
    void setFrame(const QRectF &frame);
    void setSuperview(QWidget *superview);
    void setTextAlignment(TGText::TextAlignment textAlignment);
    // The display text was replaced while the editor was open: the editor edits its successor.
    void textViewDocumentWillBeDestroyed(TGTextView *textView);

private:
    TGText &m_text;
    TGTextView *m_textView = nullptr;
};
