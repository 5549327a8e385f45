/*
 * Drives app::MainWindow with a fake hotkey, a fake tray backend and fake services. The tests
 * cover its design, the capture hint, arming and the Home grab, overlays opened by the hotkey,
 * tray clicks, minimising to the tray and exit. The fixture hands the hotkey and tray to the
 * window but keeps raw pointers to them. It starts the window up, clears the one start-up message
 * and waits until the window is exposed. Overlays are top-level widgets found through
 * QApplication, so the fixture's destructor closes them all.
 */
#include "app/MainWindow.h"
#include "capture/CaptureOverlay.h"
#include "support/FakeHotkey.h"
#include "support/FakeServices.h"
#include "support/FakeTray.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Counts only visible top-level capture overlays; one that exists but is hidden is not counted.
int openOverlayCount() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<capture::CaptureOverlay*>(widget) && widget->isVisible()) {
            ++count;
        }
    }
    return count;
}

// Closes every overlay, visible or not, then delivers posted DeferredDelete events so any overlay
// queued for deletion is gone before the next test.
void closeOverlays() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<capture::CaptureOverlay*>(widget)) {
            widget->close();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        auto hotkey = std::make_unique<fakes::Hotkey>();
        auto tray = std::make_unique<fakes::TrayBackend>();
        // Raw pointers are taken before the unique_ptrs move into the window, which then owns both
        // fakes.
        m_hotkey = hotkey.get();
        m_tray = tray.get();
        window =
            std::make_unique<app::MainWindow>(fake.services, std::move(hotkey), std::move(tray));
        // Counts exit requests instead of ending the test process.
        window->setExitHandler([this] { ++exits; });
        window->startUp();
        // Load ends with the version check, whose update page is out of
        // reach here: it reports that once, before the window shows.
        EXPECT_EQ(fake.messages.shown.size(), 1u);
        fake.messages.shown.clear();
        window->show();
        // A tray click counts the window as shown only once it is on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    ~MainWindowTest() override { closeOverlays(); }

    fakes::Services fake{fakes::noisyPicture(200, 120)};
    fakes::Hotkey* m_hotkey = nullptr;
    fakes::TrayBackend* m_tray = nullptr;
    std::unique_ptr<app::MainWindow> window;
    int exits = 0;
};

TEST_F(MainWindowTest, Design_MatchesTheFormsSizeCaptionAndButton) {
    EXPECT_EQ(window->size(), QSize(345, 186));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zelcap"));
    // The caption carries an &R mnemonic; armed, it becomes the &E caption.
    EXPECT_EQ(window->armButton()->text(), QStringLiteral("启用(&R)"));
    EXPECT_FALSE(window->settings().captureArmed);
    EXPECT_TRUE(m_tray->isShown());
    EXPECT_EQ(m_tray->calls.value(0), QStringLiteral("icon:Zelcap"));
}

TEST_F(MainWindowTest, CaptureHint_NamesHomeWhereTheDesktopOffersItAndTheCommandElsewhere) {
    QLabel* hint = window->captureHint();
    EXPECT_EQ(hint->text(), QStringLiteral("① 点击启用后 Home 键进行截图"));
    // GNOME 43 and sway: no global key for the program.
    m_hotkey->answerOffered(false);
    EXPECT_EQ(hint->textFormat(), Qt::RichText);
    QTextDocument shown;
    shown.setHtml(hint->text());
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("① 按绑定 zelcap --capture 的键截图"));
    // Within the window, beside the other hints.
    EXPECT_EQ(hint->pos(), QPoint(72, 32));
    // geometry().right() is the last column inside the label, so it must not pass the window's
    // last column, width - 1.
    EXPECT_LE(hint->geometry().right(), window->width() - 1);
    m_hotkey->answerOffered(true);
    EXPECT_EQ(hint->text(), QStringLiteral("① 点击启用后 Home 键进行截图"));
}

TEST_F(MainWindowTest, ArmButton_TogglesArmingAndTheHomeGrab) {
    QTest::mouseClick(window->armButton(), Qt::LeftButton);
    EXPECT_EQ(window->armButton()->text(), QStringLiteral("禁用(&E)"));
    EXPECT_TRUE(window->settings().captureArmed);
    EXPECT_TRUE(m_hotkey->isGrabbed());
    QTest::mouseClick(window->armButton(), Qt::LeftButton);
    EXPECT_EQ(window->armButton()->text(), QStringLiteral("启用(&R)"));
    EXPECT_FALSE(window->settings().captureArmed);
    EXPECT_FALSE(m_hotkey->isGrabbed());
}

TEST_F(MainWindowTest, ArmButton_WhenHomeIsHeldElsewhere_StaysDisarmedAndSaysSo) {
    // Another program holds Home, so the grab fails: arming is refused and exactly one system
    // message names the key.
    m_hotkey->setHeldByOther(true);
    QTest::mouseClick(window->armButton(), Qt::LeftButton);
    EXPECT_EQ(window->armButton()->text(), QStringLiteral("启用(&R)"));
    EXPECT_FALSE(window->settings().captureArmed);
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].title, QStringLiteral("系统提示"));
    EXPECT_TRUE(fake.messages.shown[0].text.contains(QStringLiteral("Home")));
}

