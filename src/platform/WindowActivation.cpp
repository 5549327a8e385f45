#include "platform/WindowActivation.h"

#include "platform/SessionPlatform.h"
#include "platform/WindowExposure.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

void activateNow(QWidget& window, const QString& activationToken) {
    // Qt's Wayland plugin (6.4 and later) activates a window with the token
    // it finds in XDG_ACTIVATION_TOKEN, and clears the variable once used;
    // the token is single-use anyway.
    if (!activationToken.isEmpty() && sessionWindowing().activationNeedsToken) {
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    }
    window.activateWindow();
}

} // namespace

void activateWindow(QWidget& window, const QString& activationToken) {
    const QWindow* handle = window.windowHandle();
    if (!handle || !window.isVisible() || handle->isExposed()) {
        activateNow(window, activationToken);
        return;
    }
    // A window shown again from the tray is a new surface to a Wayland
    // compositor, mapped only when its first frame arrives; sway 1.7 ignores
    // an activation for a surface not mapped yet, and the token is spent.
    // Where new windows do not take the focus by themselves, the window came
    // back behind the user's current one. So the activation waits until the
    // expose has been handled: the window has painted and sent its first
    // frame by then.
    whenExposed(window, [window = QPointer<QWidget>(&window), activationToken] {
        QTimer::singleShot(0, window, [window, activationToken] {
            if (window) {
                activateNow(*window, activationToken);
            }
        });
    });
}

} // namespace platform
