/*
 * Hides both bars and the region outline, then returns the picture context.copyRect gives for the
 * outline's bounds.
 */
#include "capture/RegionCopy.h"

#include "capture/OverlayContext.h"
#include "platform/EventLoop.h"
#include "platform/Units.h"

#include <QWidget>

namespace capture {

QImage copyRegionToClipboard(OverlayContext& context) {
    auto& controls = context.controls;
    controls.toolbar.hide();
    controls.propertyBar.hide();
    // The pause and event pass let the hidden bars disappear before the pixels are read.
    platform::sleepMs(10);
    platform::processPendingEvents();
    controls.regionOutline.hide();
    const auto& shape = controls.regionOutline;
    const int left = platform::cint(shape.left());
    const int top = platform::cint(shape.top());
    // Right and bottom round left plus width, so left 10.2 and width 20.4 give 10 and 31.
    const int right = platform::cint(shape.left() + shape.width());
    const int bottom = platform::cint(shape.top() + shape.height());
    return context.copyRect(left, top, right, bottom);
}

} // namespace capture
