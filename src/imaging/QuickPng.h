#pragma once

#include <QByteArray>
#include <QImage>

namespace imaging {

// A picture as an 8-bit RGB PNG, written for the clipboard: another program
// fetches it through the X server, often uploads it, and a user waits on
// both ends.
//
// Measured on regions of the reference desktops (bench/encode_bench.cpp,
// 1920 x 1188 of the 3840 x 2160 picture): the Paeth filter on every row
// with libdeflate at level 2 gives 731 kB in about 50 ms, where Qt's
// writer takes 95 ms at zlib level 1 for 800 kB and 240 ms at its default
// level for 706 kB; an uncompressed PNG is 6.9 MB. Choosing a filter per
// row gains another 1 % for twice the time.
//
// Alpha is dropped: a screen has none. An empty QByteArray when the memory
// for the work cannot be had.
QByteArray encodeQuickPng(const QImage& picture);

} // namespace imaging
