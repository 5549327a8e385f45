/*
 * Implements the test's own D-Bus session bus and a fake desktop portal served on it. PrivateBus
 * writes a copy of the system session configuration that listens in a temporary folder, starts its
 * own dbus-daemon and reads back the address the daemon prints; connect() opens named connections
 * that the destructor later closes. FakePortal registers itself as a virtual object at the portal
 * path and the permission-store path, and handleMessage sorts every incoming call by interface and
 * member. Calls that start a request get an immediate reply carrying the request path, then a
 * later Response signal through respond(), using the answers the test has set. Everything asked is
 * recorded in public fields.
 */
#include "support/FakePortal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace fakes {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kStoreService = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString kStorePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");

// The structure the GlobalShortcuts interface uses for each shortcut: an id and its property map,
// marshalled as (sa{sv}).
struct Shortcut {
    QString id;
    QVariantMap properties;
};
using Shortcuts = QList<Shortcut>;

// Streaming operators that Qt D-Bus needs to marshal a Shortcut as a structure; the
// qDBusRegisterMetaType calls in the FakePortal constructor rely on them.
QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// Each entry's properties, with its "id" added.
std::vector<QVariantMap> readShortcuts(const QVariant& value) {
    std::vector<QVariantMap> read;
    // qdbus_cast unpacks the argument a received message carries; an absent value gives an empty
    // list, so nothing is read.
    for (const Shortcut& each : qdbus_cast<Shortcuts>(value)) {
        QVariantMap properties = each.properties;
        properties.insert(QStringLiteral("id"), each.id);
        read.push_back(properties);
    }
    return read;
}

// Inverse of readShortcuts: each map's "id" becomes the entry id, and the whole map, id included,
// stays as its properties.
QVariant shortcutsValue(const std::vector<QVariantMap>& list) {
    Shortcuts shortcuts;
    for (const QVariantMap& each : list) {
        shortcuts.append({each.value(QStringLiteral("id")).toString(), each});
    }
    return QVariant::fromValue(shortcuts);
}

// The caller's unique bus name without its leading colon, with dots turned to underscores, e.g.
// ":1.42" gives "1_42"; request and session paths embed it.
QString senderPart(const QDBusMessage& message) {
    QString sender = message.service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return sender;
}
} // namespace
} // namespace fakes

// Declared at global scope, as the macro requires, so that QVariant and qdbus_cast can hold a
// Shortcut.
Q_DECLARE_METATYPE(fakes::Shortcut)

