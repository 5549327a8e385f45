#include "app/WindowLauncher.h"

#include "app/OverlayStack.h"
#include "app/PinnedWindow.h"
#include "app/PinnedWindowMenu.h"
#include "capture/CaptureOverlay.h"

#include <QCoreApplication>
#include <QWindow>

namespace app {

QPointer<QWidget> MenuTargetHwnd;

void ShowCaptureOverlay(const CaptureSettings& settings, platform::PlatformServices& services,
                        OverlayStack& overlays) {
    if (!settings.CaptureEnabled) {
        return;
    }
    // Nobody keeps the overlay: it deletes itself when it closes.
    auto* overlay = new capture::CaptureOverlay(services);
    overlays.add(overlay);
    overlay->context().openPinnedWindow = [&services, overlay] {
        // With one monitor the window manager places the window as always;
        // with several it would pick one by its own rules, often not the
        // one the region came from.
        const bool several = services.monitors.monitors().size() > 1;
        OpenPinnedWindow(services.clipboard, several ? overlay->monitor().geometry : QRect());
    };
    overlay->present();
}

PinnedWindow* OpenPinnedWindow(platform::Clipboard& clipboard, const QRect& onMonitor) {
    // Nobody keeps a pinned window either; it lives until its menu closes it.
    auto* window = new PinnedWindow(clipboard);
    if (!onMonitor.isEmpty()) {
        QRect area(QPoint(0, 0), window->size());
        area.moveCenter(onMonitor.center());
        window->move(area.topLeft());
    }
    window->show();
    return window;
}

void DragWindow(QWidget& form) {
    if (form.isMaximized()) {
        return;
    }
    // The window manager runs the move, so it works under any of them and
    // ends with the button's release however fast the pointer goes.
    if (QWindow* window = form.windowHandle()) {
        window->startSystemMove();
    }
}

void CloseMenuTarget() {
    if (QWidget* target = MenuTargetHwnd.data()) {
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
