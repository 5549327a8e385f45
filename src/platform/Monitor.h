#pragma once

#include <QRect>
#include <QSize>
#include <QString>

namespace platform {

// One monitor of the desktop, as a capture needs it.
struct Monitor {
    // The output's name (RandR's, under X11); it tells monitors apart.
    QString name;
    // Where windows are placed on it, in Qt's logical pixels.
    QRect geometry;
    qreal devicePixelRatio = 1.0;
    // How many pixels it has, as the window system counts them (RandR's
    // monitor under X11). Never the logical size times the ratio: Qt rounds
    // the logical size up (2560 / 1.5 = 1706.67 becomes 1707), and 1707 x 1.5
    // rounds to a column the monitor does not have, the black beyond the
    // screen's edge or the first column of the monitor to its right.
    QSize pixelSize;

    // Where its pixels lie on the root window. Qt keeps a screen's top-left
    // corner in device pixels and divides only its size by the ratio: with
    // the second of two 640 x 480 outputs at a ratio of 2, Qt reports it at
    // (640, 0) sized 320 x 240, and its pixels are 640 x 480 at (640, 0).
    QRect deviceGeometry() const { return {geometry.topLeft(), pixelSize}; }

    bool operator==(const Monitor&) const = default;
};

} // namespace platform
