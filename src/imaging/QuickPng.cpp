/*
 * Encodes a picture as an 8-bit RGB PNG built by hand. The picture is brought to RGB32, and each
 * row is unpacked to three bytes a pixel and Paeth-filtered against the row before it. The whole
 * filtered buffer is compressed as one zlib stream by libdeflate, and the result is wrapped in
 * IHDR, IDAT and IEND chunks after the signature. Any alpha is dropped. A null picture, a failed
 * conversion, an allocation failure or a failed compression all give an empty byte array.
 */
#include "imaging/QuickPng.h"

#include <libdeflate.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace imaging {

namespace {

// libdeflate's level 2: within 1 % of levels 3 and 4 on screen pictures, and
// the fastest of the three.
constexpr int kDeflateLevel = 2;
constexpr int kBytesPerPixel = 3;
constexpr char kPaeth = 4;
constexpr std::array<char, 8> kSignature{'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};

// PNG stores its integers most significant byte first: 1920 becomes 00 00 07 80.
void appendBigEndian(QByteArray& out, std::uint32_t value) {
    const std::array<char, 4> bytes{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                                    static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes.data(), bytes.size());
}

// The length counts only the data, while the CRC covers the four type bytes and the data, hence
// the checksum runs from start over size + 4 bytes.
void appendChunk(QByteArray& out, const char* type, const void* data, std::size_t size) {
    appendBigEndian(out, static_cast<std::uint32_t>(size));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto* checked = reinterpret_cast<const unsigned char*>(out.constData() + start);
    appendBigEndian(out, libdeflate_crc32(0, checked, size + 4));
}

// Ties go to left, then up. Example: left 10, up 20 and upLeft 15 give an estimate of 15 and
// distances 5, 5 and 0, so upLeft (15) is the prediction.
unsigned char paethPredictor(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) {
        return static_cast<unsigned char>(left);
    }
    return static_cast<unsigned char>(toUp <= toUpLeft ? up : upLeft);
}

// One row of 8-bit RGB, Paeth-filtered against the row above (zeros above
// the first row), written after its filter byte.
void filterRow(const unsigned char* row, const unsigned char* above, std::size_t size,
               unsigned char* out) {
    *out++ = kPaeth;
    for (std::size_t i = 0; i < size; ++i) {
        const bool first = i < kBytesPerPixel;
        const int left = first ? 0 : row[i - kBytesPerPixel];
        const int upLeft = first ? 0 : above[i - kBytesPerPixel];
        // The subtraction wraps modulo 256 through the cast, as the decoder's addition does. For
        // the first pixel of a row, left and upLeft count as 0.
        out[i] = static_cast<unsigned char>(row[i] - paethPredictor(left, above[i], upLeft));
    }
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};

} // namespace

QByteArray encodeQuickPng(const QImage& source) {
    if (source.isNull()) {
        return {};
    }
    const QImage picture = source.format() == QImage::Format_RGB32
                               ? source
                               : source.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) {
        return {};
    }
    const auto width = static_cast<std::size_t>(picture.width());
    const auto height = static_cast<std::size_t>(picture.height());
    const std::size_t rowBytes = width * kBytesPerPixel;
    try {
        // Each row takes one filter byte before its pixel bytes.
        std::vector<unsigned char> filtered((rowBytes + 1) * height);
        std::vector<unsigned char> row(rowBytes);
        std::vector<unsigned char> above(rowBytes, 0);
        for (std::size_t y = 0; y < height; ++y) {
            const auto* pixels =
                reinterpret_cast<const QRgb*>(picture.constScanLine(static_cast<int>(y)));
            for (std::size_t x = 0; x < width; ++x) {
                row[x * 3] = static_cast<unsigned char>(qRed(pixels[x]));
                row[x * 3 + 1] = static_cast<unsigned char>(qGreen(pixels[x]));
                row[x * 3 + 2] = static_cast<unsigned char>(qBlue(pixels[x]));
            }
            filterRow(row.data(), above.data(), rowBytes, filtered.data() + y * (rowBytes + 1));
            // The row just filtered becomes the next row's "above"; the old above buffer is
            // overwritten on the next pass.
            row.swap(above);
        }
        // Freeing the row buffers, and later the filtered data, before the next large allocation
        // keeps the peak memory lower.
        std::vector<unsigned char>().swap(row);
        std::vector<unsigned char>().swap(above);

        const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
            libdeflate_alloc_compressor(kDeflateLevel));
        if (!compressor) {
            return {};
        }
        std::vector<unsigned char> deflated(
            libdeflate_zlib_compress_bound(compressor.get(), filtered.size()));
        const std::size_t deflatedSize = libdeflate_zlib_compress(
            compressor.get(), filtered.data(), filtered.size(), deflated.data(), deflated.size());
        // libdeflate returns 0 when the output does not fit.
        if (deflatedSize == 0) {
            return {};
        }
        std::vector<unsigned char>().swap(filtered);

        QByteArray header;
        appendBigEndian(header, static_cast<std::uint32_t>(width));
        appendBigEndian(header, static_cast<std::uint32_t>(height));
        // 8 bits a channel, RGB, deflate, one filter byte a row, not interlaced.
        header.append("\x08\x02\x00\x00\x00", 5);
        QByteArray png;
        // The fixed overhead is 57 bytes: 8 of signature, 12 of length, type and CRC for each of
        // the three chunks, and 13 of header.
        png.reserve(static_cast<qsizetype>(deflatedSize) + 64);
        png.append(kSignature.data(), kSignature.size());
        appendChunk(png, "IHDR", header.constData(), static_cast<std::size_t>(header.size()));
        appendChunk(png, "IDAT", deflated.data(), deflatedSize);
        appendChunk(png, "IEND", nullptr, 0);
        return png;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace imaging
