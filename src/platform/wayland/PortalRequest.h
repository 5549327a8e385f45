#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantMap>

namespace platform {

// The desktop portal's well-known names.
inline const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// How a portal request ended.
enum class PortalOutcome {
    Success,
    Refused,  // the user or the desktop's policy said no (response 1)
    Failed,   // the portal answered with an error (response 2, a D-Bus error)
    NoAnswer, // nothing within the time allowed
};

struct PortalReply {
    PortalOutcome outcome = PortalOutcome::NoAnswer;
    QVariantMap results;
    QString error; // the D-Bus error's text, for the log
};

// One call that answers through a Request object: the method returns the
// request's path at once, and the result arrives later as its Response
// signal. The signal is subscribed to before the call, on the path the
// portal derives from our bus name and a token of ours, so an answer that
// comes back quickly is never missed.
//
// Waits in a local event loop that leaves user input queued: a click or a
// key cannot start a second request while this one is under way, and the
// windows still repaint.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    explicit PortalRequest(QDBusConnection bus);

    // `arguments` are the method's, its options map last; the handle token
    // is added to that map here.
    PortalReply call(const QString& interface, const QString& method, QVariantList arguments,
                     int timeoutMs);

    // A token unique in this process, for handle and session tokens.
    static QString newToken();

signals:
    void answered();

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap& results);

private:
    QDBusConnection m_bus;
    PortalReply m_reply;
    bool m_answered = false;
};

// Waits for a plain method call's reply the same way; a reply of type
// ErrorMessage comes back for an error or after the time allowed.
QDBusMessage callPortal(QDBusConnection bus, const QDBusMessage& message, int timeoutMs);

} // namespace platform
