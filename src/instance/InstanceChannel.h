#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace instance {

// What a later start of the program asks of the running one.
enum class InstanceRequest {
    Raise,         // bring the main window forward
    Capture,       // open a capture overlay now
    Edit,          // open an overlay over a picture file; the argument is its absolute path
    TakeClipboard, // put a picture on the clipboard and keep it there; the argument names
                   // its PNG file in the private folder, which the instance then removes
};

// The folder that holds the per-user socket: $XDG_RUNTIME_DIR when it is a
// folder of ours that nobody else may enter, otherwise a private 0700 folder
// made under the temporary folder. Empty when no safe folder can be had (the
// fallback name is taken by someone else); the caller then runs alone.
QString privateRuntimeFolder();

// The name of this process's running instance: one per user and display
// (see instanceName() in InstanceProtocol.h), so that a request from one
// display never reaches a program shown on another.
QString instanceNameOfThisDisplay();

// One instance per user and display: the first start listens on a local
// socket in the private folder, later starts hand it their request and end. The folder's
// 0700 mode keeps other users from reaching the socket, and the server also
// checks the peer's user id, so a socket made reachable by mistake still
// takes no orders from anyone else.
//
// Plain sockets watched by the event loop, not Qt's local sockets: those
// live in Qt's network module, which would then stay mapped for the whole
// run (see net/HttpSessionHelper.h for what that costs).
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Primary,   // this process listens; it is the running instance
        Delivered, // another instance runs and took the request
        Alone,     // no socket could be had; run without one
    };

    // `name`: the instance's socket is `<name>.socket` in `folder`.
    explicit InstanceChannel(QString folder, QString name = instanceNameOfThisDisplay(),
                             QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Hands the request to a running instance, or becomes the running one.
    // A socket file that nobody answers on is left from a crash: it is
    // removed and taken over. Two starts at once are serialised by a lock
    // file, so exactly one of them becomes primary.
    // `argument` is the activation token of a raise (see InstanceProtocol.h),
    // or the file of an edit or a clipboard hand-over.
    Role claim(InstanceRequest request, const QString& argument = {});

    // Only hands the request over: false when no instance answers. Needs
    // no application object, so a later start can stop before it makes one.
    bool deliver(InstanceRequest request, const QString& argument = {}) const;

    QString folder() const { return m_folder; }

    QString socketPath() const;

    // Longest message accepted, room for an edit request with a path as
    // long as Linux allows (PATH_MAX, 4096 bytes); anything longer is
    // dropped unread.
    static constexpr int kMaxMessageBytes = 4096 + 32;

    // The bytes a request travels as (tests send their own garbage beside
    // it). A token that is not a valid one is left out; an edit or a
    // clipboard hand-over whose argument is not a valid one is empty.
    static QByteArray encode(InstanceRequest request, const QString& argument = {});

    // The name a clipboard hand-over's file must have: a random part between
    // a fixed prefix and ".png", so nothing else in the folder is ever read.
    static bool isClipboardFileName(const QString& name);

signals:
    // `argument`: a raise's activation token (empty when the later start
    // had none), an edit's absolute path, or a clipboard file's name.
    void requested(InstanceRequest request, const QString& argument);

private:
    class Peer;

    bool listen();
    bool bindAndListen(const QByteArray& path);
    void accept();
    void handle(const QByteArray& line);
    void stopListening();

    QString m_folder;
    QString m_name;
    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_acceptNotifier;
    std::unique_ptr<QTimer> m_acceptPause;
    QList<Peer*> m_peers; // oldest first
};

} // namespace instance
