#pragma once

#include <QString>

namespace platform::wayland {

// Checks before any window is made that the compositor named by
// WAYLAND_DISPLAY answers on its socket, the way libwayland finds it (an
// absolute path, or a name in XDG_RUNTIME_DIR). Returns an empty string
// when it does, otherwise the reason. A WAYLAND_DISPLAY left behind by a
// session that has ended (an ssh or tmux shell kept from it) names a socket
// that is gone or that nobody accepts on any more.
QString waylandDisplayProblem();

} // namespace platform::wayland
