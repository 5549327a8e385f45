/*
 * Encodes one image as a single-frame GIF through libraries opened at run time. A picture with at
 * most 256 distinct colours gets an exact palette; any other picture is quantised and dithered by
 * libimagequant. The indices and palette then go to libcgif, which writes through a callback into
 * the given QIODevice. Each error becomes an EncodeStatus, and LiqPtr releases the libimagequant
 * handles on every return path.
 */
#include "imaging/GifEncoder.h"

#include "imaging/GifLibraries.h"

#include <QIODevice>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

namespace imaging {

namespace {

// Only made once the libraries are open.
struct LiqDeleter {
    void operator()(liq_attr* attr) const { gifLibraries()->attrDestroy(attr); }
    void operator()(liq_image* image) const { gifLibraries()->imageDestroy(image); }
    void operator()(liq_result* result) const { gifLibraries()->resultDestroy(result); }
};
// Owns one libimagequant handle; unique_ptr never calls the deleter on null.
template <typename T> using LiqPtr = std::unique_ptr<T, LiqDeleter>;

// libimagequant's speed 1 to 10 trades palette quality for time. At its
// default (4) a 1920 x 1080 desktop took well over the half second a save
// may take; at 8 the palette is still chosen from the whole picture.
constexpr int kQuantizeSpeed = 8;
constexpr float kFullDithering = 1.0f;

// Running out of memory gets its own failure; any other libimagequant code is reported by its
// number.
EncodeStatus quantizeFailure(liq_error error) {
    if (error == LIQ_OUT_OF_MEMORY) {
        return {EncodeFailure::OutOfMemory, {}};
    }
    return {EncodeFailure::EncoderFailed,
            QStringLiteral("libimagequant error %1").arg(static_cast<int>(error))};
}

struct IndexedPicture {
    std::vector<std::uint8_t> indices;
    // The size divided by three gives the entry count handed to libcgif.
    std::vector<std::uint8_t> palette; // R, G, B per entry
};

// A picture of at most 256 colours (a dialog, a terminal, a flat toolbar)
// keeps its exact colours: libimagequant would round them through its gamma
// conversion and dither needlessly. Nothing when there are more colours.
std::optional<IndexedPicture> exactColours(const QImage& rgbx) {
    IndexedPicture result;
    result.indices.resize(static_cast<std::size_t>(rgbx.width()) *
                          static_cast<std::size_t>(rgbx.height()));
    std::unordered_map<std::uint32_t, std::uint8_t> indexOf;
    // A run of one colour skips the hash lookup and repeats the last index; haveLast stops the
    // first pixel from matching the zero start value.
    std::uint32_t lastColour = 0;
    std::uint8_t lastIndex = 0;
    bool haveLast = false;
    std::size_t out = 0;
    for (int y = 0; y < rgbx.height(); ++y) {
        const uchar* pixel = rgbx.constScanLine(y);
        for (int x = 0; x < rgbx.width(); ++x, pixel += 4) {
            // Bytes 0 to 2 of each four-byte pixel form a 24-bit key; the fourth byte is ignored,
            // so pixels that differ only there share an index.
            const std::uint32_t colour =
                (std::uint32_t{pixel[0]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[2];
            if (!haveLast || colour != lastColour) {
                auto it = indexOf.find(colour);
                if (it == indexOf.end()) {
                    // A 257th distinct colour ends the exact path; the partial result is dropped
                    // and quantisation takes over.
                    if (indexOf.size() == 256) {
                        return std::nullopt;
                    }
                    // Indices are handed out in first-seen order, from 0 to 255, matching the
                    // palette entries appended in that same order.
                    it = indexOf.emplace(colour, static_cast<std::uint8_t>(indexOf.size())).first;
                    result.palette.insert(result.palette.end(), {pixel[0], pixel[1], pixel[2]});
                }
                lastColour = colour;
                lastIndex = it->second;
                haveLast = true;
            }
            result.indices[out++] = lastIndex;
        }
    }
    return result;
}

// libimagequant picks the 256 colours that suit the picture best and dithers.
EncodeStatus quantize(const GifLibraries& liq, const QImage& rgbx, IndexedPicture& out) {
    const int width = rgbx.width();
    const int height = rgbx.height();
    LiqPtr<liq_attr> attr(liq.attrCreate());
    if (!attr) {
        return {EncodeFailure::OutOfMemory, {}};
    }
    // 256 is the most a one-byte index can address.
    liq.setMaxColors(attr.get(), 256);
    liq.setSpeed(attr.get(), kQuantizeSpeed);

    // One pointer per scan line, so libimagequant reads the QImage's own memory with no copy; rows
    // is declared before image, so it is destroyed after image.
    std::vector<void*> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // libimagequant only reads the pixels.
        rows[static_cast<std::size_t>(y)] = const_cast<uchar*>(rgbx.constScanLine(y));
    }
    LiqPtr<liq_image> image(liq.imageCreateRgbaRows(attr.get(), rows.data(), width, height, 0));
    if (!image) {
        return {EncodeFailure::OutOfMemory, {}};
    }
    liq_result* rawResult = nullptr;
    if (const liq_error error = liq.imageQuantize(image.get(), attr.get(), &rawResult);
        error != LIQ_OK) {
        return quantizeFailure(error);
    }
    // Wrapped only on success; on failure there is no result to free.
    LiqPtr<liq_result> result(rawResult);
    liq.setDitheringLevel(result.get(), kFullDithering);

    // One index byte per pixel in row order: width times height bytes.
    out.indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (const liq_error error = liq.writeRemappedImage(result.get(), image.get(),
                                                       out.indices.data(), out.indices.size());
        error != LIQ_OK) {
        return quantizeFailure(error);
    }
    // The palette is complete only after remapping, which refines it.
    const liq_palette* palette = liq.getPalette(result.get());
    out.palette.resize(static_cast<std::size_t>(palette->count) * 3);
    for (unsigned i = 0; i < palette->count; ++i) {
        out.palette[i * 3] = palette->entries[i].r;
        out.palette[i * 3 + 1] = palette->entries[i].g;
        out.palette[i * 3 + 2] = palette->entries[i].b;
    }
    return {};
}

// The libcgif write callback returns 0 when the whole block was written and -1 on a short or
// failed write.
int writeToDevice(void* context, const std::uint8_t* data, const std::size_t count) {
    auto* device = static_cast<QIODevice*>(context);
    const auto size = static_cast<qint64>(count);
    return device->write(reinterpret_cast<const char*>(data), size) == size ? 0 : -1;
}

} // namespace

EncodeStatus encodeGif(const QImage& rgbx, QIODevice& device) {
    const int width = rgbx.width();
    const int height = rgbx.height();
    // A GIF stores its size in two 16-bit fields.
    if (width > std::numeric_limits<std::uint16_t>::max() ||
        height > std::numeric_limits<std::uint16_t>::max()) {
        return {EncodeFailure::TooLarge, {}};
    }

    const GifLibraries* libraries = gifLibraries();
    if (!libraries) {
        return {EncodeFailure::EncoderFailed,
                QStringLiteral("libimagequant or libcgif cannot be opened")};
    }
    // The exact path runs first; only when it gives up is the picture quantised into a fresh
    // IndexedPicture.
    std::optional<IndexedPicture> indexed = exactColours(rgbx);
    if (!indexed) {
        indexed.emplace();
        if (const EncodeStatus status = quantize(*libraries, rgbx, *indexed); !status.ok()) {
            return status;
        }
    }

    CGIF_Config config{};
    // The palette and the indices live in indexed, which outlasts close().
    config.pGlobalPalette = indexed->palette.data();
    config.numGlobalPaletteEntries = static_cast<std::uint16_t>(indexed->palette.size() / 3);
    config.width = static_cast<std::uint16_t>(width);
    config.height = static_cast<std::uint16_t>(height);
    config.pWriteFn = writeToDevice;
    config.pContext = &device;
    CGIF* gif = libraries->newGif(&config);
    if (!gif) {
        return {EncodeFailure::WriteFailed, device.errorString()};
    }
    CGIF_FrameConfig frame{};
    frame.pImageData = indexed->indices.data();
    const int added = libraries->addFrame(gif, &frame);
    const int closed = libraries->close(gif); // frees the encoder whatever happened
    // An addFrame error wins over the close error: for example, CGIF_EALLOC from addFrame with
    // CGIF_ECLOSE from close reports OutOfMemory.
    const int status = added != CGIF_OK ? added : closed;
    switch (status) {
    case CGIF_OK:
        return {};
    // Write and close errors carry the device's own error text.
    case CGIF_EWRITE:
    case CGIF_ECLOSE:
        return {EncodeFailure::WriteFailed, device.errorString()};
    case CGIF_EALLOC:
        return {EncodeFailure::OutOfMemory, {}};
    default:
        return {EncodeFailure::EncoderFailed, QStringLiteral("libcgif error %1").arg(status)};
    }
}

} // namespace imaging
