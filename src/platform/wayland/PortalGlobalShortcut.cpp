#include "platform/wayland/PortalGlobalShortcut.h"

#include "platform/wayland/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lcPortalKey, "zelcap.hotkey.portal")

namespace platform::wayland {

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kShortcutId = QStringLiteral("capture");
// The same session token every time. KDE Plasma 5.27 keeps the shortcuts of
// a program without an app id (not sandboxed, not started from its desktop
// entry) in a kglobalaccel component named after the token, and keeps the
// key with that component after the session ends: a session under a new
// token got its shortcut listed with Home as its trigger, but no key at all,
// since Home still belonged to the earlier component. Only one session is
// open at a time, so the portal's path for it is free.
const QString kSessionToken = QStringLiteral("zelcap");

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
} // namespace platform::wayland

Q_DECLARE_METATYPE(platform::wayland::PortalShortcut)

namespace platform::wayland {

namespace {

void registerTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        return true;
    }();
    Q_UNUSED(registered);
}

// Ours, with Home as the preferred trigger, in the XDG shortcut key names;
// the desktop treats the trigger as a suggestion and may let the user pick
// another key.
QList<PortalShortcut> ourShortcuts() {
    return {{kShortcutId,
             {{QStringLiteral("description"), QStringLiteral("截图 (Zelcap)")},
              {QStringLiteral("preferred_trigger"), QStringLiteral("Home")}}}};
}

// Whether an answer's `shortcuts` list holds ours: what the desktop has
// registered, whatever it was asked.
bool listsOurs(const QVariant& shortcuts) {
    const auto registered = qdbus_cast<QList<PortalShortcut>>(shortcuts);
    return std::any_of(registered.begin(), registered.end(),
                       [](const PortalShortcut& each) { return each.id == kShortcutId; });
}

// Whether the portal took a bind request to the desktop's own shortcut
// settings rather than registering anything: xdg-desktop-portal-kde 5.27
// opens System Settings' shortcuts page for every BindShortcuts and answers
// at once with its unchanged list. No other portal does so; the others
// register the key or show a dialog of their own that the user can cancel.
bool portalOpensShortcutSettings() {
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP")
        .split(QLatin1Char(':'))
        .contains(QLatin1String("KDE"));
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
    askOffered();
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
    const Session session = createSession();
    if (session.handle.path().isEmpty()) {
        return GrabResult::Unavailable;
    }
    // A portal that registers the shortcuts given with the session (KDE)
    // answers with them, and needs no bind request, which would open its
    // shortcut settings.
    const GrabResult result = session.registered ? GrabResult::Grabbed : bind(session.handle);
    if (result != GrabResult::Grabbed) {
        closeSession(session.handle);
        return result;
    }
    m_session = session.handle;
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

namespace {

QDBusMessage versionQuery() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    return get;
}

} // namespace

void PortalGlobalShortcut::askOffered() {
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(versionQuery(), kProbeTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                m_offered = !call->isError();
                if (!m_offered) {
                    qCInfo(lcPortalKey)
                        << "the desktop offers no global shortcuts:" << call->error().message();
                }
                emit offerKnown();
            });
}

bool PortalGlobalShortcut::interfaceOffered() {
    const QDBusMessage reply = callPortal(m_bus, versionQuery(), kProbeTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(lcPortalKey) << "the desktop offers no global shortcuts:" << reply.errorMessage();
        return false;
    }
    return true;
}

PortalGlobalShortcut::Session PortalGlobalShortcut::createSession() {
    // The shortcut goes with the session as well as with the bind request:
    // xdg-desktop-portal-kde 5.27 registers only the shortcuts given here.
    PortalRequest request(m_bus);
    const QVariantMap options{{QStringLiteral("session_handle_token"), kSessionToken},
                              {QStringLiteral("shortcuts"), QVariant::fromValue(ourShortcuts())}};
    const PortalReply& reply = request.call(kInterface, QStringLiteral("CreateSession"), {options});
    if (reply.outcome != PortalOutcome::Success) {
        qCWarning(lcPortalKey) << "no global shortcut session: response" << reply.response
                               << reply.error;
        return {};
    }
    const QVariant shortcuts = reply.results.value(QStringLiteral("shortcuts"));
    return {sessionHandle(reply.results.value(QStringLiteral("session_handle"))),
            shortcuts.isValid() && listsOurs(shortcuts)};
}

GlobalHotkey::GrabResult PortalGlobalShortcut::bind(const QDBusObjectPath& session) {
    PortalRequest request(m_bus);
    const PortalReply& reply =
        request.call(kInterface, QStringLiteral("BindShortcuts"),
                     {QVariant::fromValue(session), QVariant::fromValue(ourShortcuts()), QString(),
                      QVariantMap()});
    if (reply.outcome != PortalOutcome::Success) {
        // The user cancelled the desktop's dialog, or the portal failed.
        qCWarning(lcPortalKey) << "the global shortcut was not bound: response" << reply.response
                               << reply.error;
        return GrabResult::Declined;
    }
    if (!listsOurs(reply.results.value(QStringLiteral("shortcuts")))) {
        const bool toSettings = portalOpensShortcutSettings();
        qCWarning(lcPortalKey) << "the desktop answered without our shortcut"
                               << (toSettings ? "and opened its shortcut settings" : "");
        return toSettings ? GrabResult::SentToSettings : GrabResult::Declined;
    }
    return GrabResult::Grabbed;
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

} // namespace platform::wayland
