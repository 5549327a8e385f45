#pragma once

#include "platform/ScreenGrabber.h"

#include <QDBusConnection>
#include <functional>
#include <memory>

namespace platform::wayland {

// The frozen screen on KDE Plasma: KWin's own org.kde.KWin.ScreenShot2
// interface over D-Bus, the one KDE's screenshot tool uses. KWin shoots the
// output at its native resolution without the pointer and writes the
// pixels into a pipe we hand it, so no file is written and no portal
// dialog or round trip comes between the key and the overlay (the portal
// took 1.0 to 4.4 s on Plasma 5.27, and its picture held the pointer).
//
// KWin serves the interface only to programs whose installed desktop file
// lists it in X-KDE-DBUS-Restricted-Interfaces; the program proper's entry
// (packaging/) does. A program run from its build folder is refused with
// NoAuthorized: from then on `fallback` (the portal) grabs, for the rest of
// the session.
class KWinScreenShotGrabber final : public ScreenGrabber {
public:
    // KWin answers a shot within a frame or two; this long allows for a
    // loaded machine drawing in software.
    static constexpr int kAnswerTimeoutMs = 5000;

    // Names the Qt screen of the output the user works on, or nothing.
    using OutputFinder = std::function<QString()>;

    // Whether KWin on `bus` offers the interface at all (a KWin drawing with
    // QPainter has no screenshot effect, and offers none).
    static bool offeredOn(QDBusConnection bus);

    // `findOutput` defaults to the probe window (FocusedOutputProbe.h).
    KWinScreenShotGrabber(QDBusConnection bus, std::unique_ptr<ScreenGrabber> fallback,
                          OutputFinder findOutput = {});

    QImage grab(const Monitor& monitor) override;
    // One monitor: KWin's active screen. Several: the probe finds the one
    // the user works on, and KWin shoots that one by name.
    FrozenMonitor grabWorkingMonitor(const MonitorLayout& layout, QPoint pointer) override;
    GrabFailure lastFailure() const override { return m_failure; }
    // Refusals come from the fallback.
    bool forgetRefusal() override { return m_fallback->forgetRefusal(); }
    // Arming gets the portal's leave ready only once KWin has refused.
    void prepare() override;

private:
    // `method` with its leading arguments; the options and the pipe follow.
    QImage shoot(const QString& method, const QVariantList& arguments, const Monitor& monitor);
    QImage fallBack(const Monitor& monitor);

    QDBusConnection m_bus;
    std::unique_ptr<ScreenGrabber> m_fallback;
    OutputFinder m_findOutput;
    bool m_refused = false;
    GrabFailure m_failure = GrabFailure::None;
};

} // namespace platform::wayland
