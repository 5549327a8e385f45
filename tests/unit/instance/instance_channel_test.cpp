/*
 * Tests the single-instance channel. A first InstanceChannel claims a per-display socket in a
 * private folder and emits requested for each well-formed message it reads. A later channel built
 * on the same folder hands its request over and reports Delivered. The tests drive real sockets
 * through QLocalSocket and raw POSIX calls, and watch the first channel with a QSignalSpy, which
 * only sees emissions while spy.wait or QTest::qWait spins the event loop. Further tests pin how
 * instanceName turns display strings into socket names, and when privateRuntimeFolder accepts
 * XDG_RUNTIME_DIR or falls back under TMPDIR.
 */
#include "instance/InstanceChannel.h"
#include "instance/InstanceProtocol.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using instance::InstanceChannel;
using instance::InstanceRequest;
using Role = InstanceChannel::Role;

// Sends raw bytes to the socket as any client could, and waits until the
// server has read or dropped them.
void sendRaw(const QString& path, const QByteArray& bytes) {
    QLocalSocket socket;
    socket.connectToServer(path);
    ASSERT_TRUE(socket.waitForConnected(1000)) << socket.errorString().toStdString();
    socket.write(bytes);
    // Flushes the bytes before disconnecting, since no event loop runs here to write them later.
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
}

// Makes a socket file nobody listens on, as a crashed instance leaves it.
void leaveStaleSocket(const QString& path) {
    // Binding without listening creates the socket file, and closing the descriptor leaves that
    // file behind with no listener, so any connect to it is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // sun_path must also hold a terminating zero; the zero-initialised address supplies it after
    // the memcpy.
    ASSERT_LT(static_cast<size_t>(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), name.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(path));
}

class InstanceChannelTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, removed with the fixture, so sockets never carry
    // over from one test to the next.
    QTemporaryDir folder;
};

TEST_F(InstanceChannelTest, SecondStart_HandsEachRequestToTheFirst) {
    InstanceChannel first(folder.path());
    // The first channel must hold the socket before the spy is attached; every later claim in the
    // loop is then delivered to it.
    ASSERT_EQ(first.claim(InstanceRequest::Raise), Role::Primary);
    QSignalSpy spy(&first, &InstanceChannel::requested);
    // A raise carries the desktop's activation token when it is a valid one.
    const QString longest(255, QLatin1Char('t'));
    const struct {
        InstanceRequest request;
        QString token;
        QString arrives;
    } cases[] = {
        {InstanceRequest::Raise, {}, {}},
        {InstanceRequest::Capture, {}, {}},
        {InstanceRequest::Raise, QStringLiteral("0f3c9a7e21b84d6c"),
         QStringLiteral("0f3c9a7e21b84d6c")},
        {InstanceRequest::Raise, QStringLiteral("gnome-shell/zelcap/1234-5-host_TIME42"),
         QStringLiteral("gnome-shell/zelcap/1234-5-host_TIME42")},
        {InstanceRequest::Raise, longest, longest},
        // Not tokens: the raise goes alone.
        {InstanceRequest::Raise, longest + QLatin1Char('t'), {}},
        {InstanceRequest::Raise, QStringLiteral("two words"), {}},
        {InstanceRequest::Raise, QStringLiteral("line\nbreak"), {}},
        {InstanceRequest::Raise, QStringLiteral("caf\u00e9"), {}},
        // A capture opens an overlay; it has no window to bring forward.
        {InstanceRequest::Capture, QStringLiteral("0f3c9a7e21b84d6c"), {}},
    };
    // Each later channel lives for one iteration. takeFirst removes the emission it checked, so
    // the next wait and at(0) concern only the next request.
    for (const auto& c : cases) {
        InstanceChannel later(folder.path());
        EXPECT_EQ(later.claim(c.request, c.token), Role::Delivered);
        // The primary reads the socket only while this wait spins the event loop.
        ASSERT_TRUE(spy.wait(5000)) << qPrintable(c.token);
        const QList<QVariant> arrived = spy.takeFirst();
        EXPECT_EQ(arrived.at(0).value<InstanceRequest>(), c.request) << qPrintable(c.token);
        // The second signal argument is the token. It is empty when the token was refused, yet the
        // raise itself still arrives.
        EXPECT_EQ(arrived.at(1).toString(), c.arrives) << qPrintable(c.token);
    }
}

