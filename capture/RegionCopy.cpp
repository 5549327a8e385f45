#include "capture/RegionCopy.h"

#include "capture/OverlayContext.h"
#include "platform/EventLoop.h"

#include <QWidget>

namespace capture {

void copyRegionToClipboard(OverlayContext& context) {
    auto& controls = context.controls;
    if (controls.Picture1) {
        controls.Picture1->hide();
    }
    if (controls.Picture2) {
        controls.Picture2->hide();
    }
    platform::sleepMs(10);
    platform::processPendingEvents();
    controls.Shape1.hide();
    const auto& shape = controls.Shape1;
    const int left = platform::cint(shape.left());
    const int top = platform::cint(shape.top());
    const int right = platform::cint(shape.left() + shape.width());
    const int bottom = platform::cint(shape.top() + shape.height());
    context.scrnCap(left, top, right, bottom);
}

} // namespace capture
