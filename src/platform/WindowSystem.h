#pragma once

struct xcb_connection_t;

namespace platform {

// The application's X connection, or null when it does not run on X11.
// The offscreen plugin also answers the X11 native interface, but with a
// null connection, so the plugin's name is checked first.
xcb_connection_t* x11Connection();

} // namespace platform
