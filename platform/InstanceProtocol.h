#pragma once

// What the running instance and a later start agree on, in plain C++ with no
// Qt: the small launcher that hands requests over reads it too, and stays
// free of Qt so that `zelcap --capture` costs a few milliseconds, not the
// tens that loading Qt's libraries takes.

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::instance {

inline constexpr char kRaiseMessage[] = "zelcap raise\n";
inline constexpr char kCaptureMessage[] = "zelcap capture\n";
inline constexpr char kSocketName[] = "zelcap.socket";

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

} // namespace platform::instance
