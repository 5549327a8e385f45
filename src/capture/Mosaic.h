#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>

namespace capture {

// A mosaic that cannot be undone. Pixelation (each block the average of the
// pixels it covers) keeps enough of the text under it for the public tools
// that recover pixelated text. Here no covered pixel is ever read: each
// block takes its colour from the pixels just outside the rectangle (the
// rows above and below its column, the columns left and right of its row,
// weighted by nearness), plus a small keyed jitter so that it reads as a
// mosaic. Whatever lies under the rectangle, the blocks come out the same.
//
// All sizes are device pixels of `picture`: the blocks are as crisp at a
// ratio of 2 as at 1.

// The key the overlay's mosaics use. It is fixed: the same drag over
// different content then gives the same blocks, run after run, which is what
// shows that nothing under them is kept.
inline constexpr std::uint32_t kMosaicKey = 0x5a3c96e1u;

// The block size for a rectangle: 8 px at least, larger for larger areas
// (about a twentieth of the rectangle's geometric mean side).
int mosaicBlockSize(QSize area);

// The mosaic for `area` (clipped to the picture) as a picture of the area's
// size, drawn from `picture`'s pixels outside it and from `key`, which varies
// the jitter between overlays. A picture without pixels around the area
// (the area covers it) gives a flat grey.
QImage mosaicFor(const QImage& picture, const QRect& area, std::uint32_t key);

} // namespace capture
