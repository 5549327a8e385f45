#pragma once

#include "imaging/ImageEncoders.h"

#include <QImage>
#include <QString>
#include <optional>

namespace capture {

// The outcome of a save: error number 0 on success, otherwise one of the
// SaveError numbers, which the failure message shows beside a description
// a user understands.
struct SaveResult {
    int number = 0;
    QString description;
    bool ok() const { return number == 0; }
};

// The numbers a failed save reports in its message box. Users quote them in
// bug reports, so a number never changes meaning.
enum SaveError : int {
    kInvalidArgument = 5,   // a TIFF depth or compression we cannot write
    kOutOfMemory = 7,       //
    kNoEncoder = 9,         // "index out of range": an extension without an encoder
    kEncoderMissing = 48,   // a codec plugin is not installed
    kDeviceIoError = 57,    // the bytes could not be written
    kDiskFull = 61,         //
    kPermissionDenied = 70, //
    kPathFileAccess = 75,   // the system refused the file for another reason
    kPathNotFound = 76,     //
    kInvalidPicture = 481,  // nothing to save: no picture or an empty one
};

// The format a file name's extension names, compared lower-cased: png, jpg
// or jpeg, bmp, gif, tif or tiff; nothing for any other.
std::optional<platform::ImageFormat> imageFormatForExtension(const QString& ext);

// Writes Pic to FileName in the format its extension Ext names (compared
// lower-cased): png, jpg or jpeg, bmp, gif, tif or tiff. JpegQuality is 0 to
// 100; TiffColorDepth must be 24 and TiffCompression 6 (none) or 2 (LZW),
// the TIFF tag's own compression numbers; anything else is kInvalidArgument.
// Whatever fails, an existing file of that name is left as it was.
SaveResult writeImageFile(const QImage& Pic, const QString& FileName, const QString& Ext,
                          int JpegQuality, int TiffColorDepth, int TiffCompression);

} // namespace capture
