#include "app/MainWindow.h"
#include "capture/CaptureOverlay.h"
#include "support/FakeHotkey.h"
#include "support/FakeServices.h"
#include "support/FakeTray.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A screen that cannot be had, for the reason the test sets.
class FailingGrabber final : public platform::ScreenGrabber {
public:
    QImage grab(const platform::Monitor&) override { return {}; }
    platform::GrabFailure lastFailure() const override { return failure; }
    bool forgetRefusal() override {
        ++forgotten;
        return forgets;
    }
    platform::GrabFailure failure = platform::GrabFailure::Refused;
    int forgotten = 0;
    bool forgets = true;
};

// A desktop's global key that answers arming as the test sets.
class ScriptedHotkey final : public platform::GlobalHotkey {
public:
    explicit ScriptedHotkey(GrabResult result) : m_result(result) {}
    GrabResult grab() override { return m_result; }
    void release() override {}
    bool isGrabbed() const override { return false; }

private:
    GrabResult m_result;
};

// Counts the times capture got ready, and gives the screen.
class PreparedGrabber final : public platform::ScreenGrabber {
public:
    QImage grab(const platform::Monitor&) override { return fakes::noisyPicture(20, 20); }
    void prepare() override { ++prepared; }
    int prepared = 0;
};

std::vector<capture::CaptureOverlay*> overlaysShown() {
    std::vector<capture::CaptureOverlay*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* overlay = qobject_cast<capture::CaptureOverlay*>(widget);
        if (overlay && overlay->isVisible()) {
            shown.push_back(overlay);
        }
    }
    return shown;
}

class OutsideRequestsTest : public ::testing::Test {
protected:
    void makeWindow(bool globalKeys) {
        auto hotkey = std::make_unique<fakes::Hotkey>(globalKeys);
        window = std::make_unique<app::MainWindow>(fake.services, std::move(hotkey),
                                                   std::make_unique<fakes::TrayBackend>());
        window->setExitHandler([] {});
        window->startUp();
        fake.messages.shown.clear(); // the version check's report
        window->show();
    }
    ~OutsideRequestsTest() override {
        for (auto* overlay : overlaysShown()) {
            overlay->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    fakes::Services fake{fakes::noisyPicture(200, 120)};
    std::unique_ptr<app::MainWindow> window;
};

TEST_F(OutsideRequestsTest, CaptureRequest_OpensTheFrozenScreenWhileDisarmed) {
    makeWindow(true);
    ASSERT_FALSE(window->settings().captureArmed);
    window->captureNow();
    const auto shown = overlaysShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->surface().background(), fakes::noisyPicture(200, 120));
    EXPECT_FALSE(window->settings().captureArmed);
}

TEST_F(OutsideRequestsTest, RaiseRequest_BringsTheWindowBackFromTheTray) {
    makeWindow(true);
    window->setWindowState(Qt::WindowMinimized);
    ASSERT_FALSE(window->isVisible());
    window->bringForward();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
}

TEST_F(OutsideRequestsTest, ArmingWithoutGlobalKeys_StaysDisarmedAndNamesTheCaptureCommand) {
    makeWindow(false);
    QTest::mouseClick(window->armButton(), Qt::LeftButton);
    EXPECT_FALSE(window->settings().captureArmed);
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].title, QStringLiteral("系统提示"));
    EXPECT_EQ(fake.messages.shown[0].command, QStringLiteral("zelcap --capture"));
}

