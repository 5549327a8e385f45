#pragma once

#include "platform/Clipboard.h"
#include "platform/MessageBoxes.h"
#include "platform/MonitorLayout.h"
#include "platform/MousePointer.h"
#include "platform/PlatformServices.h"
#include "platform/QtFileDialogs.h"
#include "platform/ScreenCursor.h"
#include "platform/ScreenGrabber.h"
#include "platform/SessionPlatform.h"

#include <memory>

namespace app {

// The real system services of the running program, made once in main(); the
// screen grabber, the window stack, the pointer, the monitors' device sizes
// and whether windows go full screen come from the session's platform loader.
class AppServices {
public:
    explicit AppServices(platform::SessionBackends& backends)
        : m_screen(std::move(backends.screen)), m_windows(std::move(backends.windows)),
          m_cursor(std::move(backends.cursor)), m_monitors(std::move(backends.monitorPixels)),
          m_services{*m_screen,      m_clipboard, m_messages, m_pointer,
                     m_fileDialogs,  *m_cursor,   m_monitors, backends.fullScreenWindows,
                     m_windows.get()} {}

    platform::PlatformServices& services() { return m_services; }

private:
    std::unique_ptr<platform::ScreenGrabber> m_screen;
    std::unique_ptr<platform::WindowStack> m_windows;
    std::unique_ptr<platform::ScreenCursor> m_cursor;
    platform::QtClipboard m_clipboard;
    platform::QtMessageBoxes m_messages;
    platform::QtMousePointer m_pointer;
    platform::QtFileDialogs m_fileDialogs;
    platform::QtMonitorLayout m_monitors;
    platform::PlatformServices m_services;
};

} // namespace app
