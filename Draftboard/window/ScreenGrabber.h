#pragma once

#include <QImage>
#include <QRect>

#include <memory>

class QScreen;

// Reads what a screen shows, for glass mode's background. The editor hides its own windows
// before it asks. Back-ends: the X server's root window, or on Wayland the desktop portal's
// screenshot call; tests set one that answers a known picture.
class ScreenGrabber
{
public:
    virtual ~ScreenGrabber() = default;

    // The picture of the screen's area (in the screen's own logical coordinates); a null image
    // when the screen could not be read.
    virtual QImage imageForScreenRect(QScreen *screen, const QRect &rect) = 0;

    // The back-end for the platform the application runs on.
    static std::unique_ptr<ScreenGrabber> newPlatformGrabber();
};

// The X11 back-end: the root window of the screen.
class RootWindowScreenGrabber : public ScreenGrabber
{
public:
    QImage imageForScreenRect(QScreen *screen, const QRect &rect) override;
};

// The Wayland back-end: org.freedesktop.portal.Screenshot on the session bus, non-interactive.
// The call is answered by a Request object's Response signal; the editor waits for it (at most
// the time-out) with the event loop running.
class PortalScreenGrabber : public ScreenGrabber
{
public:
    static constexpr int ResponseTimeout = 30000; // milliseconds; the portal may ask the user

    QImage imageForScreenRect(QScreen *screen, const QRect &rect) override;
};
