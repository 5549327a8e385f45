/*
 * Saves a picture to a file in the format its extension names. The extension is checked and the
 * picture tested for emptiness before any file is opened. The pixels are then encoded straight
 * into an AtomicFileWriter's device, and the file is committed only if both the device and the
 * encoder report success. Every failure, from the file or from the encoder, becomes a SaveResult
 * whose number is the SaveError value and whose description is a Chinese message naming the path
 * or the format; writeImageFile wraps the whole path so that running out of memory also comes back
 * as a result.
 */
#include "imaging/ImageFileWriter.h"

#include "imaging/AtomicFileWriter.h"
#include "imaging/ImageEncoders.h"

#include <QDir>
#include <QFileInfo>
#include <new>
#include <optional>

namespace imaging {

namespace {

QString formatName(ImageFormat format) {
    switch (format) {
    case ImageFormat::Png:
        return QStringLiteral("PNG");
    case ImageFormat::Jpeg:
        return QStringLiteral("JPEG");
    case ImageFormat::Bmp:
        return QStringLiteral("BMP");
    case ImageFormat::Gif:
        return QStringLiteral("GIF");
    case ImageFormat::Tiff:
        return QStringLiteral("TIFF");
    }
    return {};
}

// Appends the system's or codec's message in full-width parentheses: text "A" with message "B"
// gives "A（B）". With no message the text stands alone.
QString withSystemMessage(const QString& text, const QString& systemMessage) {
    if (systemMessage.isEmpty()) {
        return text;
    }
    return QStringLiteral("%1（%2）").arg(text, systemMessage);
}

// Paths are shown with the platform's separators. A missing folder is reported by naming the
// folder rather than the file. AccessError, like any value the switch does not return for, falls
// through to PathFileAccess with the system's message attached.
SaveResult fileFailure(const FileStatus& status, const QString& fileName) {
    const QString path = QDir::toNativeSeparators(fileName);
    const QString folder = QDir::toNativeSeparators(QFileInfo(fileName).absolutePath());
    switch (status.failure) {
    case FileFailure::None:
        return {};
    case FileFailure::PathNotFound:
        return {SaveError::PathNotFound, QStringLiteral("找不到文件夹“%1”").arg(folder)};
    case FileFailure::PermissionDenied:
        return {SaveError::PermissionDenied,
                QStringLiteral("没有权限写入“%1”，请换一个文件夹或文件名").arg(path)};
    case FileFailure::DiskFull:
        return {SaveError::DiskFull, QStringLiteral("磁盘已满，无法写入“%1”").arg(path)};
    case FileFailure::AccessError:
        break;
    }
    return {SaveError::PathFileAccess,
            withSystemMessage(QStringLiteral("无法写入文件“%1”").arg(path), status.systemMessage)};
}

// EmptyPicture and EncoderFailed both report InvalidPicture (481), and TooLarge reports
// InvalidArgument. WriteFailed falls through to DeviceIoError with the codec's detail.
SaveResult encodeFailure(const EncodeStatus& status, ImageFormat format, const QString& fileName) {
    const QString name = formatName(format);
    switch (status.failure) {
    case EncodeFailure::None:
        return {};
    case EncodeFailure::EncoderMissing:
        return {SaveError::EncoderMissing,
                QStringLiteral("找不到 %1 编码器，请安装 Qt 的图像格式插件").arg(name)};
    case EncodeFailure::EmptyPicture:
        return {SaveError::InvalidPicture, QStringLiteral("剪贴板上没有可以保存的图片")};
    case EncodeFailure::TooLarge:
        return {SaveError::InvalidArgument, QStringLiteral("图片太大，%1 文件存不下").arg(name)};
    case EncodeFailure::OutOfMemory:
        return {SaveError::OutOfMemory, QStringLiteral("内存不足，无法生成 %1 图片").arg(name)};
    case EncodeFailure::EncoderFailed:
        return {SaveError::InvalidPicture,
                withSystemMessage(QStringLiteral("%1 编码器无法转换这张图片").arg(name),
                                  status.detail)};
    case EncodeFailure::WriteFailed:
        break;
    }
    return {SaveError::DeviceIoError,
            withSystemMessage(
                QStringLiteral("写入文件“%1”时出错").arg(QDir::toNativeSeparators(fileName)),
                status.detail)};
}

SaveResult save(const QImage& picture, const QString& fileName, const QString& ext,
                const EncoderOptions& options) {
    const std::optional<ImageFormat> format = imageFormatForExtension(ext);
    // An empty extension and an unknown one both give NoEncoder, but with different messages: the
    // first names the file, the second the extension.
    if (!format && ext.isEmpty()) {
        return {SaveError::NoEncoder, QStringLiteral("文件名“%1”没有扩展名，无法确定图片格式")
                                          .arg(QFileInfo(fileName).fileName())};
    }
    if (!format) {
        return {SaveError::NoEncoder,
                QStringLiteral("不支持扩展名“%1”：只能保存为 png、jpg、jpeg、bmp、gif、tif 或 "
                               "tiff 文件")
                    .arg(ext)};
    }
    // Testing here means an empty picture is reported without the writer being opened at all.
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        return encodeFailure({EncodeFailure::EmptyPicture, {}}, *format, fileName);
    }

    AtomicFileWriter writer(fileName);
    if (const FileStatus opened = writer.open(); !opened.ok()) {
        return fileFailure(opened, fileName);
    }
    // On failure the writer goes out of scope uncommitted, which deletes the
    // temporary file: the target keeps its old contents.
    const EncodeStatus encoded = encodeImage(picture, *format, options, writer.device());
    // A refused write explains an encoder's failure best (disk full, ...);
    // some encoders even carry on after one, and commit() refuses then.
    if (const FileStatus status = writer.status(); !status.ok()) {
        return fileFailure(status, fileName);
    }
    if (!encoded.ok()) {
        return encodeFailure(encoded, *format, fileName);
    }
    // commit() decides the final result: a None status becomes a successful SaveResult through
    // fileFailure.
    return fileFailure(writer.commit(), fileName);
}

} // namespace

std::optional<ImageFormat> imageFormatForExtension(const QString& ext) {
    const QString lower = ext.toLower();
    if (lower == u"png") {
        return ImageFormat::Png;
    }
    // The dialog's JPEG entry promises *.jpeg as well as *.jpg, and *.tif is
    // as common a TIFF name as *.tiff: both save in the format they name.
    if (lower == u"jpg" || lower == u"jpeg") {
        return ImageFormat::Jpeg;
    }
    if (lower == u"bmp") {
        return ImageFormat::Bmp;
    }
    if (lower == u"gif") {
        return ImageFormat::Gif;
    }
    if (lower == u"tiff" || lower == u"tif") {
        return ImageFormat::Tiff;
    }
    return std::nullopt;
}

SaveResult writeImageFile(const QImage& picture, const QString& fileName, const QString& extension,
                          const EncoderOptions& options) {
    // A std::bad_alloc thrown anywhere in save becomes OutOfMemory (7) with a generic message;
    // other exceptions are not caught.
    try {
        return save(picture, fileName, extension, options);
    } catch (const std::bad_alloc&) {
        return {SaveError::OutOfMemory, QStringLiteral("内存不足，无法保存图片")};
    }
}

} // namespace imaging
