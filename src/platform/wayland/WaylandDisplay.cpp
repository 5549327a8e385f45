/*
 * Finds the compositor's socket the way WAYLAND_DISPLAY and XDG_RUNTIME_DIR name it, then opens
 * and closes one connection to it, so a stale setting is reported as a readable reason before
 * anything else talks to Wayland.
 */
#include "platform/wayland/WaylandDisplay.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::wayland {

namespace {

// errno of a connect to the socket at `path`, 0 when it was accepted.
int connectError(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address must keep a terminating NUL, so a path that fills all of sun_path is
    // refused too.
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        return ENAMETOOLONG;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return errno;
    }
    const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // errno is read before close, which may overwrite it.
    const int error = result == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace

QString waylandDisplayProblem() {
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty()) {
        return QStringLiteral("WAYLAND_DISPLAY is not set");
    }
    QByteArray path = display;
    if (!display.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) {
            return QStringLiteral("WAYLAND_DISPLAY is %1 but XDG_RUNTIME_DIR is not set")
                .arg(QFile::decodeName(display));
        }
        // A relative name such as wayland-1 with XDG_RUNTIME_DIR /run/user/1000 becomes
        // /run/user/1000/wayland-1.
        path = runtime + '/' + display;
    }
    const int error = connectError(path);
    if (error != 0) {
        return QStringLiteral("cannot connect to the Wayland socket %1: %2")
            .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(error)));
    }
    return {};
}

} // namespace platform::wayland
