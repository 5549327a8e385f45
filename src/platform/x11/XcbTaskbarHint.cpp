/*
 * Marks a window, before it is mapped, to be left out of taskbars and pagers by appending two EWMH
 * state atoms to its _NET_WM_STATE property.
 */
#include "platform/x11/XcbTaskbarHint.h"

#include "platform/x11/XcbReply.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace platform::x11 {

namespace {
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    // An only_if_exists of 0 makes the server create the atom if it has none, so a name is never
    // missing; each call is a blocking round trip.
    auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}
} // namespace

void markSkipTaskbarAndPager(xcb_connection_t* connection, xcb_window_t window) {
    const std::array<xcb_atom_t, 2> states = {
        internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
        internAtom(connection, "_NET_WM_STATE_SKIP_PAGER"),
    };
    // APPEND keeps any states already in the property; 2 items of format 32 write 8 bytes.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window,
                        internAtom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
    xcb_flush(connection);
}

} // namespace platform::x11
