#pragma once

#include <QImage>
#include <QString>

class QIODevice;

namespace imaging {

enum class ImageFormat { Png, Jpeg, Bmp, Gif, Tiff };

struct EncoderOptions {
    int jpegQuality = 80;
    bool tiffLzw = false; // TIFF pixels are written uncompressed unless asked
};

enum class EncodeFailure {
    None,
    EncoderMissing, // the codec is not installed (Qt's image format plugins)
    EmptyPicture,
    TooLarge, // beyond what the format can describe
    OutOfMemory,
    EncoderFailed, // the codec gave up for a reason of its own
    WriteFailed,   // the device refused the bytes; its error tells why
};

struct EncodeStatus {
    EncodeFailure failure = EncodeFailure::None;
    QString detail; // the codec's own words, when it has any
    bool ok() const { return failure == EncodeFailure::None; }
};

// Writes the picture's pixels, without alpha, to the device in the given
// format: PNG, BMP and TIFF lossless at 24 bits a pixel, JPEG at the given
// quality, GIF with 256 colours chosen for the picture and dithered.
EncodeStatus encodeImage(const QImage& picture, ImageFormat format, const EncoderOptions& options,
                         QIODevice& device);

// The zlib level of our PNG files. Qt's default (6) spends about twice the
// time of level 4 on a 1920 x 1080 desktop for a file only about 4 % smaller
// (bench/encode_bench.cpp); a screenshot is saved while the user waits.
inline constexpr int kPngZlibLevel = 4;

} // namespace imaging
