/*
 * Encodes an RGBA image as a single-frame GIF. libimagequant reduces it to at most 256 colours
 * with full dithering, giving one palette index per pixel. libcgif then writes the palette and the
 * indices through a callback into the given QIODevice. Every library object is freed by an owning
 * pointer or by cgif_close, and each library error maps to an EncodeFailure that keeps the
 * device's error text for write failures.
 */
#include "platform/GifEncoder.h"

#include <QIODevice>
#include <cgif.h>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

extern "C" {
#include <libimagequant.h>
}

namespace platform {

namespace {

// One deleter type serves all three libimagequant handles; overload resolution picks the matching
// destroy function.
struct LiqDeleter {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
    void operator()(liq_image* image) const { liq_image_destroy(image); }
    void operator()(liq_result* result) const { liq_result_destroy(result); }
};
template <typename T> using LiqPtr = std::unique_ptr<T, LiqDeleter>;

// libimagequant's speed 1 to 10 trades palette quality for time. At its
// default (4) a 1920 x 1080 desktop took well over the half second a save
// may take; at 8 the palette is still chosen from the whole picture.
constexpr int kQuantizeSpeed = 8;
constexpr float kFullDithering = 1.0f;

// Out of memory gets its own failure with no text; any other code is reported by its number.
EncodeStatus quantizeFailure(liq_error error) {
    if (error == LIQ_OUT_OF_MEMORY) {
        return {EncodeFailure::OutOfMemory, {}};
    }
    return {EncodeFailure::EncoderFailed,
            QStringLiteral("libimagequant error %1").arg(static_cast<int>(error))};
}

// libcgif's write callback: the context is the QIODevice, and anything short of a full write
// returns -1 instead of 0.
int writeToDevice(void* context, const std::uint8_t* data, const std::size_t count) {
    auto* device = static_cast<QIODevice*>(context);
    const auto size = static_cast<qint64>(count);
    return device->write(reinterpret_cast<const char*>(data), size) == size ? 0 : -1;
}

} // namespace

EncodeStatus encodeGif(const QImage& rgba, QIODevice& device) {
    const int width = rgba.width();
    const int height = rgba.height();
    // A GIF stores its size in two 16-bit fields.
    if (width > std::numeric_limits<std::uint16_t>::max() ||
        height > std::numeric_limits<std::uint16_t>::max()) {
        return {EncodeFailure::TooLarge, {}};
    }

    LiqPtr<liq_attr> attr(liq_attr_create());
    if (!attr) {
        return {EncodeFailure::OutOfMemory, {}};
    }
    // A GIF palette holds at most 256 entries, which is what lets each pixel fit in one index
    // byte.
    liq_set_max_colors(attr.get(), 256);
    liq_set_speed(attr.get(), kQuantizeSpeed);

    // A pointer per scan line lets libimagequant read the QImage in place, padding between lines
    // included, so the scan lines are passed unconverted and must already be 4-byte RGBA.
    std::vector<void*> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // libimagequant only reads the pixels.
        rows[static_cast<std::size_t>(y)] = const_cast<uchar*>(rgba.constScanLine(y));
    }
    // libimagequant keeps the row pointers, so `rows` is declared before `image` and therefore
    // outlives it.
    LiqPtr<liq_image> image(liq_image_create_rgba_rows(attr.get(), rows.data(), width, height, 0));
    if (!image) {
        return {EncodeFailure::OutOfMemory, {}};
    }
    liq_result* rawResult = nullptr;
    if (const liq_error error = liq_image_quantize(image.get(), attr.get(), &rawResult);
        error != LIQ_OK) {
        return quantizeFailure(error);
    }
    LiqPtr<liq_result> result(rawResult);
    liq_set_dithering_level(result.get(), kFullDithering);

    // One index byte per pixel: 1920 x 1080 needs 2,073,600 bytes, and size_t arithmetic keeps the
    // product from overflowing int.
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height));
    if (const liq_error error =
            liq_write_remapped_image(result.get(), image.get(), indices.data(), indices.size());
        error != LIQ_OK) {
        return quantizeFailure(error);
    }
    // The palette is complete only after remapping, which refines it.
    const liq_palette* palette = liq_get_palette(result.get());
    // libcgif takes the palette as packed RGB triples, three bytes per entry, so libimagequant's
    // alpha is dropped.
    std::vector<std::uint8_t> colours(static_cast<std::size_t>(palette->count) * 3);
    for (unsigned i = 0; i < palette->count; ++i) {
        colours[i * 3] = palette->entries[i].r;
        colours[i * 3 + 1] = palette->entries[i].g;
        colours[i * 3 + 2] = palette->entries[i].b;
    }

    CGIF_Config config{};
    config.pGlobalPalette = colours.data();
    config.numGlobalPaletteEntries = static_cast<std::uint16_t>(palette->count);
    config.width = static_cast<std::uint16_t>(width);
    config.height = static_cast<std::uint16_t>(height);
    config.pWriteFn = writeToDevice;
    config.pContext = &device;
    CGIF* gif = cgif_newgif(&config);
    if (!gif) {
        return {EncodeFailure::WriteFailed, device.errorString()};
    }
    CGIF_FrameConfig frame{};
    frame.pImageData = indices.data();
    const int added = cgif_addframe(gif, &frame);
    const int closed = cgif_close(gif); // frees the encoder whatever happened
    // The frame's error takes precedence; the close result is reported only when the frame was
    // added.
    const int status = added != CGIF_OK ? added : closed;
    switch (status) {
    case CGIF_OK:
        return {};
    case CGIF_EWRITE:
    case CGIF_ECLOSE:
        return {EncodeFailure::WriteFailed, device.errorString()};
    case CGIF_EALLOC:
        return {EncodeFailure::OutOfMemory, {}};
    default:
        return {EncodeFailure::EncoderFailed, QStringLiteral("libcgif error %1").arg(status)};
    }
}

} // namespace platform
