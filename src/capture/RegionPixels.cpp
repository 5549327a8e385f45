#include "capture/RegionPixels.h"

#include "capture/OverlayContext.h"
#include "common/Units.h"

namespace capture {

QRect regionPixels(const OverlayContext& context) {
    const auto& shape = context.controls.regionOutline;
    return platform::devicePixelRect(shape.left(), shape.top(), shape.width(), shape.height(),
                                     context.surface.devicePixelRatio());
}

} // namespace capture
