/*
 * Tests a CaptureOverlay built on fakes::Services with a 320 by 200 noise picture. It checks the
 * overlay's state right after present(), and that Escape closes and deletes it and restores the
 * pointer, while other keys leave it open. It also checks that copyRectToClipboard puts exactly
 * the chosen pixels on the fake clipboard, empties it for a zero-size rectangle, hides the
 * windowless controls, and copies device pixels on a high-DPI screen. Each test closes the overlay
 * and flushes deferred deletes, so nothing carries into the next.
 */
#include "FakeServices.h"
#include "capture/CaptureOverlay.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using capture::CaptureOverlay;

// No event loop runs between test steps, so pending deferred deletions are delivered at once;
// after this, a deleted overlay's QPointer reads null.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class OverlayLifecycle : public ::testing::Test {
protected:
    fakes::Services fake{fakes::noisyPicture(320, 200)};

    // Returns a QPointer so a test can see when the overlay has deleted itself.
    QPointer<CaptureOverlay> openOverlay() {
        auto* overlay = new CaptureOverlay(fake.services);
        overlay->present();
        return overlay;
    }
};

TEST_F(OverlayLifecycle, Load_StartsInDrawModeWithCrosshairAndFirstSnapshot) {
    QPointer<CaptureOverlay> overlay = openOverlay();
    const auto& state = overlay->state();
    EXPECT_EQ(state.Mode, capture::RegionMode::Draw);
    EXPECT_FALSE(state.ToolActive);
    EXPECT_EQ(state.HistoryPos, 1);
    EXPECT_EQ(state.HistoryTop, 1);
    EXPECT_EQ(fake.pointer.current(), 2);
    EXPECT_EQ(overlay->size(), QSize(320, 200));
    EXPECT_EQ(overlay->surface().picture(), fake.screen.picture());
    auto& controls = overlay->controls();
    EXPECT_FALSE(controls.regionOutline.visible());
    EXPECT_FALSE(controls.sizeLabel.visible());
    EXPECT_FALSE(controls.toolbar.isVisible());
    // The toolbar starts just above the top edge: its y is the negative of its height.
    EXPECT_EQ(controls.toolbar.y(), -controls.toolbar.height());
    overlay->close();
    flushDeletes();
}

TEST_F(OverlayLifecycle, Escape_ClosesOverlayAndRestoresDefaultPointer) {
    QPointer<CaptureOverlay> overlay = openOverlay();
    QTest::keyClick(overlay.data(), Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(overlay.isNull());
    EXPECT_EQ(fake.pointer.current(), 0);
}

TEST_F(OverlayLifecycle, OtherKeys_LeaveOverlayOpen) {
    QPointer<CaptureOverlay> overlay = openOverlay();
    // None of these keys, Return and Q among them, may close the overlay.
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Space, Qt::Key_Home, Qt::Key_Q}) {
        QTest::keyClick(overlay.data(), key);
        flushDeletes();
        ASSERT_FALSE(overlay.isNull()) << "key " << key;
    }
    EXPECT_EQ(fake.pointer.current(), 2);
    overlay->close();
    flushDeletes();
}

struct CopyCase {
    const char* name;
    QRect rect; // left, top, width, height in the picture's pixels
};

TEST_F(OverlayLifecycle, CopyRectToClipboard_PutsExactlyTheRectanglesPixelsOnTheClipboard) {
    // The rows include both corners and both far edges, so a rectangle reaching the picture's
    // border must copy without being clipped.
    const CopyCase cases[] = {
        {"inside", QRect(10, 20, 100, 50)},     {"whole screen", QRect(0, 0, 320, 200)},
        {"top-left corner", QRect(0, 0, 1, 1)}, {"bottom-right edge", QRect(300, 190, 20, 10)},
        {"one row", QRect(5, 199, 300, 1)},
    };
    QPointer<CaptureOverlay> overlay = openOverlay();
    const QImage screen = fake.screen.picture();
    for (const auto& c : cases) {
        overlay->copyRectToClipboard(c.rect);
        const QImage copied = fake.clipboard.image();
        ASSERT_EQ(copied.size(), c.rect.size()) << c.name;
        EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), screen.copy(c.rect)) << c.name;
    }
    overlay->close();
    flushDeletes();
}

TEST_F(OverlayLifecycle, CopyRectToClipboard_ZeroSizeEmptiesTheClipboard) {
    QPointer<CaptureOverlay> overlay = openOverlay();
    fake.clipboard.setImage(fakes::noisyPicture(4, 4));
    // A zero-width rectangle must clear a picture already on the clipboard, not leave it there.
    overlay->copyRectToClipboard(QRect(30, 40, 0, 50));
    EXPECT_TRUE(fake.clipboard.image().isNull());
    overlay->close();
    flushDeletes();
}

TEST_F(OverlayLifecycle, CopyRectToClipboard_HidesOutlineLabelsAndHandles) {
    QPointer<CaptureOverlay> overlay = openOverlay();
    auto& controls = overlay->controls();
    // Every control is shown first, so the test sees the copy itself hide them.
    controls.forEachWindowless([](platform::WindowlessControl& control) { control.show(); });
    overlay->copyRectToClipboard(QRect(0, 0, 10, 10));
    controls.forEachWindowless(
        [](platform::WindowlessControl& control) { EXPECT_FALSE(control.visible()); });
    overlay->close();
    flushDeletes();
}

TEST(OverlayHighDpi, CopyRectToClipboard_CopiesAtFullDeviceResolution) {
    QImage device = fakes::noisyPicture(640, 400);
    device.setDevicePixelRatio(2.0);
    fakes::Services fake{device};
    QPointer<CaptureOverlay> overlay = new CaptureOverlay(fake.services);
    // The overlay works in logical pixels, half the device size.
    EXPECT_EQ(overlay->size(), QSize(320, 200));
    // The rectangle is read in device pixels. The clipboard gets device.copy of the same rectangle
    // with its ratio reset to 1, while logical point (10, 20) on the surface shows device pixel
    // (20, 40).
    overlay->copyRectToClipboard(QRect(20, 40, 100, 50));
    QImage expected = device.copy(QRect(20, 40, 100, 50));
    expected.setDevicePixelRatio(1.0);
    EXPECT_EQ(fake.clipboard.image(), expected);
    EXPECT_EQ(overlay->surface().pixel(10, 20), device.pixel(20, 40));
    overlay->close();
    flushDeletes();
}

} // namespace
