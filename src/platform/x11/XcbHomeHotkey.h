#pragma once

#include "platform/GlobalHotkey.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace platform::x11 {

// Grabs Home on the X root window. Lock and NumLock are modifiers to X, so
// the key is grabbed four times (none, Lock, Mod2, Lock|Mod2) to keep working
// whatever their state. Ctrl, Shift and Alt combinations are left alone so
// that they still reach the focused program.
class XcbHomeHotkey final : public GlobalHotkey, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    XcbHomeHotkey(xcb_connection_t* connection, std::uint32_t rootWindow);
    // Nothing when the connection has no root window to grab on.
    static std::unique_ptr<XcbHomeHotkey> create(xcb_connection_t* connection);
    ~XcbHomeHotkey() override;

    GrabResult grab() override;
    void release() override;
    bool isGrabbed() const override { return m_grabbed; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint8_t homeKeycode() const;
    void ungrabAll();

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    std::uint8_t m_keycode = 0;
    bool m_grabbed = false;
    // Home is down: its next press without a release is a repeat.
    bool m_held = false;
    // Server time of Home's last release; a press at the same time repeats.
    std::uint32_t m_releaseTime = 0;
};

} // namespace platform::x11
