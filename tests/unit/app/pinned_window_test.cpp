/*
 * Tests for app::PinnedWindow, a frameless, always-on-top tool window that shows a picture passed
 * to app::openPinnedWindow. The PinnedWindows fixture opens windows through open and tracks them
 * with QPointer, so windows closed during a test are skipped at teardown; shown reads what a
 * window paints by grabbing its picture view's contents. The tests check the size (the picture
 * plus a 2-pixel frame on each side, 209x113 for an empty picture), shrinking to a 53x53 square
 * and back, the right-press menu together with the shared app::menuTarget, and pinning a region
 * from the capture overlay.
 */
#include "app/PinnedPictureView.h"
#include "app/PinnedWindow.h"
#include "app/PinnedWindowMenu.h"
#include "app/WindowLauncher.h"
#include "support/FakeServices.h"
#include "support/RegionDriver.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

using app::PinnedWindow;

namespace {

class PinnedWindows : public ::testing::Test {
protected:
    // Each QPointer goes null once its window is deleted, so only windows still alive are closed;
    // the flush then deletes them before the fixture ends.
    ~PinnedWindows() override {
        for (auto& window : m_opened) {
            if (window) {
                window->close();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PinnedWindow* open(const QImage& picture) { return track(app::openPinnedWindow(picture)); }
    PinnedWindow* track(PinnedWindow* window) {
        m_opened.emplace_back(window);
        return window;
    }
    // What the window shows inside the border, as the screen would.
    static QImage shown(PinnedWindow* window) {
        auto* box = window->pictureView();
        // contentsRect leaves out the sunken frame, so only the picture area is grabbed;
        // converting to RGB32 keeps the comparison independent of the grab's pixel format.
        return box->grab(box->contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Right-presses the window and picks "关闭(&C)" from the menu it opens.
    static void closeFromMenu(PinnedWindow* window) {
        QString item;
        // The right press opens a menu that runs its own event loop, so onPress returns only once
        // the menu has closed; this zero-delay timer fires inside that loop, records the first
        // action's text, triggers it and closes the menu.
        QTimer::singleShot(0, [&item] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            item = menu->actions().value(0)->text();
            menu->actions().value(0)->trigger();
            menu->close();
        });
        window->onPress(Qt::RightButton, window->geometry().center());
        EXPECT_EQ(item, QStringLiteral("关闭(&C)"));
        // Lets the close started from the menu finish and the window be deleted, which is what
        // turns the caller's QPointer null.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    fakes::Clipboard m_clipboard;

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
    // An 80x60 picture plus 2 pixels of frame on each side gives 84x64, and the view fills the
    // window from (0,0).
    EXPECT_EQ(window->size(), QSize(84, 64));
    EXPECT_EQ(window->pictureView()->geometry(), QRect(0, 0, 84, 64));
    EXPECT_EQ(window->fullSize(), QSize(84, 64));
    EXPECT_FALSE(window->isShrunk());
    EXPECT_EQ(shown(window), picture);
}

TEST_F(PinnedWindows, LaterClipboardChanges_DoNotReachAnOpenWindow) {
    const QImage picture = fakes::noisyPicture(40, 30, 7);
    m_clipboard.setImage(picture);
    // The window gets the clipboard's image as it is now; after the next setImage it must still
    // paint the earlier picture.
    PinnedWindow* window = open(m_clipboard.image());
    m_clipboard.setImage(fakes::noisyPicture(90, 90, 8));
    window->update();
    EXPECT_EQ(shown(window), picture);
}

TEST_F(PinnedWindows, EmptyClipboard_KeepsTheDesignSize) {
    // The fake clipboard holds nothing yet, so the picture is null; the window takes 209x113
    // rather than just the 4x4 of its frame.
    PinnedWindow* window = open(m_clipboard.image());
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
        // Full size is the picture plus 4 in each direction, even at 2300 pixels tall.
        EXPECT_EQ(full, c.picture + QSize(4, 4)) << c.name;

        window->toggleShrunk();
        EXPECT_TRUE(window->isShrunk()) << c.name;
        // The square is 53x53 whatever the picture: 49x49 of content inside the 2-pixel frame.
        EXPECT_EQ(window->size(), QSize(53, 53)) << c.name;
        EXPECT_EQ(window->pictureView()->size(), QSize(53, 53)) << c.name;
        const QImage square = shown(window);
        const QImage expected =
            picture.copy(0, 0, 49, 49); // top-left part, padded where the picture ends
        for (int y = 0; y < 49; ++y) {
            for (int x = 0; x < 49; ++x) {
                // Where the picture reaches, the square must match its top-left corner; beyond its
                // right or bottom edge, as in the 30x30 and 20-wide cases, the view's Base palette
                // colour shows.
                const QRgb want =
                    x < picture.width() && y < picture.height()
                        ? expected.pixel(x, y)
                        : window->pictureView()->palette().color(QPalette::Base).rgb();
                ASSERT_EQ(square.pixel(x, y), want) << c.name << " at " << x << "," << y;
            }
        }

        window->toggleShrunk();
        EXPECT_FALSE(window->isShrunk()) << c.name;
        // The second toggle must restore exactly the size measured before shrinking.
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
    // After the menu has closed its window, app::menuTarget must no longer point at anything.
    EXPECT_EQ(app::menuTarget.data(), nullptr);
}

TEST_F(PinnedWindows, LeftPress_NeverOpensTheMenu) {
    PinnedWindow* window = open(fakes::noisyPicture(50, 40));
    // Cleared first, so any value found afterwards can only come from this left press.
    app::menuTarget = nullptr;
    QTimer::singleShot(0, [] {
        // A menu here would block the press; close any so the test fails
        // rather than hangs.
        if (auto* popup = QApplication::activePopupWidget()) {
            ADD_FAILURE() << "menu opened";
            popup->close();
        }
    });
    window->onPress(Qt::LeftButton, window->geometry().center());
    EXPECT_EQ(app::menuTarget.data(), nullptr);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PinnedWindows, DoubleClickOnTheOverlay_PinsExactlyTheRegion) {
    OverlayDriver d;
    std::vector<PinnedWindow*> pinned;
    // Routes the overlay's pins through the fixture, so they are tracked and closed at teardown.
    d.overlay->context().openPinnedWindow = [&](const QImage& region) {
        pinned.push_back(open(region));
    };
    // Selects (30,40) to (130,110), a 100x70 region; the click and double-click inside it pin that
    // region, giving a 104x74 window.
    d.drag(QPointF(30, 40), QPointF(130, 110));
    d.click(QPointF(60, 60));
    d.doubleClick(QPointF(60, 60));
    ASSERT_EQ(pinned.size(), 1u);
    EXPECT_EQ(pinned[0]->size(), QSize(100 + 4, 70 + 4));
    const QImage region = d.fakes.screen.picture().copy(30, 40, 100, 70);
    EXPECT_EQ(shown(pinned[0]), region.convertToFormat(QImage::Format_RGB32));
    // The overlay must close itself once it has pinned the region.
    EXPECT_TRUE(d.closed);
}
