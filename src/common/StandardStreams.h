#pragma once

// Standard input, output and error, made sure of before anything else opens
// a file. In plain C++ with no Qt: the launcher includes it too.
//
// A program started with one of them closed (`zelcap --full >&-`,
// `zelcap 2>&-`, a service manager's careless start) hands the free number
// to the next file it opens, and that is the X connection: a PNG meant for
// standard output went down it, and warnings meant for standard error broke
// the protocol, so the program hung for good. Each closed one is opened on
// /dev/null, which takes exactly that number, as open() always returns the
// lowest free one.

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace common {

struct ClosedStreams {
    bool input = false;
    bool output = false;
    bool error = false;
    bool any() const { return input || output || error; }
};

// Opens each closed one on /dev/null and tells which ones were closed.
// No O_CLOEXEC: these are the ones a started program is meant to inherit.
inline ClosedStreams openClosedStandardStreams() {
    ClosedStreams closed;
    bool* const flags[] = {&closed.input, &closed.output, &closed.error};
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        *flags[fd] = true;
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            // Cannot happen while every lower one is open; no stray file
            // is left either way.
            ::close(opened);
        }
    }
    return closed;
}

// Closes again those that were closed, so that a program started next finds
// its standard streams as the user left them.
inline void closeAgain(const ClosedStreams& closed) {
    const bool flags[] = {closed.input, closed.output, closed.error};
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (flags[fd]) {
            ::close(fd);
        }
    }
}

} // namespace common
