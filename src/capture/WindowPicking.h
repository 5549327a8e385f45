#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

namespace capture {

// The rectangle a click picks while no region is chosen: the topmost window
// frame under the pointer, cut to the monitor, in the monitor's own
// coordinates (its top-left corner is 0, 0, as in the overlay). Over the
// bare desktop, or a stack that is empty because the window system hides
// other windows (Wayland), it is the whole monitor.
//
// `framesBottomToTop` are the frames of the mapped windows as the window
// system stacked them at the moment of the freeze, lowest first, in the same
// coordinates as `monitor` and `pointer`. Frames are taken then, not at the
// click: the overlay shows the frozen picture, and a window that moved since
// must not be picked where it no longer shows.
QRect windowRectUnderPointer(const std::vector<QRect>& framesBottomToTop, const QRect& monitor,
                             QPoint pointer);

} // namespace capture
