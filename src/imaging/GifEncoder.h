#pragma once

#include "imaging/ImageEncoders.h"

namespace imaging {

// GIF, which Qt cannot write: libimagequant picks the 256 colours that suit
// the picture and dithers towards them, libcgif writes the file. A picture
// of at most 256 colours keeps them exactly. The picture must be in
// RGBX8888 (bytes R, G, B, 255).
EncodeStatus encodeGif(const QImage& rgbx, QIODevice& device);

} // namespace imaging
