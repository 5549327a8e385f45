#include "platform/wayland/PortalRequest.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QTimer>
#include <atomic>

namespace platform {

namespace {

// Runs a local loop until `done` says so, woken by `signal`, or until the
// time is up.
template <typename Sender, typename Signal, typename Done>
void waitUntil(const Sender* sender, Signal signal, Done done, int timeoutMs) {
    if (done()) {
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    while (!done() && timer.isActive()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

QString requestPath(const QDBusConnection& bus, const QString& token) {
    // ":1.42" becomes "1_42", as the portal names the sender's requests.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("%1/request/%2/%3").arg(kPortalPath, sender, token);
}

} // namespace

PortalRequest::PortalRequest(QDBusConnection bus) : m_bus(std::move(bus)) {}

QString PortalRequest::newToken() {
    static std::atomic<int> counter{0};
    return QStringLiteral("zelcap%1").arg(++counter);
}

PortalReply PortalRequest::call(const QString& interface, const QString& method,
                                QVariantList arguments, int timeoutMs) {
    const QString token = newToken();
    const QString path = requestPath(m_bus, token);
    m_reply = {};
    m_answered = false;
    if (!m_bus.connect(kPortalService, path, QStringLiteral("org.freedesktop.portal.Request"),
                       QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)))) {
        m_reply.outcome = PortalOutcome::Failed;
        m_reply.error = m_bus.lastError().message();
        return m_reply;
    }
    QVariantMap options = arguments.isEmpty() ? QVariantMap() : arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    QDBusMessage message =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
    message.setArguments(arguments);
    const QDBusMessage returned = callPortal(m_bus, message, timeoutMs);
    if (returned.type() == QDBusMessage::ErrorMessage) {
        m_reply.outcome =
            returned.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")
                ? PortalOutcome::NoAnswer
                : PortalOutcome::Failed;
        m_reply.error = returned.errorMessage();
    } else {
        waitUntil(
            this, &PortalRequest::answered, [this] { return m_answered; }, timeoutMs);
        if (!m_answered) {
            m_reply.outcome = PortalOutcome::NoAnswer;
        }
    }
    m_bus.disconnect(kPortalService, path, QStringLiteral("org.freedesktop.portal.Request"),
                     QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    return m_reply;
}

void PortalRequest::onResponse(uint response, const QVariantMap& results) {
    m_answered = true;
    m_reply.results = results;
    m_reply.outcome = response == 0   ? PortalOutcome::Success
                      : response == 1 ? PortalOutcome::Refused
                                      : PortalOutcome::Failed;
    emit answered();
}

QDBusMessage callPortal(QDBusConnection bus, const QDBusMessage& message, int timeoutMs) {
    QDBusPendingCallWatcher watcher(bus.asyncCall(message, timeoutMs));
    waitUntil(
        &watcher, &QDBusPendingCallWatcher::finished, [&watcher] { return watcher.isFinished(); },
        timeoutMs + 100);
    if (!watcher.isFinished()) {
        return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
                                        QStringLiteral("no reply in time"));
    }
    return watcher.reply();
}

} // namespace platform
