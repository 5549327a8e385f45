#pragma once

#include "platform/Monitor.h"

#include <QImage>

namespace platform::wayland {

// A compositor's picture of one output, its pixels as they are, with the
// scale the compositor shows the output at as its ratio (OutputScale.h). Qt
// 6.4 sizes the monitor by a whole ratio, 2 for an output at 1.5, but the
// compositor draws the output at its own size: 1920 x 1080, not 2560 x 1440.
// The overlay works on these pixels, and every copy is cut from them, so a
// copy is the compositor's pixels at their own size at any scale.
QImage atOutputScale(QImage picture, const Monitor& monitor);

} // namespace platform::wayland
