#include "platform/wayland/MonitorPicture.h"

#include "common/LogCategories.h"
#include "platform/wayland/OutputScale.h"

namespace platform::wayland {

QImage atOutputScale(QImage picture, const Monitor& monitor) {
    const qreal scale = wayland::outputScale(picture.size(), monitor.geometry.size());
    if (!qFuzzyCompare(scale, monitor.devicePixelRatio)) {
        qCDebug(lcGrab) << "the compositor shows" << monitor.name << "at a scale of" << scale
                        << "where Qt says" << monitor.devicePixelRatio;
    }
    picture.setDevicePixelRatio(scale);
    return picture;
}

} // namespace platform::wayland
