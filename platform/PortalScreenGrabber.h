#pragma once

#include "platform/ScreenGrabber.h"

#include <QDBusConnection>

namespace platform {

// The frozen screen in a Wayland session, where a client cannot read other
// windows: the desktop portal's Screenshot request, not interactive, so no
// dialog shows between the key and the overlay. The portal writes the
// picture to a file and names it in its answer; the file is read and then
// deleted, as nobody else wants it (some portals reuse one fixed name, so
// two requests must never overlap: a grab under way refuses another).
class PortalScreenGrabber final : public ScreenGrabber {
public:
    // A desktop that asks the user first may take longer, but a request
    // still unanswered after this long is given up with a message rather
    // than leaving the user wondering.
    static constexpr int kAnswerTimeoutMs = 10000;

    explicit PortalScreenGrabber(QDBusConnection bus, int timeoutMs = kAnswerTimeoutMs);

    QImage grab(const Monitor& monitor) override;
    GrabFailure lastFailure() const override { return m_failure; }
    // Arming asks once for a picture, which is thrown away: a desktop that
    // asks the user's leave before the first screenshot (GNOME) shows its
    // dialog only for the focused program, and when the user arms, the main
    // window has the focus. A first request from a global key would be
    // refused there.
    void prepare() override;

private:
    QImage request(const Monitor& monitor);

    QDBusConnection m_bus;
    int m_timeoutMs;
    bool m_waiting = false;
    bool m_asked = false;
    GrabFailure m_failure = GrabFailure::None;
};

} // namespace platform
