// `zelcap`: hands a plain start or `zelcap --capture` to the running
// instance, and otherwise starts the program proper (zelcap-app) in its place.
//
// It links nothing but the C library. Starting a program that links Qt costs
// 30 to 40 ms of processor time before main() even runs (some sixty shared
// libraries and their relocations); a desktop shortcut bound to
// `zelcap --capture` would wait that long before the running instance heard
// of it. Here the request travels in one connect and one write.

#include "common/StandardStreams.h"
#include "instance/InstanceProtocol.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace instance;

bool deliver(const std::string& message) {
    const FolderChoice folder = choosePrivateFolder();
    if (folder.path.empty()) {
        return false;
    }
    const std::string path = folder.path + "/" + socketFileName(instanceNameFromEnvironment());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // A hung instance must not hang the shortcut: give up after a second
    // and let the program proper take over.
    const timeval limit{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    sent =
        sent && ::write(fd, message.data(), message.size()) == static_cast<ssize_t>(message.size());
    ::close(fd);
    return sent;
}

// The program proper: installed under libexec, or beside the launcher in a
// build folder.
std::string programPath() {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return {};
    }
    std::string folder(self, static_cast<size_t>(length));
    folder.erase(folder.rfind('/'));
    for (const std::string& candidate :
         {folder + "/../libexec/zelcap/zelcap-app", folder + "/zelcap-app"}) {
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

} // namespace

int main(int argc, char* argv[]) {
    // Before the socket takes a free number: see StandardStreams.h.
    const common::ClosedStreams closedStreams = common::openClosedStandardStreams();
    std::string message;
    if (argc == 1) {
        message = raiseMessage(std::getenv("XDG_ACTIVATION_TOKEN"));
    } else if (argc == 2 && std::strcmp(argv[1], "--capture") == 0) {
        message = kCaptureMessage;
    }
    if (!message.empty() && deliver(message)) {
        return 0;
    }
    // Everything else (no instance yet, --help, a mistyped option) is the
    // program's own business; it keeps this process and its arguments.
    const std::string program = programPath();
    if (program.empty()) {
        std::fprintf(stderr, "zelcap: cannot find zelcap-app beside the launcher\n");
        return 1;
    }
    // The program proper finds its streams as the user left them: a --full
    // with standard output closed must fail there, not write to /dev/null.
    common::closeAgain(closedStreams);
    ::execv(program.c_str(), argv);
    std::perror("zelcap: cannot start zelcap-app");
    return 1;
}
