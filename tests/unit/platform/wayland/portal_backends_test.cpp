#include "platform/wayland/PortalGlobalShortcut.h"
#include "platform/wayland/PortalScreenGrabber.h"
#include "support/FakePortal.h"
#include "support/FakeServices.h"
#include "support/TwoMonitorLayout.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using platform::GlobalHotkey;
using platform::GrabFailure;

// One monitor: the portal's picture is all of it.
const platform::Monitor kOnlyMonitor{QStringLiteral("only"), QRect(0, 0, 64, 48), 1.0,
                                     QSize(64, 48)};

QImage grabOnlyMonitor(platform::wayland::PortalScreenGrabber& grabber) {
    return grabber.grabWorkingMonitor(platform::FixedMonitorLayout({kOnlyMonitor}), QPoint())
        .picture;
}

class PortalTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.isUp()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
    }
    fakes::PrivateBus bus;
    QDBusConnection program = bus.connect(QStringLiteral("program"));
    QDBusConnection desktop = bus.connect(QStringLiteral("desktop"));
};

TEST_F(PortalTest, Screenshot_ReadsThePictureAndDeletesItsFile) {
    fakes::FakePortal portal(desktop);
    portal.screenshot = fakes::noisyPicture(64, 48);
    platform::wayland::PortalScreenGrabber grabber(program);
    const QImage picture = grabOnlyMonitor(grabber);
    EXPECT_EQ(grabber.lastFailure(), GrabFailure::None);
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), portal.screenshot);
    ASSERT_EQ(portal.screenshotOptions.size(), 1u);
    // Not interactive: no dialog between the key and the overlay.
    EXPECT_EQ(portal.screenshotOptions[0].value(QStringLiteral("interactive")), QVariant(false));
    EXPECT_FALSE(QFile::exists(portal.screenshotFile));
}

TEST_F(PortalTest, Screenshot_CutsTheOutputTheUserWorksOn) {
    // Two outputs, the second smaller and lower, the desktop at (-10, 0):
    // the portal's picture is their bounding box.
    const fakes::TwoMonitorLayout two{
        {QStringLiteral("first"), QRect(-10, 0, 40, 30), 1.0, QSize(40, 30)},
        {QStringLiteral("second"), QRect(30, 12, 24, 18), 1.0, QSize(24, 18)}};
    const platform::Monitor& first = two.first;
    platform::FixedMonitorLayout layout(two.monitors());
    fakes::FakePortal portal(desktop);
    portal.screenshot = two.desktopPicture(1.0);
    const struct {
        const char* name;
        QString found;
        platform::Monitor expected;
    } cases[] = {
        {"the second output", QStringLiteral("second"), two.second},
        {"the first output", QStringLiteral("first"), first},
        {"nothing known: the primary", QString(), first},
        {"an output gone since", QStringLiteral("gone"), first},
    };
    for (const auto& c : cases) {
        int asked = 0;
        platform::wayland::PortalScreenGrabber grabber(program, [&] {
            ++asked;
            // The shot is taken before the probe window shows.
            EXPECT_EQ(portal.screenshotOptions.size(), static_cast<size_t>(asked)) << c.name;
            return c.found;
        });
        // Qt's pointer is stale in a Wayland session and is not used.
        const platform::FrozenMonitor frozen = grabber.grabWorkingMonitor(layout, QPoint(40, 20));
        EXPECT_EQ(asked, 1) << c.name;
        EXPECT_EQ(frozen.monitor, c.expected) << c.name;
        EXPECT_EQ(frozen.picture, two.picture(c.expected)) << c.name;
        portal.screenshotOptions.clear();
    }
    // One output: nothing to find.
    platform::wayland::PortalScreenGrabber grabber(program, [] {
        ADD_FAILURE() << "probed with one output";
        return QString();
    });
    portal.screenshot = two.picture(first);
    const platform::FrozenMonitor only =
        grabber.grabWorkingMonitor(platform::FixedMonitorLayout({first}), QPoint());
    EXPECT_EQ(only.picture, portal.screenshot);
}

