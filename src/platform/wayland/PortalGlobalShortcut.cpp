#include "platform/wayland/PortalGlobalShortcut.h"

#include "platform/wayland/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPortalKey, "zelcap.hotkey.portal")

namespace platform {

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kShortcutId = QStringLiteral("capture");

// One entry of BindShortcuts' list, (sa{sv}) on the bus.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace
} // namespace platform

Q_DECLARE_METATYPE(platform::PortalShortcut)

namespace platform {

namespace {

void registerTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        return true;
    }();
    Q_UNUSED(registered);
}

// The session handle comes as an object path or, from older portals, as a
// string.
QDBusObjectPath sessionHandle(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        return value.value<QDBusObjectPath>();
    }
    return QDBusObjectPath(value.toString());
}

} // namespace

PortalGlobalShortcut::PortalGlobalShortcut(QDBusConnection bus, QObject* parent)
    : GlobalHotkey(parent), m_bus(std::move(bus)) {
    registerTypes();
}

PortalGlobalShortcut::~PortalGlobalShortcut() {
    release();
}

GlobalHotkey::GrabResult PortalGlobalShortcut::grab() {
    if (isGrabbed()) {
        return GrabResult::Grabbed;
    }
    if (!interfaceOffered()) {
        return GrabResult::Unavailable;
    }
    const QDBusObjectPath session = createSession();
    if (session.path().isEmpty()) {
        return GrabResult::Unavailable;
    }
    if (!bind(session)) {
        closeSession(session);
        return GrabResult::Unavailable;
    }
    m_session = session;
    m_bus.connect(kPortalService, kPortalPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    return GrabResult::Grabbed;
}

void PortalGlobalShortcut::release() {
    if (!isGrabbed()) {
        return;
    }
    m_bus.disconnect(kPortalService, kPortalPath, kInterface, QStringLiteral("Activated"), this,
                     SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    closeSession(m_session);
    m_session = QDBusObjectPath();
}

bool PortalGlobalShortcut::interfaceOffered() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    const QDBusMessage reply = callPortal(m_bus, get, kSessionTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(lcPortalKey) << "the desktop offers no global shortcuts:" << reply.errorMessage();
        return false;
    }
    return true;
}

QDBusObjectPath PortalGlobalShortcut::createSession() {
    PortalRequest request(m_bus);
    const QVariantMap options{{QStringLiteral("session_handle_token"), PortalRequest::newToken()}};
    const PortalReply reply =
        request.call(kInterface, QStringLiteral("CreateSession"), {options}, kSessionTimeoutMs);
    if (reply.outcome != PortalOutcome::Success) {
        qCWarning(lcPortalKey) << "no global shortcut session:" << static_cast<int>(reply.outcome)
                               << reply.error;
        return {};
    }
    return sessionHandle(reply.results.value(QStringLiteral("session_handle")));
}

bool PortalGlobalShortcut::bind(const QDBusObjectPath& session) {
    // The trigger uses the XDG shortcut key names ("Home"); the
    // desktop treats it as a suggestion and may let the user pick another.
    const QList<PortalShortcut> shortcuts{
        {kShortcutId,
         {{QStringLiteral("description"), QStringLiteral("截图 (Zelcap)")},
          {QStringLiteral("preferred_trigger"), QStringLiteral("Home")}}}};
    PortalRequest request(m_bus);
    const PortalReply reply = request.call(
        kInterface, QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(session), QVariant::fromValue(shortcuts), QString(), QVariantMap()},
        kBindTimeoutMs);
    if (reply.outcome != PortalOutcome::Success) {
        qCWarning(lcPortalKey) << "the global shortcut was not bound:"
                               << static_cast<int>(reply.outcome) << reply.error;
        return false;
    }
    return true;
}

void PortalGlobalShortcut::closeSession(const QDBusObjectPath& session) {
    // Closing needs no answer: the portal drops the binding with the session,
    // and drops the session anyway when this program leaves the bus.
    m_bus.send(QDBusMessage::createMethodCall(kPortalService, session.path(),
                                              QStringLiteral("org.freedesktop.portal.Session"),
                                              QStringLiteral("Close")));
}

void PortalGlobalShortcut::onActivated(const QDBusObjectPath& session, const QString& shortcut,
                                       qulonglong, const QVariantMap&) {
    if (session == m_session && shortcut == kShortcutId) {
        emit activated();
    }
}

} // namespace platform
