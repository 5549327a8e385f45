#include "app/WindowLauncher.h"

#include "app/OverlayStack.h"
#include "app/PinnedWindow.h"
#include "app/PinnedWindowMenu.h"
#include "capture/CaptureOverlay.h"

#include <QCoreApplication>
#include <QWindow>

namespace app {

QPointer<QWidget> menuTarget;

void showCaptureOverlay(const CaptureSettings& settings, platform::PlatformServices& services,
                        OverlayStack& overlays) {
    if (!settings.CaptureEnabled) {
        return;
    }
    // Nobody keeps the overlay: it deletes itself when it closes.
    auto* overlay = new capture::CaptureOverlay(services);
    overlays.add(overlay);
    overlay->context().openPinnedWindow = [&services] { openPinnedWindow(services.clipboard); };
    overlay->present();
}

PinnedWindow* openPinnedWindow(platform::Clipboard& clipboard) {
    // Nobody keeps a pinned window either; it lives until its menu closes it.
    auto* window = new PinnedWindow(clipboard);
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