TEST_F(PortalTest, Screenshot_OutputsOfOtherScales_GiveEachItsOwnPixels) {
    // The portal's picture shows the whole desktop at one scale, the highest
    // of its outputs (grim, behind xdg-desktop-portal-wlr, draws it so), not
    // at each output's own.
    using Layout = fakes::TwoMonitorLayout;
    const QString first = QStringLiteral("first");
    const QString second = QStringLiteral("second");
    // Outputs of distinct sizes, so that a cut at a wrong place or scale shows.
    const QRect left(0, 0, 40, 30);
    const QRect right(40, 0, 24, 18);
    const struct {
        const char* name;
        Layout layout;
        qreal shotScale;
    } cases[] = {
        {"both at 1",
         {{first, left, 1.0, left.size() * 1.0}, {second, right, 1.0, right.size() * 1.0}},
         1.0},
        {"both at 2",
         {{first, left, 2.0, left.size() * 2.0}, {second, right, 2.0, right.size() * 2.0}},
         2.0},
        {"both at 1.5",
         {{first, left, 1.5, left.size() * 1.5}, {second, right, 1.5, right.size() * 1.5}},
         1.5},
        {"1 then 2",
         {{first, left, 1.0, left.size() * 1.0}, {second, right, 2.0, right.size() * 2.0}},
         2.0},
        {"2 then 1",
         {{first, left, 2.0, left.size() * 2.0}, {second, right, 1.0, right.size() * 1.0}},
         2.0},
        {"3 then 1, the second lower",
         {{first, left, 3.0, left.size() * 3.0},
          {second, right.translated(0, 6), 1.0, right.size() * 1.0}},
         3.0},
        {"1 and 2 offset: the desktop at (-10, -4), the second lower",
         {{first, left.translated(-10, -4), 1.0, left.size() * 1.0},
          {second, right.translated(-10, 8), 2.0, right.size() * 2.0}},
         2.0},
        {"2 and 1, the second above and left of the first",
         {{first, left.translated(0, 10), 2.0, left.size() * 2.0},
          {second, right.translated(-64, 0), 1.0, right.size() * 1.0}},
         2.0},
    };
    fakes::FakePortal portal(desktop);
    for (const auto& c : cases) {
        portal.screenshot = c.layout.desktopPicture(c.shotScale);
        const platform::FixedMonitorLayout layout(c.layout.monitors());
        for (const platform::Monitor& monitor : c.layout.monitors()) {
            platform::wayland::PortalScreenGrabber grabber(program, [&] { return monitor.name; });
            const platform::FrozenMonitor frozen = grabber.grabWorkingMonitor(layout, QPoint());
            ASSERT_EQ(frozen.monitor, monitor) << c.name;
            EXPECT_EQ(frozen.picture.devicePixelRatio(), monitor.devicePixelRatio) << c.name;
            EXPECT_EQ(frozen.picture, c.layout.picture(monitor))
                << c.name << ", " << qPrintable(monitor.name);
        }
    }
}

TEST_F(PortalTest, Arming_AsksForOnePictureWhileTheWindowHasTheFocus) {
    fakes::FakePortal portal(desktop);
    portal.screenshot = fakes::noisyPicture(8, 8);
    platform::wayland::PortalScreenGrabber grabber(program);
    grabber.prepare();
    // The question may stay up for long: arming does not wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.screenshotOptions.size() == 1; }, 5000));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(portal.screenshotFile), 5000);
    // Asked once: arming again, or after a picture came, asks nothing more.
    grabber.prepare();
    QTest::qWait(100);
    EXPECT_EQ(portal.screenshotOptions.size(), 1u);
}

