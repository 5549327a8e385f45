/*
 * Tests the tray icon wrapper against a fake backend that records each call as a string. Showing
 * sets and then replaces the tip, long tips are cut to a byte limit on whole characters,
 * destroying the wrapper removes the icon, and the bubble shows or hides a balloon.
 */
#include "app/tray/TrayIcon.h"
#include "support/FakeTray.h"
#include "unshipped/TrayBubble.h"

#include <gtest/gtest.h>

namespace {

using app::tray::TrayIcon;

TEST(TrayIcon, Show_ShowsTheTipWithoutBalloonAndChangesIt) {
    fakes::TrayBackend tray;
    TrayIcon icon(tray);
    icon.show(QIcon(), QStringLiteral("Zelcap"));
    EXPECT_EQ(icon.tip(), QStringLiteral("Zelcap"));
    icon.show(QIcon(), QStringLiteral("新提示"));
    EXPECT_EQ(tray.calls,
              (QStringList{QStringLiteral("icon:Zelcap"), QStringLiteral("icon:新提示")}));
}

TEST(TrayIcon, TextTooLong_IsCutAtTheByteLimit) {
    // Seven one-byte letters fit in 7 bytes. Only two of the three-byte characters fit, because a
    // third would need 9.
    EXPECT_EQ(TrayIcon::fitToBytes(QStringLiteral("abcdefghij"), 7), QStringLiteral("abcdefg"));
    // A character is never cut in half: each of these takes three bytes.
    EXPECT_EQ(TrayIcon::fitToBytes(QStringLiteral("截图工具"), 7), QStringLiteral("截图"));
    EXPECT_EQ(TrayIcon::fitToBytes(QStringLiteral("短"), 7), QStringLiteral("短"));

    fakes::TrayBackend tray;
    TrayIcon icon(tray);
    icon.show(QIcon(), QString(200, QLatin1Char('x')));
    // Each of the 200 ASCII characters takes one byte, so the cut tip has exactly kTipBytes
    // characters.
    EXPECT_EQ(icon.tip().size(), TrayIcon::kTipBytes);
}

TEST(TrayBubble, ShowAndHide_ReachTheBackendAndAnEmptyTextHides) {
    fakes::TrayBackend tray;
    unshipped::TrayBubble bubble(tray);
    bubble.show(QStringLiteral("标题"), QStringLiteral("内容"), platform::BalloonIcon::Information);
    // An empty text gives a hide call instead of a balloon, so two hide calls are expected.
    bubble.show(QStringLiteral("标题"), QString(), platform::BalloonIcon::Warning);
    bubble.hide();
    EXPECT_EQ(tray.calls,
              (QStringList{QStringLiteral("balloon:标题|内容|information"),
                           QStringLiteral("hide-balloon"), QStringLiteral("hide-balloon")}));
}

TEST(TrayIcon, EndOfInstance_RemovesTheIconEvenIfNeverShown) {
    fakes::TrayBackend tray;
    { TrayIcon icon(tray); }
    EXPECT_EQ(tray.calls, QStringList{QStringLiteral("remove")});
}

} // namespace
