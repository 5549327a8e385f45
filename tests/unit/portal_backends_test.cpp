/*
 * Tests the portal screen grabber and the portal global shortcut against a fake portal on a
 * private D-Bus, with the program and the desktop on separate connections to it. Most tests create
 * a FakePortal on the desktop connection, set the picture or answer it should give, drive the
 * grabber or hotkey from the program connection, and then read back the options, files and
 * sessions the fake recorded. PortalTest::SetUp skips every test when the bus could not be
 * started, since all of them need it.
 */
#include "FakePortal.h"
#include "FakeServices.h"
#include "platform/PortalGlobalShortcut.h"
#include "platform/PortalScreenGrabber.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::GlobalHotkey;
using platform::GrabFailure;

// The offscreen platform has one screen: the portal's picture is all of it.
const platform::Monitor kOnlyMonitor{QStringLiteral("offscreen"), QRect(0, 0, 64, 48), 1.0};

class PortalTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.isUp()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
    }
    // Declared before the two connections so it is built first; their initialisers call
    // bus.connect and need it running.
    fakes::PrivateBus bus;
    QDBusConnection program = bus.connect(QStringLiteral("program"));
    QDBusConnection desktop = bus.connect(QStringLiteral("desktop"));
};

TEST_F(PortalTest, Screenshot_ReadsThePictureAndDeletesItsFile) {
    fakes::FakePortal portal(desktop);
    portal.screenshot = fakes::noisyPicture(64, 48);
    platform::PortalScreenGrabber grabber(program);
    const QImage picture = grabber.grab(kOnlyMonitor);
    EXPECT_EQ(grabber.lastFailure(), GrabFailure::None);
    // Converted first because only the pixels are compared here, whatever format the grabber hands
    // back.
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), portal.screenshot);
    ASSERT_EQ(portal.screenshotOptions.size(), 1u);
    // Not interactive: no dialog between the key and the overlay.
    EXPECT_EQ(portal.screenshotOptions[0].value(QStringLiteral("interactive")), QVariant(false));
    // screenshotFile is the file the fake portal wrote; reading the picture must also remove it.
    EXPECT_FALSE(QFile::exists(portal.screenshotFile));
}

TEST_F(PortalTest, Screenshot_CutsTheOutputTheUserWorksOn) {
    // Two outputs, the second smaller and lower, the desktop at (-10, 0):
    // the portal's picture is their bounding box.
    const platform::Monitor first{QStringLiteral("first"), QRect(-10, 0, 40, 30), 1.0};
    const platform::Monitor second{QStringLiteral("second"), QRect(30, 12, 24, 18), 1.0};
    platform::FixedMonitorLayout layout({first, second});
    fakes::FakePortal portal(desktop);
    // The bounding box of first (-10,0,40,30) and second (30,12,24,18) runs from x -10 to 54 and y
    // 0 to 30, so 64 x 30; the second output is cut at (30+10, 12-0) = (40,12).
    portal.screenshot = fakes::noisyPicture(64, 30);
    const struct {
        const char* name;
        QString found;
        platform::Monitor expected;
        QRect cut;
    } cases[] = {
        {"the second output", QStringLiteral("second"), second, QRect(40, 12, 24, 18)},
        {"the first output", QStringLiteral("first"), first, QRect(0, 0, 40, 30)},
        {"nothing known: the primary", QString(), first, QRect(0, 0, 40, 30)},
        {"an output gone since", QStringLiteral("gone"), first, QRect(0, 0, 40, 30)},
    };
    for (const auto& c : cases) {
        int asked = 0;
        // The third argument is the probe asked which output the user works on; the counter checks
        // it runs once per grab, and only after the portal got its screenshot request.
        platform::PortalScreenGrabber grabber(program, 5000, [&] {
            ++asked;
            // The shot is taken before the probe window shows.
            EXPECT_EQ(portal.screenshotOptions.size(), static_cast<size_t>(asked)) << c.name;
            // An empty name or one no longer in the layout ("gone") falls back to first, the
            // layout's primary.
            return c.found;
        });
        // Qt's pointer is stale in a Wayland session and is not used.
        const platform::FrozenMonitor frozen = grabber.grabWorkingMonitor(layout, QPoint(40, 20));
        EXPECT_EQ(asked, 1) << c.name;
        EXPECT_EQ(frozen.monitor, c.expected) << c.name;
        EXPECT_EQ(frozen.picture, portal.screenshot.copy(c.cut)) << c.name;
        // Cleared so that in the next case the options count again equals the probe's count of 1
        // when it runs.
        portal.screenshotOptions.clear();
    }
    // One output: nothing to find.
    platform::PortalScreenGrabber grabber(program, 5000, [] {
        // With a single monitor the probe must not run and the portal picture comes back whole.
        ADD_FAILURE() << "probed with one output";
        return QString();
    });
    const platform::FrozenMonitor only =
        grabber.grabWorkingMonitor(platform::FixedMonitorLayout({first}), QPoint());
    EXPECT_EQ(only.picture, portal.screenshot);
}

