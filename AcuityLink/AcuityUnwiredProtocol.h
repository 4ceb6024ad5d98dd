#pragma once

class QPushButton;
class QVBoxLayout;
class QWidget;

// What every dialog controller of the plug-in offers the panel host (AcuityUnwiredController),
// which shows the controller's view in its modal panel. A dialog closes by closing its view's
// window.
class AcuityUnwiredProtocol
{
public:
    virtual ~AcuityUnwiredProtocol() = default;

    // Releases the controller's user-interface objects; view() is null afterwards.
    virtual void releaseTopLevelNibObjects() = 0;
    // The dialog's content.
    virtual QWidget *view() const = 0;

protected:
    // Closes the window that shows the view; a view that is a window of its own (not in the
    // host's panel) is left open.
    void closeViewWindow() const;
    // The row of the dialog's default button, "Done", at the bottom right of the layout.
    static QPushButton *addDoneButtonRow(QVBoxLayout *layout);
};
