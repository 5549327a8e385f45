#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace platform::wayland {

// The desktop portal's well-known names.
inline const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// How a portal request ended.
enum class PortalOutcome {
    Success,
    Refused,   // response 1; what it means depends on the desktop (see callers)
    Failed,    // response 2, a D-Bus error, or the portal left the bus
    NoAnswer,  // the method itself was not answered in time
    Cancelled, // we stopped waiting (cancel())
};

struct PortalReply {
    PortalOutcome outcome = PortalOutcome::NoAnswer;
    uint response = 0; // the Response signal's code, when one came
    QVariantMap results;
    QString error; // the D-Bus error's text, for the log
};

// One call that answers through a Request object: the method returns the
// request's path at once, and the result arrives later as its Response
// signal. The signal is subscribed to before the call, on the path the
// portal derives from our bus name and a token of ours, so an answer that
// comes back quickly is never missed.
//
// There is no time limit on the Response: the desktop may be showing the
// user a question of its own (GNOME's "Allow Applications to Take
// Screenshots?"), and an answer given after we stopped waiting still has its
// effect (a file written). The wait ends with the answer, with cancel(), or
// when the portal leaves the bus. Only the method's own reply, which the
// portal sends at once, has a limit.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    // How long the portal may take to return the request's handle.
    static constexpr int kMethodTimeoutMs = 10000;

    // Runs for an answer that comes after cancel(), with its results: a
    // request that made something (a file) tidies it away here.
    using LateAnswer = std::function<void(const QVariantMap& results)>;

    explicit PortalRequest(QDBusConnection bus, LateAnswer lateAnswer = {});
    ~PortalRequest() override;

    // Sends the call and returns; answered() follows. `arguments` are the
    // method's, its options map last; the handle token is added to it here.
    void start(const QString& interface, const QString& method, QVariantList arguments);
    // Waits for the answer in a local loop that leaves user input queued: a
    // click or a key cannot start a second request while this one is under
    // way, and the windows still repaint.
    const PortalReply& wait();
    // start() and wait().
    const PortalReply& call(const QString& interface, const QString& method,
                            QVariantList arguments);

    bool isPending() const { return m_pending; }
    const PortalReply& reply() const { return m_reply; }

    // Stops waiting: the portal is asked to close the request (which takes a
    // desktop's question down), and answered() comes with Cancelled. An
    // answer that still arrives goes to the LateAnswer.
    void cancel();

    // Lets a cancelled request outlive its owner until its late answer has
    // been handled or the portal has left the bus.
    static void abandon(std::unique_ptr<PortalRequest> request);

    // A token unique in this process, for handle and session tokens.
    static QString newToken();

signals:
    void answered();

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap& results);

private:
    void finish(PortalOutcome outcome, const QString& error);
    void unsubscribe();

    QDBusConnection m_bus;
    LateAnswer m_lateAnswer;
    QString m_path;
    QDBusServiceWatcher m_portalWatcher;
    PortalReply m_reply;
    bool m_pending = false;
    bool m_subscribed = false;
    bool m_abandoned = false;
};

// Waits for a plain method call's reply the same way; a reply of type
// ErrorMessage comes back for an error or after the time allowed.
QDBusMessage callPortal(QDBusConnection bus, const QDBusMessage& message, int timeoutMs);

} // namespace platform::wayland
