#pragma once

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
};
