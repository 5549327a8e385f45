/*
 * Makes a bare Home key press a global hotkey under X11 by grabbing its keycode on the root
 * window, and picks the hotkey backend for the running platform. The constructor finds Home's
 * keycode and installs a native event filter. grab() asks the server for the key under each lock
 * combination, and release() and the destructor undo that. The filter turns a matching press into
 * a queued activated signal. Wayland gets the portal shortcut, and any other platform gets a
 * NullHotkey.
 */
#include "platform/XcbHomeHotkey.h"

#include "platform/PortalGlobalShortcut.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>

namespace platform {

namespace {
constexpr std::uint32_t kHomeKeysym = 0xff50; // XK_Home
constexpr std::uint8_t kBadAccess = 10;
// An X key grab matches the modifier state exactly, and Caps Lock and the second modifier (usually
// Num Lock) add state bits, so the key is grabbed under all four of their combinations.
constexpr std::array<std::uint16_t, 4> kLockVariants = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                        XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Any of these held means the press is a combination, not the hotkey.
constexpr std::uint16_t kCombinationMask =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;
} // namespace

XcbHomeHotkey::XcbHomeHotkey(xcb_connection_t* connection, std::uint32_t rootWindow)
    : m_connection(connection), m_root(rootWindow) {
    // Zero means no keycode yields Home; grab() then reports Unavailable.
    m_keycode = homeKeycode();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbHomeHotkey::~XcbHomeHotkey() {
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    release();
}

std::uint8_t XcbHomeHotkey::homeKeycode() const {
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const std::uint8_t first = setup->min_keycode;
    // The keycode range is inclusive, so a range of 8 to 255 gives 248 codes.
    const std::uint8_t count = static_cast<std::uint8_t>(setup->max_keycode - first + 1);
    auto cookie = xcb_get_keyboard_mapping(m_connection, first, count);
    xcb_get_keyboard_mapping_reply_t* reply =
        xcb_get_keyboard_mapping_reply(m_connection, cookie, nullptr);
    if (!reply) {
        return 0;
    }
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    const int total = xcb_get_keyboard_mapping_keysyms_length(reply);
    std::uint8_t found = 0;
    // The keysyms are stored perCode to a keycode in order, so index i belongs to keycode first +
    // i / perCode. With perCode 7, index 770 is keycode first + 110. The first match at any level
    // wins.
    for (int i = 0; i < total && perCode > 0; ++i) {
        if (syms[i] == kHomeKeysym) {
            found = static_cast<std::uint8_t>(first + i / perCode);
            break;
        }
    }
    std::free(reply);
    return found;
}

GlobalHotkey::GrabResult XcbHomeHotkey::grab() {
    if (m_grabbed) {
        return GrabResult::Grabbed;
    }
    if (m_keycode == 0) {
        return GrabResult::Unavailable;
    }
    std::array<xcb_void_cookie_t, kLockVariants.size()> cookies{};
    for (std::size_t i = 0; i < kLockVariants.size(); ++i) {
        // Keyboard async so that our own windows keep getting keys while we
        // handle the press; the grab is reported on the root window.
        cookies[i] = xcb_grab_key_checked(m_connection, 0, m_root, kLockVariants[i], m_keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    bool heldByOther = false;
    bool failed = false;
    for (auto cookie : cookies) {
        // Every cookie is checked, so each error reply is read and freed. An access error from any
        // variant marks the key as held by another client.
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            heldByOther = heldByOther || error->error_code == kBadAccess;
            failed = true;
            std::free(error);
        }
    }
    if (failed) {
        // Half a grab would make Home work only with some lock states.
        ungrabAll();
        return heldByOther ? GrabResult::HeldByOther : GrabResult::Unavailable;
    }
    m_grabbed = true;
    return GrabResult::Grabbed;
}

void XcbHomeHotkey::ungrabAll() {
    for (std::uint16_t modifiers : kLockVariants) {
        xcb_ungrab_key(m_connection, m_keycode, m_root, modifiers);
    }
    // No reply is awaited for the ungrabs, so the flush sends them to the server at once.
    xcb_flush(m_connection);
}

void XcbHomeHotkey::release() {
    if (!m_grabbed) {
        return;
    }
    ungrabAll();
    m_grabbed = false;
}

bool XcbHomeHotkey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!m_grabbed || eventType != "xcb_generic_event_t") {
        return false;
    }
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // Masking the top bit lets a press that another client sent count as well.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) {
        return false;
    }
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    // Lock bits may be set, matching the grabbed variants; any of the combination modifiers rules
    // the press out.
    if (press->detail != m_keycode || (press->state & kCombinationMask) != 0) {
        return false;
    }
    // Open the overlay after the native event has been dealt with, not from
    // inside the event filter.
    QMetaObject::invokeMethod(this, &GlobalHotkey::activated, Qt::QueuedConnection);
    // Returning true stops Qt from handling the press any further.
    return true;
}

std::unique_ptr<GlobalHotkey> createHomeHotkey() {
    // Only the xcb platform has a connection; offscreen exposes the native
    // interface but with a null connection, and using that would crash.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            if (xcb_connection_t* connection = x11->connection()) {
                const xcb_setup_t* setup = xcb_get_setup(connection);
                xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
                if (screen) {
                    return std::make_unique<XcbHomeHotkey>(connection, screen->root);
                }
            }
        }
    }
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return std::make_unique<PortalGlobalShortcut>(QDBusConnection::sessionBus());
    }
    return std::make_unique<NullHotkey>(false);
}

} // namespace platform
