#include "platform/SessionPlatform.h"

#include "common/LogCategories.h"
#include "platform/QtTrayBackend.h"
#include "platform/WindowSystem.h"
#include "platform/wayland/KWinScreenShotGrabber.h"
#include "platform/wayland/PortalGlobalShortcut.h"
#include "platform/wayland/PortalScreenGrabber.h"
#include "platform/wayland/WlrScreencopyGrabber.h"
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

// The screen grabber of a Wayland session, chosen once: the compositor's
// own way where it has one, since the portal writes a file and, on Plasma,
// goes through a dialog service first (on sway 554 ms to the overlay where
// a bare grim took 137 ms). The portal serves where neither is offered and
// stays behind both, for what they refuse.
std::unique_ptr<ScreenGrabber> loadWaylandGrabber() {
    auto portal = std::make_unique<PortalScreenGrabber>(QDBusConnection::sessionBus());
    QString noCopy;
    if (auto copier = WlrScreencopy::connect(&noCopy)) {
        qCInfo(lcGrab) << "screen grabs: wlr-screencopy, the compositor offers it";
        return std::make_unique<WlrScreencopyGrabber>(std::move(copier), std::move(portal));
    }
    if (KWinScreenShotGrabber::offeredOn(QDBusConnection::sessionBus())) {
        qCInfo(lcGrab) << "screen grabs: KWin's org.kde.KWin.ScreenShot2 (" << noCopy
                       << "), the portal where KWin refuses";
        return std::make_unique<KWinScreenShotGrabber>(QDBusConnection::sessionBus(),
                                                       std::move(portal));
    }
    qCInfo(lcGrab) << "screen grabs: the desktop portal (" << noCopy
                   << "; KWin's ScreenShot2 is not on the session bus)";
    return portal;
}

} // namespace

SessionBackends loadSessionBackends(SessionKind kind) {
    SessionBackends backends;
    backends.kind = kind;
    switch (kind) {
    case SessionKind::X11:
        loadX11(backends);
        break;
    case SessionKind::Wayland:
        // A Wayland client can neither read other windows nor grab keys:
        // the compositor's own screen copy or the desktop portals grab, and
        // the portals take the key, over the session bus.
        backends.screen = loadWaylandGrabber();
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
