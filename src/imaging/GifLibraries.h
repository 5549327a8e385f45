#pragma once

#include <cgif.h>

extern "C" {
#include <libimagequant.h>
}

namespace imaging {

// libimagequant and libcgif are opened at the first GIF save rather than at
// start: linked, they were mapped and relocated in a program that sits in
// the tray and rarely writes a GIF, about 90 kB of its idle memory
// (docs/PERFORMANCE.md). Once opened they stay open.
struct GifLibraries {
    decltype(&::liq_attr_create) attrCreate;
    decltype(&::liq_attr_destroy) attrDestroy;
    decltype(&::liq_set_max_colors) setMaxColors;
    decltype(&::liq_set_speed) setSpeed;
    decltype(&::liq_image_create_rgba_rows) imageCreateRgbaRows;
    decltype(&::liq_image_destroy) imageDestroy;
    decltype(&::liq_image_quantize) imageQuantize;
    decltype(&::liq_result_destroy) resultDestroy;
    decltype(&::liq_set_dithering_level) setDitheringLevel;
    decltype(&::liq_write_remapped_image) writeRemappedImage;
    decltype(&::liq_get_palette) getPalette;
    decltype(&::cgif_newgif) newGif;
    decltype(&::cgif_addframe) addFrame;
    decltype(&::cgif_close) close;
};

// The libraries' entry points, or nothing when either cannot be opened
// (the reason goes to the log). Opened once, on the first call.
const GifLibraries* gifLibraries();

} // namespace imaging
