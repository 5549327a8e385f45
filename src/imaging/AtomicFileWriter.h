#pragma once

#include <QFile>
#include <QString>
#include <memory>
#include <sys/types.h>

namespace imaging {

// Why a file could not be written, in the terms a user can act on.
enum class FileFailure {
    None,
    PathNotFound,     // the folder does not exist
    PermissionDenied, // the folder or the existing file may not be written
    DiskFull,
    AccessError, // anything else the system refused (a folder of that name, ...)
    NotAFile,    // the target is a pipe, a device or a socket: never replaced
};

struct FileStatus {
    FileFailure failure = FileFailure::None;
    QString systemMessage; // the system's own words, for the error report
    bool ok() const { return failure == FileFailure::None; }
};

// Writes a file so that a failure never destroys what was there: the bytes go
// to a temporary file beside the target (named as StaleTemporaries.h says),
// which replaces the target only once it is complete. A writer destroyed
// before commit() leaves nothing behind; a temporary left by a crash is
// removed at the next save to that folder.
//
// The folder is opened once, and the checks, the temporary and the final
// rename all go through that one descriptor (openat, renameat), so nothing
// can be swapped in between: a rename replaces whatever then has the name,
// a symbolic link planted there included, and never writes through it. A
// link already at the target when the save starts is followed only when it
// is the user's own and leads to an existing file (each hop checked the same
// way); in a folder others may write to, a link planted under the name a
// user saves as would otherwise make that user's save replace any file of
// theirs (a notes.txt elsewhere), which the dialog never showed.
// A pipe, a device or a socket at the target is refused, never replaced.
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
    FileStatus failure(int systemError) const;
    // A link at the target that is not followed: someone else's, one that
    // leads nowhere, or a loop.
    FileStatus linkRefused(int systemError) const;
    FileStatus resolveTarget();
    void discardTemporary();

    QString m_fileName;
    int m_folderFd = -1; // the folder the file is finally written in
    QByteArray m_name;   // the file's name in that folder, links resolved
    QByteArray m_tempName;
    bool m_replacing = false;
    mode_t m_oldMode = 0; // of the file replaced: the new one keeps it
    QFile m_file;         // the temporary
    std::unique_ptr<Stream> m_stream;
    bool m_writeFailed = false;
    int m_writeError = 0;
};

} // namespace imaging
