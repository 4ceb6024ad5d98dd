#pragma once

#include "Slidework/objects/TGScreenObjectDelegate.h"

#include <QString>

// What dynamic texts ask their delegate for: the category text of the slide being shown (text
// type 6) and the standards text of a location, a state name (text type 7). The editor answers
// for the edited activity; the content provider answers from an activity's question elements
// where slides are drawn outside the editor.
class TGDynamicTextObjectProtocol : public virtual TGScreenObjectDelegate
{
public:
    virtual QString categoryTextForCurrentSlideSetOrActivity() = 0;
    virtual QString standardsTextForLocation(const QString &location) = 0;
};
