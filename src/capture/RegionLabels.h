#pragma once

#include <QString>

namespace capture {

struct OverlayContext;
struct OverlayControls;

// The size text of the region, "320x200". Each number is written the way a
// single-precision value prints: no decimal point when whole, otherwise with
// its fraction, seven significant digits at most.
QString sizeText(float width, float height);

// The size text of the region as copied: its width and height in the
// overlay picture's device pixels, which at a ratio of 2 are twice its
// logical size and always whole.
QString regionSizeText(const OverlayContext& context);

// Puts the size label 2 px inside the region's top-left corner and the
// colour label 2 px below it (21 px below the region's top edge with the
// labels' 17 px height). Sizes and visibility stay as they are.
void placeLabels(OverlayControls& controls, float left, float top);

} // namespace capture
