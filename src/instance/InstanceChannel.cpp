#include "instance/InstanceChannel.h"

#include "instance/InstanceProtocol.h"

#include <QFile>
#include <QLockFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "zelcap.instance")

namespace instance {

namespace {

// A peer that connects and says nothing is dropped after this long, so a
// stuck or hostile client cannot hold connections open.
constexpr int kIdlePeerMs = 2000;
// A running instance accepts within microseconds (the kernel queues the
// connection even while the program is busy); this only bounds a hung one.
constexpr int kDeliverTimeoutMs = 1000;
// Two starts at the same moment wait for each other this long at most.
constexpr int kLockWaitMs = 5000;

// Connections the kernel queues while the program is busy (a modal loop, a
// burst of starts); it caps this at net.core.somaxconn.
constexpr int kBacklog = SOMAXCONN;
// Peers read at once. A request is one short line sent right after the
// connect, so a few are plenty; past that the oldest is closed for the
// newest, which keeps a flood of idle connections from using up the
// process's file descriptors while a real request still gets through.
constexpr int kMaxPeers = 32;
// When no descriptor is left for a new connection, accepting is paused this
// long rather than retried in a busy loop; the socket stays where it is.
constexpr int kAcceptPauseMs = 200;

bool peerIsThisUser(int fd) {
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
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

// One accepted connection: its bytes are gathered until the first line
// ends, then the connection is closed whatever follows.
class InstanceChannel::Peer : public QObject {
public:
    Peer(int fd, InstanceChannel& channel)
        : QObject(&channel), m_fd(fd), m_channel(channel), m_notifier(fd, QSocketNotifier::Read) {
        m_channel.m_peers.push_back(this);
        connect(&m_notifier, &QSocketNotifier::activated, this, &Peer::readSome);
        QTimer::singleShot(kIdlePeerMs, this, &Peer::end);
    }
    ~Peer() override {
        m_channel.m_peers.removeOne(this);
        ::close(m_fd);
    }

private:
    void readSome() {
        char chunk[kMaxMessageBytes + 1];
        const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        if (got <= 0) {
            end(); // closed before a whole line came: nothing to act on
            return;
        }
        m_bytes.append(chunk, got);
        const qsizetype lineEnd = m_bytes.indexOf('\n');
        if (lineEnd >= 0 && lineEnd < kMaxMessageBytes) {
            const QByteArray line = m_bytes.left(lineEnd + 1);
            end();
            m_channel.handle(line);
        } else if (m_bytes.size() >= kMaxMessageBytes) {
            qCWarning(lcInstance) << "dropped an oversized message";
            end();
        }
    }

    void end() {
        m_notifier.setEnabled(false);
        deleteLater();
    }

    int m_fd;
    InstanceChannel& m_channel;
    QSocketNotifier m_notifier;
    QByteArray m_bytes;
};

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

QString instanceNameOfThisDisplay() {
    return QString::fromStdString(instance::instanceNameFromEnvironment());
}

InstanceChannel::InstanceChannel(QString folder, QString name, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_name(std::move(name)) {}

InstanceChannel::~InstanceChannel() {
    stopListening();
    // Peers take themselves off this object's list as they go: before it ends.
    while (!m_peers.isEmpty()) {
        delete m_peers.front();
    }
}

QString InstanceChannel::socketPath() const {
    return m_folder + QLatin1Char('/') + m_name + QStringLiteral(".socket");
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
    QLockFile lock(m_folder + QLatin1Char('/') + m_name + QStringLiteral(".lock"));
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
    return instance::sendMessage(QFile::encodeName(socketPath()).toStdString(),
                                 message.toStdString(), kDeliverTimeoutMs);
}

bool InstanceChannel::listen() {
    const QByteArray path = QFile::encodeName(socketPath());
    if (bindAndListen(path)) {
        return true;
    }
    if (errno == EADDRINUSE) {
        // Nobody answered on it (claim() tried under the lock): a crashed
        // instance left it behind.
        qCInfo(lcInstance) << "taking over the stale socket" << socketPath();
        ::unlink(path.constData());
        if (bindAndListen(path)) {
            return true;
        }
    }
    qCWarning(lcInstance) << "cannot listen on" << socketPath() << ":" << qt_error_string(errno);
    return false;
}

bool InstanceChannel::bindAndListen(const QByteArray& path) {
    sockaddr_un address;
    if (!instance::socketAddress(path.toStdString(), address)) {
        errno = ENAMETOOLONG;
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    // Only this user may connect, even where the folder's mode is wrong.
    const bool listening =
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::chmod(path.constData(), S_IRWXU) == 0 && ::listen(fd, kBacklog) == 0;
    if (!listening) {
        const int failure = errno;
        ::close(fd);
        errno = failure;
        return false;
    }
    m_listener = fd;
    m_acceptNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_acceptNotifier.get(), &QSocketNotifier::activated, this, &InstanceChannel::accept);
    m_acceptPause = std::make_unique<QTimer>();
    m_acceptPause->setSingleShot(true);
    m_acceptPause->setInterval(kAcceptPauseMs);
    connect(m_acceptPause.get(), &QTimer::timeout, this,
            [this] { m_acceptNotifier->setEnabled(true); });
    return true;
}

void InstanceChannel::stopListening() {
    if (m_listener < 0) {
        return;
    }
    m_acceptNotifier.reset();
    ::close(m_listener);
    m_listener = -1;
    ::unlink(QFile::encodeName(socketPath()).constData());
}

void InstanceChannel::accept() {
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                qCWarning(lcInstance) << "no descriptor for a new connection; pausing";
                m_acceptNotifier->setEnabled(false);
                m_acceptPause->start();
            }
            return; // EAGAIN: every waiting connection is taken
        }
        if (!peerIsThisUser(fd)) {
            qCWarning(lcInstance) << "refused a connection from another user";
            ::close(fd);
            continue;
        }
        if (m_peers.size() >= kMaxPeers) {
            delete m_peers.front();
        }
        new Peer(fd, *this);
    }
}

void InstanceChannel::handle(const QByteArray& line) {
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

} // namespace instance
