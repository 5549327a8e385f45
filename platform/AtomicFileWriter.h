#pragma once

#include <QSaveFile>
#include <QString>

namespace platform {

// Why a file could not be written, in the terms a user can act on.
enum class FileFailure {
    None,
    PathNotFound,     // the folder does not exist
    PermissionDenied, // the folder or the existing file may not be written
    DiskFull,
    AccessError, // anything else the system refused (a folder of that name, ...)
};

struct FileStatus {
    FileFailure failure = FileFailure::None;
    QString systemMessage; // the system's own words, for the error report
    bool ok() const { return failure == FileFailure::None; }
};

// Writes a file so that a failure never destroys what was there: the bytes go
// to a temporary file beside the target, which replaces the target only once
// it is complete and flushed. An unfinished writer leaves nothing behind.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& fileName);

    FileStatus open();
    // Valid after a successful open(); encoders write here.
    QIODevice& device() { return m_file; }
    // Renames the finished file over the target. Reports a write error that
    // happened earlier too, since writes fail where the device was used.
    FileStatus commit();
    // The failure of an earlier write, if any; nothing is committed.
    FileStatus status() const;

private:
    FileStatus failure(FileFailure fallback) const;

    QSaveFile m_file;
};

} // namespace platform
