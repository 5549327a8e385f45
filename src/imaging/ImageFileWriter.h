#pragma once

#include "imaging/ImageEncoders.h"

#include <QImage>
#include <QString>
#include <optional>

namespace imaging {

// Why a save failed. Each value is the error number the failure message
// shows ("错误号"): users quote these numbers in bug reports and support
// answers refer to them, so a number never changes meaning.
enum class SaveError {
    None = 0,
    InvalidArgument = 5, // the picture is beyond what the format can describe
    OutOfMemory = 7,
    NoEncoder = 9,       // an extension without an encoder, or none at all
    EncoderMissing = 48, // a codec plugin is not installed
    DeviceIoError = 57,  // the bytes could not be written
    DiskFull = 61,
    PermissionDenied = 70,
    PathFileAccess = 75, // the system refused the file for another reason
    PathNotFound = 76,
    InvalidPicture = 481, // nothing to save: no picture or an empty one
};

// The outcome of a save: the error, and a description a user understands.
struct SaveResult {
    SaveError error = SaveError::None;
    QString description;
    bool ok() const { return error == SaveError::None; }
    // The number the failure message shows.
    int number() const { return static_cast<int>(error); }
};

// The format a file name's extension names, compared lower-cased: png, jpg
// or jpeg, bmp, gif, tif or tiff; nothing for any other.
std::optional<ImageFormat> imageFormatForExtension(const QString& ext);

// Writes the picture to `fileName` in the format `extension` names (compared
// lower-cased): png, jpg or jpeg, bmp, gif, tif or tiff, with the encoder
// options given. Whatever fails, an existing file of that name is left as it
// was.
SaveResult writeImageFile(const QImage& picture, const QString& fileName, const QString& extension,
                          const EncoderOptions& options);

} // namespace imaging
