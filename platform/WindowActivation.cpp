#include "platform/WindowActivation.h"

#include <QGuiApplication>
#include <QWidget>

namespace platform {

void activateWindow(QWidget& window, const QString& activationToken) {
    // Qt's Wayland plugin (6.4 and later) activates a window with the token
    // it finds in XDG_ACTIVATION_TOKEN, and clears the variable once used;
    // the token is single-use anyway.
    if (!activationToken.isEmpty() &&
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    }
    window.activateWindow();
}

} // namespace platform
