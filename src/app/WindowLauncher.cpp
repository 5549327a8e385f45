#include "app/WindowLauncher.h"

#include "app/DesktopNotices.h"
#include "app/OverlayStack.h"
#include "app/PinnedWindow.h"
#include "app/PinnedWindowMenu.h"
#include "capture/CaptureOverlay.h"
#include "common/LogCategories.h"
#include "common/MemoryPolicy.h"

#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <memory>

namespace app {

QPointer<QWidget> menuTarget;

namespace {

void reportGrabFailure(platform::GrabFailure failure, platform::MessageBoxes& messages) {
    const QString text = grabFailureNotice(failure);
    if (text.isEmpty()) {
        return;
    }
    qCWarning(lcGrab) << "the screen could not be grabbed:" << static_cast<int>(failure);
    messages.show(text, platform::MessageIcon::Information, QStringLiteral("系统提示"));
}

} // namespace

void showCaptureOverlay(const CaptureSettings& settings, platform::PlatformServices& services,
                        OverlayStack& overlays) {
    if (settings.captureArmed) {
        openCaptureOverlay(services, overlays);
    }
}

capture::CaptureOverlay* openCaptureOverlay(platform::PlatformServices& services,
                                            OverlayStack& overlays) {
    // Nobody keeps the overlay: it deletes itself when it closes.
    auto overlay = std::make_unique<capture::CaptureOverlay>(services);
    const platform::GrabFailure failure = services.screen.lastFailure();
    if (failure != platform::GrabFailure::None) {
        // The overlay loaded without a picture: it never shows.
        overlay.reset();
        reportGrabFailure(failure, services.messages);
        return nullptr;
    }
    capture::CaptureOverlay* shown = overlay.release();
    overlays.add(shown);
    // Once it is gone, so are its pictures; the heap keeps the rest.
    QObject::connect(shown, &QObject::destroyed,
                     [] { QTimer::singleShot(0, &platform::giveBackFreedMemory); });
    shown->context().openPinnedWindow = [&services, shown] {
        // With one monitor the window manager places the window as always;
        // with several it would pick one by its own rules, often not the
        // one the region came from.
        const bool several = services.monitors.monitors().size() > 1;
        openPinnedWindow(services, services.clipboard.image(),
                         several ? shown->monitor().geometry : QRect());
    };
    shown->present();
    return shown;
}

PinnedWindow* openPinnedWindow(platform::PlatformServices& services, const QImage& picture,
                               const QRect& onMonitor) {
    // Nobody keeps a pinned window either; it lives until its menu closes it.
    auto* window = new PinnedWindow(services, picture);
    if (!onMonitor.isEmpty()) {
        QRect area(QPoint(0, 0), window->size());
        area.moveCenter(onMonitor.center());
        window->move(area.topLeft());
    }
    window->show();
    return window;
}

void dragWindow(QWidget& form) {
    if (form.isMaximized()) {
        return;
    }
    // The window manager runs the move, so it works under any of them and
    // ends with the button's release however fast the pointer goes.
    if (QWindow* window = form.windowHandle()) {
        window->startSystemMove();
    }
}

void closeMenuTarget() {
    if (QWidget* target = menuTarget.data()) {
        QMetaObject::invokeMethod(target, &QWidget::close, Qt::QueuedConnection);
    }
}

PinnedWindowMenu& pinnedWindowMenu() {
    // Made on first use and kept until the program ends: the application
    // object owns it, and every pinned window reuses its popup.
    static QPointer<PinnedWindowMenu> holder;
    if (!holder) {
        holder = new PinnedWindowMenu(QCoreApplication::instance());
    }
    return *holder;
}

} // namespace app
