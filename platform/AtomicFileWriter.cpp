#include "platform/AtomicFileWriter.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

AtomicFileWriter::AtomicFileWriter(const QString& fileName) : m_file(fileName) {
    // Writing straight into the target when no temporary file can be made
    // beside it would reopen the very risk this class exists to remove.
    m_file.setDirectWriteFallback(false);
}

FileStatus AtomicFileWriter::open() {
    if (m_file.open(QIODevice::WriteOnly)) {
        return {};
    }
    return failure(FileFailure::AccessError);
}

FileStatus AtomicFileWriter::commit() {
    // QSaveFile remembers a failed write, flushes its buffer here, and on any
    // failure removes the temporary file and leaves the target untouched.
    if (m_file.commit()) {
        return {};
    }
    return failure(FileFailure::AccessError);
}

FileStatus AtomicFileWriter::status() const {
    if (m_file.error() == QFileDevice::NoError) {
        return {};
    }
    return failure(FileFailure::AccessError);
}

FileStatus AtomicFileWriter::failure(FileFailure fallback) const {
    FileStatus status{fallback, m_file.errorString()};
    // Qt reports ENOSPC as a resource error and keeps the errno text.
    if (m_file.error() == QFileDevice::ResourceError) {
        status.failure = FileFailure::DiskFull;
        return status;
    }
    const QFileInfo target(m_file.fileName());
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists() || !folder.isDir()) {
        status.failure = FileFailure::PathNotFound;
    } else if (target.isDir()) {
        status.failure = FileFailure::AccessError;
    } else if (!folder.isWritable() || (target.exists() && !target.isWritable())) {
        status.failure = FileFailure::PermissionDenied;
    }
    return status;
}

} // namespace platform
