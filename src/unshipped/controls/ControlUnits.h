#pragma once

#include "common/Units.h"

#include <QColor>
#include <cstdint>

namespace unshipped::controls {

// The button control keeps its sizes and positions in twips, 15 to a pixel
// at the standard setting.
inline constexpr int kTwipsPerPixel = 15;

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

} // namespace unshipped::controls
