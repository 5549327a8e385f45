#pragma once

#include <QColor>
#include <QRect>

#include <cmath>
#include <cstdint>

namespace platform {

// The button control keeps its sizes and positions in twips, 15 to a pixel
// at the standard setting.
inline constexpr int kTwipsPerPixel = 15;

// Float-to-integer conversion as the program does it everywhere: the nearest
// integer, halves going to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline std::int32_t cint(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

// The device pixels a rectangle of logical pixels covers at `ratio`: each
// edge (the right and bottom ones summed in single precision) scaled and
// then converted as above. The region's outline, its size label and its copy
// all take their pixels from here: with a ratio of 2 a pointer lands on half
// pixels, and each of them rounding in its own way framed one device column
// that was not copied.
inline QRect devicePixelRect(float left, float top, float width, float height, double ratio) {
    const std::int32_t l = cint(left * ratio);
    const std::int32_t t = cint(top * ratio);
    const std::int32_t r = cint(static_cast<double>(left + width) * ratio);
    const std::int32_t b = cint(static_cast<double>(top + height) * ratio);
    return QRect(l, t, r - l, b - t);
}

inline constexpr double twipsToPixels(double twips) {
    return twips / kTwipsPerPixel;
}
inline constexpr double pixelsToTwips(double pixels) {
    return pixels * kTwipsPerPixel;
}

// A colour as 0x00BBGGRR: the unit the button control's property bag stores
// its colours in. Everything else carries QColor or QRgb.
using Rgb = std::uint32_t;
inline constexpr Rgb rgb(int r, int g, int b) {
    return static_cast<Rgb>(r) | (static_cast<Rgb>(g) << 8) | (static_cast<Rgb>(b) << 16);
}
inline QColor toQColor(Rgb color) {
    return QColor(static_cast<int>(color & 0xff), static_cast<int>((color >> 8) & 0xff),
                  static_cast<int>((color >> 16) & 0xff));
}

} // namespace platform
