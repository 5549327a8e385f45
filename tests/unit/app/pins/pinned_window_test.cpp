/*
 * Tests for app::pins::PinnedWindow, a frameless, always-on-top tool window that
 * app::pins::openPinnedWindow opens with the platform services and a picture. The PinnedWindows
 * fixture keeps a QPointer to each window it opens and closes the ones still alive at teardown;
 * shown grabs what the picture view paints, closeFromMenu drives the right-press menu from inside
 * its own loop, and turnWheel sends wheel notches to the window. Besides sizing, shrinking and
 * closing from the menu, the tests cover wheel zoom around the pointer between 10 % and 800 %,
 * Ctrl+wheel opacity between 20 % and 100 %, and Ctrl+C and Ctrl+S going through the fake
 * clipboard and save dialog.
 */
#include "app/pins/PinnedPictureView.h"
#include "app/pins/PinnedWindow.h"
#include "app/pins/PinnedWindowMenu.h"
#include "support/FakeServices.h"
#include "support/RegionDriver.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

using app::pins::PinnedWindow;

namespace {

class PinnedWindows : public ::testing::Test {
protected:
    // Windows already deleted have a null QPointer and are skipped; the flush then destroys the
    // ones closed here.
    ~PinnedWindows() override {
        for (auto& window : m_opened) {
            if (window) {
                window->close();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PinnedWindow* open(const QImage& picture) {
        // Passes the fixture's fake services, so the clipboard, file dialogs and messages the
        // window uses are the ones the tests inspect.
        return track(app::pins::openPinnedWindow(m_fakes.services, picture));
    }
    PinnedWindow* track(PinnedWindow* window) {
        m_opened.emplace_back(window);
        return window;
    }
    // What the window shows inside the border, as the screen would.
    static QImage shown(PinnedWindow* window) {
        auto* box = window->pictureView();
        // contentsRect leaves out the 2-pixel frame; RGB32 keeps the comparison independent of the
        // grab's pixel format.
        return box->grab(box->contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Right-presses the window and picks "关闭(&C)" from the menu it opens.
    static void closeFromMenu(PinnedWindow* window) {
        QString item;
        // onPress blocks in the menu's own event loop until the menu closes, so this zero-delay
        // timer runs inside it: it records the first action's text, triggers it and closes the
        // menu.
        QTimer::singleShot(0, [&item] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            item = menu->actions().value(0)->text();
            menu->actions().value(0)->trigger();
            menu->close();
        });
        window->onPress(Qt::RightButton, window->geometry().center());
        EXPECT_EQ(item, QStringLiteral("关闭(&C)"));
        // Lets the close started from the menu complete and the window be deleted, so the caller's
        // QPointer becomes null.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Wheel notches with the pointer held still at `at` (the box's
    // coordinates, which are the window's, when the turning starts). Sent to
    // the window: Qt passes a wheel event the picture box leaves unused up
    // to its parent only when the window system sent it.
    static void turnWheel(PinnedWindow* window, QPoint at, int notches,
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The screen point is fixed once and mapped back into the window for every notch, so each
        // notch lands on the same screen spot even as zooming resizes and moves the window under
        // it.
        const QPoint global = window->mapToGlobal(at);
        for (int i = 0; i < std::abs(notches); ++i) {
            // 120 is one standard notch of angle delta, in eighths of a degree; the sign chooses
            // the direction.
            QWheelEvent event(window->mapFromGlobal(global), global, QPoint(),
                              QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(window, &event);
            // Lets any resize or move queued by this notch happen before the next notch maps the
            // point again.
            QCoreApplication::processEvents();
        }
    }

    fakes::Services m_fakes;

private:
    std::vector<QPointer<PinnedWindow>> m_opened;
};

} // namespace

TEST_F(PinnedWindows, Opening_ShowsThePictureUnscaledInASunkenBoxOfItsSize) {
    const QImage picture = fakes::noisyPicture(80, 60);
    PinnedWindow* window = open(picture);
    const auto flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool); // no taskbar button
    EXPECT_EQ(window->pictureView()->frameWidth(), 2);
    // 80x60 plus 2 pixels of frame on each side is 84x64, and the view covers the whole window.
    EXPECT_EQ(window->size(), QSize(84, 64));
    EXPECT_EQ(window->pictureView()->geometry(), QRect(0, 0, 84, 64));
    EXPECT_EQ(window->fullSize(), QSize(84, 64));
    EXPECT_FALSE(window->isShrunk());
    EXPECT_EQ(shown(window), picture);
}

TEST_F(PinnedWindows, LaterClipboardChanges_DoNotReachAnOpenWindow) {
    const QImage picture = fakes::noisyPicture(40, 30, 7);
    m_fakes.clipboard.setImage(picture);
    // The window receives the clipboard's current image; the later setImage must not change what
    // it paints.
    PinnedWindow* window = open(m_fakes.clipboard.image());
    m_fakes.clipboard.setImage(fakes::noisyPicture(90, 90, 8));
    window->update();
    EXPECT_EQ(shown(window), picture);
}

TEST_F(PinnedWindows, EmptyClipboard_KeepsTheDesignSize) {
    // With the fake clipboard still empty the picture is null, and the window keeps 209x113
    // instead of only its 4x4 frame.
    PinnedWindow* window = open(m_fakes.clipboard.image());
    EXPECT_EQ(window->size(), QSize(209, 113));
    EXPECT_EQ(window->fullSize(), QSize(209, 113));
}

TEST_F(PinnedWindows, DoubleClickTwice_ShrinksToTheSquareAndReturnsExactly) {
    const struct {
        const char* name;
        QSize picture;
    } cases[] = {
        {"ordinary", {300, 200}},
        {"smaller than the square", {30, 30}},
        {"very tall", {20, 2300}},
    };
    for (const auto& c : cases) {
        const QImage picture = fakes::noisyPicture(c.picture.width(), c.picture.height());
        PinnedWindow* window = open(picture);
        const QSize full = window->size();
        // Full size is the picture plus 4 each way, even for the 2300-pixel-tall case.
        EXPECT_EQ(full, c.picture + QSize(4, 4)) << c.name;

        window->toggleShrunk();
        EXPECT_TRUE(window->isShrunk()) << c.name;
        // The square is 53x53 for every picture: 49x49 of content inside the frame.
        EXPECT_EQ(window->size(), QSize(53, 53)) << c.name;
        EXPECT_EQ(window->pictureView()->size(), QSize(53, 53)) << c.name;
        const QImage square = shown(window);
        const QImage expected =
            picture.copy(0, 0, 49, 49); // top-left part, padded where the picture ends
        for (int y = 0; y < 49; ++y) {
            for (int x = 0; x < 49; ++x) {
                // Inside the picture, pixels match its top-left corner; past its right or bottom
                // edge, as for 30x30 or 20 wide, the view's Base palette colour shows.
                const QRgb want =
                    x < picture.width() && y < picture.height()
                        ? expected.pixel(x, y)
                        : window->pictureView()->palette().color(QPalette::Base).rgb();
                ASSERT_EQ(square.pixel(x, y), want) << c.name << " at " << x << "," << y;
            }
        }

        window->toggleShrunk();
        EXPECT_FALSE(window->isShrunk()) << c.name;
        // The second toggle must return exactly to the size measured before shrinking.
        EXPECT_EQ(window->size(), full) << c.name;
        EXPECT_EQ(shown(window), picture) << c.name;
    }
}

TEST_F(PinnedWindows, MenuClose_ClosesOnlyThatWindow) {
    PinnedWindow* first = open(fakes::noisyPicture(50, 40, 1));
    QPointer<PinnedWindow> second = open(fakes::noisyPicture(60, 30, 2));
    QPointer<PinnedWindow> firstAlive = first;
    closeFromMenu(second);
    EXPECT_TRUE(second.isNull());
    ASSERT_FALSE(firstAlive.isNull());
    EXPECT_TRUE(first->isVisible());
}

TEST_F(PinnedWindows, LeftPress_NeverOpensTheMenu) {
    PinnedWindow* window = open(fakes::noisyPicture(50, 40));
    QTimer::singleShot(0, [] {
        // A menu here would block the press; close any so the test fails
        // rather than hangs.
        if (auto* popup = QApplication::activePopupWidget()) {
            ADD_FAILURE() << "menu opened";
            popup->close();
        }
    });
    window->onPress(Qt::LeftButton, window->geometry().center());
    // A left press must leave the window's menu holder with no menu.
    EXPECT_EQ(window->menu().menu(), nullptr);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PinnedWindows, DoubleClickOnTheOverlay_PinsExactlyTheRegion) {
    OverlayDriver d;
    std::vector<PinnedWindow*> pinned;
    // Routes the overlay's pins through the fixture so they are tracked and closed at teardown.
    d.overlay->context().openPinnedWindow = [&](const QImage& region) {
        pinned.push_back(open(region));
    };
    // A 100x70 region from (30,40) to (130,110); the click and double-click inside it pin it as a
    // 104x74 window.
    d.drag(QPointF(30, 40), QPointF(130, 110));
    d.click(QPointF(60, 60));
    d.doubleClick(QPointF(60, 60));
    ASSERT_EQ(pinned.size(), 1u);
    EXPECT_EQ(pinned[0]->size(), QSize(100 + 4, 70 + 4));
    const QImage region = d.fakes.screen.picture().copy(30, 40, 100, 70);
    EXPECT_EQ(shown(pinned[0]), region.convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(d.closed);
}

TEST_F(PinnedWindows, Wheel_ZoomsInStepsAroundThePointer) {
    const QImage picture = fakes::noisyPicture(80, 60);
    PinnedWindow* window = open(picture);
    window->move(200, 150);
    const QPoint at(42, 22); // picture pixel (40, 20): half-way across, a third down
    const QPoint pointer = window->pictureView()->mapToGlobal(at);
    // Percents are cumulative from 100 after each batch of notches: up to 125, 150, then 250 after
    // two more; three down give 125, then 100, 80, and three more 33.
    const struct {
        int notches;
        int percent;
    } steps[] = {{1, 125}, {1, 150}, {2, 250}, {-3, 125}, {-1, 100}, {-1, 80}, {-3, 33}};
    for (const auto& step : steps) {
        turnWheel(window, window->pictureView()->mapFromGlobal(pointer), step.notches);
        EXPECT_EQ(window->zoomPercent(), step.percent);
        // The scaled picture size is rounded: at 33 %, 80 x 0.33 = 26.4 gives 26 and 60 x 0.33 =
        // 19.8 gives 20, so the window is 30x24.
        const QSize shown =
            QSize(std::lround(80 * step.percent / 100.0), std::lround(60 * step.percent / 100.0));
        EXPECT_EQ(window->size(), shown + QSize(4, 4)) << step.percent;
        // The picture's point under the pointer stays there, within a pixel.
        const QPoint inPicture = window->pictureView()->mapFromGlobal(pointer) - QPoint(2, 2);
        EXPECT_NEAR(inPicture.x(), 0.5 * shown.width(), 1.0) << step.percent;
        EXPECT_NEAR(inPicture.y(), shown.height() / 3.0, 1.0) << step.percent;
        EXPECT_TRUE(window->factorLabel()->isVisible());
        EXPECT_EQ(window->factorLabel()->text(), QStringLiteral("%1%").arg(step.percent));
    }
    // The factor label hides on its own; the wait of up to five seconds checks this happens with
    // no further input.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->factorLabel()->isVisible(); }, 5000));
    // Zooming leaves fullSize at the unzoomed picture plus frame, even though the window is 30x24
    // now.
    EXPECT_EQ(window->fullSize(), QSize(84, 64));
}

TEST_F(PinnedWindows, Wheel_StopsAtTenAndEightHundredPercent) {
    PinnedWindow* window = open(fakes::noisyPicture(40, 30));
    // Forty notches overshoot either bound: zoom stops at 800 %, where 40x30 becomes 320x240, and
    // at 10 %, where it becomes 4x3, each plus the 4-pixel frame.
    turnWheel(window, QPoint(5, 5), 40);
    EXPECT_EQ(window->zoomPercent(), 800);
    EXPECT_EQ(window->size(), QSize(320 + 4, 240 + 4));
    turnWheel(window, QPoint(5, 5), -40);
    EXPECT_EQ(window->zoomPercent(), 10);
    EXPECT_EQ(window->size(), QSize(4 + 4, 3 + 4));
}

TEST_F(PinnedWindows, ZoomAboveHundred_KeepsEveryPixelASharpBlock) {
    const QImage picture = fakes::noisyPicture(30, 20);
    PinnedWindow* window = open(picture);
    turnWheel(window, QPoint(2, 2), 3); // 200 %
    ASSERT_EQ(window->zoomPercent(), 200);
    // Equality with nearest-neighbour scaling to 60x40 means each source pixel is drawn as an
    // unsmoothed 2x2 block.
    EXPECT_EQ(shown(window), picture.scaled(60, 40, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

TEST_F(PinnedWindows, CtrlWheel_FadesBetweenTwentyAndHundredPercent) {
    PinnedWindow* window = open(fakes::noisyPicture(40, 30));
    const QSize size = window->size();
    // Opacity moves 10 per notch and clamps: 100 to 90, three more to 60, ten more stop at 20, two
    // up give 40, ten up stop at 100.
    const struct {
        int notches;
        int percent;
    } steps[] = {{-1, 90}, {-3, 60}, {-10, 20}, {2, 40}, {10, 100}};
    for (const auto& step : steps) {
        turnWheel(window, QPoint(5, 5), step.notches, Qt::ControlModifier);
        EXPECT_EQ(window->opacityPercent(), step.percent);
        // windowOpacity is a floating value, so it is compared within 0.01 of the percent.
        EXPECT_NEAR(window->windowOpacity(), step.percent / 100.0, 0.01);
        EXPECT_TRUE(
            window->factorLabel()->text().contains(QStringLiteral("%1%").arg(step.percent)));
    }
    // Ctrl+wheel changes only opacity: zoom and size stay as they were.
    EXPECT_EQ(window->zoomPercent(), 100);
    EXPECT_EQ(window->size(), size);
}

TEST_F(PinnedWindows, DoubleClickAtAZoom_ShrinksAndRestoresThatZoom) {
    const QImage picture = fakes::noisyPicture(30, 20);
    PinnedWindow* window = open(picture);
    turnWheel(window, QPoint(2, 2), 3); // 200 %
    const QSize zoomed = window->size();
    // 30x20 at 200 % is 60x40, plus the frame 64x44.
    ASSERT_EQ(zoomed, QSize(64, 44));
    window->toggleShrunk();
    EXPECT_EQ(window->size(), QSize(53, 53));
    // The square keeps its zoom: the wheel does nothing there.
    turnWheel(window, QPoint(2, 2), 3);
    EXPECT_EQ(window->zoomPercent(), 200);
    EXPECT_EQ(window->size(), QSize(53, 53));
    window->toggleShrunk();
    EXPECT_FALSE(window->isShrunk());
    EXPECT_EQ(window->size(), zoomed);
    // Restored at 200 %, the picture is again drawn as 2x2 blocks.
    EXPECT_EQ(shown(window), picture.scaled(60, 40, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

TEST_F(PinnedWindows, CtrlC_CopiesThePictureAndCtrlS_SavesItThroughTheSaveDialog) {
    const QImage picture = fakes::noisyPicture(50, 40, 3);
    PinnedWindow* window = open(picture);
    turnWheel(window, QPoint(2, 2), 2); // the copy is the picture, not the zoomed view
    // Cleared so that the image read back can only have come from Ctrl+C.
    m_fakes.clipboard.clear();
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(m_fakes.clipboard.image().convertToFormat(QImage::Format_RGB32), picture);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pin.bmp"));
    // Only one answer is queued, so the second Ctrl+S below is the cancelled case.
    m_fakes.fileDialogs.answers.push_back(path);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(m_fakes.fileDialogs.requests.size(), 1u);
    EXPECT_EQ(m_fakes.fileDialogs.requests[0].title, QStringLiteral("保存为"));
    // The save dialog must be requested with the pinned window as its owner.
    EXPECT_EQ(m_fakes.fileDialogs.requests[0].owner, window);
    // Reading the file back shows the original picture was saved, not the 150 % view two notches
    // produced.
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), picture);
    // Saving a pin leaves the clipboard as it was.
    EXPECT_EQ(m_fakes.clipboard.image().convertToFormat(QImage::Format_RGB32), picture);

    // Cancelled: nothing written, no message.
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    // The second save reached the dialog, yet no message box followed.
    EXPECT_EQ(m_fakes.fileDialogs.requests.size(), 2u);
    EXPECT_TRUE(m_fakes.messages.shown.empty());
}
