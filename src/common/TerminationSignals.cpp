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
// write(), sigaction(), alarm() and raise() are among them; the event loop
// reads the other end.
int g_pipe[2] = {-1, -1};
unsigned g_graceSeconds = TerminationSignals::kGraceSeconds;
// The first signal that asked for the quit; 0 until one has.
volatile sig_atomic_t g_asked = 0;

void setDisposition(void (*handler)(int)) {
    for (const int number : kSignals) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(number, &action, nullptr);
    }
}

// The orderly quit took too long: end as the first signal would have
// without us. Its default action is back by now.
extern "C" void onGraceOver(int) {
    ::raise(static_cast<int>(g_asked));
}

extern "C" void onSignal(int number) {
    const int savedErrno = errno;
    if (g_asked == 0) {
        g_asked = number;
        setDisposition(SIG_DFL);
        struct sigaction action {};
        action.sa_handler = &onGraceOver;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, nullptr);
        ::alarm(g_graceSeconds);
    }
    const auto byte = static_cast<unsigned char>(number);
    // A full pipe already holds a signal the loop has not read yet.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(unsigned graceSeconds, QObject* parent) : QObject(parent) {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    g_graceSeconds = graceSeconds;
    g_asked = 0;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    setDisposition(&onSignal);
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier) {
        return;
    }
    setDisposition(SIG_DFL);
    // The quit got this far: what is left of it is bounded by itself.
    if (g_asked != 0) {
        ::alarm(0);
        ::signal(SIGALRM, SIG_DFL);
    }
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::readPending() {
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
        emit received(byte);
    }
}

} // namespace common
