#pragma once

#include <QSize>

namespace platform::wayland {

// The scale a compositor shows an output at, found from the output's pixels
// and its size on the desktop. Qt 6.4 cannot tell it: it knows only
// wl_output's whole-number scale, 2 for an output at 1.25 or at 1.5.
//
// The compositor sizes an output on the desktop as its pixels over its
// scale cut to whole pixels (wlroots truncates: 1366 x 768 at 1.25 is
// 1092 x 614; KWin rounds), so the quotient of the two sizes is off by up to
// a pixel's worth. Scales come in 120ths, as the fractional-scale protocol
// carries them: the answer is the 120th that gives the desktop size on both
// sides, the roundest one (2 before 241/120) where a small output leaves
// several. When none fits (the picture is not of this output), the
// quotient of the longer side.
qreal outputScale(QSize pixels, QSize logical);

} // namespace platform::wayland
