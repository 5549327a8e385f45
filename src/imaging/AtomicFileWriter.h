#pragma once

#include <QSaveFile>
#include <QString>
#include <memory>

namespace imaging {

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
// it is complete. A writer destroyed before commit() leaves nothing behind;
// a temporary left by a crash is removed at the next save to that folder.
// A symbolic link at the target is followed only when it is the user's own
// and leads to an existing file.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& fileName);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    FileStatus open();
    // Valid after a successful open(); encoders write here.
    QIODevice& device();
    // Renames the finished file over the target, unless any write failed.
    FileStatus commit();
    // The failure of an earlier write, if any; nothing is committed.
    FileStatus status() const;

private:
    class Stream;
    friend class Stream;

    // systemError: errno of the failed call, 0 when unknown.
    FileStatus failure(int systemError, const QString& message) const;

    QSaveFile m_file;
    std::unique_ptr<Stream> m_stream;
    bool m_writeFailed = false;
    int m_writeError = 0;
};

} // namespace imaging
