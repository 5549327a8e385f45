#pragma once

#include <QString>

namespace platform::wayland {

// Which output the user works on, in a Wayland session. A client learns
// where the pointer is only while it is over one of its own surfaces, so
// the pointer's last known place is stale whenever the capture comes from
// a shortcut or a command run elsewhere. The compositor knows: it maps a
// new window on the output the user works on (sway: the focused one;
// GNOME and KDE: the one with the pointer or the focus). The probe shows
// one-pixel transparent windows, waits until the compositor has shown them
// and told which output they entered, and hides them again.
//
// Returns the Qt screen name of that output, or an empty name when the
// compositor said nothing within `timeoutMs`.
QString probeFocusedOutput(int timeoutMs);

} // namespace platform::wayland
