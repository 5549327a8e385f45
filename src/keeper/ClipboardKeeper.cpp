#include "keeper/ClipboardKeeper.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

Q_LOGGING_CATEGORY(lcKeeper, "zelcap.keeper", QtInfoMsg)

extern char** environ;

namespace keeper {

namespace {

const QString kPng = QStringLiteral("image/png");

// The keeper's first process reads the picture, takes the clipboard and
// forks; a few milliseconds. Bounded in case it never forks, so the
// program still ends.
constexpr int kStartWaitMs = 5000;

// posix_spawn's attributes and file actions, released on every path out.
struct SpawnSetup {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    SpawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// A stream socket rather than a pipe: a keeper that ends before it has read
// everything must not end this program with SIGPIPE (MSG_NOSIGNAL).
bool sendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent,
                                 static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += n;
    }
    return true;
}

// The exit status of `pid`, or -1 when it has not ended in time.
int waitForExit(pid_t pid) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kStartWaitMs) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (ended < 0 && errno != EINTR) {
            return -1;
        }
        QThread::msleep(2);
    }
    return -1;
}

} // namespace

KeeperStart startKeeper(const QStringList& command, const QByteArray& bytes) {
    if (command.isEmpty()) {
        return KeeperStart::NotInstalled;
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return KeeperStart::Failed;
    }
    SpawnSetup setup;
    // Its standard input is our end of the socket; its output goes nowhere
    // (whoever reads ours must not wait for a keeper that lives on); none of
    // our other descriptors (the display connection, sockets, files) stays
    // open in it.
    posix_spawn_file_actions_adddup2(&setup.actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    // A session of its own: a terminal closing behind us does not end it.
    // Signals we turned into events are plain signals to it.
    sigset_t none;
    sigemptyset(&none);
    sigset_t ours;
    sigemptyset(&ours);
    for (const int number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
        sigaddset(&ours, number);
    }
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &ours);
    posix_spawnattr_setflags(&setup.attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<QByteArray> arguments;
    for (const QString& argument : command) {
        arguments.push_back(QFile::encodeName(argument));
    }
    std::vector<char*> argv;
    for (QByteArray& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned =
        ::posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
    ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        return spawned == ENOENT ? KeeperStart::NotInstalled : KeeperStart::Failed;
    }
    const bool handed = sendAll(ends[0], bytes);
    ::close(ends[0]);
    const int status = waitForExit(pid);
    if (!handed || status != 0) {
        qCWarning(lcKeeper) << command.constFirst() << "did not take the copy: exit status"
                            << status;
        return KeeperStart::Failed;
    }
    return KeeperStart::Serving;
}

std::optional<Handover> handoverOf(const QMimeData& contents,
                                   const platform::ClipboardKeeping& keeping) {
    if (contents.hasFormat(kPng)) {
        return Handover{keeping.keeperCommand, contents.data(kPng)};
    }
    if (contents.hasText()) {
        return Handover{keeping.textKeeperCommand, contents.text().toUtf8()};
    }
    return std::nullopt;
}

bool keepLastCopy(const platform::ClipboardKeeping& keeping) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsClipboard() || keeping.keptBySession) {
        return false;
    }
    const QMimeData* contents = clipboard->mimeData();
    const std::optional<Handover> handover =
        contents ? handoverOf(*contents, keeping) : std::nullopt;
    if (!handover) {
        return false;
    }
    if (handover->command.isEmpty()) {
        qCInfo(lcKeeper) << "nothing in this session keeps the copy once the program has ended";
        return false;
    }
    switch (startKeeper(handover->command, handover->bytes)) {
    case KeeperStart::Serving:
        qCInfo(lcKeeper) << handover->command.constFirst() << "serves the last copy ("
                         << handover->bytes.size() << "bytes) until another program copies";
        return true;
    case KeeperStart::NotInstalled:
        qCWarning(lcKeeper) << handover->command.constFirst()
                            << "is not installed: the last copy ends with the program";
        return false;
    case KeeperStart::Failed:
        return false;
    }
    return false;
}

} // namespace keeper
