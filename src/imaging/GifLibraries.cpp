/*
 * Opens libimagequant and libcgif at run time by soname and looks up each entry point the GIF
 * encoder calls, filling a GifLibraries table of function pointers. gifLibraries() runs the
 * opening once and keeps its result in a function-local static. A failure is logged once and never
 * retried, and every later call then returns null at once. A success hands out the same table for
 * the rest of the program's life.
 */
#include "imaging/GifLibraries.h"

#include "common/LogCategories.h"

#include <QLibrary>
#include <optional>

namespace imaging {

namespace {

// The sonames of the versions the build compiled against.
constexpr int kImageQuantAbi = 0;
constexpr int kCgifAbi = 0;

template <typename Function> bool resolve(QLibrary& library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

std::optional<GifLibraries> open() {
    static QLibrary imageQuant(QStringLiteral("imagequant"), kImageQuantAbi);
    static QLibrary cgif(QStringLiteral("cgif"), kCgifAbi);
    // Loading stops at the first library that fails, so cgif is not loaded when imagequant cannot
    // be.
    for (QLibrary* library : {&imageQuant, &cgif}) {
        if (!library->load()) {
            qCWarning(lcSave) << "GIF encoder unavailable:" << library->errorString();
            return std::nullopt;
        }
    }
    GifLibraries found{};
    // The && chain stops at the first missing name, and the partly filled table is then dropped.
    const bool complete =
        resolve(imageQuant, "liq_attr_create", found.attrCreate) &&
        resolve(imageQuant, "liq_attr_destroy", found.attrDestroy) &&
        resolve(imageQuant, "liq_set_max_colors", found.setMaxColors) &&
        resolve(imageQuant, "liq_set_speed", found.setSpeed) &&
        resolve(imageQuant, "liq_image_create_rgba_rows", found.imageCreateRgbaRows) &&
        resolve(imageQuant, "liq_image_destroy", found.imageDestroy) &&
        resolve(imageQuant, "liq_image_quantize", found.imageQuantize) &&
        resolve(imageQuant, "liq_result_destroy", found.resultDestroy) &&
        resolve(imageQuant, "liq_set_dithering_level", found.setDitheringLevel) &&
        resolve(imageQuant, "liq_write_remapped_image", found.writeRemappedImage) &&
        resolve(imageQuant, "liq_get_palette", found.getPalette) &&
        resolve(cgif, "cgif_newgif", found.newGif) &&
        resolve(cgif, "cgif_addframe", found.addFrame) && resolve(cgif, "cgif_close", found.close);
    if (!complete) {
        qCWarning(lcSave)
            << "GIF encoder unavailable: a function is missing from libimagequant or libcgif";
        return std::nullopt;
    }
    return found;
}

} // namespace

const GifLibraries* gifLibraries() {
    static const std::optional<GifLibraries> libraries = open();
    return libraries ? &*libraries : nullptr;
}

} // namespace imaging
