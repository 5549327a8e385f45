/*
 * Grabs a monitor through KWin's ScreenShot2 D-Bus interface. KWin gets the write end of a pipe,
 * and the read end is drained while the reply is awaited in a local event loop. Both grab and
 * grabWorkingMonitor go through shoot, which decodes the bytes with pictureFromKWinScreenShot and
 * fits them with fitToMonitor. Every failure hands the monitor to the fallback grabber and takes
 * its lastFailure. A NoAuthorized error sets m_refused, after which shots go straight to the
 * fallback and prepare forwards to it.
 */
#include "platform/wayland/KWinScreenShotGrabber.h"

#include "common/LogCategories.h"
#include "common/Trace.h"
#include "platform/wayland/FocusedOutputProbe.h"
#include "platform/wayland/KWinScreenShotReply.h"
#include "platform/wayland/MonitorPicture.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::wayland {

namespace {

const QString kService = QStringLiteral("org.kde.KWin");
const QString kPath = QStringLiteral("/org/kde/KWin/ScreenShot2");
const QString kInterface = QStringLiteral("org.kde.KWin.ScreenShot2");
const QString kNotAuthorized = QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized");
// How long the default output finder's probe windows wait for the compositor when several monitors
// are on.
constexpr int kProbeTimeoutMs = 500;

// The read end of a pipe, closed when this goes.
class PipeEnd {
public:
    explicit PipeEnd(int fd = -1) : m_fd(fd) {}
    ~PipeEnd() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The reply's a{sv}, which arrives as a QDBusArgument.
QVariantMap metadataOf(const QDBusPendingCall& call) {
    return qdbus_cast<QVariantMap>(call.reply().arguments().value(0));
}

// Reads what is there now; false once the writer has closed its end (or
// the pipe broke).
bool readAvailable(int fd, QByteArray& into) {
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            into.append(chunk, got);
        } else if (got == 0) {
            return false;
        } else {
            // EAGAIN means the pipe is drained for now, and EINTR means a signal broke the read:
            // both leave it open for the next notification. Any other error counts as closed.
            return errno == EAGAIN || errno == EINTR;
        }
    }
}

} // namespace

bool KWinScreenShotGrabber::offeredOn(QDBusConnection bus) {
    const QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(
                     kService, kPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                     QStringLiteral("Introspect")),
                 // Events run meanwhile: a KWin in this process (a test's) answers too.
                 QDBus::BlockWithGui, 1000);
    // Introspect answers with the object's XML description. The interface counts as offered only
    // when its name appears there, so an error or an empty reply means not offered.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toString().contains(kInterface);
}

KWinScreenShotGrabber::KWinScreenShotGrabber(QDBusConnection bus,
                                             std::unique_ptr<ScreenGrabber> fallback,
                                             OutputFinder findOutput)
    : m_bus(std::move(bus)), m_fallback(std::move(fallback)), m_findOutput(std::move(findOutput)) {
    if (!m_findOutput) {
        m_findOutput = [] { return probeFocusedOutput(kProbeTimeoutMs); };
    }
}

QImage KWinScreenShotGrabber::grab(const Monitor& monitor) {
    return shoot(QStringLiteral("CaptureScreen"), {monitor.name}, monitor);
}

FrozenMonitor KWinScreenShotGrabber::grabWorkingMonitor(const MonitorLayout& layout, QPoint) {
    const std::vector<Monitor> monitors = layout.monitors();
    // An empty layout gives a default Monitor.
    Monitor monitor = monitors.empty() ? Monitor{} : monitors.front();
    if (monitors.size() < 2) {
        QImage picture = shoot(QStringLiteral("CaptureActiveScreen"), {}, monitor);
        return {std::move(monitor), std::move(picture)};
    }
    // When the finder names none of the monitors, for instance after its timeout, the first
    // monitor is shot.
    const QString name = m_findOutput();
    for (const Monitor& each : monitors) {
        if (each.name == name) {
            monitor = each;
        }
    }
    QImage picture = grab(monitor);
    return {std::move(monitor), std::move(picture)};
}

