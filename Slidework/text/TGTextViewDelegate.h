#pragma once

#include "Slidework/text/TGTextSegment.h"

#include <QList>
#include <QString>

class TGTextView;

// The key commands an editor offers its delegate before it performs them.
namespace TGTextViewCommands {

enum Command : int {
    NoCommand = 0, // a key that types text
    InsertNewline, // Return, Enter
    DeleteBackward, // Backspace
    InsertTab,
    InsertBacktab,
    DeleteForward,
    OtherCommand, // any other key that types no text (arrows, Home, ...)
};

} // namespace TGTextViewCommands

// What a text object hears from its in-place editor. Every callback is optional.
class TGTextViewDelegate
{
public:
    virtual ~TGTextViewDelegate() = default;

    virtual void textDidChange(TGTextView *textView) { }
    virtual void textViewDidChangeSelection(TGTextView *textView) { }
    // A click on a link; true when the click was handled (the editor then does nothing more).
    virtual bool textViewClickedOnLinkAtIndex(TGTextView *textView, const QString &link, int index) { return false; }
    // A key command before the editor performs it; true when the delegate consumed it.
    virtual bool textViewDoCommandBySelector(TGTextView *textView, TGTextViewCommands::Command command)
    {
        return false;
    }
    // The selection the editor is about to take; the delegate may correct it.
    virtual QList<TGTextRange> textViewWillChangeSelectionFromCharacterRangesToCharacterRanges(
        TGTextView *textView, const QList<TGTextRange> &oldRanges, const QList<TGTextRange> &newRanges)
    {
        return newRanges;
    }
    // The editor's document is going away under it (its owner replaced it); the delegate may hand
    // the editor its successor with attachDocument().
    virtual void textViewDocumentWillBeDestroyed(TGTextView *textView) { }
    // The editor itself is going away without its owner closing it (its window or view was
    // destroyed); the delegate must forget it.
    virtual void textViewWillBeDestroyed(TGTextView *textView) { }
};
