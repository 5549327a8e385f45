/*
 * Reads a picture only from a regular file. The path is opened without blocking and checked with
 * fstat on that same descriptor before any byte is read; the descriptor is then handed to a QFile
 * for QImageReader.
 */
#include "app/scripting/PictureFileReading.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app::scripting {

PictureFile readPictureFile(const QString& path) {
    // O_NONBLOCK keeps opening a FIFO that has no writer from blocking, and O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {{}, PictureFileProblem::Unopenable, QString::fromLocal8Bit(std::strerror(errno))};
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {{}, PictureFileProblem::NotAFile, {}};
    }
    QFile file;
    // With AutoCloseHandle, the QFile closes the descriptor when it is destroyed.
    file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle);
    QImageReader reader(&file);
    // Auto-transform applies the file's orientation metadata, so the picture comes out upright.
    reader.setAutoTransform(true);
    PictureFile read{reader.read(), PictureFileProblem::None, {}};
    if (read.picture.isNull()) {
        read.problem = PictureFileProblem::NoPicture;
        read.detail = reader.errorString();
    }
    return read;
}

QString resolvedPicturePath(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

} // namespace app::scripting
