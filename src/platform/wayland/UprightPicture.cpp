#include "platform/wayland/UprightPicture.h"

#include <QTransform>

namespace platform::wayland {

QImage uprightPicture(const QImage& copy, int transform) {
    // wl_output.transform: 1 to 3 turn the output 90, 180 and 270 degrees
    // counter-clockwise, 4 to 7 mirror it about its vertical axis first.
    // The buffer holds the desktop turned that way; turning it back
    // clockwise by as much, then mirroring, shows it upright.
    const int quarters = transform & 3;
    const bool mirrored = (transform & 4) != 0;
    QImage upright = quarters == 0 ? copy : copy.transformed(QTransform().rotate(90 * quarters));
    if (mirrored) {
        upright = upright.mirrored(true, false);
    }
    return upright;
}

} // namespace platform::wayland