namespace fakes {

// Any failing step returns early and leaves m_address empty, which isUp() then reports as false.
PrivateBus::PrivateBus() {
    // The desktop's own session configuration, less the folders of
    // services started on demand, listening in a folder of the test's.
    QFile standard(QStringLiteral("/usr/share/dbus-1/session.conf"));
    if (!standard.open(QIODevice::ReadOnly)) {
        return;
    }
    QString text = QString::fromUtf8(standard.readAll());
    text.remove(QStringLiteral("<standard_session_servicedirs />"));
    // Every listen element is replaced, so the daemon listens only on a socket inside the
    // temporary folder, where unix:dir lets it pick the socket name.
    text.replace(QRegularExpression(QStringLiteral("<listen>[^<]*</listen>")),
                 QStringLiteral("<listen>unix:dir=%1</listen>").arg(m_folder.path()));
    const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    file.write(text.toUtf8());
    file.close();
    // --nofork keeps the daemon as this QProcess child so that it can be terminated;
    // --print-address=1 writes its address as a line to standard output, read below.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000)) {
        return;
    }
    // Waits, up to 5 seconds per read, until a whole address line has arrived; if none comes,
    // readLine gives nothing and the bus stays down.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

// Connections are closed before the daemon is terminated, and it gets up to 3 seconds to exit.
PrivateBus::~PrivateBus() {
    for (const QString& name : m_names) {
        QDBusConnection::disconnectFromBus(name);
    }
    m_daemon.terminate();
    m_daemon.waitForFinished(3000);
}

// const_cast lets a const PrivateBus record the name so the destructor can disconnect it; reusing
// a name gets Qt's existing connection of that name.
QDBusConnection PrivateBus::connect(const QString& name) const {
    const_cast<QStringList&>(m_names).append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

// The marshalling for shortcut lists and the permission table is registered before any message can
// arrive. SubPath lets the request and session paths below the portal path reach handleMessage
// too; the store path matches only itself.
FakePortal::FakePortal(QDBusConnection bus, bool offersShortcuts)
    : m_bus(std::move(bus)), m_offersShortcuts(offersShortcuts) {
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<Shortcuts>();
    qDBusRegisterMetaType<QMap<QString, QStringList>>();
    m_bus.registerVirtualObject(kPath, this, QDBusConnection::SubPath);
    m_bus.registerVirtualObject(kStorePath, this);
    m_bus.registerService(kService);
    m_bus.registerService(kStoreService);
}

// Undoes the constructor in reverse; UnregisterTree also drops the subpaths.
FakePortal::~FakePortal() {
    m_bus.unregisterService(kStoreService);
    m_bus.unregisterObject(kStorePath);
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath, QDBusConnection::UnregisterTree);
}

// No introspection data is offered for any path.
QString FakePortal::introspect(const QString&) const {
    return {};
}

// Builds the path a client predicts for its request: e.g. sender ":1.7" with handle_token "t1"
// gives ".../request/1_7/t1". An absent token leaves the last part empty.
QString FakePortal::requestPath(const QDBusMessage& message, const QVariantMap& options) const {
    return QStringLiteral("%1/request/%2/%3")
        .arg(kPath, senderPart(message), options.value(QStringLiteral("handle_token")).toString());
}

// An empty answer sends nothing, modelling a request the user never answers.
void FakePortal::respond(const QString& request, Answer answer, const QVariantMap& results) {
    if (!answer) {
        return;
    }
    // After the method's own reply, as the portal does.
    QTimer::singleShot(0, this, [this, request, code = *answer, results] {
        QDBusMessage signal = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << code << results;
        m_bus.send(signal);
    });
}

// Points at screenshotFile, the picture written for the last Screenshot call.
void FakePortal::answerScreenshot(uint response) {
    respond(m_lastScreenshotRequest, response,
            {{QStringLiteral("uri"), QUrl::fromLocalFile(screenshotFile).toString()}});
}

void FakePortal::lookUpPermission(const QDBusMessage& message, QDBusConnection& bus) {
    const QVariantList args = message.arguments();
    // Only a lookup in the "screenshot" table, with screenshotPermission set, succeeds; every
    // other gets NotFound.
    if (!screenshotPermission || args.value(0) != QStringLiteral("screenshot")) {
        bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                          QStringLiteral("No entry for screenshot")));
        return;
    }
    // The reply is the app-id-to-permissions map, keyed by the empty app id, plus an empty data
    // variant.
    QMap<QString, QStringList> apps{{QString(), *screenshotPermission}};
    bus.send(message.createReply(
        {QVariant::fromValue(apps), QVariant::fromValue(QDBusVariant(QString()))}));
}

// Sends Activated with a fixed timestamp of 1 and no options; the session path is not checked
// against any stored session.
void FakePortal::activate(const QString& session, const QString& shortcut) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kShortcuts, QStringLiteral("Activated"));
    signal << QVariant::fromValue(QDBusObjectPath(session)) << shortcut << qulonglong(1)
           << QVariantMap();
    m_bus.send(signal);
}

