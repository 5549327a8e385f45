#pragma once

#include <QImage>

namespace platform::wayland {

// A screen copy of an output the compositor turns or mirrors
// (wl_output.transform, 0 to 7) comes as the output's buffer holds it,
// sideways for a monitor stood on its side. This is the picture as the user
// sees the output: each pixel moved, none resampled, so it stays the
// compositor's own pixels.
QImage uprightPicture(const QImage& copy, int transform);

} // namespace platform::wayland
