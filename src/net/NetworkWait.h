#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace net {

// Waits on this thread for a network object to make progress. The network
// objects deliver their signals through this thread's event loop, so waiting
// means running it; user input stays queued, so no input handler runs in the
// middle of a request.
class NetworkWait {
public:
    explicit NetworkWait(int timeoutMs) {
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

} // namespace net
