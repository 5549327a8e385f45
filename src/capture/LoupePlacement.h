#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>

namespace capture {

// The loupe shows a square of the frozen picture around the pixel under the
// pointer, enlarged without smoothing so each pixel is a clear block: 15
// pixels across (an odd count, so the pointer's pixel is the centre one) at
// 8 times, 120 px on screen, small enough to sit beside the pointer without
// hiding what the user is aiming at.
inline constexpr int kLoupeSourcePixels = 15;
inline constexpr int kLoupeZoom = 8;
inline constexpr int kLoupeSide = kLoupeSourcePixels * kLoupeZoom;
// Space kept between the pointer and the loupe's nearest corner, so the
// pointer's own shape never lies on it either.
inline constexpr int kLoupeGap = 20;

// The pixels the loupe enlarges: kLoupeSourcePixels square, centred on the
// pixel under the pointer. Parts beyond the picture show as empty.
QRect loupeSourceRect(QPoint pixel);

// Where the loupe (of `size`) goes for a pointer at `pointer`, inside
// `screen`: below and right of the pointer, `gap` away, or on the other side
// in either direction where that would leave the screen. It lies wholly on
// one side of the pointer at least in one direction, so it never covers the
// pointer's pixel, unless the screen is too small to hold it beside the
// pointer either way.
QRect placeLoupe(QPoint pointer, QSize size, const QRect& screen, int gap = kLoupeGap);

// The colour as the loupe prints it and C copies it: "#RRGGBB", upper case.
QString loupeColorText(QRgb color);

} // namespace capture