void KWinScreenShotGrabber::prepare() {
    // Before a refusal, KWin grabs and needs nothing prepared.
    if (m_refused) {
        m_fallback->prepare();
    }
}

QImage KWinScreenShotGrabber::fallBack(const Monitor& monitor) {
    QImage picture = m_fallback->grab(monitor);
    // The failure is the fallback's, so lastFailure describes whichever grabber made the picture.
    m_failure = m_fallback->lastFailure();
    return picture;
}

QImage KWinScreenShotGrabber::shoot(const QString& method, const QVariantList& arguments,
                                    const Monitor& monitor) {
    if (m_refused) {
        return fallBack(monitor);
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcGrab) << "no pipe for KWin's picture:" << strerror(errno);
        return fallBack(monitor);
    }
    // Held to the end of shoot, so the read end is closed on every return.
    const PipeEnd readEnd(ends[0]);
    QDBusPendingCall pending = [&] {
        // KWin writes into the other end and closes it. Ours goes as soon as
        // the call has taken its copy, so that the end of the picture reads
        // as the end of the pipe.
        const PipeEnd writeEnd(ends[1]);
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        const QVariantMap options{{QStringLiteral("include-cursor"), false},
                                  {QStringLiteral("native-resolution"), true}};
        call.setArguments(arguments + QVariantList{options, QVariant::fromValue(
                                                                QDBusUnixFileDescriptor(ends[1]))});
        return m_bus.asyncCall(call, kAnswerTimeoutMs);
    }();

    // The pipe is read while the answer is awaited: a KWin that wrote
    // before it answered would otherwise fill the pipe and wait for us.
    QByteArray bytes;
    bool open = true;
    // Done means one of three things: the call failed, the pipe closed, or the bytes the raw
    // layout needs have come. For 1920 x 1080 RGB32 with stride 7680, that is 8294400 bytes. With
    // no raw layout (kwinScreenShotSize gives -1), only the close ends the wait.
    const auto done = [&] {
        if (!pending.isFinished()) {
            return false;
        }
        if (pending.isError() || !open) {
            return true;
        }
        const qsizetype wanted = kwinScreenShotSize(metadataOf(pending));
        return wanted >= 0 && bytes.size() >= wanted;
    };
    QEventLoop loop;
    QSocketNotifier readable(readEnd.fd(), QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
        open = readAvailable(readEnd.fd(), bytes);
        // Disabled once closed: at end of file the read end stays readable and would fire again
        // and again.
        readable.setEnabled(open);
        if (done()) {
            loop.quit();
        }
    });
    QDBusPendingCallWatcher answered(pending);
    QObject::connect(&answered, &QDBusPendingCallWatcher::finished, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    // On timeout the loop quits, and a call still unfinished takes the failure path below, like an
    // error.
    QTimer::singleShot(kAnswerTimeoutMs, &loop, &QEventLoop::quit);
    // Checked before exec in case the call has already finished. User input waits in the queue
    // until the loop ends.
    if (!done()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!pending.isFinished() || pending.isError()) {
        const QDBusError error = pending.error();
        if (error.name() == kNotAuthorized) {
            qCWarning(lcGrab) << "KWin refuses its screenshot interface to this program (only an "
                                 "installed program whose desktop file asks for it gets it): "
                                 "the desktop portal grabs from now on";
            // From here on, shoot hands every grab straight to the fallback.
            m_refused = true;
        } else {
            qCWarning(lcGrab) << "KWin's screenshot failed:" << error.name() << error.message()
                              << "; the desktop portal grabs this one";
        }
        return fallBack(monitor);
    }
    common::trace("grab-shot");
    QImage picture = pictureFromKWinScreenShot(metadataOf(pending), bytes);
    if (picture.isNull()) {
        qCWarning(lcGrab) << "KWin's picture could not be read (" << bytes.size()
                          << "bytes); the desktop portal grabs this one";
        return fallBack(monitor);
    }
    m_failure = GrabFailure::None;
    // KWin's picture, drawn at the compositor's size, is brought to the monitor's device pixels
    // and ratio.
    return fitToMonitor(std::move(picture), monitor);
}

} // namespace platform::wayland
