/*
 * Says why no X11 display can be reached: DISPLAY is unset or empty, or a trial connection fails.
 */
#include "platform/x11/X11Display.h"

#include <cstdlib>
#include <xcb/xcb.h>

namespace platform::x11 {

QString x11DisplayProblem() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        return QStringLiteral("DISPLAY is not set");
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    // The connection is closed on both outcomes; it was only a test.
    xcb_disconnect(connection);
    if (failed) {
        return QStringLiteral("cannot connect to display %1").arg(QString::fromLocal8Bit(display));
    }
    return {};
}

} // namespace platform::x11
