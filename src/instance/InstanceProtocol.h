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

// One running instance per user and display. A user logged in on two
// displays at once (a second seat, a nested or remote session, Xvfb) has
// one private folder for both: a socket keyed by the user alone sent
// `zelcap --capture` on display B to the instance on display A, which
// opened its overlay there, and put B's screen on A's clipboard.
//
// The display is the one the program draws on: the Wayland display when
// WAYLAND_DISPLAY is set (as the program prefers it), otherwise the X
// display without its screen number (":1.0" and ":1" are one server).
// Common names stay readable ("zelcap-wayland-0", "zelcap-x11-1"); any
// other (a remote X display, an absolute Wayland path) is hashed, so the
// name stays short and safe for a file name.
inline std::string instanceName(const char* waylandDisplay, const char* x11Display) {
    const auto safe = [](std::string_view text) {
        if (text.empty() || text.size() > 32 || text.front() == '.') {
            return false;
        }
        for (const char c : text) {
            const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                 (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
            if (!allowed) {
                return false;
            }
        }
        return true;
    };
    const auto hashed = [](std::string_view text) {
        // FNV-1a: stable across builds and runs, which std::hash is not
        // promised to be.
        unsigned long long hash = 14695981039346656037ULL;
        for (const char c : text) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        }
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string hex;
        for (int shift = 60; shift >= 0; shift -= 4) {
            hex += kDigits[(hash >> shift) & 0xf];
        }
        return hex;
    };
    if (waylandDisplay && *waylandDisplay) {
        const std::string_view name(waylandDisplay);
        return "zelcap-" + (safe(name) ? std::string(name) : "wayland-" + hashed(name));
    }
    if (x11Display && *x11Display) {
        std::string_view name(x11Display);
        const size_t colon = name.rfind(':');
        if (colon != std::string_view::npos) {
            const size_t dot = name.find('.', colon);
            if (dot != std::string_view::npos) {
                name = name.substr(0, dot);
            }
        }
        const std::string_view number =
            name.substr(colon == std::string_view::npos ? 0 : colon + 1);
        if (colon == 0 && safe(number) &&
            number.find_first_not_of("0123456789") == std::string_view::npos) {
            return "zelcap-x11-" + std::string(number);
        }
        return "zelcap-x11-" + hashed(name);
    }
    return "zelcap-nodisplay";
}

// The instance name of this process's display.
inline std::string instanceNameFromEnvironment() {
    return instanceName(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
}

inline std::string socketFileName(const std::string& instance) {
    return instance + ".socket";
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
