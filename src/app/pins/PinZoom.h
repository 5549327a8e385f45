#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace app::pins {

// How a pinned window's picture may be scaled and faded: pure rules, so the
// window only applies them.
//
// The zoom goes in fixed steps rather than a factor per wheel notch, so that
// 100 % is always reached exactly again (a picture at 100 % is pixel for
// pixel), and the steps are about a quarter apart so that a few notches
// cover the range.
inline constexpr int kZoomSteps[] = {10,  15,  20,  25,  33,  50,  67,  80,  100,
                                     125, 150, 200, 250, 300, 400, 500, 600, 800};
inline constexpr int kNoZoomPercent = 100;
// Never quite invisible: a pinned window at 20 % can still be found, and
// clicked, on any background.
inline constexpr int kMinOpacityPercent = 20;
inline constexpr int kOpacityStepPercent = 10;

// The step `notches` wheel notches away from `percent` (positive: larger),
// stopping at the first and last step. A percent between steps moves to the
// next step in that direction.
int zoomStep(int percent, int notches);

// The opacity `notches` steps of 10 % away, within 20 % to 100 %.
int opacityStep(int percent, int notches);

// The size of a picture of `picture` device pixels shown at `percent`,
// in the window's logical pixels (`ratio` device pixels each); never less
// than one pixel.
QSize zoomedSize(QSize picture, qreal ratio, int percent);

// Where the picture's area goes when it is zoomed to `newSize` around the
// pointer at `pointer` (global coordinates), so that the picture's point
// under the pointer stays under it. `area` is the picture's area on screen
// now.
QRect zoomAround(const QRect& area, QPoint pointer, QSize newSize);

} // namespace app::pins
