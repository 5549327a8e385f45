/*
 * Checks the record the tray icon fills for add, modify and balloon requests, how text is cut to
 * fit its fixed fields, and which calls reach the fake tray backend, including the delete sent
 * when the icon object ends.
 */
#include "FakeTray.h"
#include "app/TrayIcon.h"

#include <gtest/gtest.h>

namespace {

using app::TrayIcon;

TEST(TrayIcon, Add_FillsTheRecordAndShowsTheTipWithoutBalloon) {
    fakes::TrayBackend tray;
    TrayIcon icon(tray);
    icon.AddNotifyIcon(42, QIcon(), QStringLiteral("Zelcap"));
    const auto& r = icon.record();
    EXPECT_EQ(r.cbSize, 488u);
    EXPECT_EQ(r.hWnd, 42u);
    EXPECT_EQ(r.uID, 1000u);
    EXPECT_EQ(r.uFlags, 23u);
    EXPECT_EQ(r.uCallbackMessage, 512u);
    // The tip is six characters long, so index 6 holds the NUL and indexes 7 through 127 hold
    // spaces.
    EXPECT_EQ(TrayIcon::fieldText(r.szTip), QStringLiteral("Zelcap"));
    // The text, one NUL, then spaces to the field's end.
    EXPECT_EQ(r.szTip[6], '\0');
    EXPECT_EQ(r.szTip[7], ' ');
    EXPECT_EQ(r.szTip[127], ' ');
    EXPECT_EQ(icon.lastMessage(), TrayIcon::NimAdd);
    EXPECT_EQ(tray.calls, QStringList{QStringLiteral("icon:Zelcap")});
}

// An 8-byte field keeps seven letters, leaving one byte for the terminating NUL.
TEST(TrayIcon, TextTooLong_IsCutAtTheFieldsEnd) {
    std::array<char, 8> field{};
    TrayIcon::fillText(field, QStringLiteral("abcdefghij"));
    EXPECT_EQ(TrayIcon::fieldText(field), QStringLiteral("abcdefg"));
    // A character is never cut in half.
    TrayIcon::fillText(field, QStringLiteral("截图工具"));
    // Text is cut at a character boundary below the limit, so a multi-byte character that would
    // straddle the end is dropped whole.
    EXPECT_EQ(TrayIcon::fieldText(field), QStringLiteral("截图"));
}

// Hiding a balloon that was never shown still sends a modify request, the second backend call,
// carrying the same icon and tip and an empty balloon text.
TEST(TrayIcon, HideBubbleWithoutShow_ResendsIconAndTipUnchanged) {
    fakes::TrayBackend tray;
    TrayIcon icon(tray);
    icon.AddNotifyIcon(1, QIcon(), QStringLiteral("Zelcap"));
    icon.HideBubble();
    EXPECT_EQ(icon.lastMessage(), TrayIcon::NimModify);
    EXPECT_EQ(TrayIcon::fieldText(icon.record().szTip), QStringLiteral("Zelcap"));
    EXPECT_EQ(TrayIcon::fieldText(icon.record().szInfo), QString());
    EXPECT_EQ(tray.calls.value(1), QStringLiteral("icon:Zelcap"));
}

// The tip set by the modify call survives the balloon request, and the balloon's flag value
// reaches both the record and the backend.
TEST(TrayIcon, ShowBubbleAfterModify_ShowsBalloonAndKeepsNewTip) {
    fakes::TrayBackend tray;
    TrayIcon icon(tray);
    icon.AddNotifyIcon(1, QIcon(), QStringLiteral("Zelcap"));
    icon.ModifyNotifyIcon(1, QIcon(), QStringLiteral("新提示"));
    icon.ShowBubble(QStringLiteral("标题"), QStringLiteral("内容"), 1);
    EXPECT_EQ(TrayIcon::fieldText(icon.record().szTip), QStringLiteral("新提示"));
    EXPECT_EQ(icon.record().dwInfoFlags, 1u);
    EXPECT_EQ(tray.calls.last(), QStringLiteral("balloon:标题|内容|1"));
}

// The destructor removes the icon even though no add ever happened, and that is the only backend
// call.
TEST(TrayIcon, EndOfInstance_DeletesTheIconEvenIfNeverAdded) {
    fakes::TrayBackend tray;
    { TrayIcon icon(tray); }
    EXPECT_EQ(tray.calls, QStringList{QStringLiteral("remove")});
}

} // namespace
