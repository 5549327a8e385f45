#pragma once

#include "platform/ScreenGrabber.h"

#include <QDBusConnection>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace platform::wayland {

class PortalRequest;
struct PortalReply;

// The frozen screen in a Wayland session, where a client cannot read other
// windows: the desktop portal's Screenshot request, not interactive, so no
// dialog shows between the key and the overlay. The portal writes the
// picture to a file and names it in its answer; the file is read and then
// deleted, as nobody else wants it (some portals reuse one fixed name, so
// two requests must never overlap: a grab under way refuses another).
//
// A desktop may ask the user first (GNOME 43: "Allow Applications to Take
// Screenshots?"). The request is waited for as long as the portal keeps it,
// with no time limit of ours, and a second capture asked for meanwhile gives
// the wait up. Whatever answer comes after that, its file is deleted.
class PortalScreenGrabber final : public ScreenGrabber {
public:
    // How long the compositor may take to show the output probe; after
    // that the capture covers the primary monitor.
    static constexpr int kProbeTimeoutMs = 500;

    // Names the Qt screen of the output the user works on, or nothing.
    using OutputFinder = std::function<QString()>;

    // `findOutput` defaults to the probe window (FocusedOutputProbe.h).
    explicit PortalScreenGrabber(QDBusConnection bus, OutputFinder findOutput = {});
    ~PortalScreenGrabber() override;

    QImage grab(const Monitor& monitor) override;
    // The pointer Qt reports is stale here. The portal shoots every output
    // at once; the output the user works on is found after the shot, so
    // that the probe window is never in it, and cut from it.
    FrozenMonitor grabWorkingMonitor(const MonitorLayout& layout, QPoint pointer) override;
    GrabFailure lastFailure() const override { return m_failure; }
    // Arming asks once for a picture, which is thrown away: a desktop that
    // asks the user's leave before the first screenshot (GNOME) shows its
    // dialog only for the focused program, and when the user arms, the main
    // window has the focus. A first request from a global key would be
    // refused there. The request runs on while the program goes on: the
    // desktop's question may stay up for a long time.
    void prepare() override;
    // Disarming gives up a question still unanswered.
    void relax() override;
    // Deletes this program's "no" from the permission store, where the
    // portal keeps the answer to its question; any program of the user's
    // session may change its own entry there.
    bool forgetRefusal() override;

private:
    // Every output in one picture; null on failure, and m_failure says why.
    QImage shootDesktop();
    // What a request's end means here, with the picture it named read into
    // `picture` (and its file deleted) on success.
    GrabFailure conclude(const PortalReply& reply, QImage* picture);
    void onPermissionAnswered();
    // A picture's scale this close to the monitor's ratio is the same one:
    // fractional scales round the desktop's size and each output's by a
    // pixel apart, which must not cost a resampling.
    static constexpr qreal kSameScale = 0.01;
    // `desktop` is the area of every output together, which the picture shows.
    static QImage cut(QImage picture, const Monitor& monitor, QRect desktop);

    QDBusConnection m_bus;
    OutputFinder m_findOutput;
    // The capture's request while it is waited for; the arming's request
    // while the desktop may still be asking.
    std::unique_ptr<PortalRequest> m_waiting;
    std::unique_ptr<PortalRequest> m_asking;
    bool m_asked = false;
    GrabFailure m_failure = GrabFailure::None;
};

} // namespace platform::wayland
