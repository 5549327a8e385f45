#pragma once

#include "platform/GlobalHotkey.h"
#include "platform/ScreenGrabber.h"
#include "platform/TrayBackend.h"

#include <memory>

namespace platform {

// The kind of desktop session the program runs in, told from the Qt
// platform plugin that is loaded.
enum class SessionKind {
    X11,       // the xcb plugin with a live connection
    Wayland,   // a wayland plugin: the desktop portals grab and take the key
    Offscreen, // offscreen, minimal or anything else that shows nothing
};

// The session the running application is in.
SessionKind currentSessionKind();

// The platform pieces one session uses.
struct SessionBackends {
    SessionKind kind = SessionKind::Offscreen;
    // Whether windows can go full screen (see PlatformServices).
    bool fullScreenWindows = false;
    std::unique_ptr<ScreenGrabber> screen;
    std::unique_ptr<GlobalHotkey> hotkey;
    std::unique_ptr<TrayBackend> tray;
};

// The one place that picks the screen grabber, the Home hotkey and the tray
// for a session. The program passes currentSessionKind(); tests pass the
// kind they want to exercise. A kind the running application cannot serve
// (X11 asked for without an X connection) falls back to Qt's grab and a key
// that never fires, and says so on the log.
SessionBackends loadSessionBackends(SessionKind kind);

} // namespace platform
