/*
 * Sits between the channel and the program. While closed, it folds raises and captures into at
 * most one each and queues edit and clipboard requests. open() replays them once, then forwards
 * each request as it comes.
 */
#include "instance/StartupRequestGate.h"

#include <utility>

namespace instance {

StartupRequestGate::StartupRequestGate(InstanceChannel& channel, QObject* parent)
    : QObject(parent) {
    connect(&channel, &InstanceChannel::requested, this, &StartupRequestGate::hold);
}

void StartupRequestGate::hold(InstanceRequest request, const QString& argument) {
    if (m_open) {
        emit requested(request, argument);
        return;
    }
    switch (request) {
    case InstanceRequest::Raise:
        m_raise = argument;
        break;
    case InstanceRequest::Capture:
        // Set only when a capture arrives before any raise. Capture then raise replays capture
        // first; raise then capture replays raise first.
        m_captureFirst = m_captureFirst || (!m_capture && !m_raise);
        m_capture = true;
        break;
    case InstanceRequest::Edit:
    case InstanceRequest::TakeClipboard:
        m_withFiles.append({request, argument});
        break;
    }
}

void StartupRequestGate::open() {
    if (m_open) {
        return;
    }
    m_open = true;
    const std::optional<QString> raise = std::exchange(m_raise, std::nullopt);
    const bool capture = std::exchange(m_capture, false);
    if (capture && m_captureFirst) {
        emit requested(InstanceRequest::Capture, QString());
    }
    if (raise) {
        emit requested(InstanceRequest::Raise, *raise);
    }
    if (capture && !m_captureFirst) {
        emit requested(InstanceRequest::Capture, QString());
    }
    // File requests come after the raise and capture, in the order they arrived.
    for (const auto& [request, argument] : std::exchange(m_withFiles, {})) {
        emit requested(request, argument);
    }
}

} // namespace instance
