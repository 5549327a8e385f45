#include "imaging/StaleTemporaries.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <array>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imaging {

namespace {

// The first bytes of each format the program writes; a temporary cut short
// holds some prefix of one of them, or nothing.
bool startsLikeAPicture(std::string_view head) {
    static constexpr std::array<std::string_view, 6> kSignatures = {
        std::string_view("\x89PNG", 4), std::string_view("\xFF\xD8", 2),
        std::string_view("BM", 2),      std::string_view("GIF8", 4),
        std::string_view("II*\0", 4),   std::string_view("MM\0*", 4),
    };
    if (head.empty()) {
        return true;
    }
    for (const std::string_view signature : kSignatures) {
        const size_t length = std::min(head.size(), signature.size());
        if (head.substr(0, length) == signature.substr(0, length)) {
            return true;
        }
    }
    return false;
}

// Opens without following a link, checks the file is ours and unlocked, and
// removes it while holding the lock, so that a save starting meanwhile
// cannot lose its file.
bool removeIfStale(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    bool removed = false;
    struct stat info {};
    char head[4] = {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        const ssize_t read = ::pread(fd, head, sizeof head, 0);
        if (read >= 0 && startsLikeAPicture(std::string_view(head, static_cast<size_t>(read)))) {
            removed = ::unlink(name.constData()) == 0;
        }
    }
    ::close(fd);
    return removed;
}

} // namespace

int removeStaleTemporaries(const QString& folder) {
    static const QRegularExpression temporary(
        QStringLiteral("^.+\\.(png|jpe?g|bmp|gif|tiff?)\\.[A-Za-z0-9]{6}$"),
        QRegularExpression::CaseInsensitiveOption);
    int removed = 0;
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (temporary.match(entry).hasMatch() && removeIfStale(dir.filePath(entry))) {
            ++removed;
        }
    }
    return removed;
}

bool lockAsLiveTemporary(int fd) {
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

} // namespace imaging
