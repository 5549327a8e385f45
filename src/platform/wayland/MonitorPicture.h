#pragma once

#include "platform/Monitor.h"

#include <QImage>

namespace platform::wayland {

// A compositor's picture of one output at the monitor's device pixels and
// ratio, as the overlay shows it one to one. A compositor that scales by a
// fraction draws the output at its own size, where Qt 6.4 rounds the ratio
// up to a whole number and sizes the monitor by it: such a picture is
// resampled. Qt rounds each side on its own, so a pixel apart is the same
// scale, and is cut rather than resampled.
QImage fitToMonitor(QImage picture, const Monitor& monitor);

} // namespace platform::wayland