TEST_F(PortalTest, Disarming_WhileTheDesktopAsks_ClosesTheQuestionAndDeletesALateFile) {
    fakes::FakePortal portal(desktop);
    portal.screenshot = fakes::noisyPicture(8, 8);
    portal.screenshotAnswer = std::nullopt;
    platform::wayland::PortalScreenGrabber grabber(program);
    grabber.prepare();
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.screenshotOptions.size() == 1; }, 5000));
    // A capture while the desktop still asks does not ask a second time.
    EXPECT_TRUE(grabOnlyMonitor(grabber).isNull());
    EXPECT_EQ(grabber.lastFailure(), GrabFailure::Busy);
    EXPECT_EQ(portal.screenshotOptions.size(), 1u);
    grabber.relax();
    QTRY_COMPARE_WITH_TIMEOUT(portal.closedRequests.size(), 1, 5000);
    // "Allow" came all the same: the picture it wrote does not stay.
    ASSERT_TRUE(QFile::exists(portal.screenshotFile));
    portal.answerScreenshot(0);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(portal.screenshotFile), 5000);
}

TEST_F(PortalTest, Screenshot_WaitsWhileTheDesktopAsks_UntilAskedAgain) {
    fakes::FakePortal portal(desktop);
    portal.screenshot = fakes::noisyPicture(8, 8);
    portal.screenshotAnswer = std::nullopt;
    platform::wayland::PortalScreenGrabber grabber(program);
    // Long past the ten seconds that were once allowed would be the real
    // case; what matters is that only the user ends the wait: here a second
    // capture, asked for while the first waits.
    GrabFailure second = GrabFailure::None;
    QTimer::singleShot(600, [&] {
        EXPECT_TRUE(grabOnlyMonitor(grabber).isNull());
        second = grabber.lastFailure();
    });
    EXPECT_TRUE(grabOnlyMonitor(grabber).isNull());
    EXPECT_EQ(grabber.lastFailure(), GrabFailure::Cancelled);
    EXPECT_EQ(second, GrabFailure::Busy);
    EXPECT_EQ(portal.screenshotOptions.size(), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(portal.closedRequests.size(), 1, 5000);
    portal.answerScreenshot(0);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(portal.screenshotFile), 5000);
    // Asked afresh, it asks afresh.
    portal.screenshotAnswer = 0u;
    EXPECT_FALSE(grabOnlyMonitor(grabber).isNull());
}

TEST_F(PortalTest, Screenshot_WithoutAPicture_SaysWhatItMeans) {
    // The codes each desktop sends: GNOME 43 answers a denial with 2 (and
    // keeps "no" in the permission store); KDE answers its own failures
    // (no ~/Pictures) with 1, and never asks.
    const struct {
        const char* name;
        fakes::FakePortal::Answer answer;
        std::optional<QStringList> permission;
        bool portalRuns;
        GrabFailure failure;
    } cases[] = {
        {"denied on GNOME", 2u, QStringList{QStringLiteral("no")}, true, GrabFailure::Refused},
        {"denied, answered 1", 1u, QStringList{QStringLiteral("no")}, true, GrabFailure::Refused},
        {"KDE's own failure", 1u, std::nullopt, true, GrabFailure::Failed},
        {"a breakdown after an allow", 2u, QStringList{QStringLiteral("yes")}, true,
         GrabFailure::Failed},
        {"no portal at all", 0u, std::nullopt, false, GrabFailure::Failed},
    };
    for (const auto& c : cases) {
        std::optional<fakes::FakePortal> portal;
        if (c.portalRuns) {
            portal.emplace(desktop);
            portal->screenshot = fakes::noisyPicture(8, 8);
            portal->screenshotAnswer = c.answer;
            portal->screenshotPermission = c.permission;
        }
        platform::wayland::PortalScreenGrabber grabber(program);
        EXPECT_TRUE(grabOnlyMonitor(grabber).isNull()) << c.name;
        EXPECT_EQ(grabber.lastFailure(), c.failure) << c.name;
    }
}

TEST_F(PortalTest, Screenshot_PortalLeavesWhileWaiting_Fails) {
    auto portal = std::make_unique<fakes::FakePortal>(desktop);
    portal->screenshot = fakes::noisyPicture(8, 8);
    portal->screenshotAnswer = std::nullopt;
    platform::wayland::PortalScreenGrabber grabber(program);
    QTimer::singleShot(300, [&] { portal.reset(); });
    EXPECT_TRUE(grabOnlyMonitor(grabber).isNull());
    EXPECT_EQ(grabber.lastFailure(), GrabFailure::Failed);
}

