#include "imaging/StaleTemporaries.h"

#include <QRandomGenerator>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imaging {

namespace {

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t kPrefixLength = sizeof kTemporaryPrefix - 1;

bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Opens without following a link, checks the file is ours and unlocked, and
// removes it while holding the lock, so that a save starting meanwhile
// cannot lose its file.
bool removeIfStale(int folderFd, const char* name) {
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    bool removed = false;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        removed = ::unlinkat(folderFd, name, 0) == 0;
    }
    ::close(fd);
    return removed;
}

} // namespace

QByteArray newTemporaryName() {
    QByteArray name(kTemporaryPrefix);
    for (int i = 0; i < kTemporaryRandomLength; ++i) {
        name += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
    }
    return name;
}

bool isTemporaryName(const char* name) {
    if (std::strncmp(name, kTemporaryPrefix, kPrefixLength) != 0) {
        return false;
    }
    const char* random = name + kPrefixLength;
    for (int i = 0; i < kTemporaryRandomLength; ++i) {
        if (!isLetterOrDigit(random[i])) {
            return false;
        }
    }
    return random[kTemporaryRandomLength] == '\0';
}

int removeStaleTemporaries(int folderFd) {
    // readdir() needs a descriptor of its own, which closedir() closes.
    const int listing = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return 0;
    }
    DIR* folder = ::fdopendir(listing);
    if (!folder) {
        ::close(listing);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        // The name alone decides which entries are looked at: no stat per
        // file, which is what made the scan cost a second at 100,000 files.
        if (entry->d_name[0] == '.' && isTemporaryName(entry->d_name) &&
            removeIfStale(folderFd, entry->d_name)) {
            ++removed;
        }
    }
    ::closedir(folder);
    return removed;
}

bool lockAsLiveTemporary(int fd) {
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

} // namespace imaging