TEST_F(InstanceChannelTest, EditAndClipboardRequests_CarryTheirFile) {
    InstanceChannel first(folder.path());
    ASSERT_EQ(first.claim(InstanceRequest::Raise), Role::Primary);
    QSignalSpy spy(&first, &InstanceChannel::requested);
    // A 4001-character absolute path, to show that long arguments are carried whole.
    const QString longPath = QStringLiteral("/") + QString(4000, QLatin1Char('p'));
    const struct {
        InstanceRequest request;
        QString argument;
    } cases[] = {
        {InstanceRequest::Edit, QStringLiteral("/home/u/图片/a b.png")},
        {InstanceRequest::Edit, longPath},
        {InstanceRequest::TakeClipboard, QStringLiteral("zelcap-clipboard-Ab12Cd34Ef.png")},
    };
    for (const auto& c : cases) {
        InstanceChannel later(folder.path());
        EXPECT_EQ(later.claim(c.request, c.argument), Role::Delivered);
        ASSERT_TRUE(spy.wait(5000)) << qPrintable(c.argument.left(40));
        const QList<QVariant> arrived = spy.takeFirst();
        EXPECT_EQ(arrived.at(0).value<InstanceRequest>(), c.request);
        EXPECT_EQ(arrived.at(1).toString(), c.argument);
    }
    // Arguments that could reach outside what was meant are never sent.
    InstanceChannel later(folder.path());
    // Rejected here: a relative edit path, a multi-line one, an empty one, and clipboard names
    // with a directory part or another shape.
    for (const auto& [request, argument] :
         std::initializer_list<std::pair<InstanceRequest, QString>>{
             {InstanceRequest::Edit, QStringLiteral("relative.png")},
             {InstanceRequest::Edit, QStringLiteral("/two\nlines.png")},
             {InstanceRequest::Edit, QString()},
             {InstanceRequest::TakeClipboard, QStringLiteral("../zelcap-clipboard-Ab12Cd34.png")},
             {InstanceRequest::TakeClipboard, QStringLiteral("picture.png")},
         }) {
        // encode signals refusal with an empty byte array, and deliver then returns false without
        // sending anything.
        EXPECT_TRUE(InstanceChannel::encode(request, argument).isEmpty()) << qPrintable(argument);
        EXPECT_FALSE(later.deliver(request, argument)) << qPrintable(argument);
    }
    // Raw bytes bypass encode, so these lines check that the reading side applies the same
    // argument rules on its own.
    sendRaw(first.socketPath(), QByteArray("zelcap edit relative.png\n"));
    sendRaw(first.socketPath(), QByteArray("zelcap clipboard /etc/passwd\n"));
    // Carries a byte that is not valid UTF-8.
    sendRaw(first.socketPath(), QByteArray("zelcap edit /x\xff.png\n"));
    // Gives the server time to read and drop all three messages before confirming that nothing was
    // emitted.
    QTest::qWait(300);
    EXPECT_EQ(spy.size(), 0);
}

// One user on two displays runs one instance on each: a request made on
// one display never reaches the program shown on the other.
TEST_F(InstanceChannelTest, TwoDisplays_EachHasItsOwnInstance) {
    // The second argument names the instance, so two names in one folder give two separate
    // sockets.
    InstanceChannel onA(folder.path(), QStringLiteral("zelcap-x11-1"));
    ASSERT_EQ(onA.claim(InstanceRequest::Raise), Role::Primary);
    QSignalSpy heardOnA(&onA, &InstanceChannel::requested);
    InstanceChannel onB(folder.path(), QStringLiteral("zelcap-x11-2"));
    // Nothing listens under the second name yet, so delivery fails rather than reaching the
    // instance on the other display.
    EXPECT_FALSE(onB.deliver(InstanceRequest::Capture));
    EXPECT_EQ(onB.claim(InstanceRequest::Capture), Role::Primary);
    QSignalSpy heardOnB(&onB, &InstanceChannel::requested);
    InstanceChannel laterOnB(folder.path(), QStringLiteral("zelcap-x11-2"));
    EXPECT_EQ(laterOnB.claim(InstanceRequest::Capture), Role::Delivered);
    ASSERT_TRUE(heardOnB.wait(5000));
    // A short extra wait lets any stray emission on onA arrive before it is checked.
    QTest::qWait(100);
    EXPECT_EQ(heardOnA.size(), 0);
}

