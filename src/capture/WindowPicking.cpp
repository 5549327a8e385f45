/*
 * Scans the frozen stack from the top down for the first frame, clipped to the monitor, that holds
 * the pointer, then shifts it so the monitor's corner is 0, 0.
 */
#include "capture/WindowPicking.h"

namespace capture {

QRect windowRectUnderPointer(const std::vector<QRect>& framesBottomToTop, const QRect& monitor,
                             QPoint pointer) {
    const QRect wholeMonitor(QPoint(0, 0), monitor.size());
    for (auto frame = framesBottomToTop.rbegin(); frame != framesBottomToTop.rend(); ++frame) {
        const QRect visible = frame->intersected(monitor);
        if (visible.contains(pointer)) {
            return visible.translated(-monitor.topLeft());
        }
    }
    return wholeMonitor;
}

} // namespace capture