bool FakePortal::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString member = message.member();
    const QVariantList args = message.arguments();
    QDBusConnection bus = connection;
    // Every Properties call is answered as a Get: the GlobalShortcuts interface reports 1 for any
    // property name when shortcuts are offered, and every other interface gets InvalidArgs.
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
        if (args.value(0).toString() == kShortcuts && m_offersShortcuts) {
            bus.send(message.createReply(QVariant::fromValue(QDBusVariant(1u))));
        } else {
            bus.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                         QStringLiteral("No such interface")));
        }
        return true;
    }
    // Every call on the permission-store path is treated as a lookup, whatever its member.
    if (message.path() == kStorePath) {
        lookUpPermission(message, bus);
        return true;
    }
    // Close on any request or session path is acknowledged and recorded; nothing else changes.
    if (message.interface() == QLatin1String("org.freedesktop.portal.Request") &&
        member == QLatin1String("Close")) {
        closedRequests.append(message.path());
        bus.send(message.createReply());
        return true;
    }
    if (message.interface() == QLatin1String("org.freedesktop.portal.Session") &&
        member == QLatin1String("Close")) {
        closedSessions.append(message.path());
        bus.send(message.createReply());
        return true;
    }
    if (message.interface() == QLatin1String("org.freedesktop.portal.Screenshot") &&
        member == QLatin1String("Screenshot")) {
        // Screenshot's arguments are the parent window and the options, so the options are
        // argument 1.
        const QVariantMap options = qdbus_cast<QVariantMap>(args.value(1));
        screenshotOptions.push_back(options);
        const QString request = requestPath(message, options);
        m_lastScreenshotRequest = request;
        bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        // Each call writes a new numbered file (shot1.png, shot2.png, ...), even when
        // screenshotAnswer is empty, so that answerScreenshot can deliver it later.
        screenshotFile = m_files.filePath(QStringLiteral("shot%1.png").arg(++m_shots));
        screenshot.save(screenshotFile);
        respond(request, screenshotAnswer,
                {{QStringLiteral("uri"), QUrl::fromLocalFile(screenshotFile).toString()}});
        return true;
    }
    // Shortcut calls are handled only when offered; an unknown member there, or any shortcut call
    // when not offered, falls through to UnknownMethod.
    if (message.interface() == kShortcuts && m_offersShortcuts && handleShortcuts(message, bus)) {
        return true;
    }
    bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                      QStringLiteral("No such method")));
    // Each message gets exactly one reply or error, and true is returned in every case.
    return true;
}

bool FakePortal::handleShortcuts(const QDBusMessage& message, QDBusConnection& bus) {
    const QString member = message.member();
    const QVariantList args = message.arguments();
    if (member == QLatin1String("CreateSession")) {
        // Options are CreateSession's only argument; the session path is built like a request path
        // but from session_handle_token, and is kept for lastSession().
        const QVariantMap options = qdbus_cast<QVariantMap>(args.value(0));
        const QString request = requestPath(message, options);
        m_lastSession = QStringLiteral("%1/session/%2/%3")
                            .arg(kPath, senderPart(message),
                                 options.value(QStringLiteral("session_handle_token")).toString());
        // Replaces any earlier record, even when the option is absent, which leaves an empty list.
        sessionShortcuts = readShortcuts(options.value(QStringLiteral("shortcuts")));
        bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QVariantMap results{{QStringLiteral("session_handle"), m_lastSession}};
        if (sessionRegistersShortcuts) {
            results.insert(QStringLiteral("shortcuts"), shortcutsValue(sessionShortcuts));
        }
        // Session creation is always answered with success, whatever bindAnswer says.
        respond(request, 0u, results);
        return true;
    }
    if (member == QLatin1String("BindShortcuts")) {
        ++bindRequests;
        // BindShortcuts' arguments are the session, the shortcuts, the parent window and the
        // options; the session handle is not checked.
        const QVariantMap options = qdbus_cast<QVariantMap>(args.value(3));
        boundShortcuts = readShortcuts(args.value(1));
        const QString request = requestPath(message, options);
        bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        // The answer lists the bound shortcuts only when bindRegistersShortcuts is set, and an
        // empty list otherwise.
        respond(request, bindAnswer,
                {{QStringLiteral("shortcuts"),
                  shortcutsValue(bindRegistersShortcuts ? boundShortcuts
                                                        : std::vector<QVariantMap>())}});
        return true;
    }
    // Any other GlobalShortcuts member is left to handleMessage's UnknownMethod error.
    return false;
}

} // namespace fakes