// instanceName takes the Wayland and X11 display strings, with nullptr for unset. A non-empty
// Wayland name wins, an empty string counts as unset, and a screen suffix such as ".0" is dropped.
TEST(InstanceName, KeysTheDisplayTheProgramDrawsOn) {
    const struct {
        const char* wayland;
        const char* x11;
        std::string name;
    } cases[] = {
        {nullptr, ":0", "zelcap-x11-0"},
        {nullptr, ":1", "zelcap-x11-1"},
        {nullptr, ":1.0", "zelcap-x11-1"}, // a screen of the same server
        {"", ":12.1", "zelcap-x11-12"},
        {"wayland-0", ":0", "zelcap-wayland-0"}, // Xwayland's display beside it
        {"wayland-1", ":0", "zelcap-wayland-1"},
        {nullptr, nullptr, "zelcap-nodisplay"},
        {"", "", "zelcap-nodisplay"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(instance::instanceName(c.wayland, c.x11), c.name)
            << (c.wayland ? c.wayland : "-") << " " << (c.x11 ? c.x11 : "-");
    }
    // Names that are no safe file name are hashed: distinct, short, and
    // made only of letters, digits and hyphens.
    const std::string odd[] = {
        instance::instanceName(nullptr, "localhost:10.0"),
        instance::instanceName(nullptr, "otherhost:10"),
        instance::instanceName(nullptr, ":10/../../x"),
        instance::instanceName("/run/user/1000/wayland-0", nullptr),
        instance::instanceName("../wayland-0", nullptr),
        instance::instanceName(std::string(300, 'w').c_str(), nullptr),
    };
    // Each hashed name is at most 40 characters, uses only lowercase letters, digits and hyphens,
    // and differs from every earlier one.
    for (size_t i = 0; i < std::size(odd); ++i) {
        EXPECT_LE(odd[i].size(), 40U) << odd[i];
        EXPECT_EQ(odd[i].find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"),
                  std::string::npos)
            << odd[i];
        for (size_t j = 0; j < i; ++j) {
            EXPECT_NE(odd[i], odd[j]);
        }
    }
    // A display on another host must not share the socket name of the local display with the same
    // number.
    EXPECT_NE(odd[0], instance::instanceName(nullptr, ":10"));
}

TEST_F(InstanceChannelTest, SocketLeftByACrash_IsTakenOver) {
    // The probe is only used to learn the socket path; it never claims.
    InstanceChannel probe(folder.path());
    leaveStaleSocket(probe.socketPath());
    InstanceChannel restarted(folder.path());
    // Claiming finds no listener behind the leftover file, replaces it, and listens.
    ASSERT_EQ(restarted.claim(InstanceRequest::Raise), Role::Primary);
    QSignalSpy spy(&restarted, &InstanceChannel::requested);
    InstanceChannel later(folder.path());
    EXPECT_EQ(later.claim(InstanceRequest::Capture), Role::Delivered);
    ASSERT_TRUE(spy.wait(5000));
}

TEST_F(InstanceChannelTest, FirstStartEnding_RemovesItsSocket) {
    QString path;
    {
        // The scope ends the first instance, and its destructor must delete the socket file it
        // created.
        InstanceChannel first(folder.path());
        ASSERT_EQ(first.claim(InstanceRequest::Raise), Role::Primary);
        path = first.socketPath();
        ASSERT_TRUE(QFile::exists(path));
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(InstanceChannelTest, GarbageAndOversizedMessages_AreIgnored) {
    InstanceChannel first(folder.path());
    ASSERT_EQ(first.claim(InstanceRequest::Raise), Role::Primary);
    QSignalSpy spy(&first, &InstanceChannel::requested);
    // The entries cover: wrong case, a doubled space, no newline, a leading NUL, padding past the
    // allowed length, 1 MiB without a newline, raises with empty, spaced, tabbed, non-ASCII or
    // 256-character tokens, and a capture with an extra word.
    const QByteArray garbage[] = {
        QByteArray("hello\n"),
        QByteArray("ZELCAP CAPTURE\n"),
        QByteArray("zelcap  capture\n"),
        QByteArray("zelcap capture"), // never finished
        QByteArray("\0zelcap capture\n", 16),
        QByteArray("zelcap capture") + QByteArray(200, ' ') + "\n",
        QByteArray(1 << 20, 'z'),
        // Raises whose token is no token are not acted on at all.
        QByteArray("zelcap raise \n"),
        QByteArray("zelcap raise two words\n"),
        QByteArray("zelcap raise tab\there\n"),
        QByteArray("zelcap raise caf\xc3\xa9\n"),
        QByteArray("zelcap raise ") + QByteArray(256, 't') + "\n",
        QByteArray("zelcap capture 0f3c9a7e\n"),
    };
    for (const QByteArray& bytes : garbage) {
        sendRaw(first.socketPath(), bytes);
    }
    // A good message after all of them is still served, and is the only one.
    sendRaw(first.socketPath(), InstanceChannel::encode(InstanceRequest::Capture));
    ASSERT_TRUE(spy.wait(5000));
    // Waits after the first arrival so that any late emission from the garbage would still be
    // counted.
    QTest::qWait(300);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<InstanceRequest>(), InstanceRequest::Capture);
}

// Only root can act as another user; CI runs as root.
TEST_F(InstanceChannelTest, FloodOfIdleConnections_RequestStillServed) {
    InstanceChannel first(folder.path());
    ASSERT_EQ(first.claim(InstanceRequest::Raise), Role::Primary);
    QSignalSpy spy(&first, &InstanceChannel::requested);
    const QByteArray path = QFile::encodeName(first.socketPath());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), path.size());
    // Connections that never say anything, more than the channel reads at
    // once, all held open while the real request comes.
    std::vector<int> idle;
    // All 200 descriptors stay open until the end, so the real request competes with them.
    for (int i = 0; i < 200; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        idle.push_back(fd);
        // Pausing every 50 connections lets the server accept them, so the listen backlog drains
        // and connect does not fail.
        if (i % 50 == 0) {
            QTest::qWait(10);
        }
    }
    QTest::qWait(50);
    sendRaw(first.socketPath(), InstanceChannel::encode(InstanceRequest::Capture));
    EXPECT_TRUE(spy.wait(5000));
    // The socket file still existing shows the flood did not make the server give up its socket.
    EXPECT_TRUE(QFile::exists(first.socketPath()));
    for (const int fd : idle) {
        ::close(fd);
    }
}

