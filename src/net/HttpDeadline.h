#pragma once

#include <QDeadlineTimer>

#include <algorithm>

namespace net {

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
