#include "capture/RegionPixels.h"

#include "capture/OverlayContext.h"
#include "common/Units.h"

namespace capture {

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