TEST_F(InstanceChannelTest, AnotherUser_CannotReachTheSocket) {
    // Switching to another user id with setuid needs root, so the test skips otherwise.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    InstanceChannel first(folder.path());
    ASSERT_EQ(first.claim(InstanceRequest::Raise), Role::Primary);
    QSignalSpy spy(&first, &InstanceChannel::requested);
    const QByteArray path = QFile::encodeName(first.socketPath());
    const QByteArray message = InstanceChannel::encode(InstanceRequest::Capture);
    // Opening the folder and the socket to everyone mimics a mistake in the
    // folder's set-up: the server's own check of the peer must still refuse.
    for (const bool opened : {false, true}) {
        if (opened) {
            ::chmod(QFile::encodeName(folder.path()).constData(), 0777);
            ::chmod(path.constData(), 0777);
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // setgid must come before setuid, because after the uid is dropped the group can no
            // longer be changed. Exit codes: 3 when dropping fails, 1 when connect is refused, 2
            // when the write is short, 0 when the message was sent.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
                ::_exit(3);
            }
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.constData(), path.size());
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::_exit(1);
            }
            const bool sent = ::write(fd, message.constData(), message.size()) == message.size();
            ::_exit(sent ? 0 : 2);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        // A private folder blocks the connect itself (exit 1). Once it is opened, connect and
        // write succeed (exit 0), yet the spy must stay empty.
        EXPECT_EQ(WEXITSTATUS(status), opened ? 0 : 1) << "opened: " << opened;
        QTest::qWait(300);
        EXPECT_TRUE(spy.isEmpty()) << "opened: " << opened;
    }
}

class RuntimeFolderTest : public ::testing::Test {
protected:
    // Saves both variables and points TMPDIR at a temporary folder, so the fallback is created
    // there. TearDown restores both.
    void SetUp() override {
        m_runtime = qgetenv("XDG_RUNTIME_DIR");
        m_tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    }
    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", m_runtime);
        qputenv("TMPDIR", m_tmp);
    }
    // The fallback is a per-user folder under TMPDIR whose name ends in the effective user id.
    QString fallback() const { return tmp.path() + QStringLiteral("/zelcap-%1").arg(::geteuid()); }

    QTemporaryDir tmp;
    QTemporaryDir runtime;
    QByteArray m_runtime;
    QByteArray m_tmp;
};

TEST_F(RuntimeFolderTest, RuntimeFolder_IsUsedOnlyWhenPrivate) {
    const struct {
        const char* name;
        bool set;
        mode_t mode;
        bool expectRuntime;
    } cases[] = {
        {"private", true, 0700, true},
        {"open to the group", true, 0750, false},
        {"open to everyone", true, 0777, false},
        {"unset", false, 0700, false},
    };
    for (const auto& c : cases) {
        ::chmod(QFile::encodeName(runtime.path()).constData(), c.mode);
        if (c.set) {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
        }
        const QString chosen = instance::privateRuntimeFolder();
        // Only the 0700 case is accepted; group or world access, or an unset variable, leads to
        // the fallback.
        EXPECT_EQ(chosen, c.expectRuntime ? runtime.path() : fallback()) << c.name;
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(chosen).constData(), &info), 0) << c.name;
        // Whichever folder is chosen must end up with mode 0700, so a newly made fallback is
        // created private.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << c.name;
    }
}

TEST_F(RuntimeFolderTest, FallbackFolderOpenToOthers_IsRefused) {
    qunsetenv("XDG_RUNTIME_DIR");
    // The fallback is made to exist in advance, then opened to everyone.
    ASSERT_TRUE(QDir().mkpath(fallback()));
    ::chmod(QFile::encodeName(fallback()).constData(), 0777);
    // An existing fallback that others can reach is not reused or tightened; the empty string
    // signals that no folder is usable.
    EXPECT_EQ(instance::privateRuntimeFolder(), QString());
}

} // namespace
