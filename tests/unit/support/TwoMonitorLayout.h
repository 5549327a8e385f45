#pragma once

#include "platform/Monitor.h"
#include "support/FakeServices.h"

#include <QPainter>
#include <vector>

namespace fakes {

// Two monitors, the primary first, each showing a noisy picture of its own
// device pixels (seeded 1 and 2), so that pixels taken from the wrong
// monitor, place or scale show.
struct TwoMonitorLayout {
    platform::Monitor first;
    platform::Monitor second;

    std::vector<platform::Monitor> monitors() const { return {first, second}; }

    QImage picture(const platform::Monitor& monitor) const {
        QImage pixels = noisyPicture(monitor.deviceGeometry().width(),
                                     monitor.deviceGeometry().height(), monitor == first ? 1 : 2);
        pixels.setDevicePixelRatio(monitor.devicePixelRatio);
        return pixels;
    }

    QRect desktop() const { return first.geometry | second.geometry; }

    // The whole desktop in one picture, as a compositor shoots it: every
    // monitor drawn at one scale at its logical place, each pixel of a
    // monitor of a lower ratio repeated (blocks a smooth downscale undoes).
    QImage desktopPicture(qreal scale) const {
        QImage whole(desktop().size() * scale, QImage::Format_RGB32);
        whole.fill(Qt::black);
        QPainter painter(&whole);
        for (const platform::Monitor& monitor : monitors()) {
            const QRect place((monitor.geometry.topLeft() - desktop().topLeft()) * scale,
                              monitor.geometry.size() * scale);
            QImage pixels = picture(monitor);
            pixels.setDevicePixelRatio(1.0);
            painter.drawImage(place, pixels.scaled(place.size()));
        }
        return whole;
    }
};

} // namespace fakes
