#pragma once

#include <QRgb>

namespace capture {

// The overlay's look: the sizes of its bars, labels and handles, and its two
// colours, shared by the pieces that draw or place them.
//
// Sizes in logical pixels. The toolbar's width is a third of a pixel over
// 241: its placement beside the region keeps that fraction (a region at the
// left edge 200 px wide puts the bar at 0, not at -41), and the bar itself is
// 241 px wide once rounded.
inline constexpr float kToolbarWidth = 241.0f + 1.0f / 3.0f;
inline constexpr float kToolbarHeight = 26.0f;
inline constexpr float kPropertyBarHeight = 37.0f + 1.0f / 3.0f;
inline constexpr float kSizeLabelWidth = 185.0f;
inline constexpr float kColorLabelWidth = 175.0f;
inline constexpr float kLabelHeight = 17.0f;
inline constexpr float kHandleSize = 4.0f;
inline constexpr QRgb kRegionColor = qRgb(0, 122, 236);
inline constexpr QRgb kBarBackColor = qRgb(222, 238, 255);

} // namespace capture
