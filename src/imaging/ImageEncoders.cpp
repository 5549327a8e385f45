#include "imaging/ImageEncoders.h"

#include "imaging/GifEncoder.h"

#include <QIODevice>
#include <QImageWriter>

namespace imaging {

namespace {

// Qt's PNG handler takes a compression ratio of 0 to 100 and turns it into
// the zlib level ratio * 9 / 91 (integer division).
constexpr int pngCompressionRatio(int zlibLevel) {
    return (zlibLevel * 91 + 8) / 9;
}
static_assert(pngCompressionRatio(kPngZlibLevel) * 9 / 91 == kPngZlibLevel);

EncodeStatus writeWithQt(const QImage& picture, const QByteArray& format,
                         const EncoderOptions& options, QIODevice& device) {
    QImageWriter writer(&device, format);
    if (!writer.canWrite()) {
        if (writer.error() == QImageWriter::UnsupportedFormatError) {
            return {EncodeFailure::EncoderMissing, writer.errorString()};
        }
        return {EncodeFailure::WriteFailed, device.errorString()};
    }
    if (format == "png") {
        writer.setCompression(pngCompressionRatio(kPngZlibLevel));
    } else if (format == "jpeg") {
        writer.setQuality(options.jpegQuality);
    } else if (format == "tiff") {
        // Qt's TIFF handler: 0 is no compression, 1 is LZW.
        writer.setCompression(options.tiffLzw ? 1 : 0);
    }
    if (writer.write(picture)) {
        return {};
    }
    if (writer.error() == QImageWriter::DeviceError) {
        return {EncodeFailure::WriteFailed, device.errorString()};
    }
    return {EncodeFailure::EncoderFailed, writer.errorString()};
}

} // namespace

EncodeStatus encodeImage(const QImage& picture, ImageFormat format, const EncoderOptions& options,
                         QIODevice& device) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        return {EncodeFailure::EmptyPicture, {}};
    }
    // A screen has no transparency; dropping alpha makes every writer store
    // three 8-bit channels (Qt writes 32-bit RGB as 24-bit PNG, BMP and TIFF).
    QImage pixels = picture.convertToFormat(format == ImageFormat::Gif ? QImage::Format_RGBX8888
                                                                       : QImage::Format_RGB32);
    if (pixels.isNull()) {
        return {EncodeFailure::OutOfMemory, {}};
    }
    pixels.setDevicePixelRatio(1.0);
    switch (format) {
    case ImageFormat::Png:
        return writeWithQt(pixels, "png", options, device);
    case ImageFormat::Jpeg:
        return writeWithQt(pixels, "jpeg", options, device);
    case ImageFormat::Bmp:
        return writeWithQt(pixels, "bmp", options, device);
    case ImageFormat::Tiff:
        return writeWithQt(pixels, "tiff", options, device);
    case ImageFormat::Gif:
        return encodeGif(pixels, device);
    }
    return {EncodeFailure::EncoderMissing, {}};
}

} // namespace imaging
