#pragma once

#include "platform/MonitorLayout.h"

struct xcb_connection_t;

namespace platform::x11 {

// Each monitor's size in device pixels as RandR has it: the monitors Qt's
// screens are made from (RandR 1.5), found by name, or by their top-left
// corner where a name differs. Qt's logical size cannot give it back at a
// fractional ratio: 2560 / 1.5 is stored as 1707, and 1366 / 1.25 as 1093.
// Nothing where the server has no RandR 1.5.
MonitorPixels randrMonitorPixels(xcb_connection_t* connection);

} // namespace platform::x11
