#pragma once

#include "capture/OverlayControls.h"
#include "capture/OverlayState.h"
#include "platform/PlatformServices.h"
#include "widgets/DrawingSurface.h"

#include <QSizeF>
#include <functional>

namespace capture {

// What every piece of overlay behaviour works on: the state record, the
// controls, the drawing surface and the system services. The overlay window
// owns all of it; the pieces only hold this reference, so each can be built
// and tested without the window.
struct OverlayContext {
    OverlayState& state;
    OverlayControls& controls;
    widgets::DrawingSurface& surface;
    platform::PlatformServices& services;
    // Screen size in the overlay's pixels.
    QSizeF screenSize;
    // Closes the overlay: the pointer goes back to normal, then the window
    // goes.
    std::function<void()> closeOverlay;
    // Copies a rectangle of the overlay's picture, in its device pixels, to
    // the clipboard and returns the copy.
    std::function<QImage(const QRect&)> copyRect;
    // The overlay window, which the Save As dialog belongs to.
    QWidget* window = nullptr;
    // Opens a pinned window with the region's picture. Set by whoever opens
    // the overlay, so the overlay needs nothing of the windows above it.
    std::function<void(const QImage&)> openPinnedWindow;
};

} // namespace capture
