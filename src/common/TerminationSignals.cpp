#include "common/TerminationSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace common {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The self-pipe: a signal handler may only do async-signal-safe things, and
// write() is one of them; the event loop reads the other end.
int g_pipe[2] = {-1, -1};

extern "C" void onSignal(int number) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(number);
    // A full pipe already holds a signal the loop has not read yet.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

void setDisposition(void (*handler)(int)) {
    for (const int number : kSignals) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(number, &action, nullptr);
    }
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    setDisposition(&onSignal);
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier) {
        return;
    }
    setDisposition(SIG_DFL);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::readPending() {
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
        // From now on a signal ends the program as it would without us.
        setDisposition(SIG_DFL);
        emit received(byte);
    }
}

} // namespace common
