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
