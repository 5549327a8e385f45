#pragma once

#include "platform/Monitor.h"

#include <QPoint>
#include <QPointF>
#include <optional>

namespace capture {

// The overlay works in logical pixels; the pointer and the picture in device
// pixels. These two carry a position across without losing the device pixel,
// by the rule written at common::devicePixelOf (common/Units.h).

// The overlay's logical point for a device pixel of the desktop: its place on
// the monitor divided by the ratio (1001 at 1.5 is 667.33), which the rule
// takes back to the same device pixel.
QPointF overlayPointOf(QPoint desktopPixel, const platform::Monitor& monitor);

// The device pixel of the overlay's picture under a logical point: the
// loupe's centre, the colour label's pixel, the window picked and the
// region's corner all come from it.
QPoint pictureDevicePixel(QPointF point, qreal ratio);

// The device position of a pointer event made precise: `qtPoint` is where Qt
// reported it in the overlay's logical pixels (whole ones under X11), and
// `desktopPixel` where the window system said the pointer was. Qt's point is
// kept when the two are more than a logical pixel apart: the device position
// then belongs to another event.
QPointF precisePoint(QPointF qtPoint, std::optional<QPoint> desktopPixel,
                     const platform::Monitor& monitor);

} // namespace capture
