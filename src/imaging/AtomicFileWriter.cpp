#include "imaging/AtomicFileWriter.h"

#include "imaging/StaleTemporaries.h"

#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imaging {

// Every write goes through here so that none can fail unnoticed: a short
// write (the disk fills up in the middle of a block) is an error, with the
// errno of the system call that stopped it.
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
            m_owner.m_writeFailed = true;
            m_owner.m_writeError = errno ? errno : EIO;
            return -1;
        }
        return written;
    }

private:
    AtomicFileWriter& m_owner;
};

namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int kMaxLinkHops = 40;
// Fresh random names collide with nothing in practice; this bounds the loop
// should a folder be full of our names.
constexpr int kMaxTemporaryTries = 16;

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) {
        return QByteArrayLiteral(".");
    }
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& fileName) : m_fileName(fileName) {}

AtomicFileWriter::~AtomicFileWriter() {
    discardTemporary();
    if (m_folderFd >= 0) {
        ::close(m_folderFd);
    }
}

// Opens the folder the file will be written in, following the user's own
// links at the target hop by hop; every hop is read through the descriptor
// of the folder it lies in.
FileStatus AtomicFileWriter::resolveTarget() {
    QByteArray path = QFile::encodeName(m_fileName);
    bool viaLink = false;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        if (m_folderFd >= 0) {
            ::close(m_folderFd);
        }
        m_folderFd = ::open(folderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_folderFd < 0) {
            return failure(errno);
        }
        m_name = nameOf(path);
        if (m_name.isEmpty() || m_name == "." || m_name == "..") {
            return failure(EISDIR);
        }
        struct stat info {};
        if (::fstatat(m_folderFd, m_name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // A link that leads nowhere would make a file the dialog never
            // showed.
            if (errno == ENOENT && viaLink) {
                return linkRefused(ENOENT);
            }
            return errno == ENOENT ? FileStatus{} : failure(errno);
        }
        if (S_ISREG(info.st_mode)) {
            m_replacing = true;
            m_oldMode = info.st_mode & 07777;
            return {};
        }
        if (S_ISDIR(info.st_mode)) {
            return failure(EISDIR);
        }
        if (!S_ISLNK(info.st_mode)) {
            return {FileFailure::NotAFile, QString()};
        }
        if (info.st_uid != ::geteuid()) {
            return linkRefused(EPERM);
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length =
            ::readlinkat(m_folderFd, m_name.constData(), target.data(), target.size());
        if (length <= 0 || length >= target.size()) {
            return linkRefused(ENOENT);
        }
        target.truncate(length);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
        viaLink = true;
    }
    return linkRefused(ELOOP);
}

FileStatus AtomicFileWriter::open() {
    if (const FileStatus resolved = resolveTarget(); !resolved.ok()) {
        return resolved;
    }
    removeStaleTemporaries(m_folderFd);
    for (int attempt = 0; attempt < kMaxTemporaryTries; ++attempt) {
        const QByteArray name = newTemporaryName();
        const int fd = ::openat(m_folderFd, name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return failure(errno);
        }
        // Marks the temporary as being written (see StaleTemporaries.h). A
        // save that cleaned the folder between our create and our lock may
        // hold its lock or have removed it, taking it for a crash's: then a
        // new one is made. A folder whose file system has no locks is
        // written all the same, as before locks were taken.
        const bool lockedByOther = !lockAsLiveTemporary(fd) && errno == EWOULDBLOCK;
        struct stat info {};
        if (lockedByOther || ::fstat(fd, &info) != 0 || info.st_nlink == 0) {
            ::close(fd);
            if (lockedByOther) {
                ::unlinkat(m_folderFd, name.constData(), 0);
            }
            continue;
        }
        if (m_replacing) {
            ::fchmod(fd, m_oldMode);
        }
        m_tempName = name;
        // Unbuffered, so that each write reaches the system at once and its
        // failure is seen by the write that caused it.
        m_file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFile::AutoCloseHandle);
        m_stream = std::make_unique<Stream>(*this);
        m_stream->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        return {};
    }
    return failure(EEXIST);
}

QIODevice& AtomicFileWriter::device() {
    return *m_stream;
}

FileStatus AtomicFileWriter::commit() {
    if (m_writeFailed || m_tempName.isEmpty()) {
        const FileStatus failed = m_writeFailed ? status() : failure(EBADF);
        discardTemporary();
        return failed;
    }
    // Complete on disk before it takes the target's name; the lock is held
    // until the rename is done, so no other save takes it for a crash's.
    if (::fdatasync(static_cast<int>(m_file.handle())) != 0 && errno != EINVAL) {
        const int error = errno;
        discardTemporary();
        return failure(error);
    }
    if (::renameat(m_folderFd, m_tempName.constData(), m_folderFd, m_name.constData()) != 0) {
        const int error = errno;
        discardTemporary();
        return failure(error);
    }
    m_tempName.clear();
    m_file.close();
    return {};
}

void AtomicFileWriter::discardTemporary() {
    if (!m_tempName.isEmpty()) {
        ::unlinkat(m_folderFd, m_tempName.constData(), 0);
        m_tempName.clear();
    }
    m_stream.reset();
    m_file.close();
}

FileStatus AtomicFileWriter::status() const {
    if (!m_writeFailed) {
        return {};
    }
    return failure(m_writeError);
}

FileStatus AtomicFileWriter::failure(int systemError) const {
    FileStatus status{FileFailure::AccessError,
                      systemError ? QString::fromLocal8Bit(std::strerror(systemError)) : QString()};
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        status.failure = FileFailure::DiskFull;
        break;
    case ENOENT:
    case ENOTDIR:
        status.failure = FileFailure::PathNotFound;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        status.failure = FileFailure::PermissionDenied;
        break;
    default:
        break;
    }
    return status;
}

FileStatus AtomicFileWriter::linkRefused(int systemError) const {
    return {FileFailure::PermissionDenied,
            QStringLiteral("%1: %2").arg(QFileInfo(m_fileName).fileName(),
                                         QString::fromLocal8Bit(std::strerror(systemError)))};
}

} // namespace imaging
