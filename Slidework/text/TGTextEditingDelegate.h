#pragma once

#include "Slidework/objects/TGScreenObjectDelegate.h"
#include "Slidework/text/TGTextSegment.h"

class QMenu;
class TGText;

// The callbacks a text object sends its delegate while its in-place editor is open. A delegate
// implements either or both; the text records which when the delegate is set.

// The editor's context menu, offered after every change of the text so the delegate can adjust
// its items.
class TGTextObjectContextMenuDelegate : public virtual TGScreenObjectDelegate
{
public:
    virtual void textObjectTextViewContextMenu(TGText *textObject, QMenu *menu) = 0;
};

// The editor's selection changed; range is its first selected range.
class TGTextObjectSelectionDelegate : public virtual TGScreenObjectDelegate
{
public:
    virtual void textObjectDidSelectTextInRange(TGText *textObject, const TGTextRange &range) = 0;
};
