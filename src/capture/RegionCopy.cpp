#include "capture/RegionCopy.h"

#include "capture/OverlayContext.h"
#include "common/EventLoop.h"
#include "common/Units.h"

#include <QWidget>

namespace capture {

QImage copyRegionToClipboard(OverlayContext& context) {
    auto& controls = context.controls;
    controls.toolbar.hide();
    controls.propertyBar.hide();
    common::sleepMs(10);
    common::processPendingEvents();
    controls.regionOutline.hide();
    return context.copyRect(regionPixels(context));
}

QRect regionPixels(const OverlayContext& context) {
    const auto& shape = context.controls.regionOutline;
    // Cut to the monitor's own pixels, so that neither the copy nor the size
    // label ever counts a column beyond its edge (common/Units.h).
    // A region of no size keeps its place (nudges move it from there).
    const QRect pixels =
        common::devicePixelRect(shape.left(), shape.top(), shape.width(), shape.height(),
                                context.surface.devicePixelRatio());
    return pixels.isEmpty() ? pixels : pixels & context.surface.image().rect();
}

} // namespace capture
