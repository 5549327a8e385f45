#pragma once

#include <QRect>

#include <cmath>
#include <cstdint>

namespace platform {

// Float-to-integer conversion as the program does it everywhere: the nearest
// integer, halves going to the even neighbour (2.5 -> 2, 3.5 -> 4), which is
// what std::nearbyint does in the default rounding mode.
inline std::int32_t roundHalfEven(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

// The device pixel edge nearest a logical edge at `ratio`, halves away from
// zero. This is how the compositor itself places a logical rectangle on an
// output: wlroots (sway) scales each edge and rounds it so (its scale_box),
// and the fractional-scale protocol sizes a surface's buffer by the same
// rule. At a whole ratio no edge falls on a half; at 1.5 every odd logical
// pixel does (101 is device 151.5, so 152).
inline std::int32_t deviceEdge(double logical, double ratio) {
    return static_cast<std::int32_t>(std::round(logical * ratio));
}

// The device pixels a rectangle of logical pixels covers at `ratio`: each
// edge (the right and bottom ones summed in single precision) taken to its
// device edge as above, so the width is the distance between the two
// rounded edges, never a rounded width. The region's outline, its size label
// and its copy all take their pixels from here: with a ratio of 2 a pointer
// lands on half pixels, and one rule for all three keeps the outline framing
// exactly the columns the copy holds. An edge at the far side of a picture
// whose logical size is not whole (1366 pixels at 1.25 are 1092.8) reaches
// the picture's last column.
inline QRect devicePixelRect(float left, float top, float width, float height, double ratio) {
    const std::int32_t l = deviceEdge(left, ratio);
    const std::int32_t t = deviceEdge(top, ratio);
    const std::int32_t r = deviceEdge(static_cast<double>(left + width), ratio);
    const std::int32_t b = deviceEdge(static_cast<double>(top + height), ratio);
    return QRect(l, t, r - l, b - t);
}

} // namespace platform
