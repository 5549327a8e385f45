#pragma once

#include <QRect>
#include <QString>

namespace platform {

// One monitor of the desktop, as a capture needs it.
struct Monitor {
    // The output's name (RandR's, under X11); it tells monitors apart.
    QString name;
    // Where windows are placed on it, in Qt's logical pixels.
    QRect geometry;
    qreal devicePixelRatio = 1.0;

    // Where its pixels lie on the root window. Qt keeps a screen's top-left
    // corner in device pixels and divides only its size by the ratio: with
    // the second of two 640 x 480 outputs at a ratio of 2, Qt reports it at
    // (640, 0) sized 320 x 240, and its pixels are 640 x 480 at (640, 0).
    QRect deviceGeometry() const {
        return {geometry.topLeft(), QSize(qRound(geometry.width() * devicePixelRatio),
                                          qRound(geometry.height() * devicePixelRatio))};
    }

    bool operator==(const Monitor&) const = default;
};

} // namespace platform
