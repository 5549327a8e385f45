#include "instance/InstanceChannel.h"

#include "instance/InstanceProtocol.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "zelcap.instance")

namespace platform {

namespace {

// A peer that connects and says nothing is dropped after this long, so a
// stuck or hostile client cannot hold connections open.
constexpr int kIdlePeerMs = 2000;
// A running instance accepts within microseconds (the kernel queues the
// connection even while the program is busy); this only bounds a hung one.
constexpr int kDeliverTimeoutMs = 1000;
// Two starts at the same moment wait for each other this long at most.
constexpr int kLockWaitMs = 5000;
// Peers that connected and have not said their message yet. A real start
// says it within microseconds of connecting, so a handful is plenty; past
// this the one that has waited longest is closed, and a start that connects
// now is still heard. Unbounded, some 1,060 idle connections used up the
// usual limit of 1,024 descriptors, and Qt's server, failing to accept,
// closed itself and deleted the socket file: the next start became a
// second instance.
constexpr size_t kMaxWaitingPeers = 16;

bool peerIsThisUser(const QLocalSocket& socket) {
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                     &credentials, &length) != 0) {
        return false;
    }
    return credentials.uid == ::geteuid();
}

} // namespace

QString privateRuntimeFolder() {
    const instance::FolderChoice choice = instance::choosePrivateFolder();
    const QString refused = QFile::decodeName(QByteArray::fromStdString(choice.refused));
    switch (choice.problem) {
    case instance::FolderProblem::None:
        break;
    case instance::FolderProblem::RuntimeNotPrivate:
        qCWarning(lcInstance) << "XDG_RUNTIME_DIR" << refused
                              << "is not a private folder of this user; not using it";
        break;
    case instance::FolderProblem::CannotMake:
        qCWarning(lcInstance) << "cannot make" << refused;
        break;
    case instance::FolderProblem::FallbackNotOurs:
        // A socket there could be someone else's: this start runs without one.
        qCWarning(lcInstance) << refused << "belongs to someone else or is open to others";
        break;
    }
    return QFile::decodeName(QByteArray::fromStdString(choice.path));
}

InstanceChannel::InstanceChannel(QString folder, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)) {}

InstanceChannel::~InstanceChannel() {
    // The server's peers go with it and report to peerGone(), which must find
    // no server any more.
    const std::unique_ptr<QLocalServer> server = std::move(m_server);
}

QString InstanceChannel::socketPath() const {
    return m_folder + QLatin1Char('/') + QLatin1String(instance::kSocketName);
}

QByteArray InstanceChannel::encode(InstanceRequest request, const QString& activationToken) {
    switch (request) {
    case InstanceRequest::Raise:
        return QByteArray::fromStdString(
            instance::raiseMessage(activationToken.toUtf8().constData()));
    case InstanceRequest::Capture:
        return QByteArray(instance::kCaptureMessage);
    }
    return {};
}

InstanceChannel::Role InstanceChannel::claim(InstanceRequest request,
                                             const QString& activationToken) {
    if (m_folder.isEmpty()) {
        return Role::Alone;
    }
    QLockFile lock(m_folder + QStringLiteral("/zelcap.lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        qCWarning(lcInstance) << "another start holds the instance lock; running alone";
        return deliver(request, activationToken) ? Role::Delivered : Role::Alone;
    }
    if (deliver(request, activationToken)) {
        return Role::Delivered;
    }
    return listen() ? Role::Primary : Role::Alone;
}

bool InstanceChannel::deliver(InstanceRequest request, const QString& activationToken) const {
    if (m_folder.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kDeliverTimeoutMs)) {
        return false;
    }
    socket.write(encode(request, activationToken));
    const bool sent = socket.waitForBytesWritten(kDeliverTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

bool InstanceChannel::listen() {
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &InstanceChannel::accept);
    if (m_server->listen(socketPath())) {
        return true;
    }
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        // Nobody answered on it (claim() tried under the lock): a crashed
        // instance left it behind.
        qCInfo(lcInstance) << "taking over the stale socket" << socketPath();
        QLocalServer::removeServer(socketPath());
        if (m_server->listen(socketPath())) {
            return true;
        }
    }
    qCWarning(lcInstance) << "cannot listen on" << socketPath() << ":" << m_server->errorString();
    m_server.reset();
    return false;
}

void InstanceChannel::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            qCWarning(lcInstance) << "refused a connection from another user";
            socket->abort();
            continue;
        }
        if (m_waiting.size() >= kMaxWaitingPeers) {
            if (!m_warnedBusy) {
                qCWarning(lcInstance) << "more than" << kMaxWaitingPeers
                                      << "peers connected without a word; closing the oldest";
                m_warnedBusy = true;
            }
            QLocalSocket* oldest = m_waiting.front();
            m_waiting.pop_front();
            oldest->abort();
        }
        m_waiting.push_back(socket);
        connect(socket, &QObject::destroyed, this, &InstanceChannel::peerGone);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        QTimer::singleShot(kIdlePeerMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0) {
            readFrom(socket);
        }
    }
}

void InstanceChannel::peerGone(QObject* peer) {
    // Only compared: the peer is being destroyed.
    const auto found = std::find(m_waiting.begin(), m_waiting.end(), peer);
    if (found != m_waiting.end()) {
        m_waiting.erase(found);
    }
    if (m_waiting.empty()) {
        m_warnedBusy = false;
    }
    // Qt's server closes itself, socket file and all, when an accept fails
    // (no descriptor left to the process); a descriptor is free again now.
    if (m_server && !m_server->isListening()) {
        // Not taken over when it exists: a start meanwhile may have made it.
        if (!m_server->listen(socketPath())) {
            qCWarning(lcInstance) << "the instance socket closed after a failed accept, and"
                                  << socketPath()
                                  << "cannot be listened on again:" << m_server->errorString();
        }
    }
}

void InstanceChannel::readFrom(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() >= kMaxMessageBytes) {
            qCWarning(lcInstance) << "dropped an oversized message";
            socket->abort();
        }
        return;
    }
    const QByteArray line = socket->readLine(kMaxMessageBytes + 1);
    // One message per connection: whatever follows is not read.
    socket->abort();
    for (const InstanceRequest request : {InstanceRequest::Raise, InstanceRequest::Capture}) {
        if (line == encode(request)) {
            emit requested(request, QString());
            return;
        }
    }
    const QByteArray prefix =
        QByteArray::fromStdString(std::string(instance::kRaiseWithTokenPrefix));
    if (line.startsWith(prefix) && line.endsWith('\n')) {
        const QByteArray token = line.mid(prefix.size(), line.size() - prefix.size() - 1);
        if (instance::isActivationToken(std::string_view(token.constData(), token.size()))) {
            emit requested(InstanceRequest::Raise, QString::fromLatin1(token));
            return;
        }
    }
    qCWarning(lcInstance) << "ignored an unknown message of" << line.size() << "bytes";
}

} // namespace platform
