#pragma once

#include <QList>
#include <QRect>

namespace capture {

// The 1 px outline of the ellipse inscribed in `box`, as rectangles of
// whole pixels that never leave the box.
//
// Qt's aliased ellipse is not used: its 1 px outline of a flat box (14 x 4,
// 40 x 6, 60 x 3 at a pixel ratio of 1) reaches up to 4 px past the box's
// left and right, where the overlay repaints nothing, so the window lacked
// pixels the picture had.
//
// The outline is the edge of the filled ellipse: a pixel is filled when its
// centre lies inside the ellipse that touches the box's four sides (tested
// in whole numbers, so the outline is exactly symmetric), and it is outline
// when it is filled and a pixel beside it above, below, left or right is
// not. Every row keeps its middle pixel and every column its middle pixel
// so that a box a few pixels thin still shows an outline touching all four
// sides. For boxes that are not flat it lies within a pixel of Qt's outline
// (25 x 9 and 77 x 41 are the same pixels).
QList<QRect> ellipseOutline(const QRect& box);

} // namespace capture
