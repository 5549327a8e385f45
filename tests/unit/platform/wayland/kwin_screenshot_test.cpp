/*
 * Runs KWinScreenShotGrabber against a fake KWin ScreenShot2 service on a private D-Bus, with the
 * program and the desktop on separate connections. FakeKWin records each call's method, leading
 * arguments and options. It then either writes its picture into the pipe descriptor it was given
 * and replies with raw metadata, or replies with KWin's not-authorized error. The fixture skips
 * each test when no bus is up. It hands the grabber a fixed fallback grabber whose distinct
 * picture is kept in portalPicture, so a grab that fell back can be told from KWin's.
 */
#include "platform/wayland/KWinScreenShotGrabber.h"
#include "support/FakePortal.h"
#include "support/FakeServices.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString kNotAuthorized = QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized");
// The only monitor is 64 x 48 at ratio 1, the same size as FakeKWin's screen, so KWin's whole
// picture is the monitor.
const platform::Monitor kOnlyMonitor{QStringLiteral("Virtual-1"), QRect(0, 0, 64, 48), 1.0,
                                     QSize(64, 48)};

// KWin's ScreenShot2 as far as the program uses it: writes `screen` raw into
// the pipe it is given and answers with the layout, or refuses.
class FakeKWin final : public QDBusVirtualObject {
public:
    explicit FakeKWin(QDBusConnection bus) : m_bus(std::move(bus)) {
        m_bus.registerVirtualObject(QStringLiteral("/org/kde/KWin/ScreenShot2"), this);
        m_bus.registerService(QStringLiteral("org.kde.KWin"));
    }
    // Undoes the constructor's registrations in reverse order.
    ~FakeKWin() override {
        m_bus.unregisterService(QStringLiteral("org.kde.KWin"));
        m_bus.unregisterObject(QStringLiteral("/org/kde/KWin/ScreenShot2"));
    }

    // Premultiplied, so the grabber has to convert it; tests compare against its RGB32 conversion.
    QImage screen =
        fakes::noisyPicture(64, 48).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    bool refuse = false;
    // Each call: its method, its leading arguments and its options.
    struct Call {
        QString method;
        QVariantList arguments;
        QVariantMap options;
    };
    std::vector<Call> calls;

    QString introspect(const QString&) const override {
        return QStringLiteral("<interface name=\"org.kde.KWin.ScreenShot2\"/>");
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        QDBusConnection bus = connection;
        // Qt hands a virtual object its introspection too.
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Introspectable")) {
            bus.send(message.createReply(QStringLiteral("<node>%1</node>").arg(introspect({}))));
            return true;
        }
        QVariantList args = message.arguments();
        // Without at least an options map and a descriptor, the message is left unhandled.
        if (args.size() < 2) {
            return false;
        }
        // The descriptor comes last and the options map just before it. Taking both off leaves
        // only the leading arguments, such as the monitor name that CaptureScreen gets.
        const int fd = args.takeLast().value<QDBusUnixFileDescriptor>().fileDescriptor();
        const QVariantMap options = qdbus_cast<QVariantMap>(args.takeLast());
        // Refused calls are recorded too, which lets the refusal test count a single question.
        calls.push_back({message.member(), args, options});
        if (refuse) {
            bus.send(message.createErrorReply(kNotAuthorized, QStringLiteral("no")));
            return true;
        }
        // The picture first, then the answer: the program reads the pipe
        // while it waits (a 64 x 48 picture fits in the pipe anyway).
        const qsizetype size = screen.sizeInBytes();
        // 64 x 48 pixels at 4 bytes each is 12288 bytes, written in one call.
        EXPECT_EQ(write(fd, screen.constBits(), size_t(size)), size);
        // The stride is the picture's own row length, so the metadata describes unpadded rows.
        bus.send(
            message.createReply(QVariantMap{{QStringLiteral("type"), QStringLiteral("raw")},
                                            {QStringLiteral("width"), uint(screen.width())},
                                            {QStringLiteral("height"), uint(screen.height())},
                                            {QStringLiteral("stride"), uint(screen.bytesPerLine())},
                                            {QStringLiteral("format"), uint(screen.format())},
                                            {QStringLiteral("scale"), 1.0}}));
        return true;
    }

private:
    QDBusConnection m_bus;
};

class KWinScreenShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.isUp()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
    }
    // The portal's picture, told apart from KWin's.
    std::unique_ptr<platform::ScreenGrabber> portal() {
        auto fallback =
            std::make_unique<platform::FixedScreenGrabber>(fakes::noisyPicture(64, 48, 9));
        // The picture is kept before the fallback is handed over, since the KWin grabber then owns
        // it.
        portalPicture = fallback->picture();
        return fallback;
    }
    QImage grab(platform::wayland::KWinScreenShotGrabber& grabber) {
        // The pointer position does not matter here: there is only one monitor to choose.
        return grabber.grabWorkingMonitor(platform::FixedMonitorLayout({kOnlyMonitor}), QPoint())
            .picture;
    }
    fakes::PrivateBus bus;
    QDBusConnection program = bus.connect(QStringLiteral("program"));
    QDBusConnection desktop = bus.connect(QStringLiteral("desktop"));
    QImage portalPicture;
};

TEST_F(KWinScreenShotTest, Grab_ReadsKWinsPictureFromThePipeWithoutThePointer) {
    FakeKWin kwin(desktop);
    // offeredOn is asked on the program's connection while FakeKWin lives on the desktop's; the
    // last test checks the same call with no fake registered.
    EXPECT_TRUE(platform::wayland::KWinScreenShotGrabber::offeredOn(program));
    platform::wayland::KWinScreenShotGrabber grabber(program, portal());
    const QImage picture = grab(grabber);
    EXPECT_EQ(grabber.lastFailure(), platform::GrabFailure::None);
    EXPECT_EQ(picture, kwin.screen.convertToFormat(QImage::Format_RGB32));
    ASSERT_EQ(kwin.calls.size(), 1u);
    EXPECT_EQ(kwin.calls[0].method, QStringLiteral("CaptureActiveScreen"));
    EXPECT_EQ(kwin.calls[0].options.value(QStringLiteral("include-cursor")), QVariant(false));
    EXPECT_EQ(kwin.calls[0].options.value(QStringLiteral("native-resolution")), QVariant(true));
    // A monitor by name is shot by name.
    EXPECT_EQ(grabber.grab(kOnlyMonitor), picture);
    ASSERT_EQ(kwin.calls.size(), 2u);
    EXPECT_EQ(kwin.calls[1].method, QStringLiteral("CaptureScreen"));
    EXPECT_EQ(kwin.calls[1].arguments, QVariantList{kOnlyMonitor.name});
}

TEST_F(KWinScreenShotTest, Refusal_FallsBackToThePortalForTheRestOfTheSession) {
    FakeKWin kwin(desktop);
    // From here on, every call gets the not-authorized error reply.
    kwin.refuse = true;
    platform::wayland::KWinScreenShotGrabber grabber(program, portal());
    EXPECT_EQ(grab(grabber), portalPicture);
    EXPECT_EQ(grab(grabber), portalPicture);
    // Asked once: a program KWin refused stays refused.
    EXPECT_EQ(kwin.calls.size(), 1u);
}

TEST_F(KWinScreenShotTest, WithoutKWin_TheInterfaceIsNotOffered) {
    EXPECT_FALSE(platform::wayland::KWinScreenShotGrabber::offeredOn(program));
}

} // namespace