TEST_F(OutsideRequestsTest, ArmingRefusedByTheDesktop_SaysWhatHappenedAndAsksForTheScreenNow) {
    using Result = platform::GlobalHotkey::GrabResult;
    const struct {
        Result result;
        const char* saysWhatHappened;
    } cases[] = {
        {Result::Unavailable, "不提供全局热键"},
        {Result::Declined, "没有登记"},
        {Result::SentToSettings, "打开了它的快捷键设置"},
    };
    for (const auto& c : cases) {
        PreparedGrabber grabber;
        platform::PlatformServices services{grabber,      fake.clipboard,   fake.messages,
                                            fake.pointer, fake.fileDialogs, fake.cursor,
                                            fake.monitors};
        fake.messages.shown.clear();
        app::MainWindow window(services, std::make_unique<ScriptedHotkey>(c.result),
                               std::make_unique<fakes::TrayBackend>());
        window.setExitHandler([] {});
        window.show();
        QTest::mouseClick(window.armButton(), Qt::LeftButton);
        EXPECT_FALSE(window.settings().captureArmed) << c.saysWhatHappened;
        ASSERT_EQ(fake.messages.shown.size(), 1u) << c.saysWhatHappened;
        const QString text = fake.messages.shown[0].text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.saysWhatHappened))) << qPrintable(text);
        // Apart from the text, so that the box shows it as typed.
        EXPECT_EQ(fake.messages.shown[0].command, QStringLiteral("zelcap --capture"))
            << qPrintable(text);
        // The capture will come from that command: a desktop that asks
        // first asks now, while the window has the focus.
        EXPECT_EQ(grabber.prepared, 1) << c.saysWhatHappened;
    }
}

TEST_F(OutsideRequestsTest, ScreenNotGiven_ShowsANoticeAndNoOverlay) {
    FailingGrabber grabber;
    platform::PlatformServices services{grabber,      fake.clipboard,   fake.messages,
                                        fake.pointer, fake.fileDialogs, fake.cursor,
                                        fake.monitors};
    const struct {
        platform::GrabFailure failure;
        bool notice;
        const char* says; // what the failure means on the desktop
    } cases[] = {
        // A denial the desktop remembers; the notice offers to ask again.
        {platform::GrabFailure::Refused, true, "记住了这个回答"},
        {platform::GrabFailure::NoAnswer, true, "没有接受请求"},
        // A broken service is not a question of permission.
        {platform::GrabFailure::Failed, true, "与权限无关"},
        // A grab under way opens its own overlay; this request just drops.
        {platform::GrabFailure::Busy, false, ""},
        // The user gave the wait for the desktop up.
        {platform::GrabFailure::Cancelled, false, ""},
    };
    for (const auto& c : cases) {
        fake.messages.shown.clear();
        grabber.failure = c.failure;
        app::OverlayStack stack;
        app::openCaptureOverlay(services, stack);
        EXPECT_TRUE(overlaysShown().empty()) << static_cast<int>(c.failure);
        EXPECT_EQ(stack.count(), 0);
        ASSERT_EQ(fake.messages.shown.size(), c.notice ? 1u : 0u) << static_cast<int>(c.failure);
        if (c.notice) {
            EXPECT_EQ(fake.messages.shown[0].title, QStringLiteral("系统提示"));
            EXPECT_TRUE(fake.messages.shown[0].text.contains(QString::fromUtf8(c.says)))
                << qPrintable(fake.messages.shown[0].text);
            // Only a remembered denial can be asked again.
            EXPECT_EQ(fake.messages.shown[0].offer.isEmpty(),
                      c.failure != platform::GrabFailure::Refused);
        }
    }
    // The user never took the offer: nothing was forgotten.
    EXPECT_EQ(grabber.forgotten, 0);
}

TEST_F(OutsideRequestsTest, ScreenRefused_AskAgainForgetsTheAnswerAndSaysWhenItCannot) {
    FailingGrabber grabber;
    platform::PlatformServices services{grabber,      fake.clipboard,   fake.messages,
                                        fake.pointer, fake.fileDialogs, fake.cursor,
                                        fake.monitors};
    fake.messages.takeOffers = true;
    for (const bool forgets : {true, false}) {
        fake.messages.shown.clear();
        grabber.forgotten = 0;
        grabber.forgets = forgets;
        app::OverlayStack stack;
        app::openCaptureOverlay(services, stack);
        EXPECT_EQ(grabber.forgotten, 1) << forgets;
        EXPECT_TRUE(overlaysShown().empty());
        // Forgotten, the next arming asks: nothing more to say. Otherwise a
        // second notice says the desktop's store did not answer.
        ASSERT_EQ(fake.messages.shown.size(), forgets ? 1u : 2u) << forgets;
        if (!forgets) {
            EXPECT_TRUE(fake.messages.shown[1].offer.isEmpty());
            EXPECT_TRUE(fake.messages.shown[1].text.contains(QStringLiteral("权限存储")));
        }
    }
}

} // namespace
