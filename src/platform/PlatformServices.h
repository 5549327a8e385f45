#pragma once

#include "platform/Clipboard.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/MonitorLayout.h"
#include "platform/MousePointer.h"
#include "platform/ScreenCursor.h"
#include "platform/ScreenGrabber.h"
#include "platform/WindowStack.h"

namespace platform {

// The system services a window needs, handed in by whoever creates it: the
// program passes the real ones, tests pass fakes. Nothing here is owned.
struct PlatformServices {
    ScreenGrabber& screen;
    Clipboard& clipboard;
    MessageBoxes& messages;
    MousePointer& pointer;
    FileDialogs& fileDialogs;
    ScreenCursor& cursor;
    MonitorLayout& monitors;
    // Whether a window can be shown full screen over a monitor: the session's
    // loader answers. A session that draws nothing (offscreen) keeps every
    // window at the size it is given.
    bool fullScreenWindows = true;
    // The other programs' windows, for picking one with a click; null where
    // the session does not show them to a client (Wayland, offscreen), and
    // the overlay then outlines nothing.
    WindowStack* windows = nullptr;
};

} // namespace platform
