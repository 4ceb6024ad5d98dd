#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

class QAbstractButton;

// The choice buttons of a graphic-template placeholder: one for a picture (tag 0) and one for an
// equation (tag 1), side by side in one small panel that lives in the placeholder's superview.
// A click reports the button's tag.
class TGTemplateObjectControls
{
public:
    // The buttons' tags.
    enum ControlChoice : int {
        PictureControlChoice = 0,
        EquationControlChoice = 1,
    };
    using SelectionAction = std::function<void(ControlChoice tag)>;

    // The buttons are added to the view and report clicks through the action.
    TGTemplateObjectControls(QWidget *superview, const SelectionAction &selectionAction);
    ~TGTemplateObjectControls();
    TGTemplateObjectControls(const TGTemplateObjectControls &) = delete;
    TGTemplateObjectControls &operator=(const TGTemplateObjectControls &) = delete;

    // Takes the buttons out of their view.
    void releaseTopLevelNibObjects();
    void setHidden(bool hidden);
    // Moves the buttons so that they stand in the middle of the rect, keeping their size.
    void centerInRect(const QRectF &rect);

    // The panel holding the buttons (null once released or when its view is gone).
    QWidget *templateControlsMatrix() const { return m_templateControlsMatrix; }
    // The button of a tag, for tests and accessibility; null for other tags.
    QAbstractButton *buttonWithTag(ControlChoice tag) const;

private:
    QPointer<QWidget> m_templateControlsMatrix;
};