// prepare asks the portal for a picture in advance and keeps no file from it; a second prepare
// sends no new request.
TEST_F(PortalTest, Arming_AsksForOnePictureWhileTheWindowHasTheFocus) {
    fakes::FakePortal portal(desktop);
    portal.screenshot = fakes::noisyPicture(8, 8);
    platform::PortalScreenGrabber grabber(program);
    grabber.prepare();
    ASSERT_EQ(portal.screenshotOptions.size(), 1u);
    EXPECT_FALSE(QFile::exists(portal.screenshotFile));
    // Asked once: arming again, or after a picture came, asks nothing more.
    grabber.prepare();
    EXPECT_EQ(portal.screenshotOptions.size(), 1u);
}

// Portal response codes map to failures: 1 to Refused, 2 to Failed, no reply within the limit to
// NoAnswer, and no portal on the bus to Failed; the answer field is unused in that last case.
TEST_F(PortalTest, Screenshot_WithoutAPicture_SaysWhy) {
    const struct {
        const char* name;
        fakes::FakePortal::Answer answer;
        bool portalRuns;
        GrabFailure failure;
    } cases[] = {
        {"refused", 1u, true, GrabFailure::Refused},
        {"failed", 2u, true, GrabFailure::Failed},
        {"never answered", std::nullopt, true, GrabFailure::NoAnswer},
        {"no portal at all", 0u, false, GrabFailure::Failed},
    };
    for (const auto& c : cases) {
        // Left empty for the no-portal case, so nothing answers on the desktop connection.
        std::optional<fakes::FakePortal> portal;
        if (c.portalRuns) {
            portal.emplace(desktop);
            portal->screenshot = fakes::noisyPicture(8, 8);
            portal->screenshotAnswer = c.answer;
        }
        // A smaller limit than the 5000 used above keeps the never-answered case short.
        platform::PortalScreenGrabber grabber(program, 300);
        EXPECT_TRUE(grabber.grab(kOnlyMonitor).isNull()) << c.name;
        EXPECT_EQ(grabber.lastFailure(), c.failure) << c.name;
    }
}

// The binding asks for Home with a non-empty description; activations for another session path or
// an unknown shortcut id must not emit, and after release the session is closed and later
// activations are ignored.
TEST_F(PortalTest, Shortcut_BindsHomeFiresForItsSessionAndReleasesOnDisarm) {
    fakes::FakePortal portal(desktop);
    platform::PortalGlobalShortcut hotkey(program);
    ASSERT_EQ(hotkey.grab(), GlobalHotkey::GrabResult::Grabbed);
    EXPECT_TRUE(hotkey.isGrabbed());
    ASSERT_EQ(portal.boundShortcuts.size(), 1u);
    EXPECT_EQ(portal.boundShortcuts[0].value(QStringLiteral("preferred_trigger")),
              QVariant(QStringLiteral("Home")));
    EXPECT_FALSE(
        portal.boundShortcuts[0].value(QStringLiteral("description")).toString().isEmpty());

    QSignalSpy activated(&hotkey, &GlobalHotkey::activated);
    const QString id = portal.boundShortcuts[0].value(QStringLiteral("id")).toString();
    // Someone else's session and an unknown shortcut are not ours.
    portal.activate(QStringLiteral("/org/freedesktop/portal/desktop/session/1_99/other"), id);
    portal.activate(portal.lastSession(), QStringLiteral("unknown"));
    portal.activate(portal.lastSession(), id);
    ASSERT_TRUE(activated.wait(5000));
    // Gives any further activated signals time to arrive, so the count of exactly 1 also covers
    // the two foreign activations.
    QTest::qWait(100);
    EXPECT_EQ(activated.size(), 1);

    hotkey.release();
    EXPECT_FALSE(hotkey.isGrabbed());
    // Polled because the close reaches the fake asynchronously over the bus.
    QTRY_COMPARE_WITH_TIMEOUT(portal.closedSessions, QStringList{portal.lastSession()}, 5000);
    portal.activate(portal.lastSession(), id);
    QTest::qWait(200);
    EXPECT_EQ(activated.size(), 1);
}

TEST_F(PortalTest, Shortcut_MissingOrRefused_IsUnavailable) {
    {
        // Scoped so this fake is destroyed before the second one is created on the same desktop
        // connection.
        fakes::FakePortal portal(desktop, /*offersShortcuts=*/false);
        platform::PortalGlobalShortcut hotkey(program);
        EXPECT_EQ(hotkey.grab(), GlobalHotkey::GrabResult::Unavailable);
        EXPECT_FALSE(hotkey.isGrabbed());
    }
    fakes::FakePortal portal(desktop);
    // Response code 1 for the bind request: the user refused.
    portal.bindAnswer = 1u;
    platform::PortalGlobalShortcut hotkey(program);
    EXPECT_EQ(hotkey.grab(), GlobalHotkey::GrabResult::Unavailable);
    EXPECT_FALSE(hotkey.isGrabbed());
    // The session made for the refused binding is not left behind.
    QTRY_COMPARE_WITH_TIMEOUT(portal.closedSessions, QStringList{portal.lastSession()}, 5000);
}

} // namespace
