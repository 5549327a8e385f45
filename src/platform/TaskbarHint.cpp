#include "platform/TaskbarHint.h"

#include "platform/WindowSystem.h"
#include "platform/x11/XcbReply.h"

#include <QWidget>
#include <array>
#include <cstring>
#include <xcb/xcb.h>

namespace platform {

namespace {
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}
} // namespace

void keepOutOfTaskbar(QWidget& window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return;
    }
    // Before the window is mapped the state is a plain property; Qt merges
    // its own states (above, full screen) into what it finds there.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const std::array<xcb_atom_t, 2> states = {
        internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
        internAtom(connection, "_NET_WM_STATE_SKIP_PAGER"),
    };
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id,
                        internAtom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
    xcb_flush(connection);
}

} // namespace platform
