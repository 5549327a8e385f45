// Times the overlay's read of the window stack on the current X display:
// platform::x11::XcbWindowStack, which sends every request before it reads a
// reply, beside the same requests asked and answered one by one, as the
// read did before (four round trips a window). Prints one line per run:
// "stack <ms> one-by-one <ms> windows <n>".
#include "platform/x11/XcbReply.h"
#include "platform/x11/XcbWindowStack.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const platform::x11::XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The reference: each reply read before the next request goes out.
int oneByOne(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_atom_t clients = atom(connection, "_NET_CLIENT_LIST_STACKING");
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    const platform::x11::XcbReply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, clients, XCB_ATOM_WINDOW, 0, 4096),
        nullptr));
    if (!list) {
        return 0;
    }
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / 4;
    int viewable = 0;
    for (int i = 0; i < count; ++i) {
        const platform::x11::XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, windows[i]), nullptr));
        const platform::x11::XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, windows[i]), nullptr));
        const platform::x11::XcbReply<xcb_translate_coordinates_reply_t> onRoot(
            xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, windows[i], root, 0, 0),
                nullptr));
        const platform::x11::XcbReply<xcb_get_property_reply_t> sides(xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, windows[i], extents, XCB_ATOM_CARDINAL, 0, 4),
            nullptr));
        viewable += attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE ? 1 : 0;
    }
    return viewable;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "window_stack_probe: no display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto stack = platform::x11::XcbWindowStack::create(connection);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const std::size_t frames = stack->framesBottomToTop().size();
        const double pipelined = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        timer.start();
        oneByOne(connection, root);
        const double sequential = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        std::printf("stack %.2f one-by-one %.2f windows %zu\n", pipelined, sequential, frames);
    }
    xcb_disconnect(connection);
    return 0;
}
