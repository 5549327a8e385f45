/*
 * Matches a compositor's picture to a monitor's device size and ratio. Equal sizes pass unchanged.
 * A difference of one pixel per side is copied to the exact size from the top-left corner. Larger
 * differences are resampled.
 */
#include "platform/wayland/MonitorPicture.h"

#include "common/LogCategories.h"

namespace platform::wayland {

QImage fitToMonitor(QImage picture, const Monitor& monitor) {
    const QSize pixels = monitor.deviceGeometry().size();
    const QSize apart = picture.size() - pixels;
    if (pixels.isEmpty() || apart.isNull()) {
        // The usual case: the picture as the compositor wrote it.
    } else if (qAbs(apart.width()) <= 1 && qAbs(apart.height()) <= 1) {
        picture = picture.copy(QRect(QPoint(0, 0), pixels));
    } else {
        qCDebug(lcGrab) << "the compositor drew" << monitor.name << "at" << picture.size()
                        << "where Qt shows" << pixels;
        picture = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    picture.setDevicePixelRatio(monitor.devicePixelRatio);
    return picture;
}

} // namespace platform::wayland
