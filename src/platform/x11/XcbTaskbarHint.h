#pragma once

#include <xcb/xcb.h>

namespace platform::x11 {

// Adds _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER to a window
// not mapped yet. Before the first map the state is a plain property; Qt
// merges its own states (above, full screen) into what it finds there.
void markSkipTaskbarAndPager(xcb_connection_t* connection, xcb_window_t window);

} // namespace platform::x11
