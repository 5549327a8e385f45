/*
 * Carries one portal call that answers through a Request object. start() derives the request path
 * from the bus name and a fresh token, subscribes to its Response signal, then sends the method
 * asynchronously. Every ending (a Response, a method error, cancel() or the portal leaving the
 * bus) goes through finish(), which clears m_pending and emits answered(). wait() and callPortal()
 * block on a local event loop until then. abandon() hands a cancelled request over to itself: it
 * deletes itself once a late answer has been handled or the portal has gone.
 */
#include "platform/wayland/PortalRequest.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>
#include <atomic>

Q_LOGGING_CATEGORY(lcPortalRequest, "zelcap.portal")

namespace platform::wayland {

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// Runs a local loop until `done` says so, woken by `signal`; with a time
// limit when `timeoutMs` is not negative.
template <typename Sender, typename Signal, typename Done>
void waitUntil(const Sender* sender, Signal signal, Done done, int timeoutMs) {
    // Returns without a loop when the request already ended, for instance when start() failed to
    // subscribe and finished at once.
    if (done()) {
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    if (timeoutMs >= 0) {
        timer.start(timeoutMs);
    }
    // exec() returns on every quit, whether from the signal or the timer, so the condition is
    // checked again. With a negative limit the timer never starts and isActive() stays false,
    // which is why that case is tested separately.
    while (!done() && (timeoutMs < 0 || timer.isActive())) {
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

PortalRequest::PortalRequest(QDBusConnection bus, LateAnswer lateAnswer)
    : m_bus(std::move(bus)), m_lateAnswer(std::move(lateAnswer)),
      m_portalWatcher(kPortalService, m_bus, QDBusServiceWatcher::WatchForUnregistration) {
    // A portal that crashed or was restarted answers none of its requests.
    connect(&m_portalWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        if (m_pending) {
            finish(PortalOutcome::Failed, QStringLiteral("the portal left the bus"));
        }
        // An abandoned request only waits for a late answer, and none can come once the portal is
        // gone.
        if (m_abandoned) {
            deleteLater();
        }
    });
}

PortalRequest::~PortalRequest() {
    if (m_pending) {
        cancel();
    }
    // Unsubscribing here stops a Response that arrives later from reaching a destroyed object.
    unsubscribe();
}

QString PortalRequest::newToken() {
    // Atomic, so tokens stay distinct across threads: "zelcap1", then "zelcap2", and so on.
    static std::atomic<int> counter{0};
    return QStringLiteral("zelcap%1").arg(++counter);
}

void PortalRequest::start(const QString& interface, const QString& method, QVariantList arguments) {
    const QString token = newToken();
    m_path = requestPath(m_bus, token);
    // Clears an earlier call's reply so wait() cannot return stale results.
    m_reply = {};
    m_pending = true;
    m_subscribed =
        m_bus.connect(kPortalService, m_path, kRequestInterface, QStringLiteral("Response"), this,
                      SLOT(onResponse(uint, QVariantMap)));
    // An answer that cannot be heard would never come, so the request fails now; wait() then
    // returns at once.
    if (!m_subscribed) {
        finish(PortalOutcome::Failed, m_bus.lastError().message());
        return;
    }
    // For {QString(), {interactive: false}}, the map is taken off, given handle_token and put back
    // last. Empty arguments get a map holding only the token.
    QVariantMap options = arguments.isEmpty() ? QVariantMap() : arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    QDBusMessage message =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
    message.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kMethodTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusMessage returned = watcher->reply();
        // Only errors matter here, since a successful method reply carries just the handle. The
        // m_pending check ignores errors that come after a Response or cancel(). NoReply means
        // kMethodTimeoutMs passed.
        if (m_pending && returned.type() == QDBusMessage::ErrorMessage) {
            finish(returned.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")
                       ? PortalOutcome::NoAnswer
                       : PortalOutcome::Failed,
                   returned.errorMessage());
        }
    });
}

const PortalReply& PortalRequest::wait() {
    waitUntil(
        this, &PortalRequest::answered, [this] { return !m_pending; }, -1);
    return m_reply;
}

const PortalReply& PortalRequest::call(const QString& interface, const QString& method,
                                       QVariantList arguments) {
    start(interface, method, std::move(arguments));
    return wait();
}

void PortalRequest::cancel() {
    if (!m_pending) {
        return;
    }
    // Closing needs no answer; a portal that has already answered ignores it.
    m_bus.send(QDBusMessage::createMethodCall(kPortalService, m_path, kRequestInterface,
                                              QStringLiteral("Close")));
    finish(PortalOutcome::Cancelled, QString());
}

void PortalRequest::abandon(std::unique_ptr<PortalRequest> request) {
    PortalRequest* kept = request.release();
    kept->cancel();
    // Without a subscription no late answer can come, so nothing is left to wait for.
    if (!kept->m_subscribed) {
        kept->deleteLater();
        return;
    }
    // Ownership has been released; deletion is left to onResponse() or the portal watcher.
    kept->m_abandoned = true;
}

void PortalRequest::onResponse(uint response, const QVariantMap& results) {
    if (!m_pending) {
        // The desktop answered after we stopped waiting: GNOME still writes
        // the picture when the user allows after the requester gave up.
        qCInfo(lcPortalRequest) << "a late answer" << response << "to" << m_path;
        if (m_lateAnswer) {
            m_lateAnswer(results);
        }
        if (m_abandoned) {
            deleteLater();
        }
        return;
    }
    m_reply.results = results;
    m_reply.response = response;
    // Response 0 becomes Success and 1 becomes Refused; any other code, such as 2, becomes Failed.
    finish(response == 0   ? PortalOutcome::Success
           : response == 1 ? PortalOutcome::Refused
                           : PortalOutcome::Failed,
           QString());
}

void PortalRequest::finish(PortalOutcome outcome, const QString& error) {
    // Cleared before the signal, so slots and waitUntil's test see the ended state.
    m_pending = false;
    m_reply.outcome = outcome;
    m_reply.error = error;
    emit answered();
}

void PortalRequest::unsubscribe() {
    if (m_subscribed) {
        m_bus.disconnect(kPortalService, m_path, kRequestInterface, QStringLiteral("Response"),
                         this, SLOT(onResponse(uint, QVariantMap)));
        m_subscribed = false;
    }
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

} // namespace platform::wayland
