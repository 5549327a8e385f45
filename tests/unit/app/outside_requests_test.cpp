#include "app/MainWindow.h"
#include "capture/CaptureOverlay.h"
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
    platform::GrabFailure failure = platform::GrabFailure::Refused;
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
        auto hotkey = std::make_unique<platform::NullHotkey>(globalKeys);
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
    EXPECT_TRUE(fake.messages.shown[0].text.contains(QStringLiteral("zelcap --capture")));
}

TEST_F(OutsideRequestsTest, ScreenNotGiven_ShowsANoticeAndNoOverlay) {
    FailingGrabber grabber;
    platform::PlatformServices services{grabber,      fake.clipboard,   fake.messages,
                                        fake.pointer, fake.fileDialogs, fake.cursor,
                                        fake.monitors};
    const struct {
        platform::GrabFailure failure;
        bool notice;
    } cases[] = {
        {platform::GrabFailure::Refused, true},
        {platform::GrabFailure::NoAnswer, true},
        {platform::GrabFailure::Failed, true},
        // A grab under way opens its own overlay; this request just drops.
        {platform::GrabFailure::Busy, false},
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
            EXPECT_FALSE(fake.messages.shown[0].text.isEmpty());
        }
    }
}

} // namespace
