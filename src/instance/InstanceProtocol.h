#pragma once

// What the running instance and a later start agree on, in plain C++ with no
// Qt: the small launcher that hands requests over reads it too, and stays
// free of Qt so that `zelcap --capture` costs a few milliseconds, not the
// tens that loading Qt's libraries takes.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace instance {

inline constexpr char kRaiseMessage[] = "zelcap raise\n";
inline constexpr char kCaptureMessage[] = "zelcap capture\n";
inline constexpr char kSocketName[] = "zelcap.socket";

// A Wayland desktop gives a program it starts an activation token
// (XDG_ACTIVATION_TOKEN); only a window shown with it may take the focus
// from the user's current one. A plain start hands its token on with the
// raise request, so that the running instance's window comes forward rather
// than only being marked as wanting attention: "zelcap raise <token>\n".
inline constexpr std::string_view kRaiseWithTokenPrefix = "zelcap raise ";
// Tokens are short (sway: 32 hex digits; GNOME: a name, a pid and a
// counter); anything longer is not one.
inline constexpr size_t kMaxTokenLength = 255;

// Printable ASCII without spaces, as every desktop's tokens are; nothing
// else travels in a message.
inline bool isActivationToken(std::string_view token) {
    if (token.empty() || token.size() > kMaxTokenLength) {
        return false;
    }
    for (const char c : token) {
        if (c <= ' ' || c > '~') {
            return false;
        }
    }
    return true;
}

// The raise request, with the token when there is a valid one.
inline std::string raiseMessage(const char* token) {
    if (token && isActivationToken(token)) {
        return std::string(kRaiseWithTokenPrefix) + token + "\n";
    }
    return kRaiseMessage;
}

// A folder owned by this user that nobody else may enter.
inline bool isPrivateFolderOfOurs(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

enum class FolderProblem {
    None,
    RuntimeNotPrivate, // $XDG_RUNTIME_DIR is set but open to others or not ours
    CannotMake,        // the fallback folder could not be made
    FallbackNotOurs,   // someone else made the fallback folder, or opened it
};

struct FolderChoice {
    std::string path; // empty when no safe folder can be had
    FolderProblem problem = FolderProblem::None;
    std::string refused; // the folder that was passed over
};

// $XDG_RUNTIME_DIR when it is private to this user, otherwise a 0700 folder
// zelcap-<uid> in the temporary folder ($TMPDIR, else /tmp), made if missing.
inline FolderChoice choosePrivateFolder() {
    FolderChoice choice;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        if (isPrivateFolderOfOurs(runtime)) {
            choice.path = runtime;
            return choice;
        }
        choice.problem = FolderProblem::RuntimeNotPrivate;
        choice.refused = runtime;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string fallback = (tmp && *tmp) ? tmp : "/tmp";
    while (fallback.size() > 1 && fallback.back() == '/') {
        fallback.pop_back();
    }
    fallback += "/zelcap-" + std::to_string(::geteuid());
    if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
        choice.problem = FolderProblem::CannotMake;
        choice.refused = fallback;
        return choice;
    }
    if (!isPrivateFolderOfOurs(fallback)) {
        choice.problem = FolderProblem::FallbackNotOurs;
        choice.refused = fallback;
        return choice;
    }
    choice.path = fallback;
    return choice;
}

// The socket's address; false when the path does not fit in one.
inline bool socketAddress(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

// Sends one message to the instance listening on `socketPath`: false when
// nobody listens there. A hung instance must not hang the caller: the
// connect and the write give up after `timeoutMs`.
inline bool sendMessage(const std::string& socketPath, std::string_view message, int timeoutMs) {
    sockaddr_un address;
    if (!socketAddress(socketPath, address)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    sent = sent && ::send(fd, message.data(), message.size(), MSG_NOSIGNAL) ==
                       static_cast<ssize_t>(message.size());
    ::close(fd);
    return sent;
}

} // namespace instance
