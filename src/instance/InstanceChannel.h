#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace platform {

// What a later start of the program asks of the running one.
enum class InstanceRequest {
    Raise,   // bring the main window forward
    Capture, // open a capture overlay now
};

// The folder that holds the per-user socket: $XDG_RUNTIME_DIR when it is a
// folder of ours that nobody else may enter, otherwise a private 0700 folder
// made under the temporary folder. Empty when no safe folder can be had (the
// fallback name is taken by someone else); the caller then runs alone.
QString privateRuntimeFolder();

// One instance per user: the first start listens on a local socket in the
// private folder, later starts hand it their request and end. The folder's
// 0700 mode keeps other users from reaching the socket, and the server also
// checks the peer's user id, so a socket made reachable by mistake still
// takes no orders from anyone else.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Primary,   // this process listens; it is the running instance
        Delivered, // another instance runs and took the request
        Alone,     // no socket could be had; run without one
    };

    explicit InstanceChannel(QString folder, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Hands the request to a running instance, or becomes the running one.
    // A socket file that nobody answers on is left from a crash: it is
    // removed and taken over. Two starts at once are serialised by a lock
    // file, so exactly one of them becomes primary.
    // `activationToken` goes with a raise request (see InstanceProtocol.h).
    Role claim(InstanceRequest request, const QString& activationToken = {});

    // Only hands the request over: false when no instance answers. Needs
    // no application object, so a later start can stop before it makes one.
    bool deliver(InstanceRequest request, const QString& activationToken = {}) const;

    QString socketPath() const;

    // Longest message accepted, room for a raise with its activation
    // token; anything longer is dropped unread.
    static constexpr int kMaxMessageBytes = 320;

    // The bytes a request travels as (tests send their own garbage beside
    // it). A token that is not a valid one is left out.
    static QByteArray encode(InstanceRequest request, const QString& activationToken = {});

signals:
    // `activationToken` is the later start's token, empty when it had none.
    void requested(platform::InstanceRequest request, const QString& activationToken);

private:
    bool listen();
    void accept();
    void readFrom(QLocalSocket* socket);
    void peerGone(QObject* peer);

    QString m_folder;
    std::unique_ptr<QLocalServer> m_server;
    std::deque<QLocalSocket*> m_waiting; // oldest first
    bool m_warnedBusy = false;
};

} // namespace platform
