#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace net {

// Waits on this thread for a network object to make progress. The network
// objects deliver their signals through this thread's event loop, so waiting
// means running it; user input stays queued so that input handlers run only
// where the caller lets pending events through.
class HttpSessionWait {
public:
    explicit HttpSessionWait(int timeoutMs) {
        m_timer.setSingleShot(true);
        m_timer.setInterval(timeoutMs);
        QObject::connect(&m_timer, &QTimer::timeout, &m_loop, &QEventLoop::quit);
    }

    template <typename Sender, typename Signal> void wakeOn(const Sender* sender, Signal signal) {
        QObject::connect(sender, signal, &m_loop, &QEventLoop::quit);
    }

    // Returns false when the time ran out before any awaited signal.
    bool run() {
        m_timer.start();
        m_loop.exec(QEventLoop::ExcludeUserInputEvents);
        return m_timer.isActive();
    }

private:
    QEventLoop m_loop;
    QTimer m_timer;
};

// The total time one request may take, started when the request starts and
// never restarted: not by a redirect, not by bytes arriving.
class HttpDeadline {
public:
    explicit HttpDeadline(int totalMs) : m_deadline(totalMs) {}

    bool expired() const { return m_deadline.hasExpired(); }

    // How long the next wait may last: the silence limit, or less when the
    // request's time runs out first.
    int waitMs(int silenceMs) const {
        if (m_deadline.isForever()) {
            return silenceMs;
        }
        return static_cast<int>(std::min<qint64>(silenceMs, m_deadline.remainingTime()));
    }

private:
    QDeadlineTimer m_deadline;
};

} // namespace net
