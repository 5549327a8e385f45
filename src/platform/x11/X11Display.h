#pragma once

#include <QString>

namespace platform::x11 {

// Checks before any window is made that an X11 display can be reached, so the
// program can say so in one line instead of aborting inside Qt. Returns an
// empty string when it can, otherwise the reason.
QString x11DisplayProblem();

} // namespace platform::x11
