#pragma once

#include "capture/CaptureOverlay.h"

#include <QRect>

// Copies the device pixels `pixels` of the overlay's picture as the overlay
// copies its region: the region is laid over exactly those pixels first.
// Their edges must fall on whole logical pixels at the overlay's ratio.
inline QImage copyPixels(capture::CaptureOverlay& overlay, const QRect& pixels) {
    const auto ratio = static_cast<float>(overlay.surface().devicePixelRatio());
    overlay.controls().regionOutline.move(
        static_cast<float>(pixels.x()) / ratio, static_cast<float>(pixels.y()) / ratio,
        static_cast<float>(pixels.width()) / ratio, static_cast<float>(pixels.height()) / ratio);
    return overlay.copyRegion();
}
