#include "platform/x11/XcbHomeHotkey.h"

#include "common/LogCategories.h"
#include "platform/x11/XcbReply.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <xcb/xcb.h>

#include <array>

namespace platform::x11 {

namespace {
constexpr std::uint32_t kHomeKeysym = 0xff50; // XK_Home
constexpr std::uint8_t kBadAccess = 10;
constexpr std::array<std::uint16_t, 4> kLockVariants = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                        XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Any of these held means the press is a combination, not the hotkey.
constexpr std::uint16_t kCombinationMask =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;
} // namespace

XcbHomeHotkey::XcbHomeHotkey(xcb_connection_t* connection, std::uint32_t rootWindow)
    : m_connection(connection), m_root(rootWindow) {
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
    const std::uint8_t count = static_cast<std::uint8_t>(setup->max_keycode - first + 1);
    auto cookie = xcb_get_keyboard_mapping(m_connection, first, count);
    const XcbReply<xcb_get_keyboard_mapping_reply_t> reply(
        xcb_get_keyboard_mapping_reply(m_connection, cookie, nullptr));
    if (!reply) {
        qCWarning(lcHotkey) << "the keyboard mapping could not be read: no Home key";
        return 0;
    }
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perCode = reply->keysyms_per_keycode;
    const int total = xcb_get_keyboard_mapping_keysyms_length(reply.get());
    std::uint8_t found = 0;
    for (int i = 0; i < total && perCode > 0; ++i) {
        if (syms[i] == kHomeKeysym) {
            found = static_cast<std::uint8_t>(first + i / perCode);
            break;
        }
    }
    if (found == 0) {
        qCWarning(lcHotkey) << "no key of this keyboard carries Home";
    }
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
        if (const XcbReply<xcb_generic_error_t> error{xcb_request_check(m_connection, cookie)}) {
            heldByOther = heldByOther || error->error_code == kBadAccess;
            failed = true;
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
    xcb_flush(m_connection);
}

void XcbHomeHotkey::release() {
    if (!m_grabbed) {
        return;
    }
    ungrabAll();
    m_grabbed = false;
    m_held = false;
}

bool XcbHomeHotkey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!m_grabbed || eventType != "xcb_generic_event_t") {
        return false;
    }
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        return false;
    }
    // Press and release share one layout.
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (key->detail != m_keycode) {
        return false;
    }
    if (type == XCB_KEY_RELEASE) {
        m_held = false;
        m_releaseTime = key->time;
        return true;
    }
    if ((key->state & kCombinationMask) != 0) {
        return false;
    }
    // A held key repeats about 25 times a second. X reports each repeat as
    // a release and a press with the same timestamp, or, for a client that
    // asked for detectable auto-repeat, as a press with no release before
    // it. Either way only the first press of a held key opens an overlay:
    // each overlay holds a full-screen picture.
    const bool repeat = m_held || (m_releaseTime != 0 && key->time == m_releaseTime);
    m_held = true;
    if (repeat) {
        return true;
    }
    // Open the overlay after the native event has been dealt with, not from
    // inside the event filter.
    QMetaObject::invokeMethod(this, &GlobalHotkey::activated, Qt::QueuedConnection);
    return true;
}

std::unique_ptr<XcbHomeHotkey> XcbHomeHotkey::create(xcb_connection_t* connection) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) {
        qCWarning(lcHotkey) << "the X display has no screen to grab Home on";
        return nullptr;
    }
    return std::make_unique<XcbHomeHotkey>(connection, screen->root);
}

} // namespace platform::x11
