#include "platform/SessionPlatform.h"

#include "common/LogCategories.h"
#include "platform/QtTrayBackend.h"
#include "platform/WindowSystem.h"
#include "platform/wayland/PortalGlobalShortcut.h"
#include "platform/wayland/PortalScreenGrabber.h"
#include "platform/x11/XcbHomeHotkey.h"
#include "platform/x11/XcbShmScreenGrabber.h"

#include <QGuiApplication>

namespace platform {

SessionKind currentSessionKind() {
    if (x11Connection()) {
        return SessionKind::X11;
    }
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return SessionKind::Wayland;
    }
    return SessionKind::Offscreen;
}

namespace {

void loadX11(SessionBackends& backends) {
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        qCWarning(lcGrab) << "X11 session asked for without an X connection: Qt's grab and no "
                             "global Home key";
        return;
    }
    backends.screen = XcbShmScreenGrabber::create(connection);
    backends.hotkey = XcbHomeHotkey::create(connection);
}

} // namespace

SessionBackends loadSessionBackends(SessionKind kind) {
    SessionBackends backends;
    backends.kind = kind;
    backends.fullScreenWindows = kind != SessionKind::Offscreen;
    switch (kind) {
    case SessionKind::X11:
        loadX11(backends);
        break;
    case SessionKind::Wayland:
        // A Wayland client can neither read other windows nor grab keys: the
        // desktop portals do both, over the session bus.
        backends.screen = std::make_unique<PortalScreenGrabber>(QDBusConnection::sessionBus());
        backends.hotkey = std::make_unique<PortalGlobalShortcut>(QDBusConnection::sessionBus());
        break;
    case SessionKind::Offscreen:
        break;
    }
    if (!backends.screen) {
        backends.screen = std::make_unique<QtScreenGrabber>();
    }
    if (!backends.hotkey) {
        backends.hotkey = std::make_unique<NullHotkey>(false);
    }
    // QSystemTrayIcon speaks XEmbed and StatusNotifier itself, whatever the
    // session.
    backends.tray = std::make_unique<QtTrayBackend>();
    return backends;
}

} // namespace platform
