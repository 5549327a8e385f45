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
    return common::devicePixelRect(shape.left(), shape.top(), shape.width(), shape.height(),
                                   context.surface.devicePixelRatio());
}

} // namespace capture