TEST_F(MainWindowTest, Hotkey_OpensAnOverlayOnlyWhileArmed_AndThenBringsItForward) {
    // Not armed yet, so a press opens nothing.
    m_hotkey->press();
    EXPECT_EQ(openOverlayCount(), 0);
    QTest::mouseClick(window->armButton(), Qt::LeftButton);
    m_hotkey->press();
    ASSERT_EQ(openOverlayCount(), 1);
    QWidget* overlay = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<capture::CaptureOverlay*>(widget) && widget->isVisible()) {
            overlay = widget;
        }
    }
    ASSERT_TRUE(QTest::qWaitForWindowActive(overlay));
    // The user goes back to the main window, then presses Home again.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Three more presses while one overlay is open add none and only bring that same overlay back
    // to the front.
    for (int press = 0; press < 3; ++press) {
        m_hotkey->press();
    }
    EXPECT_EQ(openOverlayCount(), 1);
    // The window's own overlay list agrees with the top-level widgets.
    EXPECT_EQ(window->overlays().count(), 1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(overlay));
}

TEST_F(MainWindowTest, TrayLeftClick_HidesThenRestoresTheWindow) {
    m_tray->press(platform::TrayClick::Left);
    EXPECT_FALSE(window->isVisible());
    // Hidden without being minimised: on X11 a minimise request leaves the
    // window marked iconic, and a later show could map it minimised.
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
    m_tray->press(platform::TrayClick::Left);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
}

TEST_F(MainWindowTest, TrayRightClick_OpensTheExitMenu) {
    m_tray->press(platform::TrayClick::Right);
    // The popup holds only the exit item; triggering it calls the exit handler once and removes
    // the tray icon.
    ASSERT_TRUE(window->appMenu()->isVisible());
    ASSERT_EQ(window->appMenu()->actions().size(), 1);
    EXPECT_EQ(window->appMenu()->actions()[0]->text(), QStringLiteral("退出(&X)"));
    window->appMenu()->actions()[0]->trigger();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(m_tray->isShown());
    // Hidden by hand so the popup does not outlive the test.
    window->appMenu()->hide();
}

TEST_F(MainWindowTest, TrayMenu_IsTheExitMenu) {
    // The tray host shows it (a StatusNotifier panel over D-Bus, or Qt's
    // own popup in an XEmbed tray), so its item must end the program.
    ASSERT_EQ(m_tray->menu, window->appMenu());
    ASSERT_EQ(m_tray->menu->actions().size(), 1);
    EXPECT_EQ(m_tray->menu->actions()[0]->text(), QStringLiteral("退出(&X)"));
    m_tray->menu->actions()[0]->trigger();
    EXPECT_EQ(exits, 1);
}

TEST_F(MainWindowTest, OtherTrayClicks_ChangeNothing) {
    // Double and middle clicks neither hide the window, open the menu nor exit.
    for (platform::TrayClick click : {platform::TrayClick::Double, platform::TrayClick::Middle}) {
        m_tray->press(click);
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->appMenu()->isVisible());
    EXPECT_EQ(exits, 0);
}

TEST_F(MainWindowTest, Minimising_HidesTheWindowToTheTray) {
    // With a tray host running, minimising hides the window rather than leaving it in the taskbar.
    window->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(m_tray->isShown());
}

TEST_F(MainWindowTest, Minimising_WithNoTrayHost_StaysMinimisedInTheTaskbar) {
    // With no host the window must stay reachable, so it keeps its minimised state and stays
    // visible.
    m_tray->hostRuns = false;
    window->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowState() & Qt::WindowMinimized);
    // A click on an icon the host has just let go of does the same.
    window->showNormal();
    // A left click hides to the tray only while a host runs; here it minimises instead.
    m_tray->press(platform::TrayClick::Left);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowState() & Qt::WindowMinimized);
}

TEST_F(MainWindowTest, TrayHostGoingAway_BringsTheHiddenWindowBack) {
    m_tray->press(platform::TrayClick::Left);
    ASSERT_FALSE(window->isVisible());
    // Setting hostRuns sends no signal, so the window can only notice by checking; the test waits
    // up to five seconds for it to come back.
    m_tray->hostRuns = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 5000));
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
}

TEST_F(MainWindowTest, Closing_EndsTheProgramAndRemovesTheTrayIcon) {
    // Closing goes through the same exit handler, and the last tray request is the icon's removal.
    window->close();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(m_tray->calls.last(), QStringLiteral("remove"));
}

// Built without the fixture, so tray clicks can arrive before the window has ever shown.
TEST(MainWindowStartTest, TrayClicks_BeforeTheWindowFirstShows_AreIgnored) {
    fakes::Services fake{fakes::noisyPicture(200, 120)};
    auto owned = std::make_unique<fakes::TrayBackend>();
    fakes::TrayBackend* tray = owned.get();
    app::MainWindow window(fake.services, std::make_unique<fakes::Hotkey>(), std::move(owned));
    int exits = 0;
    window.setExitHandler([&] { ++exits; });
    // The start-up check's message box is where a click could arrive: the
    // window has not shown yet, and must not show or end because of it.
    fake.messages.onShow = [&] {
        tray->press(platform::TrayClick::Left);
        tray->press(platform::TrayClick::Right);
    };
    window.startUp();
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.appMenu()->isVisible());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // After the first show a left click works as usual: it hides the window and does not exit.
    tray->press(platform::TrayClick::Left);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(exits, 0);
}

} // namespace
