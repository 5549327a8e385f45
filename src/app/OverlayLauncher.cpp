#include "app/OverlayLauncher.h"

#include "app/DesktopNotices.h"
#include "app/OverlayStack.h"
#include "app/pins/PinnedWindow.h"
#include "capture/CaptureOverlay.h"
#include "common/LogCategories.h"
#include "common/MemoryPolicy.h"

#include "platform/PlatformServices.h"

#include <QTimer>
#include <memory>

namespace app {

namespace {

// Marks the overlay stack as opening an overlay while it lives.
class OpeningMark {
public:
    explicit OpeningMark(OverlayStack& overlays) : m_overlays(overlays) {
        m_overlays.setOpening(true);
    }
    ~OpeningMark() { m_overlays.setOpening(false); }
    OpeningMark(const OpeningMark&) = delete;
    OpeningMark& operator=(const OpeningMark&) = delete;

private:
    OverlayStack& m_overlays;
};

void reportGrabFailure(platform::GrabFailure failure, platform::PlatformServices& services) {
    const platform::Notice notice = grabFailureNotice(failure);
    if (notice.text.isEmpty()) {
        return;
    }
    qCWarning(lcGrab) << "the screen could not be grabbed:" << static_cast<int>(failure);
    const QString title = QStringLiteral("系统提示");
    if (services.messages.notify(notice, platform::MessageIcon::Information, title) &&
        !services.screen.forgetRefusal()) {
        services.messages.show(forgetRefusalFailedNotice(), platform::MessageIcon::Information,
                               title);
    }
}

} // namespace

capture::CaptureOverlay* openCaptureOverlay(platform::PlatformServices& services,
                                            OverlayStack& overlays) {
    // Each overlay holds a frozen copy of its monitor (33 MB at 3840 x 2160),
    // and a second one over the first would only freeze the first: impatient
    // presses must not pile them up.
    if (overlays.opening()) {
        return nullptr;
    }
    const platform::Monitor inUse = services.monitors.monitorAt(services.cursor.position());
    if (capture::CaptureOverlay* open = overlays.onMonitor(inUse.name)) {
        open->bringForward();
        return nullptr;
    }
    // Nobody keeps the overlay: it deletes itself when it closes.
    std::unique_ptr<capture::CaptureOverlay> overlay;
    {
        const OpeningMark opening(overlays);
        overlay = std::make_unique<capture::CaptureOverlay>(services);
    }
    const platform::GrabFailure failure = services.screen.lastFailure();
    if (failure != platform::GrabFailure::None) {
        // The overlay loaded without a picture: it never shows.
        overlay.reset();
        reportGrabFailure(failure, services);
        return nullptr;
    }
    // A grabber that finds the monitor its own way (the desktop portal) may
    // land on a monitor that has its overlay already.
    if (capture::CaptureOverlay* open = overlays.onMonitor(overlay->monitor().name)) {
        overlay.reset();
        open->bringForward();
        return nullptr;
    }
    capture::CaptureOverlay* shown = overlay.release();
    overlays.add(shown);
    // Once it is gone, so are its pictures; the heap keeps the rest.
    QObject::connect(shown, &QObject::destroyed,
                     [] { QTimer::singleShot(0, &common::giveBackFreedMemory); });
    shown->context().openPinnedWindow = [&services, shown](const QImage& region) {
        // With one monitor the window manager places the window as always;
        // with several it would pick one by its own rules, often not the
        // one the region came from.
        const bool several = services.monitors.monitors().size() > 1;
        pins::openPinnedWindow(services, region, several ? shown->monitor().geometry : QRect());
    };
    shown->present();
    return shown;
}

} // namespace app
