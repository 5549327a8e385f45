#pragma once

#include <QImage>
#include <QString>

namespace app::scripting {

enum class PictureFileProblem {
    None,
    Unopenable, // missing, or not readable by this user
    NotAFile,   // a pipe, a device, a terminal, a socket or a folder
    NoPicture,  // a file whose bytes are no picture Qt can read
};

struct PictureFile {
    QImage picture;
    PictureFileProblem problem = PictureFileProblem::None;
    QString detail; // the system's or the image reader's words
};

// Reads the picture in a regular file and nothing else. The file is opened
// without waiting and checked before a byte is read: a pipe has no writer
// on the other end in the running instance (`--edit <(...)`, or
// `--edit /dev/stdin`, which there is the instance's own standard input),
// and reading one would freeze the program, its hotkey included.
PictureFile readPictureFile(const QString& path);

// For a start that hands an --edit to the running instance: the file's own
// absolute path with every link resolved, so that "/dev/stdin" or
// "/dev/fd/0" of a redirected file names that file there too. Empty when
// there is none.
QString resolvedPicturePath(const QString& path);

} // namespace app::scripting