TEST_F(PortalTest, Shortcut_BindsHomeFiresForItsSessionAndReleasesOnDisarm) {
    fakes::FakePortal portal(desktop);
    platform::wayland::PortalGlobalShortcut hotkey(program);
    ASSERT_EQ(hotkey.grab(), GlobalHotkey::GrabResult::Grabbed);
    EXPECT_TRUE(hotkey.isGrabbed());
    ASSERT_EQ(portal.boundShortcuts.size(), 1u);
    // Given with the session as well, for desktops that register only those.
    ASSERT_EQ(portal.sessionShortcuts.size(), 1u);
    for (const QVariantMap& given : {portal.boundShortcuts[0], portal.sessionShortcuts[0]}) {
        EXPECT_EQ(given.value(QStringLiteral("preferred_trigger")),
                  QVariant(QStringLiteral("Home")));
        EXPECT_FALSE(given.value(QStringLiteral("description")).toString().isEmpty());
    }

    QSignalSpy activated(&hotkey, &GlobalHotkey::activated);
    const QString id = portal.boundShortcuts[0].value(QStringLiteral("id")).toString();
    // Someone else's session and an unknown shortcut are not ours.
    portal.activate(QStringLiteral("/org/freedesktop/portal/desktop/session/1_99/other"), id);
    portal.activate(portal.lastSession(), QStringLiteral("unknown"));
    portal.activate(portal.lastSession(), id);
    ASSERT_TRUE(activated.wait(5000));
    QTest::qWait(100);
    EXPECT_EQ(activated.size(), 1);

    hotkey.release();
    EXPECT_FALSE(hotkey.isGrabbed());
    QTRY_COMPARE_WITH_TIMEOUT(portal.closedSessions, QStringList{portal.lastSession()}, 5000);
    portal.activate(portal.lastSession(), id);
    QTest::qWait(200);
    EXPECT_EQ(activated.size(), 1);
}

TEST_F(PortalTest, Shortcut_ArmedOnlyWhenAnAnswerListsIt) {
    using Result = GlobalHotkey::GrabResult;
    const struct {
        const char* name;
        bool offered;
        bool sessionRegisters;
        bool bindRegisters;
        fakes::FakePortal::Answer bindAnswer;
        const char* desktop;
        Result result;
        int bindRequests;
    } cases[] = {
        // KDE Plasma 5.27: registered with the session; binding would only
        // open System Settings.
        {"registered with the session", true, true, false, 0u, "KDE", Result::Grabbed, 0},
        {"registered by the bind", true, false, true, 0u, "GNOME", Result::Grabbed, 1},
        {"Plasma sends it to its settings", true, false, false, 0u, "KDE", Result::SentToSettings,
         1},
        {"answered without it elsewhere", true, false, false, 0u, "Hyprland", Result::Declined, 1},
        {"the desktop's dialog cancelled", true, false, true, 1u, "GNOME", Result::Declined, 1},
        {"no such interface", false, false, false, 0u, "sway", Result::Unavailable, 0},
    };
    const QByteArray saved = qgetenv("XDG_CURRENT_DESKTOP");
    for (const auto& c : cases) {
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        fakes::FakePortal portal(desktop, c.offered);
        portal.sessionRegistersShortcuts = c.sessionRegisters;
        portal.bindRegistersShortcuts = c.bindRegisters;
        portal.bindAnswer = c.bindAnswer;
        platform::wayland::PortalGlobalShortcut hotkey(program);
        EXPECT_EQ(hotkey.grab(), c.result) << c.name;
        EXPECT_EQ(hotkey.isGrabbed(), c.result == Result::Grabbed) << c.name;
        EXPECT_EQ(portal.bindRequests, c.bindRequests) << c.name;
        if (c.offered && c.result != Result::Grabbed) {
            // The session made for the failed binding is not left behind.
            QTRY_COMPARE_WITH_TIMEOUT(portal.closedSessions, QStringList{portal.lastSession()},
                                      5000);
        }
        hotkey.release();
    }
    qputenv("XDG_CURRENT_DESKTOP", saved);
}

} // namespace
