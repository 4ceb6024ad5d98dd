#pragma once

class TGActivity;
class TGScreenObject;

// The change codes sent through screenObjectDidChange().
enum TGScreenObjectChange : int {
    TGScreenObjectTextEditingDidEndChange = 3,
    TGScreenObjectPosterImageIsReadyChange = 6,
};

// The common root of everything that can be a screen object's delegate. A delegate implements
// any of the callback interfaces below (and those that kinds add, such as the text and equation
// callbacks); setDelegate() records which ones with dynamic_cast and calls only those. The root is
// inherited virtually so that a delegate implementing several interfaces is still one delegate.
class TGScreenObjectDelegate
{
public:
    virtual ~TGScreenObjectDelegate() = default;
};

// Answers the activity being edited (the pen stroke's reader needs its document version).
class TGActiveActivityDelegate : public virtual TGScreenObjectDelegate
{
public:
    virtual TGActivity *activeActivity() = 0;
};

// Hears that a screen object changed outside the editor's own gestures.
class TGScreenObjectChangeDelegate : public virtual TGScreenObjectDelegate
{
public:
    virtual void screenObjectDidChange(TGScreenObject *object, TGScreenObjectChange code) = 0;
};
