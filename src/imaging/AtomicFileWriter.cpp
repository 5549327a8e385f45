#include "imaging/AtomicFileWriter.h"

#include "imaging/StaleTemporaries.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace imaging {

// Every write goes through here so that none can fail unnoticed. QSaveFile
// alone misses some in Qt 6.4: a short write (the disk fills up in the
// middle of a block) is no error to it, nor is a failure while its buffer is
// flushed by a seek or by commit(); it then renames a truncated file over
// the target and reports success.
class AtomicFileWriter::Stream final : public QIODevice {
public:
    explicit Stream(AtomicFileWriter& owner) : m_owner(owner) {}

    bool seek(qint64 position) override {
        return QIODevice::seek(position) && m_owner.m_file.seek(position);
    }
    qint64 size() const override { return m_owner.m_file.size(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        if (m_owner.m_writeFailed) {
            return -1;
        }
        errno = 0;
        const qint64 written = m_owner.m_file.write(data, length);
        if (written != length) {
            // The errno of the system call that stopped the write.
            m_owner.m_writeFailed = true;
            m_owner.m_writeError = errno;
            return -1;
        }
        return written;
    }

private:
    AtomicFileWriter& m_owner;
};

AtomicFileWriter::AtomicFileWriter(const QString& fileName) : m_file(fileName) {
    // Writing straight into the target when no temporary file can be made
    // beside it would reopen the very risk this class exists to remove.
    m_file.setDirectWriteFallback(false);
}

AtomicFileWriter::~AtomicFileWriter() = default;

namespace {

// Why the target may not be written through, or 0. QSaveFile follows a
// symbolic link and replaces the file it points to. In a folder others may
// write to, a link planted under the name a user saves as would make that
// user's own save replace any file of theirs (a notes.txt elsewhere), which
// the dialog never showed. A link that leads nowhere would make a file the
// dialog never showed either. Links of the user's own that lead to a file
// are followed, as everywhere else on the desktop.
int linkRefusal(const QString& fileName) {
    QString hop = fileName;
    // The kernel's own limit on links followed in one lookup.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(QFile::encodeName(hop).constData(), &info) != 0) {
            return hop == fileName ? 0 : ENOENT;
        }
        if (!S_ISLNK(info.st_mode)) {
            return 0;
        }
        if (info.st_uid != ::geteuid()) {
            return EPERM;
        }
        hop = QFileInfo(hop).symLinkTarget();
        if (hop.isEmpty()) {
            return ENOENT;
        }
    }
    return ELOOP;
}

} // namespace

FileStatus AtomicFileWriter::open() {
    if (const int refused = linkRefusal(m_file.fileName()); refused != 0) {
        return {FileFailure::PermissionDenied,
                QStringLiteral("%1: %2").arg(QFileInfo(m_file.fileName()).fileName(),
                                             QString::fromLocal8Bit(std::strerror(refused)))};
    }
    removeStaleTemporaries(QFileInfo(m_file.fileName()).absolutePath());
    errno = 0;
    // Unbuffered, so that each write reaches the system at once and its
    // failure is seen by the write that caused it.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // Qt leaves the errno of the failed system call; it reads it itself.
        return failure(errno, m_file.errorString());
    }
    // Marks the temporary as being written (see StaleTemporaries.h).
    lockAsLiveTemporary(static_cast<int>(m_file.handle()));
    m_stream = std::make_unique<Stream>(*this);
    m_stream->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return {};
}

QIODevice& AtomicFileWriter::device() {
    return *m_stream;
}

FileStatus AtomicFileWriter::commit() {
    if (m_writeFailed) {
        const FileStatus failed = status();
        m_file.cancelWriting();
        m_file.commit(); // discards the temporary file
        return failed;
    }
    errno = 0;
    if (m_file.commit()) {
        return {};
    }
    return failure(errno, m_file.errorString());
}

FileStatus AtomicFileWriter::status() const {
    if (!m_writeFailed) {
        return {};
    }
    return failure(m_writeError,
                   m_writeError ? QString::fromLocal8Bit(std::strerror(m_writeError)) : QString());
}

FileStatus AtomicFileWriter::failure(int systemError, const QString& message) const {
    FileStatus status{FileFailure::AccessError, message};
    const QFileInfo target(m_file.fileName());
    const QFileInfo folder(target.absolutePath());
    if (systemError == ENOSPC || systemError == EDQUOT) {
        status.failure = FileFailure::DiskFull;
    } else if (!folder.isDir() || systemError == ENOENT || systemError == ENOTDIR) {
        status.failure = FileFailure::PathNotFound;
    } else if (target.isDir()) {
        status.failure = FileFailure::AccessError;
    } else if (systemError == EACCES || systemError == EPERM || systemError == EROFS ||
               !folder.isWritable() || (target.exists() && !target.isWritable())) {
        status.failure = FileFailure::PermissionDenied;
    }
    return status;
}

} // namespace imaging
