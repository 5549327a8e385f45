#include "instance/StartupRequestGate.h"

#include <utility>

namespace platform {

StartupRequestGate::StartupRequestGate(InstanceChannel& channel, QObject* parent)
    : QObject(parent) {
    connect(&channel, &InstanceChannel::requested, this, &StartupRequestGate::hold);
}

void StartupRequestGate::hold(InstanceRequest request, const QString& activationToken) {
    if (m_open) {
        emit requested(request, activationToken);
        return;
    }
    switch (request) {
    case InstanceRequest::Raise:
        m_raise = activationToken;
        break;
    case InstanceRequest::Capture:
        m_captureFirst = m_captureFirst || (!m_capture && !m_raise);
        m_capture = true;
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
}

} // namespace platform
