#pragma once

#include <QRect>

namespace capture {

struct OverlayContext;

// The device pixels of the overlay's picture that the region covers: the
// pixels its outline frames, its size label counts and its copy holds.
QRect regionPixels(const OverlayContext& context);

} // namespace capture
