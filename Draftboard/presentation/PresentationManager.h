#pragma once

// The running presentation. Presentations are not built yet; ending one records the request in
// the stand-in journal and reports the end to the remote-session controller.
class PresentationManager
{
public:
    void exitPresentation();
    void updatePresentationThumbnailForSlideInFocus();
    void setIsPosing(bool isPosing);
    bool isPosing() const { return m_isPosing; }

private:
    bool m_isPosing = false;
};
