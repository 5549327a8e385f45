#pragma once

#include "unshipped/Picture.h"

#include <QImage>

namespace unshipped::controls {

// Cutting a button's strip of faces into cell pictures.

// HIMETRIC units per pixel as the control counts them: a little more than
// 2540 / 96 = 26.458333. Cell sizes are worked out with this figure, not the
// exact one, so a strip drawn for the control gets the cells it was made for.
inline constexpr double kHimetricPerPixel = 26.45836;

// The width of one cell in pixels: the strip's HIMETRIC width over five
// cells for a push button (`Style` 0) and over ten for any other style,
// rounded to the nearest pixel, a half to the even neighbour.
int FrameWidth(const unshipped::Picture& strip, qint32 style);
// The height of the strip (and every cell) in pixels, rounded likewise.
int FrameHeight(const unshipped::Picture& strip);

// Copies the w x h rectangle at (x, y) of `source` into a new picture, pixel
// for pixel. What lies outside the source comes out black. Every picture is
// true colour here, so an indexed source keeps its colours through its own
// colour table and no system palette is involved. No picture when w or h is
// not positive.
unshipped::Picture CapturePicture(const QImage& source, int x, int y, int w, int h);

// Wraps a bitmap as a picture object that owns it.
unshipped::Picture BitmapToPicture(QImage bitmap);

} // namespace unshipped::controls
