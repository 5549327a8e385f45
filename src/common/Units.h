#pragma once

#include <QRect>

#include <cmath>
#include <cstdint>

namespace common {

// Float-to-integer conversion as the program does it everywhere: the nearest
// integer, halves going to the even neighbour (2.5 -> 2, 3.5 -> 4), which is
// what std::nearbyint does in the default rounding mode.
inline std::int32_t roundHalfEven(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

// Where the logical and the device grids do not line up (a ratio of 1.25 or
// 1.5), a logical coordinate x stands for the device edge nearest to
// x * ratio, halves going to the even one (roundHalfEven). The overlay keeps
// the pointer at x = p / ratio for the device pixel p it is on, so the rule
// gives back p exactly (the float error is far below half a pixel), and a
// logical position Qt rounded to a whole pixel goes to one of the two device
// pixels it lies between, the same one for the loupe, the region's corner and
// the window picked. Nothing is ever taken beyond the monitor's own pixels:
// callers cut what they read to the picture's rectangle.

// The device pixel under a logical position at `ratio`: the rule above.
inline std::int32_t devicePixelOf(double logical, double ratio) {
    return roundHalfEven(logical * ratio);
}

// The device pixels a rectangle of logical pixels covers at `ratio`: each
// edge (the right and bottom ones summed in single precision) scaled and
// then converted as above. The region's outline, its size label and its copy
// all take their pixels from here: with a ratio of 2 a pointer lands on half
// pixels, and one rule for all three keeps the outline framing exactly the
// columns the copy holds.
inline QRect devicePixelRect(float left, float top, float width, float height, double ratio) {
    const std::int32_t l = roundHalfEven(left * ratio);
    const std::int32_t t = roundHalfEven(top * ratio);
    const std::int32_t r = roundHalfEven(static_cast<double>(left + width) * ratio);
    const std::int32_t b = roundHalfEven(static_cast<double>(top + height) * ratio);
    return QRect(l, t, r - l, b - t);
}

} // namespace common
