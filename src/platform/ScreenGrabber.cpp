#include "platform/ScreenGrabber.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace platform {

QImage QtScreenGrabber::grab(const Monitor& monitor) {
    QScreen* screen = nullptr;
    for (QScreen* candidate : QGuiApplication::screens()) {
        if (candidate->name() == monitor.name) {
            screen = candidate;
        }
    }
    if (!screen) {
        return {};
    }
    // grabWindow(0) reads the root window under this screen: pixel-exact
    // under X11, and the result is already at device resolution with its
    // ratio set.
    QImage picture = screen->grabWindow(0).toImage();
    if (picture.format() != QImage::Format_RGB32) {
        picture = picture.convertToFormat(QImage::Format_RGB32);
    }
    picture.setDevicePixelRatio(screen->devicePixelRatio());
    return picture;
}

} // namespace platform
