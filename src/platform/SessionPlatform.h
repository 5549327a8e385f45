#pragma once

#include "platform/GlobalHotkey.h"
#include "platform/MonitorLayout.h"
#include "platform/ScreenCursor.h"
#include "platform/ScreenGrabber.h"
#include "platform/TrayBackend.h"
#include "platform/WindowStack.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

// The kind of desktop session the program runs in, told from the Qt
// platform plugin that is loaded.
enum class SessionKind {
    X11,       // the xcb plugin with a live connection
    Wayland,   // a wayland plugin: the desktop portals grab and take the key
    Offscreen, // offscreen, minimal or anything else that shows nothing
};

// The session the running application is in.
SessionKind currentSessionKind();

// The Qt platform plugin to load, chosen before the application object
// exists: Qt's own plugins abort with "reinstalling may fix this" when their
// display cannot be reached.
struct PluginChoice {
    QByteArray plugin;      // for QT_QPA_PLATFORM; empty: the user set it already
    QString fallbackReason; // why a Wayland session was passed over for X11
    QString problem;        // no display can be reached: the program cannot run
};

// How each kind of display is reached: an empty string when it answers,
// otherwise why not.
struct DisplayProbes {
    std::function<QString()> wayland;
    std::function<QString()> x11;
};
DisplayProbes systemDisplayProbes();

// In a Wayland session an X11 client sees only XWayland's own windows and
// can grab no key, so the native plugin runs there while its compositor
// answers. A WAYLAND_DISPLAY that names no live compositor (a shell kept
// from an ended session) falls back to a working X display, saying why.
PluginChoice choosePlatformPlugin(const DisplayProbes& probes = systemDisplayProbes());

// What windows need of the session beyond what Qt does for them, decided
// once here so that no other file asks which session it runs in.
struct SessionWindowing {
    // Marks a top-level window not shown yet to stay out of the taskbar and
    // the pager; null where the session has no such mark.
    void (*keepOutOfTaskbar)(QWidget& window) = nullptr;
    // The compositor lets a window take the focus only with a token from
    // the desktop (XDG_ACTIVATION_TOKEN).
    bool activationNeedsToken = false;
    // The window is told when the desktop minimises it (a title bar's
    // button, a taskbar). xdg-shell has no minimised state to report.
    bool reportsMinimise = false;
};
const SessionWindowing& sessionWindowing();

// How the program's last copy outlives it in this session, asked as the
// program quits.
struct ClipboardKeeping {
    // Something else keeps the clipboard's contents once we are gone: a
    // clipboard manager that Qt hands them to (X11), or a compositor that
    // keeps the clipboard itself (GNOME's mutter).
    bool keptBySession = false;
    // The command line of a program that reads a PNG from its standard
    // input and serves it as image/png until another program copies
    // something, then ends; empty where there is none.
    QStringList keeperCommand;
    // The same for plain text in UTF-8 (the colour the loupe copies).
    QStringList textKeeperCommand;
};
ClipboardKeeping clipboardKeeping();

// The platform pieces one session uses.
struct SessionBackends {
    SessionKind kind = SessionKind::Offscreen;
    // Whether windows can go full screen (see PlatformServices).
    bool fullScreenWindows = false;
    std::unique_ptr<ScreenGrabber> screen;
    std::unique_ptr<GlobalHotkey> hotkey;
    std::unique_ptr<TrayBackend> tray;
    // Only an X11 client sees the other windows: null elsewhere (a Wayland
    // compositor tells a client nothing of them).
    std::unique_ptr<WindowStack> windows;
    // The pointer, in device pixels where the session tells them (X11).
    std::unique_ptr<ScreenCursor> cursor;
    // Each monitor's device size where the session tells it (X11's RandR);
    // empty elsewhere.
    MonitorPixels monitorPixels;
};

// The one place that picks the screen grabber, the Home hotkey, the tray, the
// pointer and the monitors' device sizes for a session. The program passes currentSessionKind();
// tests pass the kind they want to exercise. A kind the running application cannot serve (X11 asked
// for without an X connection) falls back to Qt's grab and a key that never fires, and says so on
// the log.
SessionBackends loadSessionBackends(SessionKind kind);

} // namespace platform
