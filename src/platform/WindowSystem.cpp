/*
 * Gives the application's XCB connection through Qt's X11 native interface, but only under the xcb
 * platform plugin.
 */
#include "platform/WindowSystem.h"

#include <QGuiApplication>

namespace platform {

xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace platform
