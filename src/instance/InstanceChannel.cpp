#include "instance/InstanceChannel.h"

#include "instance/InstanceProtocol.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QRegularExpression>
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

bool peerIsThisUser(const QLocalSocket& socket) {
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                     &credentials, &length) != 0) {
        return false;
    }
    return credentials.uid == ::geteuid();
}

const QByteArray kEditPrefix("zelcap edit ");
const QByteArray kClipboardPrefix("zelcap clipboard ");

// An absolute path with no control characters: a line break would end the
// message early, and a relative path would be read in the instance's own
// folder, not the caller's.
bool isEditablePath(const QString& path) {
    if (!path.startsWith(QLatin1Char('/'))) {
        return false;
    }
    return std::none_of(path.cbegin(), path.cend(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

} // namespace

bool InstanceChannel::isClipboardFileName(const QString& name) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("zelcap-clipboard-[A-Za-z0-9]{6,64}\\.png")));
    return pattern.match(name).hasMatch();
}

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

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::socketPath() const {
    return m_folder + QLatin1Char('/') + QLatin1String(instance::kSocketName);
}

QByteArray InstanceChannel::encode(InstanceRequest request, const QString& argument) {
    switch (request) {
    case InstanceRequest::Raise:
        return QByteArray::fromStdString(instance::raiseMessage(argument.toUtf8().constData()));
    case InstanceRequest::Capture:
        return QByteArray(instance::kCaptureMessage);
    case InstanceRequest::Edit:
        return isEditablePath(argument) ? kEditPrefix + argument.toUtf8() + '\n' : QByteArray();
    case InstanceRequest::TakeClipboard:
        return isClipboardFileName(argument) ? kClipboardPrefix + argument.toUtf8() + '\n'
                                             : QByteArray();
    }
    return {};
}

InstanceChannel::Role InstanceChannel::claim(InstanceRequest request, const QString& argument) {
    if (m_folder.isEmpty()) {
        return Role::Alone;
    }
    QLockFile lock(m_folder + QStringLiteral("/zelcap.lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        qCWarning(lcInstance) << "another start holds the instance lock; running alone";
        return deliver(request, argument) ? Role::Delivered : Role::Alone;
    }
    if (deliver(request, argument)) {
        return Role::Delivered;
    }
    return listen() ? Role::Primary : Role::Alone;
}

bool InstanceChannel::deliver(InstanceRequest request, const QString& argument) const {
    const QByteArray message = encode(request, argument);
    if (m_folder.isEmpty() || message.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kDeliverTimeoutMs)) {
        return false;
    }
    socket.write(message);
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
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        QTimer::singleShot(kIdlePeerMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0) {
            readFrom(socket);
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
    if (line.endsWith('\n')) {
        const QByteArray body = line.chopped(1);
        if (body.startsWith(kEditPrefix)) {
            const QString path = QString::fromUtf8(body.mid(kEditPrefix.size()));
            if (isEditablePath(path) && path.toUtf8() == body.mid(kEditPrefix.size())) {
                emit requested(InstanceRequest::Edit, path);
                return;
            }
        }
        if (body.startsWith(kClipboardPrefix)) {
            const QString name = QString::fromLatin1(body.mid(kClipboardPrefix.size()));
            if (isClipboardFileName(name)) {
                emit requested(InstanceRequest::TakeClipboard, name);
                return;
            }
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
