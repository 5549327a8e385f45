#include "capture/PointerPixels.h"

#include "common/Units.h"

#include <cmath>

namespace capture {

QPointF overlayPointOf(QPoint desktopPixel, const platform::Monitor& monitor) {
    const QPoint onMonitor = desktopPixel - monitor.deviceGeometry().topLeft();
    return {onMonitor.x() / monitor.devicePixelRatio, onMonitor.y() / monitor.devicePixelRatio};
}

QPoint pictureDevicePixel(QPointF point, qreal ratio) {
    return {common::devicePixelOf(point.x(), ratio), common::devicePixelOf(point.y(), ratio)};
}

QPointF precisePoint(QPointF qtPoint, std::optional<QPoint> desktopPixel,
                     const platform::Monitor& monitor) {
    if (!desktopPixel) {
        return qtPoint;
    }
    const QPointF precise = overlayPointOf(*desktopPixel, monitor);
    // Qt rounds to the nearest logical pixel: never more than half a pixel
    // off the device position, and a whole one leaves room for its rounding.
    if (std::abs(precise.x() - qtPoint.x()) > 1.0 || std::abs(precise.y() - qtPoint.y()) > 1.0) {
        return qtPoint;
    }
    return precise;
}

} // namespace capture
