#pragma once

class LocalQuestion;
class QObject;
class TGXMLElement;

// What the slide trees ask of the main window. The window implements every call with its own
// operations of the same name; the trees call none while they have no delegate.
class SlideTreeDelegate
{
public:
    virtual ~SlideTreeDelegate() = default;

    // Another thumbnail is about to take the selection: the canvas editor brings the playing
    // dynamic objects' configuration and the slide's thumbnail up to date, and the edited slide
    // is written back into its question when it was modified, without committing.
    virtual void slideTreeWillChangeSelection() = 0;
    // A drop moved a question or a slide: the activity is written (not committed) as it stands.
    virtual void slideTreeDidMoveThumbnail() = 0;
    virtual void setSlideHasBeenModified(bool modified) = 0;
    // nullptr removes the question-setup panel.
    virtual void applyQuestionSetupToControlBoxForQuestion(LocalQuestion *question) = 0;
    // nullptr shows no slide.
    virtual void setClientSlideForSlideElement(TGXMLElement *slideElement) = 0;
    // The context menu's commands: the sender is the chosen item, whose tag (Widgetry::tag)
    // names the command as the toolbar's items do; question types carry the type as their tag.
    virtual void performToolbarItemAction(QObject *sender) = 0;
    virtual void performNewQuestionAction(QObject *sender) = 0;
};
