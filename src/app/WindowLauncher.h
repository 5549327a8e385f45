#pragma once

#include <QPointer>
#include <QRect>

class QWidget;

class QImage;

namespace platform {
struct PlatformServices;
} // namespace platform

namespace capture {
class CaptureOverlay;
}

namespace app {

class PinnedWindowMenu;
class PinnedWindow;
class OverlayStack;

// Program-wide state of the capture shell.
struct CaptureSettings {
    bool captureArmed = false; // the Home key opens an overlay
};

// Opens a capture overlay when capture is armed (see openCaptureOverlay).
void showCaptureOverlay(const CaptureSettings& settings, platform::PlatformServices& services,
                        OverlayStack& overlays);

// Opens a capture overlay whether or not capture is armed: an explicit
// request such as `zelcap --capture`. One overlay for each monitor: while one
// covers the monitor in use, that one comes forward and takes the focus
// instead, and while one is being made, nothing more happens.
// Returns the overlay it opened; nothing when none opened (the screen could
// not be had and the user has been told why, or another overlay serves).
capture::CaptureOverlay* openCaptureOverlay(platform::PlatformServices& services,
                                            OverlayStack& overlays);

// Opens a new pinned window showing its own copy of `picture`. The window
// deletes itself when it closes; the pointer is for callers that watch it.
// Given a monitor's rectangle, the window opens centred on it; otherwise the
// window manager places it.
PinnedWindow* openPinnedWindow(platform::PlatformServices& services, const QImage& picture,
                               const QRect& onMonitor = {});

// Lets the window manager move the window with the mouse until the button
// that is down goes up. Nothing happens for a maximised window.
void dragWindow(QWidget& form);

// Closes the pinned window whose menu was opened last, once the menu's own
// click has returned (the window may be the one whose press opened it).
void closeMenuTarget();

// The pinned window whose popup menu was opened last. Weak: a window closed
// since then is simply gone, never a dangling handle.
extern QPointer<QWidget> menuTarget;

// The holder of the pinned windows' popup menu, made on first use.
PinnedWindowMenu& pinnedWindowMenu();

} // namespace app
