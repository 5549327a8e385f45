#include "platform/wayland/WaylandDisplay.h"
#include "support/ScopedEnvironment.h"

#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket file nobody accepts on any more, as a compositor that was killed
// leaves behind.
void leaveDeadSocket(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// The compositor is found the way libwayland finds it: a name in the runtime
// folder or an absolute path. Only a socket that accepts counts.
TEST(WaylandDisplay, OnlyASocketThatAcceptsIsALiveCompositor) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QLocalServer compositor;
    ASSERT_TRUE(compositor.listen(runtime.filePath(QStringLiteral("wayland-live"))));
    const QByteArray deadPath = QFile::encodeName(runtime.filePath(QStringLiteral("wayland-dead")));
    leaveDeadSocket(deadPath);

    const struct {
        const char* name;
        QByteArray display;
        QByteArray runtimeDir;
        bool live;
    } cases[] = {
        {"name in the runtime folder", "wayland-live", QFile::encodeName(runtime.path()), true},
        {"absolute path", QFile::encodeName(compositor.fullServerName()), {}, true},
        {"socket left by a dead compositor", "wayland-dead", QFile::encodeName(runtime.path()),
         false},
        {"no socket at all", "wayland-9", QFile::encodeName(runtime.path()), false},
        {"no runtime folder", "wayland-live", {}, false},
        {"not set", {}, QFile::encodeName(runtime.path()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::ScopedEnvironment environment;
        environment.set("WAYLAND_DISPLAY", c.display);
        environment.set("XDG_RUNTIME_DIR", c.runtimeDir);
        EXPECT_EQ(platform::wayland::waylandDisplayProblem().isEmpty(), c.live)
            << platform::wayland::waylandDisplayProblem().toStdString();
    }
}

} // namespace
