#pragma once

#include <QImage>
#include <QRect>

namespace capture {

struct OverlayContext;

// Puts the region's pixels on the clipboard the way pinning, copy-and-exit
// and saving all do: bars hidden, 10 ms for the window system, pending
// repaints run, the outline hidden, then the region's rectangle is copied.
// Returns the copy, which stays the caller's whatever the clipboard does next.
QImage copyRegionToClipboard(OverlayContext& context);

// The device pixels of the overlay's picture that the region covers: the
// pixels its outline frames, its size label counts and its copy holds.
QRect regionPixels(const OverlayContext& context);

} // namespace capture
