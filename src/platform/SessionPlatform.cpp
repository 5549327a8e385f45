#include "platform/SessionPlatform.h"

#include "common/LogCategories.h"
#include "platform/NullHotkey.h"
#include "platform/QtTrayBackend.h"
#include "platform/WindowSystem.h"
#include "platform/wayland/KWinScreenShotGrabber.h"
#include "platform/wayland/PortalGlobalShortcut.h"
#include "platform/wayland/PortalScreenGrabber.h"
#include "platform/wayland/WaylandDisplay.h"
#include "platform/wayland/WlrScreencopyGrabber.h"
#include "platform/x11/RandrMonitorPixels.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/XcbClipboardManager.h"
#include "platform/x11/XcbHomeHotkey.h"
#include "platform/x11/XcbScreenCursor.h"
#include "platform/x11/XcbShmScreenGrabber.h"
#include "platform/x11/XcbTaskbarHint.h"
#include "platform/x11/XcbWindowStack.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcSession, "zelcap.session", QtInfoMsg)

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

DisplayProbes systemDisplayProbes() {
    return {&wayland::waylandDisplayProblem, &x11::x11DisplayProblem};
}

PluginChoice choosePlatformPlugin(const DisplayProbes& probes) {
    PluginChoice choice;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return choice;
    }
    QString waylandProblem;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        waylandProblem = probes.wayland();
        if (waylandProblem.isEmpty()) {
            choice.plugin = "wayland";
            return choice;
        }
    }
    const QString x11Problem = probes.x11();
    if (x11Problem.isEmpty()) {
        choice.plugin = "xcb";
        choice.fallbackReason = waylandProblem;
        if (!waylandProblem.isEmpty()) {
            qCWarning(lcSession).noquote()
                << "running on X11: WAYLAND_DISPLAY is set, but" << waylandProblem;
        }
        return choice;
    }
    choice.problem =
        waylandProblem.isEmpty() ? x11Problem : waylandProblem + QStringLiteral("; ") + x11Problem;
    return choice;
}

namespace {

void markX11Window(QWidget& window) {
    if (xcb_connection_t* connection = x11Connection()) {
        x11::markSkipTaskbarAndPager(connection, static_cast<xcb_window_t>(window.winId()));
    }
}

SessionWindowing windowingFor(SessionKind kind) {
    SessionWindowing windowing;
    switch (kind) {
    case SessionKind::X11:
        // Qt::Tool only marks a window a utility, which many taskbars still
        // list; the window manager's own state keeps it out.
        windowing.keepOutOfTaskbar = &markX11Window;
        windowing.reportsMinimise = true;
        break;
    case SessionKind::Wayland:
        windowing.activationNeedsToken = true;
        break;
    case SessionKind::Offscreen:
        windowing.reportsMinimise = true;
        break;
    }
    return windowing;
}

} // namespace

const SessionWindowing& sessionWindowing() {
    // The platform plugin is fixed for the life of the application.
    static const SessionWindowing windowing = windowingFor(currentSessionKind());
    return windowing;
}

ClipboardKeeping clipboardKeeping() {
    ClipboardKeeping keeping;
    switch (currentSessionKind()) {
    case SessionKind::X11:
        keeping.keptBySession = x11::clipboardManagerRuns(x11Connection());
        // xclip takes the selection before its first process ends, and ends
        // when it loses it or when the X server goes.
        keeping.keeperCommand = {QStringLiteral("xclip"),     QStringLiteral("-selection"),
                                 QStringLiteral("clipboard"), QStringLiteral("-t"),
                                 QStringLiteral("image/png"), QStringLiteral("-i")};
        keeping.textKeeperCommand = {QStringLiteral("xclip"),       QStringLiteral("-selection"),
                                     QStringLiteral("clipboard"),   QStringLiteral("-t"),
                                     QStringLiteral("UTF8_STRING"), QStringLiteral("-i")};
        break;
    case SessionKind::Wayland:
        // Mutter keeps the clipboard's contents when their owner goes;
        // other compositors (sway, KWin) offer the data-control protocol
        // through which wl-copy serves without a window, ending when
        // another program copies or when the compositor goes.
        keeping.keptBySession = qEnvironmentVariable("XDG_CURRENT_DESKTOP")
                                    .split(QLatin1Char(':'))
                                    .contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
        keeping.keeperCommand = {QStringLiteral("wl-copy"), QStringLiteral("--type"),
                                 QStringLiteral("image/png")};
        // Without a type wl-copy offers text under every name programs ask
        // for (text/plain;charset=utf-8, UTF8_STRING, STRING, ...).
        keeping.textKeeperCommand = {QStringLiteral("wl-copy")};
        break;
    case SessionKind::Offscreen:
        break;
    }
    return keeping;
}

namespace {

void loadX11(SessionBackends& backends) {
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        qCWarning(lcGrab) << "X11 session asked for without an X connection: Qt's grab and no "
                             "global Home key";
        return;
    }
    backends.screen = x11::XcbShmScreenGrabber::create(connection);
    backends.hotkey = x11::XcbHomeHotkey::create(connection);
    backends.windows = x11::XcbWindowStack::create(connection);
    backends.cursor = std::make_unique<x11::XcbScreenCursor>(connection);
    backends.monitorPixels = x11::randrMonitorPixels(connection);
}

// The screen grabber of a Wayland session, chosen once: the compositor's
// own way where it has one, since the portal writes a file and, on Plasma,
// goes through a dialog service first (on sway 554 ms to the overlay where
// a bare grim took 137 ms). The portal serves where neither is offered and
// stays behind both, for what they refuse.
std::unique_ptr<ScreenGrabber> loadWaylandGrabber() {
    auto portal = std::make_unique<wayland::PortalScreenGrabber>(QDBusConnection::sessionBus());
    QString noCopy;
    if (auto copier = wayland::WlrScreencopy::connect(&noCopy)) {
        qCInfo(lcGrab) << "screen grabs: wlr-screencopy, the compositor offers it";
        return std::make_unique<wayland::WlrScreencopyGrabber>(std::move(copier),
                                                               std::move(portal));
    }
    if (wayland::KWinScreenShotGrabber::offeredOn(QDBusConnection::sessionBus())) {
        qCInfo(lcGrab) << "screen grabs: KWin's org.kde.KWin.ScreenShot2 (" << noCopy
                       << "), the portal where KWin refuses";
        return std::make_unique<wayland::KWinScreenShotGrabber>(QDBusConnection::sessionBus(),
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
    backends.fullScreenWindows = kind != SessionKind::Offscreen;
    switch (kind) {
    case SessionKind::X11:
        loadX11(backends);
        break;
    case SessionKind::Wayland:
        // A Wayland client can neither read other windows nor grab keys:
        // the compositor's own screen copy or the desktop portals grab, and
        // the portals take the key, over the session bus.
        backends.screen = loadWaylandGrabber();
        backends.hotkey =
            std::make_unique<wayland::PortalGlobalShortcut>(QDBusConnection::sessionBus());
        break;
    case SessionKind::Offscreen:
        break;
    }
    if (!backends.screen) {
        backends.screen = std::make_unique<QtScreenGrabber>();
    }
    if (!backends.cursor) {
        backends.cursor = std::make_unique<QtScreenCursor>();
    }
    if (!backends.hotkey) {
        backends.hotkey = std::make_unique<NullHotkey>();
    }
    // QSystemTrayIcon speaks XEmbed and StatusNotifier itself, whatever the
    // session.
    backends.tray = std::make_unique<QtTrayBackend>();
    return backends;
}

} // namespace platform
